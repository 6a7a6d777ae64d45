// The AI fighter: another player's document held to what the game allows, its jutsu and
// talent choice with cooldowns, and whole battles between fighters built from stored documents.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "backend/store_seed.h"
#include "battle/canvas_atb_meter.h"
#include "battle/fighter_catalogue.h"
#include "battle/jutsu_visual_catalogue.h"
#include "battle/pet.h"
#include "battle/pet_catalogue.h"
#include "battle/player_ai.h"
#include "battle/target_system.h"
#include "battle_field.h"
#include "content/template.h"
#include "data/catalogue_loader.h"
#include "data/content_catalogue.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/material_manager.h"
#include "data/player_status.h"
#include "data/resource_manager.h"
#include "game_world.h"

namespace {

using battle_test::Field;
using docdb::List;
using docdb::Map;

using testing_support::InstallCatalogues;

// A document within the limits, from which the hostile cases each change one field. Level 12
// allows 5 * 12 - 5 = 55 stat points and it spends 40. "EMPTY" and "LOCKED" stand for slots
// without a jutsu and are not ids.
docdb::Document Fair() {
    return {{"name", "Rin"},
            {"level", 12},
            {"element", "Water"},
            {"stats", Map{{"ptsAgi", 10}, {"ptsHp", 20}, {"ptsStr", 10}}},
            {"gear", Map{{"weapon_id", 1}, {"clothing_id", 1}, {"hair_id", 1}, {"back_id", 0}, {"hair_color", "#102030"}}},
            {"jutsus", List{"water-0", "EMPTY", "water-1", "LOCKED"}},
            {"pet_active", Map{{"pet_id", "pet_ember_fox"}, {"unlocked_skill_index", 1}, {"total_xp", 500}}},
            {"callout", 1},
            {"name_color_active", "A0B0C0"}};
}

// Takes the document by value, so each case changes its own copy.
docdb::Document With(docdb::Document doc, const std::string& field, docdb::Value value) {
    doc[field] = std::move(value);
    return doc;
}

class AiDocumentTest : public ::testing::Test, public Field {
protected:
    // The catalogues must be in place before a document is read, since ids in it are checked
    // against them.
    AiDocumentTest() : catalogues(InstallCatalogues()) {}
    engine::GameObject* catalogues;
};

TEST_F(AiDocumentTest, AFairDocumentReadsAsItIs) {
    const AiDocument d = AiDocument::Read(Fair());
    EXPECT_EQ(d.data.name, "Rin");
    EXPECT_EQ(d.data.level, 12);
    EXPECT_EQ(d.data.element, "Water");
    EXPECT_EQ(d.data.ptsAgi, 10);
    EXPECT_EQ(d.data.ptsHp, 20);
    EXPECT_EQ(d.data.weaponId, 1);
    EXPECT_EQ(d.data.backId, 0);
    EXPECT_EQ(d.data.hairColor, "#102030");
    // The two slot markers are dropped and the real ids keep their order.
    EXPECT_EQ(d.jutsuIds, (std::vector<std::string>{"water-0", "water-1"}));
    ASSERT_TRUE(d.pet);
    EXPECT_EQ(d.pet->first, "pet_ember_fox");
    // The first number is the unlocked attack index, the second the total XP.
    EXPECT_EQ(d.pet->second, (std::vector<int>{1, 500}));
    EXPECT_EQ(d.callout, 1);
    EXPECT_EQ(d.nameColor, "A0B0C0");
}

// One table of hostile documents: each comes out within what the game allows, and none
// keeps a fighter built from it from taking its turns.
TEST_F(AiDocumentTest, HostileDocumentsAreHeldToWhatTheGameAllows) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    List manyJutsus;
    // Mixes the three ways a list can be wrong: 20 unknown ids, 20 repeats of one real id and,
    // added below, 11 more real ids that push it towards the limit on jutsus.
    for (int i = 0; i < 40; ++i) manyJutsus.push_back(i % 2 ? docdb::Value("fire-0") : docdb::Value("nonsense-" + std::to_string(i)));
    for (const char* id : {"earth-0", "earth-1", "earth-2", "wind-0", "wind-1", "wind-2", "water-0", "water-1", "water-2", "fire-1", "fire-2"})
        manyJutsus.push_back(id);
    // Holds what each document must read as for the fields that have one exact answer; the loop
    // checks the rest against general limits.
    struct Case {
        const char* what;
        docdb::Document doc;
        int level;
        std::string element;
        bool pet;
        int callout;
        std::string colour;
    };
    // The pattern is that a bad field falls back alone and its neighbours keep their values. A
    // level that is no usable number becomes 1 while a huge one is cut to the maximum; an unknown
    // element becomes Fire; a bad callout becomes -1; a bad colour becomes empty. A whole double
    // such as 2.0 still counts as a number, but the text "2" does not.
    const Case cases[] = {
        {"empty", {}, 1, "Fire", false, -1, ""},
        {"huge level", With(Fair(), "level", std::int64_t{1} << 60), AiDocument::kMaxLevel, "Water", true, 1, "A0B0C0"},
        {"negative level", With(Fair(), "level", -40), 1, "Water", true, 1, "A0B0C0"},
        {"level as text", With(Fair(), "level", "99"), 1, "Water", true, 1, "A0B0C0"},
        {"level not a number", With(Fair(), "level", nan), 1, "Water", true, 1, "A0B0C0"},
        {"level infinite", With(Fair(), "level", inf), 1, "Water", true, 1, "A0B0C0"},
        {"unknown element", With(Fair(), "element", "Plasma"), 12, "Fire", true, 1, "A0B0C0"},
        {"element None", With(Fair(), "element", "None"), 12, "Fire", true, 1, "A0B0C0"},
        {"element a number", With(Fair(), "element", 3), 12, "Fire", true, 1, "A0B0C0"},
        {"stats a list", With(Fair(), "stats", List{1, 2, 3}), 12, "Water", true, 1, "A0B0C0"},
        {"huge stats", With(Fair(), "stats", Map{{"ptsAgi", 1e18}, {"ptsHp", std::int64_t{1} << 40}, {"ptsRes", -9}, {"ptsFlex", 900}}),
         12, "Water", true, 1, "A0B0C0"},
        {"jutsus a map", With(Fair(), "jutsus", Map{{"a", "fire-0"}}), 12, "Water", true, 1, "A0B0C0"},
        {"many jutsus", With(Fair(), "jutsus", manyJutsus), 12, "Water", true, 1, "A0B0C0"},
        {"jutsus not texts", With(Fair(), "jutsus", List{1, nullptr, Map{}, List{}}), 12, "Water", true, 1, "A0B0C0"},
        {"unknown pet", With(Fair(), "pet_active", Map{{"pet_id", "pet_dragon"}}), 12, "Water", false, 1, "A0B0C0"},
        {"no pet", With(Fair(), "pet_active", Map{{"pet_id", "N/A"}}), 12, "Water", false, 1, "A0B0C0"},
        {"pet a text", With(Fair(), "pet_active", "pet_ember_fox"), 12, "Water", false, 1, "A0B0C0"},
        {"pet numbers out of range",
         With(Fair(), "pet_active", Map{{"pet_id", "pet_ember_fox"}, {"unlocked_skill_index", -3}, {"total_xp", -1e9}}), 12, "Water",
         true, 1, "A0B0C0"},
        {"pet index past the attacks",
         With(Fair(), "pet_active", Map{{"pet_id", "pet_ember_fox"}, {"unlocked_skill_index", 1 << 30}, {"total_xp", 1 << 30}}), 12,
         "Water", true, 1, "A0B0C0"},
        {"callout past the list", With(Fair(), "callout", 99), 12, "Water", true, -1, "A0B0C0"},
        {"negative callout", With(Fair(), "callout", -7), 12, "Water", true, -1, "A0B0C0"},
        {"callout a double", With(Fair(), "callout", 2.0), 12, "Water", true, 2, "A0B0C0"},
        {"callout a text", With(Fair(), "callout", "2"), 12, "Water", true, -1, "A0B0C0"},
        {"colour with a sign", With(Fair(), "name_color_active", "#A0B0C0"), 12, "Water", true, 1, ""},
        {"colour not hexadecimal", With(Fair(), "name_color_active", "GG00ZZ"), 12, "Water", true, 1, ""},
        {"colour too short", With(Fair(), "name_color_active", "A0B0C"), 12, "Water", true, 1, ""},
        {"colour with markup", With(Fair(), "name_color_active", "A0B0C0><b>"), 12, "Water", true, 1, ""},
        {"colour a number", With(Fair(), "name_color_active", 123456), 12, "Water", true, 1, ""},
        {"unknown talent", With(Fair(), "talent_extreme", Map{{"No Such Talent", Map{{"x", 10}}}}), 12, "Water", true, 1, "A0B0C0"},
        {"talent a text", With(Fair(), "talent_extreme", "Saint Power"), 12, "Water", true, 1, "A0B0C0"},
        {"unknown gear", With(Fair(), "gear", Map{{"weapon_id", 9999}, {"clothing_id", -5}, {"hair_color", "red"}}), 12, "Water", true, 1,
         "A0B0C0"},
        {"long name", With(Fair(), "name", std::string(500, 'x')), 12, "Water", true, 1, "A0B0C0"},
        {"name a map", With(Fair(), "name", Map{{"a", 1}}), 12, "Water", true, 1, "A0B0C0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AiDocument d = AiDocument::Read(c.doc);
        EXPECT_EQ(d.data.level, c.level);
        EXPECT_EQ(d.data.element, c.element);
        EXPECT_EQ(d.pet.has_value(), c.pet);
        EXPECT_EQ(d.callout, c.callout);
        EXPECT_EQ(d.nameColor, c.colour);
        EXPECT_LE(d.data.name.size(), AiDocument::kMaxNameLength);
        EXPECT_LE(static_cast<int>(d.jutsuIds.size()), AiDocument::kMaxJutsus);
        // Whatever was in the list, each id that is left must lead to a real jutsu, as the fighter
        // will look it up.
        for (const std::string& id : d.jutsuIds) EXPECT_TRUE(JutsuManager::Instance->GetJutsuById(id)) << id;
        const PlayerData& p = d.data;
        for (int pts : {p.ptsAgi, p.ptsCon, p.ptsCp, p.ptsFlex, p.ptsHp, p.ptsPur, p.ptsRes, p.ptsStr}) EXPECT_GE(pts, 0);
        EXPECT_LE(p.ptsAgi, PlayerStatus::MaxAgiPoints);
        EXPECT_LE(p.ptsFlex, PlayerStatus::MaxFlexPoints);
        EXPECT_LE(p.ptsRes, PlayerStatus::MaxResPoints);
        // The sum starts in 64 bits so that it cannot overflow and pass by wrapping round. The
        // bound is five points for each level after the first: 55 at level 12 and 0 at level 1.
        EXPECT_LE(static_cast<std::int64_t>(p.ptsAgi) + p.ptsCon + p.ptsCp + p.ptsFlex + p.ptsHp + p.ptsPur + p.ptsRes + p.ptsStr,
                  5 * p.level - 5);
        // Even weapon 9999 must come out as an id that exists, so that the fighter has a weapon.
        EXPECT_TRUE(ItemManager::Instance->GetWeapon(p.weaponId));
        // A hair colour carries a leading sign, which is cut off before the check; "red" would
        // leave "ed" and has to have been emptied.
        EXPECT_TRUE(p.hairColor.empty() || AiDocument::IsNameColor(p.hairColor.substr(1)));
        EXPECT_FALSE(d.extremeTalent);
        if (d.pet) {
            // Only the lower ends are checked here: the upper end of the attack index depends on
            // the pet's attack list and is held when the pet is built.
            EXPECT_GE(d.pet->second[0], 0);
            EXPECT_GE(d.pet->second[1], 0);
        }

        auto* ai = Fighter<PlayerAi>("Ai", "PlayerEnemyNPC", EastMid, 3);
        spawn->Spawn({ai});
        // Gets the raw document, not the one read above, so the fighter has to apply the limits by
        // itself.
        ai->SetDataFromDocument(c.doc);
        EXPECT_GE(ai->MaxHp(), 1);
        EXPECT_EQ(ai->Hp(), ai->MaxHp());
        EXPECT_TRUE(std::isfinite(ai->agi));
        EXPECT_GE(ai->cp, 0);
        if (ai->activePet) {
            // For the case with 1 << 30 this shows that the pet's own limit works: the index ends
            // at the last attack at most.
            EXPECT_LE(ai->activePet->UnlockedSkillIndex(), static_cast<int>(ai->activePet->attackInfos.size()) - 1);
        }
        // No opponent is placed, yet each of the four turns must leave one action behind; a turn
        // without one would mean that the fighter got stuck.
        for (int turn = 0; turn < 4; ++turn) ai->TakeTurn();
        EXPECT_EQ(ai->actions().size(), 4u);
        // Taken off the list before it is destroyed, so that no dead pointer is left for the next
        // case; the frame then lets the destruction finish.
        std::erase(spawn->characters, ai);
        engine::Destroy(ai->gameObject());
        world.Frames(1);
    }
}

// ---- Choosing jutsu and talents -----------------------------------------------------------------

SOJutsu Jutsu(const std::string& id, int cost, int cooldown) {
    SOJutsu j;
    j.id = id;
    // The name repeats the id, so a failed cooldown check can say which jutsu it was.
    j.name = id;
    j.cpCost = cost;
    j.coolDown = cooldown;
    return j;
}

class AiChoiceTest : public ::testing::Test, public Field {
protected:
    // Builds the fighter without a document, and the tests fill its cooldown lists directly. The
    // maximum of 200 leaves room for the CP values they set.
    AiChoiceTest() {
        ai = Fighter<PlayerAi>("Ai", "PlayerEnemyNPC", EastMid, 3, 1000);
        ai->maxCp = 200;
    }
    PlayerAi* ai = nullptr;
};

// The dearest ready jutsu decides. With 50 CP the one for 30 could be paid, but because the one
// for 60 is ready too, nothing is chosen; at 60 CP both can be paid and a choice is made.
TEST_F(AiChoiceTest, NoJutsuWhenOneReadyJutsuCostsMoreThanTheCp) {
    ai->jutsuCooldowns = {{Jutsu("fire-0", 30, 1), 0}, {Jutsu("fire-1", 60, 1), 0}};
    ai->cp = 50;
    EXPECT_FALSE(ai->ChooseJutsu());
    ai->cp = 60;
    EXPECT_TRUE(ai->ChooseJutsu());
}

TEST_F(AiChoiceTest, TaijutsuIsLeftOutWhenItsRecoilWouldCostTheLastHp) {
    // The single jutsu costs no CP and has no cooldown, so HP alone decides: 40 is not enough to
    // survive the recoil and 60 is.
    ai->jutsuCooldowns = {{Jutsu("taijutsu-700", 0, 0), 0}};
    ai->cp = 100;
    ai->SetHp(40);
    EXPECT_FALSE(ai->ChooseJutsu());
    ai->SetHp(60);
    EXPECT_TRUE(ai->ChooseJutsu());
}

TEST_F(AiChoiceTest, AChosenJutsuIsReadyAgainAfterItsCooldownInTurns) {
    ai->jutsuCooldowns = {{Jutsu("fire-2", 0, 3), 0}};
    ai->cp = 100;
    // Choosing has a side effect: it starts the cooldown of the chosen jutsu, here 3.
    ASSERT_TRUE(ai->ChooseJutsu());
    int turns = 0;
    do {
        ai->ReduceCooldown(1, true);
        // The cooldown goes 3, 2, 1, 0, and the choice succeeds after the third reduction. The
        // bound of 10 ends the loop if the jutsu never becomes ready.
        ++turns;
    } while (!ai->ChooseJutsu() && turns < 10);
    EXPECT_EQ(turns, 3);
}

TEST_F(AiChoiceTest, ACoolDownEffectLowersJutsuButNotTalents) {
    TalentSkill skill;
    skill.name = "Skill";
    ai->jutsuCooldowns = {{Jutsu("fire-2", 0, 3), 5}};
    // The talent list is optional and has to be given a value here, or there would be no talent
    // cooldown to compare.
    ai->talentCooldowns = std::vector<std::pair<TalentSkill, int>>{{skill, 5}};
    ai->LowerCooldowns(2);
    // 5 - 2 = 3 for the jutsu, while the talent stays at 5. ReduceCooldown is the separate call
    // for the passing of a turn.
    EXPECT_EQ(ai->jutsuCooldowns[0].second, 3);
    EXPECT_EQ((*ai->talentCooldowns)[0].second, 5);
}

TEST_F(AiChoiceTest, CooldownsStayWithinZeroAndNinetyNine) {
    ai->jutsuCooldowns = {{Jutsu("a", 0, 500), 0}, {Jutsu("b", 0, 1), 2}, {Jutsu("c", 0, 1), 400}};
    ai->cp = 100;
    // Far more than any cooldown in the list: 2 - 999 has to stop at 0 and not go negative.
    ai->ReduceCooldown(999, true);
    for (const auto& [j, c] : ai->jutsuCooldowns) {
        EXPECT_GE(c, 0) << j.name;
        EXPECT_LE(c, PlayerAi::kMaxCooldown) << j.name;
    }
    ai->jutsuCooldowns = {{Jutsu("a", 0, 500), 0}};
    ASSERT_TRUE(ai->ChooseJutsu());
    // The jutsu asks for 500 turns, but the stored value is cut to the maximum when the cooldown
    // starts.
    EXPECT_EQ(ai->jutsuCooldowns[0].second, PlayerAi::kMaxCooldown);
    // A negative amount must not turn a reduction into an increase.
    ai->ReduceCooldown(-50, true);
    EXPECT_EQ(ai->jutsuCooldowns[0].second, PlayerAi::kMaxCooldown);
}

// The fixture never sets the optional talent list, so both calls have to cope with its absence.
TEST_F(AiChoiceTest, WithoutTalentsNoTalentIsChosen) {
    EXPECT_FALSE(ai->ChooseTalent());
    EXPECT_FALSE(ai->TryCastTalent());
}

// ---- Whole battles from the store ---------------------------------------------------------------

class AiBattleTest : public testing_support::GameWorld {
protected:
    // Loads the catalogues first, because templates and stored documents refer to their entries,
    // and then sets up a battle of its own under one root. The systems are linked by hand here, so
    // a new system that the battle needs must be linked here too.
    AiBattleTest() : GameWorld(kAccess) {
        catalogues = InstallCatalogues();
        FighterCatalogue::EnsureLoaded();
        PetCatalogue::EnsureLoaded();
        JutsuVisualCatalogue::EnsureLoaded();
        // This field is the battle, not the game manager's hidden battle screen.
        BattleSystem::Instance = nullptr;
        // Cleared before the new systems are added, so that the old one is no longer found through
        // Instance.
        SpawnSystem::Instance = nullptr;
        root = engine::GameObject::Create("Battle");
        system = root->AddComponent<BattleSystem>();
        // A generator owned by the fixture, so the battle's rolls come from its fixed seed.
        system->random = &random;
        spawn = root->AddComponent<SpawnSystem>();
        system->spawnSystem = spawn;
        atb = root->AddComponent<ATBSystem>();
        system->atbSystem = atb;
        auto* targets = engine::GameObject::Create("Targets", root);
        system->targetSystem = targets->AddComponent<TargetSystem>();
        targets->SetActive(false);
    }

