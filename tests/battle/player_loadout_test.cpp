// The player fighter's loadout: lists from the save, settlement bonuses, gear, callout, colours.
#include <gtest/gtest.h>

#include "battle/battle_system.h"
#include "battle/canvas_char_info.h"
#include "battle/player.h"
#include "battle/spawn_system.h"
#include "backend/command_path.h"
#include "guild/guild_market_commands.h"
#include "data/item_manager.h"
#include "data/resource_manager.h"
#include "engine/transform2d.h"
#include "game_world.h"
#include "ui/text.h"

using namespace testing_support;

namespace {

// Gives all five resistances the same value, so a test can check any one of them and still know
// which piece of clothing it came from.
SOClothing Clothing(int id, float resist) {
    SOClothing c;
    c.id = id;
    c.fireResist = c.waterResist = c.earthResist = c.lightningResist = c.windResist = resist;
    return c;
}

// Shared setup with a filled save, a small item catalogue and one fighter tagged as the player.
// Tests compare the fighter with the save it was loaded from, or build further fighters with
// NewFighter().
class PlayerLoadoutTest : public GameWorld {
protected:
    PlayerLoadoutTest() : GameWorld(kServices) {
        auto* catalogue = engine::GameObject::Create("Catalogue");
        items = catalogue->AddComponent<ItemManager>();
        // The ids differ from the list positions: clothing 3 is at index 1 and the cape with id 2
        // at index 0. The save refers to them by id, so a lookup by position would miss.
        items->clothesInfo = {Clothing(0, 0), Clothing(3, 0.1f)};
        SOBack cape;
        cape.id = 2;
        items->backsInfo = {cape};
        resources = catalogue->AddComponent<ResourceManager>();
        resources->callouts = {"Here I come!", "Believe it!"};
        // The save is filled before the fighter exists, because the fighter takes its lists and
        // gear from it when it is enabled. Values set later would not be in those lists.
        PlayerData& data = Play();
        data.clothingId = 3;
        data.backId = 2;
        data.equippedJutsus = {"fire-0", "EMPTY"};
        // Item 4 is listed twice on purpose, so that removing it can show that one copy stays.
        data.SetEquippedItems({4, 7, 4});
        SeedUserDocument();
        auto* battle = engine::GameObject::Create("Battle");
        system = battle->AddComponent<BattleSystem>();
        system->spawnSystem = battle->AddComponent<SpawnSystem>();
        fighter = NewFighter("Player");
    }
    // Builds a fighter with the name label and speech bubble that the callout and colour tests
    // need, then runs one frame so that it has started before it is returned. The tag matters: a
    // fighter tagged as an ally does not write its items to the save.
    Player* NewFighter(const std::string& tag) {
        auto* object = engine::GameObject::Create(tag);
        object->AddComponent<engine::Transform2D>();
        auto* info = engine::GameObject::Create("CharInfo", object);
        auto* charInfo = info->AddComponent<CanvasCharInfo>();
        charInfo->name = engine::GameObject::Create("Name", info)->AddComponent<ui::Text>();
        auto* bubble = engine::GameObject::Create("SpeechBubble", object);
        bubble->AddComponent<engine::Transform2D>();
        // Hidden from the start, so a visible bubble later is the work of ShowSpeechBubble().
        bubble->SetActive(false);
        auto* f = object->AddComponent<Player>();
        f->tag = tag;
        f->canvasCharInfo = charInfo;
        f->speechBubble = bubble;
        f->speechBubbleText = engine::GameObject::Create("Text", bubble)->AddComponent<ui::Text>();
        Frames(1);
        return f;
    }
    static docdb::Document Guild(docdb::Map settlements) { return {{"settlements", std::move(settlements)}}; }