    // The user id and position are set straight after creation, before a frame runs, because
    // building the fighter depends on them. Returns null after reporting a failure, so callers
    // must check before use.
    PlayerAi* Place(const std::string& templateName, const std::string& userId, int position) {
        engine::GameObject* made = content::Instantiate(templateName, root);
        auto* ai = made ? made->GetComponent<PlayerAi>() : nullptr;
        EXPECT_NE(ai, nullptr) << templateName;
        if (!ai) return nullptr;
        ai->userId = userId;
        ai->position = position;
        return ai;
    }

    // Fighters are built over several frames, once their document has come from the store. Until
    // then the maximum HP is 0, which makes it the sign that building is done. False means that at
    // least one was not ready in time.
    bool Built(const std::vector<Character*>& fighters) {
        return Until([&] { return std::all_of(fighters.begin(), fighters.end(), [](Character* c) { return c->MaxHp() > 0; }); });
    }

    // Runs the field until one side has nobody standing; false when it never came to that.
    bool Fight(const std::vector<Character*>& fighters) {
        // The fighters must be on the field before the meters start, so that each has a meter to
        // run.
        system->Enable(fighters);
        atb->StartAllAtbMeters();
        return Until([this] { return spawn->GetEnemyCount() == 0 || spawn->GetAllCharactersOnPlayerSide().empty(); }, 3000);
    }

    // A fixed seed makes a failing battle repeatable.
    engine::Random random{20261230};
    engine::GameObject* catalogues = nullptr;
    engine::GameObject* root = nullptr;
    BattleSystem* system = nullptr;
    SpawnSystem* spawn = nullptr;
    ATBSystem* atb = nullptr;
};

TEST_F(AiBattleTest, ABattleBetweenStoredOpponentsWithAPetRunsToItsEnd) {
    // The store is filled before the fighters are placed; otherwise they would find no documents
    // and be built from defaults.
    ASSERT_TRUE(StoreSeed::Apply(*store).error.empty());
    PlayerAi* ally = Place("objects/player/ai_ally", "user_SeedRivalDaigo", WestMid);
    PlayerAi* enemy = Place("objects/player/ai_enemy", "user_SeedRivalKenta", EastMid);
    ASSERT_TRUE(ally && enemy);
    ASSERT_TRUE(Built({ally, enemy}));
    ASSERT_TRUE(enemy->document);
    EXPECT_EQ(enemy->name, "Kenta");
    EXPECT_EQ(enemy->document->nameColor, "E0A030");
    // The document holds a number, and the fighter resolves it to the entry at that index in the
    // list of callouts.
    EXPECT_EQ(enemy->callout, ResourceManager::Instance->callouts[2]);
    ASSERT_NE(enemy->activePet, nullptr);
    // Taken before the fight because a fallen fighter is destroyed with its object: afterwards
    // ally, enemy and the pet pointer may dangle, and only the references can tell.
    engine::Ref<PlayerAi> allyRef = ally->RefAs(ally), enemyRef = enemy->RefAs(enemy);
    engine::Ref<Pet> pet = enemy->activePet->RefAs(enemy->activePet);
    ASSERT_TRUE(Fight({ally, enemy}));
    // One fell (and its object went with it); the other took turns of its own.
    ASSERT_NE(static_cast<bool>(allyRef), static_cast<bool>(enemyRef));
    PlayerAi* winner = allyRef ? allyRef.get() : enemyRef.get();
    EXPECT_FALSE(winner->actions().empty());
    // The pet belongs to the enemy, so it has to be gone if the enemy fell; if the enemy won,
    // nothing is claimed about it.
    if (!enemyRef) {
        EXPECT_FALSE(pet);
    }
}

TEST_F(AiBattleTest, TheStoredOpponentBringsItsPetInAutoMode) {
    ASSERT_TRUE(StoreSeed::Apply(*store).error.empty());
    PlayerAi* enemy = Place("objects/player/ai_enemy", "user_SeedRivalMizuki", EastMid);
    ASSERT_TRUE(Until([&] { return enemy->MaxHp() > 0; }));
    ASSERT_NE(enemy->activePet, nullptr);
    EXPECT_TRUE(enemy->activePet->isAutoMode);
    // The owner stands on the east side, so its pet is turned to face the west.
    EXPECT_TRUE(enemy->activePet->facingFlipped);
    EXPECT_EQ(enemy->activePet->master, enemy);
    EXPECT_EQ(enemy->activePet->name, "Storm Hawk");
    EXPECT_EQ(enemy->activePet->UnlockedSkillIndex(), 1);
    // The pet is entered in the roster of pets once, with no second entry from building.
    ASSERT_EQ(spawn->pets.size(), 1u);
}

TEST_F(AiBattleTest, AMissingDocumentStillBuildsAFighter) {
    PlayerAi* enemy = Place("objects/player/ai_enemy", "user_NobodyHere", EastMid);
    // An id that is not in the store must not leave the battle waiting: the fighter still gets HP,
    // at level 1 and without a pet, as for an empty document.
    ASSERT_TRUE(Until([&] { return enemy->MaxHp() > 0; }));
    EXPECT_EQ(enemy->level, 1);
    EXPECT_EQ(enemy->activePet, nullptr);
}

}  // namespace