    ItemManager* items = nullptr;
    ResourceManager* resources = nullptr;
    BattleSystem* system = nullptr;
    Player* fighter = nullptr;
};

TEST_F(PlayerLoadoutTest, EnablingTakesTheListsAndResistancesFromTheSave) {
    EXPECT_EQ(fighter->name, saves->data->name);
    EXPECT_EQ(fighter->equippedJutsus, (std::vector<std::string>{"fire-0", "EMPTY"}));
    EXPECT_EQ(fighter->equippedItems, (std::vector<int>{4, 7, 4}));
    ASSERT_TRUE(fighter->backItem.has_value());
    EXPECT_EQ(fighter->backItem->id, 2);
    ASSERT_TRUE(fighter->statsMod);
    // The 0.1 comes from clothing 3, the one named in the save.
    EXPECT_FLOAT_EQ(fighter->statsMod->windResistance, 0.1f);
    fighter->SetBackItem(-1);
    EXPECT_EQ(fighter->backItem->id, 2) << "-1 keeps the back item";
    // Resistances are set, not added, from the save's clothing whatever the model passed.
    fighter->statsMod->fireResistance = 0.7f;
    // A copy, so changing its clothing leaves the save at 3. Clothing 0 has resistance 0 and the
    // stat was just set to 0.7. A result of 0.1 rules out both the passed model, which would give
    // 0, and adding, which would give 0.8.
    PlayerData other = *saves->data;
    other.clothingId = 0;
    fighter->ApplyClothingFromData(other);
    EXPECT_FLOAT_EQ(fighter->statsMod->fireResistance, 0.1f);
}

// One guild document with what it should yield. The gains are differences from the starting
// values, and lasting lists the expected effects in the order in which they are added.
struct SettlementCase {
    const char* name;
    docdb::Map settlements;
    int hpGain;
    int cpGain;
    float resistChance;
    std::vector<std::pair<EffectKind, float>> lasting;
};

class SettlementTest : public PlayerLoadoutTest, public ::testing::WithParamInterface<SettlementCase> {};

// One table of guild documents, hostile ones included: levels are held to 0..10.
TEST_P(SettlementTest, GuildWarBonusesFollowTheSettlementLevels) {
    const SettlementCase& c = GetParam();
    // HP and CP start below their maximum, so the test can tell a gain from a refill. With ramen
    // at 3 the fighter goes from 400 of 1000 to 1000 of 1600 HP, and from 50 of 200 to 170 of 320
    // CP.
    fighter->SetMaxHp(1000);
    fighter->SetHp(400);
    fighter->maxCp = 200;
    fighter->cp = 50;
    fighter->effects.clear();
    // Only the difference is checked, so the fighter's own base value does not matter.
    const float resistBefore = fighter->statsMod->resistChance;
    fighter->OnGuildDocumentLoaded(Guild(c.settlements));
    EXPECT_EQ(fighter->MaxHp(), 1000 + c.hpGain);
    EXPECT_EQ(fighter->Hp(), 400 + c.hpGain);
    EXPECT_EQ(fighter->maxCp, 200 + c.cpGain);
    EXPECT_EQ(fighter->cp, 50 + c.cpGain);
    EXPECT_NEAR(fighter->statsMod->resistChance - resistBefore, c.resistChance, 1e-5);
    // The bonus has to appear once in the effective stats too, neither lost nor counted twice.
    EXPECT_NEAR(fighter->statsMod->Effective().resistChance - resistBefore, c.resistChance, 1e-5);
    ASSERT_EQ(fighter->effects.size(), c.lasting.size());
    for (std::size_t i = 0; i < c.lasting.size(); ++i) {
        const Effect& e = fighter->effects[i];
        EXPECT_EQ(e.name, c.lasting[i].first);
        EXPECT_FLOAT_EQ(e.percentage, c.lasting[i].second);
        // These bonuses are meant to outlast the battle: 99 turns, and no dispelling.
        EXPECT_EQ(e.turnsLeft, 99);
        EXPECT_TRUE(e.undispersable);
        EXPECT_FALSE(e.isResisted);
        EXPECT_EQ(e.id.size(), 4u);
    }
    EXPECT_TRUE(fighter->settlementBonusQueue.empty());
}

// Each ramen level gives 200 HP and 40 CP, and each temple level 0.08 resist chance. Level 1 of
// the armory gives Strengthen 0.2 and level 1 of the training hall AgiUp 0.1, with Strengthen
// first whatever the order in the document. A level of 100000 counts as 10, hence 2000 and 400;
// negative levels count as 0, and so do values that are not numbers, even the text "3".
INSTANTIATE_TEST_SUITE_P(
    Documents, SettlementTest,
    ::testing::Values(
        SettlementCase{"RamenThree", {{"ramen", 3}, {"armory", 0}, {"training_hall", 0}}, 600, 120, 0, {}},
        SettlementCase{"Every", {{"ramen", 1}, {"temple", 2}, {"training_hall", 1}, {"armory", 1}}, 200, 40, 0.16f,
                       {{EffectKind::Strengthen, 0.2f}, {EffectKind::AgiUp, 0.1f}}},
        SettlementCase{"HugeLevel", {{"ramen", 100000}}, 2000, 400, 0, {}},
        SettlementCase{"Negative", {{"ramen", -4}, {"armory", -1}}, 0, 0, 0, {}},
        SettlementCase{"Texts", {{"ramen", "3"}, {"temple", docdb::Map{}}}, 0, 0, 0, {}},
        SettlementCase{"NoSettlements", {}, 0, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The war battle reads the stored levels when it loads, so a building an officer raised
// between two battles gives the next one its larger bonus.
TEST_F(PlayerLoadoutTest, AnUpgradedSettlementRaisesTheNextWarBattlesBuff) {
    const std::string guild = "guild_BuffBuffBuff";
    ASSERT_TRUE(store->Merge(UserPath(), {{"guild", guild}, {"guild_data", docdb::Map{{"position", 2}}}}).ok());
    // The member list holds the user who orders the upgrades below, and the war fund is there to
    // pay for them.
    ASSERT_TRUE(store->Set("guilds/" + guild, {{"members", docdb::List{kUserId}}, {"warfund", 5000},
                                               {"settlements", docdb::Map{{"ramen", 1}, {"armory", 0}}}})
                    .ok());
    BattleData war;
    war.mode = BattleMode::GuildWar;
    ASSERT_TRUE(BattleSystem::Instance);
    BattleSystem::Instance->state().record = war;
    // Resets the fighter, loads the bonuses and returns the HP gained, so each call measures a
    // single load. The load finishes later, and the wait ends when the maximum leaves 1000. It
    // therefore works only while the ramen level is at least 1.
    const auto loaded = [&] {
        fighter->SetMaxHp(1000);
        fighter->SetHp(1000);
        fighter->effects.clear();
        fighter->LoadGuildWarBonuses(guild);
        EXPECT_TRUE(UntilReal([&] { return fighter->MaxHp() != 1000; }));
        return fighter->MaxHp() - 1000;
    };
    EXPECT_EQ(loaded(), 200);
    // Each building goes up by one level, ramen from 1 to 2 and armory from 0 to 1. The answer is
    // asserted so that a refused upgrade stops the test here with its reason.
    for (const char* building : {"ramen", "armory"}) {
        const CommandResult answer = CommandPath::CommitNow(*store, GuildSettlementUpgrade(guild, building, kUserId));
        ASSERT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
    }
    // Two ramen levels at 200 each make 400. The armory, which gave nothing at level 0, now adds
    // its single Strengthen.
    EXPECT_EQ(loaded(), 400);
    ASSERT_EQ(fighter->effects.size(), 1u);
    EXPECT_EQ(fighter->effects[0].name, EffectKind::Strengthen);
    EXPECT_FLOAT_EQ(fighter->effects[0].percentage, 0.2f);
}

TEST_F(PlayerLoadoutTest, CalloutsComeFromTheListAndAnIndexOutsideItClears) {
    fighter->SetCallout(1);
    EXPECT_EQ(fighter->callout, "Believe it!");
    fighter->ShowSpeechBubble();
    Frames(1);
    EXPECT_TRUE(fighter->speechBubble->activeSelf());
    EXPECT_EQ(fighter->speechBubbleText->text, "Believe it!");
    // The bubble closes by itself, and by this time it has to be gone.
    Advance(2.6);
    EXPECT_FALSE(fighter->speechBubble->activeSelf());
    // The list has two entries, so 2 is the first index past the end. A valid callout is set
    // before each bad one, which shows that the bad index clears the old text and does not just
    // leave it alone.
    for (int index : {-1, 2, 99}) {
        fighter->SetCallout(1);
        fighter->SetCallout(index);
        EXPECT_EQ(fighter->callout, "") << index;
    }
    fighter->speechBubbleText->text.clear();
    fighter->ShowSpeechBubble();
    Frames(1);
    EXPECT_FALSE(fighter->speechBubble->activeSelf()) << "no callout, no bubble";
    // The direction goes to the horizontal scale of the bubble object, so -1 mirrors it.
    fighter->FlipSpeechBubbleText(-1);
    EXPECT_EQ(fighter->speechBubble->GetComponent<engine::Transform2D>()->localScale.x, -1);
}

TEST_F(PlayerLoadoutTest, ANameColourIsUsedOnlyWhenItIsSixHexDigits) {
    ui::Text* label = fighter->canvasCharInfo->name;
    fighter->SetNameColor("00FF00");
    const ui::Color green = label->color;
    EXPECT_FLOAT_EQ(green.g, 1);
    EXPECT_FLOAT_EQ(green.r, 0);
    // The label has to keep its last valid colour. The rows cover wrong lengths, forms with an
    // alpha part, a lone hash sign, and GGGGGG, which has the right length but no hex digits.
    for (const char* hostile : {"", "FFF", "red", "GGGGGG", "FF000080", "#FF0000FF", "12345", "1234567", "#"}) {
        fighter->SetNameColor(hostile);
        EXPECT_EQ(label->color, green) << hostile;
    }
}

TEST_F(PlayerLoadoutTest, ThePostCastFlashTakesTheColourOfTheSchool) {
    // The last row is a cast without a school, which takes the same colour as Taijutsu.
    const std::pair<const char*, const char*> table[] = {
        {"Fire", "#FF3636"},     {"Wind", "#6AFD68"},     {"Water", "#36D1FF"}, {"Lightning", "#C1AAFF"},
        {"Earth", "#C8743F"},    {"Genjutsu", "#FDCEFF"}, {"Taijutsu", "#40C0E0"}, {"", "#40C0E0"}};
    for (const auto& [school, colour] : table) EXPECT_EQ(Player::PostCastColor(school), colour) << school;
    auto* flash = engine::GameObject::Create("Flash", fighter->gameObject())->AddComponent<engine::SpriteRenderer>();
    fighter->postCastEffect = flash;
    SOJutsu kick;
    // Only the id is set, so the school is taken from its prefix. The hex pairs of #40C0E0 become
    // fractions of 255, for example 0x40 is 64 and gives about 0.25.
    kick.id = "taijutsu-3";
    fighter->castedJutsu = kick;
    fighter->SetPostCastEffectColor();
    EXPECT_EQ(flash->color, (engine::Rgba{0x40 / 255.0f, 0xC0 / 255.0f, 0xE0 / 255.0f, 1}));
    // The jutsu is emptied first so that the talent decides the colour. A talent skill with
    // default values gives plain red.
    fighter->castedJutsu.reset();
    fighter->castedTalent = TalentSkill{};
    fighter->SetPostCastEffectColor();
    EXPECT_EQ(flash->color, (engine::Rgba{1, 0, 0, 1}));
}

TEST_F(PlayerLoadoutTest, OnlyThePlayersOwnFighterWritesItsItemsToTheSave) {
    // Only the first 4 goes, which turns 4, 7, 4 into 7, 4. The save follows at once, and removing
    // 99, which is not in the list, changes nothing.
    fighter->RemoveItem(4);
    EXPECT_EQ(fighter->equippedItems, (std::vector<int>{7, 4}));
    EXPECT_EQ(saves->data->GetEquippedItems(), (std::vector<int>{7, 4}));
    fighter->RemoveItem(99);
    EXPECT_EQ(saves->data->GetEquippedItems(), (std::vector<int>{7, 4}));
    // An ally uses the same class but carries another tag. Its own list shrinks while the player's
    // save stays as it was.
    Player* ally = NewFighter("PlayerAllyNPC");
    ally->equippedItems = {1, 2};
    ally->RemoveItem(1);
    EXPECT_EQ(ally->equippedItems, (std::vector<int>{2}));
    EXPECT_EQ(saves->data->GetEquippedItems(), (std::vector<int>{7, 4}));
}

}  // namespace
