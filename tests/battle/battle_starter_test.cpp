// The battle set-up with the sample content: fighters on their places, scaled on a copy of the
// record, recruits, stage backgrounds, the next stage, and every failed load ending the wait.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "battle/battle_back.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/battle_system.h"
#include "battle/canvas_char_info.h"
#include "battle/canvas_health_meter.h"
#include "battle/enemy_npc.h"
#include "battle/fighter_catalogue.h"
#include "battle/player.h"
#include "battle/spawn_system.h"
#include "battle/stats_override_library.h"
#include "content/delivery.h"
#include "data/battle_data_codec.h"
#include "data/resource_manager.h"
#include "engine/debug_log.h"
#include "game_world.h"
#include "guild/guild_war_info.h"
#include "layout_check.h"
#include "pvp/live_pvp_system.h"
#include "shell/canvas_loading.h"
#include "shell/canvas_transition.h"
#include "world/mission_details.h"

using namespace testing_support;

namespace {


constexpr const char* kOwn = "user_me";
constexpr const char* kPicture = "pictures/launcher_bg.png";

// The authored HP of a fighter template in the sample content.
int AuthoredHp(const std::string& templateName) {
    // The expected HP is read straight from the content file, not through the catalogue under
    // test, so a fault in the loader cannot change both sides of a comparison.
    std::ifstream in(content::Delivery::ContentDir() / FighterCatalogue::kReference);
    const auto doc = nlohmann::json::parse(in);
    for (const auto& f : doc["fighters"]) {
        if (f["template"] == templateName) return f["hp"].get<int>();
    }
    // ASSERT macros return without a value and cannot be used in a function that returns int, so
    // the failure is recorded here and 0 is handed back.
    ADD_FAILURE() << "no fighter " << templateName;
    return 0;
}

float OverrideHp(const std::string& key) {
    std::ifstream in(content::Delivery::ContentDir() / StatsOverrideLibrary::kReference);
    // A key the file lacks becomes a null value on this temporary document, and reading a float
    // from null throws, which fails the test instead of comparing with a made-up multiplier.
    return nlohmann::json::parse(in)["overrides"][key]["hpMultiplier"].get<float>();
}

// Drives the real set-up, from the game manager's StartBattle to the created fighters, with the
// sample content and a short list of backgrounds. Tests change the starter's lists and the record,
// call Start, then read the starter's copy of the record and its fighters.
class BattleStart : public GameWorld {
protected:
    BattleStart() : GameWorld(kAccess) {}
    void SetUp() override {
        // The catalogue, the override library and the mission details are static and outlive a
        // test. A difficulty or a failed load left behind would change the HP or the fighters of
        // the next one, so they are cleared before and after.
        FighterCatalogue::Reset();
        StatsOverrideLibrary::Reset();
        MissionDetails::missionDetailsValue.reset();
        PlayerData& data = PlayAs(kOwn);
        data.name = "Aki";
        data.level = 4;
        resources = engine::GameObject::Create("Catalogues")->AddComponent<ResourceManager>();
        // Entry 1 names a picture that does not exist, and 0 and 2 are the same picture. Index 1
        // is thus the failing load inside the list, and 3 or more lies outside it.
        resources->battleBacks = {{kPicture}, {"pictures/catalogue/none.png"}, {kPicture}};
        screen = navigation->battleScreen;
        ASSERT_NE(screen, nullptr);
        starter = screen->battleStarter;
        // The background object keeps its own list of references, which has to match the resource
        // manager's for an index to mean the same in both.
        starter->battleBack->backRefs = resources->battleBacks;
    }
    void TearDown() override {
        FighterCatalogue::Reset();
        StatsOverrideLibrary::Reset();
        MissionDetails::missionDetailsValue.reset();
    }
    static Characters Entry(const char* ref, int position, const char* overrideKey = "") {
        Characters c(AssetRef{ref}, position);
        c.statsOverrideRef = AssetReferenceSoStatsOverride(overrideKey);
        return c;
    }
    static BattleData OneStage(std::vector<Characters> characters, int back = 0) {
        BattleData b;
        b.battleBackId = back;
        // The -1 says that the stage has no background of its own, so the battle's index applies.
        b.stages.push_back({-1, std::move(characters)});
        return b;
    }
    // Starts the battle from the game manager, as every screen does, and waits for the set-up.
    bool Start(const BattleData& record) {
        // Cleared first, so that a true value afterwards comes from this battle and not from an
        // earlier one.
        gameManager->canvasTransition->isEventDone = false;
        navigation->StartBattle(record);
        // Gives false when the set-up has not finished within the limit, so callers assert on the
        // result before they look at fighters.
        return Until([&] { return starter->setupDone(); }, 30);
    }
    Character* Fighter(const std::string& name) {
        for (Character* c : starter->createdFighters()) {
            if (c->gameObject()->name() == name) return c;
        }
        return nullptr;
    }
    bool LoadingShown() const { return gameManager->canvasLoading->gameObject()->activeSelf(); }

    ResourceManager* resources = nullptr;
    BattleScreen* screen = nullptr;
    BattleStarter* starter = nullptr;
};

TEST_F(BattleStart, FightersStandOnTheirPlacesScaledOnACopyOfTheRecord) {
    // The second fighter gets its override through a key to be loaded, the third has the values in
    // the record itself, so both ways are covered side by side.
    BattleData record = OneStage({Entry("objects/player/main", WestMid), Entry("objects/enemies/genin_0", EastMid, "elite"),
                                  Entry("objects/enemies/genin_0", EastTop)});
    record.stages[0].characters[2].statsOverride = SOStatsOverride{2, 1, 1, 1};
    record.bgm = 1;
    const BattleData before = record;
    ASSERT_TRUE(Start(record));

    // Override values and scaling are worked out during the set-up; written into the caller's
    // record, they would be applied again when the same record is started once more.
    EXPECT_EQ(record, before) << "the battle runs on a copy";
    ASSERT_EQ(starter->createdFighters().size(), 3u);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(starter->failures().empty()) << starter->failures().front();
    EXPECT_TRUE(gameManager->canvasTransition->isEventDone) << "the covering transition may open";
    EXPECT_EQ(screen->musicChoice, BattleBgm::Intense1);

    // Fighters are listed in the order of the stage's characters, which is what lets the checks
    // below go by index.
    const auto& made = starter->createdFighters();
    auto* player = dynamic_cast<Player*>(made[0]);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name, "Aki");
    EXPECT_TRUE(player->isAlly);
    EXPECT_FALSE(player->isFlipped);
    const int base = AuthoredHp("objects/enemies/genin_0");
    // The product is cut to a whole number, not rounded, and the expected value has to be cut in
    // the same way.
    EXPECT_EQ(made[1]->MaxHp(), static_cast<int>(base * OverrideHp("elite")));
    // The first number of the inline override multiplies the HP, so a 2 doubles the authored
    // value.
    EXPECT_EQ(made[2]->MaxHp(), base * 2);
    // Scaling raises the current HP along with the maximum, so a fighter does not start wounded.
    EXPECT_EQ(made[2]->Hp(), made[2]->MaxHp());
    for (Character* c : made) {
        const engine::Vec2 at = c->GetComponent<engine::Transform2D>()->WorldPosition();
        // The place is asked from the spawn system by the fighter's own position number, and
        // compared with a small tolerance because the coordinates are floating-point.
        const engine::Vec2 place = screen->spawnSystem->PlacePoint(c->position);
        EXPECT_NEAR(at.x, place.x, 1e-4);
        EXPECT_NEAR(at.y, place.y, 1e-4);
        // Fighters on the east side are mirrored to face west; the player in the west is not.
        EXPECT_EQ(c->isFlipped, IsEastPosition(c->position));
        ASSERT_NE(c->healthMeter, nullptr);
        EXPECT_EQ(c->healthMeter->current, c->Hp());
        EXPECT_EQ(c->canvasCharInfo->name->text, c->name);
    }
    EXPECT_EQ(screen->spawnSystem->GetEnemyCount(), 2);

    // What the battle changes stays in the battle's copy.
    made[1]->Hurt(50, false, DamageEffectivity::None, Element::Fire);
    ASSERT_TRUE(screen->battleSystem->state().record.has_value());
    // This fighter had only a key in the record. Its loaded values are filled into the starter's
    // copy, while the same entry of the caller's record stays empty.
    EXPECT_TRUE(starter->starterBattleData->stages[0].characters[1].statsOverride.has_value());
    EXPECT_FALSE(record.stages[0].characters[1].statsOverride.has_value());
    EXPECT_EQ(record, before);
}

TEST_F(BattleStart, FailedLoadsAreLoggedEndTheWaitAndHideTheOverlay) {
    struct Case {
        const char* what;
        BattleData record;
        const char* logged;
        std::size_t fighters;
    };
    // Index 1 is in the list but its picture is missing, index 7 is beyond the three entries. Both
    // end in the same log line, and the fighter is still created.
    BattleData missingBack = OneStage({Entry("objects/enemies/genin_0", EastMid)}, 1);
    BattleData outsideBacks = OneStage({Entry("objects/enemies/genin_0", EastMid)}, 7);
    BattleData noStages;
    // The last number is how many fighters remain. A failed template costs only its own fighter,
    // so one of two is left; a failed override or background costs none; without stages there is
    // nobody to create.
    const Case cases[] = {
        {"a template nobody registered", OneStage({Entry("objects/enemies/nobody", EastMid), Entry("objects/enemies/genin_0", EastTop)}),
         "failed to load character asset: ", 1},
        {"an override key the file lacks", OneStage({Entry("objects/enemies/genin_0", EastMid, "no_such_override")}),
         "failed to load stats override ", 1},
        {"a background picture that is missing", missingBack, "failed to load battle back asset ", 1},
        {"a background index outside the list", outsideBacks, "failed to load battle back asset ", 1},
        {"a record without stages", noStages, "failed to load character asset: ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Log lines from an earlier case would otherwise satisfy the search below.
        engine::DebugLog::ClearRecent();
        // The overlay is raised by hand, so its absence after the set-up shows that the failing
        // path took it down too.
        gameManager->ShowLoading("Loading...");
        ASSERT_TRUE(Start(c.record)) << "the set-up must finish";
        EXPECT_TRUE(gameManager->canvasTransition->isEventDone);
        EXPECT_TRUE(engine::DebugLog::Contains(c.logged, engine::LogLevel::Error));
        EXPECT_FALSE(LoadingShown());
        EXPECT_EQ(starter->createdFighters().size(), c.fighters);
        screen->Hide();
        Frames(2);
    }
}

TEST_F(BattleStart, AMissingFighterFileFailsEveryTemplateButStillFinishes) {
    engine::DebugLog::ClearRecent();
    // The content folder is a global setting, so the old one is kept and put back for the tests
    // that follow.
    const auto saved = content::Delivery::ContentDir();
    testing_support::TempDir empty;
    content::Delivery::SetContentDir(empty.path());
    // The result is kept and asserted only after the folder is restored. An ASSERT here would
    // leave the test at once, with the empty folder still in force.
    const bool done = Start(OneStage({Entry("objects/enemies/genin_0", EastMid)}));
    content::Delivery::SetContentDir(saved);
    ASSERT_TRUE(done);
    EXPECT_EQ(FighterCatalogue::state(), FighterCatalogue::State::Failed);
    EXPECT_TRUE(engine::DebugLog::Contains("failed to load fighters: ", engine::LogLevel::Error));
    EXPECT_TRUE(gameManager->canvasTransition->isEventDone);
}

TEST_F(BattleStart, RecruitsStandAfterThePlayerInReverseTeamOrder) {
    SaveManager::Instance->data->recruits = {"user_friend", "ene_kaseth"};
    AllyNpcEntry ally;
    ally.id = "ene_kaseth";
    ally.allyRef = {"objects/enemies/genin_2"};
    resources->allyList = {ally};
    starter->assetRefPlayerAllyNpcs = {{"objects/enemies/chunin_0"}, {"objects/enemies/chunin_1"}};
    BattleData record = OneStage({Entry("objects/player/main", WestMid), Entry("objects/enemies/genin_0", EastMid)});
    record.stages.push_back({-1, {Entry("objects/enemies/genin_1", EastMid)}});
    ASSERT_TRUE(Start(record));
    std::vector<std::pair<std::string, int>> order;
    for (const Characters& c : starter->starterBattleData->stages[0].characters) order.emplace_back(c.assetRef.reference, c.position);
    // Recruit 0 takes WestTop and recruit 1 WestBot, but recruit 1 comes first in the list, as if
    // each were inserted directly behind the player. The stage's own enemy moves to the end.
    EXPECT_EQ(order, (std::vector<std::pair<std::string, int>>{{"objects/player/main", WestMid},
                                                               {"objects/enemies/genin_2", WestBot},
                                                               {"objects/enemies/chunin_0", WestTop},
                                                               {"objects/enemies/genin_0", EastMid}}));
    EXPECT_TRUE(starter->recruitsAdded);

    BattleData live = record;
    live.mode = BattleMode::OnlinePvp;
    ASSERT_TRUE(Start(live));
    // The two are the player and the enemy of the record; the recruits are still in the save data
    // but stay out.
    EXPECT_EQ(starter->starterBattleData->stages[0].characters.size(), 2u) << "a live battle adds no recruits";
}

TEST_F(BattleStart, StageBackgroundsAndTheLiveBattlesOwn) {
    auto* live = engine::GameObject::Create("LivePvp")->AddComponent<LivePvpSystem>();
    (void)live;
    // This is static and stays at 2 through the offline cases as well, which expect the record's
    // own choice; only the last case expects this one.
    LivePvpSystem::battleBackId = 2;
    struct Case {
        const char* what;
        int battleBack, stageBack;
        bool onlinePvp;
        int shown;
    };
    for (const Case c : {Case{"the battle's own", 0, -1, false, 0}, Case{"the stage's override", 0, 2, false, 2},
                         Case{"a stage override of 0 is background 0", 2, 0, false, 0},
                         Case{"the live battle's background", 0, -1, true, 2}}) {
        SCOPED_TRACE(c.what);
        BattleData record = OneStage({Entry("objects/enemies/genin_0", EastMid)}, c.battleBack);
        record.stages[0].overrideBattleBackId = c.stageBack;
        if (c.onlinePvp) record.mode = BattleMode::OnlinePvp;
        // Cleared so that a reference left by the previous case cannot pass for one loaded by this
        // case.
        starter->battleBack->loadedBackRef.reset();
        ASSERT_TRUE(Start(record));
        ASSERT_TRUE(starter->battleBack->loadedBackRef.has_value());
        EXPECT_EQ(*starter->battleBack->loadedBackRef, resources->battleBacks[static_cast<std::size_t>(c.shown)]);
    }
}

TEST_F(BattleStart, TheGoPointerLeadsThroughEveryStageWithThePlayerSideRestored) {
    BattleData record = OneStage({Entry("objects/player/main", WestMid), Entry("objects/enemies/genin_0", EastMid)});
    record.stages.push_back({-1, {Entry("objects/enemies/genin_1", EastMid), Entry("objects/enemies/genin_1", EastBot)}});
    record.restorePlayerStatsEveryStage = true;
    ASSERT_TRUE(Start(record));
    Character* player = starter->createdFighters().at(0);
    // The player is hurt on purpose, and the check on HP below confirms it; without real damage
    // the restored values would prove nothing.
    player->AddHp(-40);
    player->AddCp(-10);
    EXPECT_LT(player->Hp(), player->MaxHp());
    // The hook is a static that has to be set before it can be called, so its presence is asserted
    // first.
    ASSERT_TRUE(BattleStarter::ShowNextStagePointer);
    EXPECT_TRUE(BattleStarter::ShowNextStagePointer());
    EXPECT_TRUE(starter->canvasNextStagePointer->activeSelf());
    // The values are back as soon as the pointer shows, before the player has clicked it or the
    // next stage has begun.
    EXPECT_EQ(player->Hp(), player->MaxHp());
    EXPECT_EQ(player->cp, player->maxCp);

    ASSERT_TRUE(starter->canvasNextStagePointer->child(0)->GetComponent<ui::Button>()->Click());
    EXPECT_FALSE(starter->canvasNextStagePointer->activeSelf());
    // The stage number moves on with the click itself, while the new stage is still being set up
    // behind the transition.
    EXPECT_EQ(screen->battleSystem->state().stage, 1);
    ASSERT_TRUE(Until([&] { return !gameManager->canvasTransition->IsBusy(); }, 30));
    ASSERT_TRUE(starter->setupDone());
    // The starter lists only the fighters of the latest set-up, here the two enemies of the second
    // stage.
    EXPECT_EQ(starter->createdFighters().size(), 2u);
    // The battle system keeps the earlier fighters too: the player, the first enemy, who was not
    // defeated here, and the two new ones make 4.
    EXPECT_EQ(BattleSystem::Instance->fighters.size(), 4u) << "the player stays and the new enemies join";
    EXPECT_FALSE(BattleStarter::ShowNextStagePointer()) << "no Go after the last stage";
    EXPECT_FALSE(starter->canvasNextStagePointer->activeSelf());
}

TEST_F(BattleStart, DifficultyScalesEnemiesButNotTheRecord) {
    MissionDetails::missionDetailsValue = MissionDetailsValue(MissionData{}, 2);
    BattleData record = OneStage({Entry("objects/enemies/genin_0", EastMid, "elite")});
    const BattleData before = record;
    ASSERT_TRUE(Start(record));
    ASSERT_EQ(starter->createdFighters().size(), 1u);
    // Difficulty and override multiply together before the one cut to a whole number. As an
    // example, 101 HP with a multiplier of 1.5 and difficulty 2 gives 303, but cutting 151.5 first
    // would give 302.
    EXPECT_EQ(starter->createdFighters()[0]->MaxHp(),
              static_cast<int>(AuthoredHp("objects/enemies/genin_0") * (2 * OverrideHp("elite"))));
    EXPECT_EQ(record, before);
}

TEST_F(BattleStart, GuildWarDefendersWithStaminaTakeTheEastPlacesInSlotOrder) {
    // Slot 0 has no stamina left and is passed over; slots 1 and 2 can still defend.
    ASSERT_TRUE(store->Set("guilds/g_target", {{"name", "Target"},
                                               {"defender_player_0", docdb::Map{{"stamina", 0}, {"user_id", "u0"}}},
                                               {"defender_player_1", docdb::Map{{"stamina", 5}, {"user_id", "u1"}}},
                                               {"defender_player_2", docdb::Map{{"stamina", 3}, {"user_id", "u2"}}}})
                    .ok());
    auto* war = engine::GameObject::Create("GuildWar")->AddComponent<GuildWarInfo>();
    war->targetGuildId = "g_target";
    starter->assetRefPlayerEnemyNpcs = {{"objects/enemies/chunin_0"}, {"objects/enemies/chunin_1"}, {"objects/enemies/chunin_2"}};
    BattleData record = OneStage({Entry("objects/player/main", WestMid)});
    record.mode = BattleMode::GuildWar;
    ASSERT_TRUE(Start(record));
    std::vector<std::pair<std::string, int>> order;
    for (const Characters& c : starter->starterBattleData->stages[0].characters) order.emplace_back(c.assetRef.reference, c.position);
    // Templates and places are dealt out by the count of able defenders, not by slot number: slot
    // 1 is the first able one and gets chunin_0 at EastMid, slot 2 gets chunin_1 at EastTop. The
    // third template is not needed.
    EXPECT_EQ(order, (std::vector<std::pair<std::string, int>>{{"objects/player/main", WestMid},
                                                               {"objects/enemies/chunin_0", EastMid},
                                                               {"objects/enemies/chunin_1", EastTop}}));
    EXPECT_EQ(starter->createdFighters().size(), 3u);

    // A guild document that never comes ends the wait with its line, and the battle goes on.
    war->targetGuildId = "g_missing";
    engine::DebugLog::ClearRecent();
    ASSERT_TRUE(Start(record));
    EXPECT_TRUE(engine::DebugLog::Contains("failed to load enemy asset ", engine::LogLevel::Error));
    // Only the player of the record is left, since no defender could be read. The record itself
    // gained none from the first start.
    EXPECT_EQ(starter->createdFighters().size(), 1u);
    EXPECT_TRUE(gameManager->canvasTransition->isEventDone);
}

// Every authored battle record (sample battles, challenges, offline bosses, Mt. Vizodu's
// monsters) sets up every stage without a failed load.
TEST_F(BattleStart, EveryAuthoredBattleSetsUpEveryStage) {
    std::vector<std::pair<std::string, BattleData>> records;
    // An ASSERT inside the lambda leaves only the lambda, so after an unreadable record the test
    // is marked as failed but goes on with the next file.
    auto collect = [&](const char* file, const char* list, const char* idKey) {
        std::ifstream in(content::Delivery::ContentDir() / file);
        const auto doc = Json::parse(in);
        for (const auto& e : doc[list]) {
            // Entries without a battle of their own are allowed and are left out.
            if (!e.contains("battleData")) continue;
            auto read = BattleDataCodec::Read(e["battleData"], file);
            ASSERT_TRUE(read) << read.message;
            // The id is dumped as JSON text, which works for numbers and strings alike, and names
            // the record in the trace.
            records.emplace_back(std::string(file) + ":" + e[idKey].dump(), read.value);
        }
    };
    collect("battle/battles.json", "battles", "id");
    collect("battle/guild_dungeons.json", "tiers", "tier");
    collect("catalogues/challenges.json", "entries", "id");
    collect("catalogues/offline_bosses.json", "entries", "id");
    {
        // This file keeps its battle one level deeper, inside missionData, so the lambda above
        // cannot read it.
        std::ifstream in(content::Delivery::ContentDir() / "battle/mt_vizodu.json");
        const Json doc = Json::parse(in);
        for (const auto& monster : doc["monsters"]) {
            const Json& mission = monster["missionData"];
            auto read = BattleDataCodec::Read(mission["battleData"], "battle/mt_vizodu.json");
            ASSERT_TRUE(read) << read.message;
            records.emplace_back("battle/mt_vizodu.json:" + mission["name"].get<std::string>(), read.value);
        }
    }
    // Guards against an empty run: with no records, the loop below would pass without checking
    // anything.
    ASSERT_GE(records.size(), 3u);
    bool multiStage = false;
    for (auto& [name, record] : records) {
        SCOPED_TRACE(name);
        multiStage = multiStage || record.stages.size() > 1;
        // The sample backgrounds are pictures of the art group; the set-up is what is checked.
        record.battleBackId = 0;
        for (auto& stage : record.stages) stage.overrideBattleBackId = -1;
        for (std::size_t stage = 0; stage < record.stages.size(); ++stage) {
            // The set-up takes its stage from the battle system's state, so the number is written
            // before the starter is given the record.
            screen->battleSystem->state().stage = static_cast<int>(stage);
            if (stage == 0) {
                ASSERT_TRUE(Start(record));
            } else {
                // Later stages go straight to the starter, without the Go pointer and its
                // transition, because only the loading of the stage is checked here.
                starter->SetData(record);
                ASSERT_TRUE(Until([&] { return starter->setupDone(); }, 30));
            }
            EXPECT_TRUE(starter->failures().empty()) << starter->failures().front();
            // One fighter for each entry: a template that failed to load would leave the count
            // short.
            EXPECT_EQ(starter->createdFighters().size(), record.stages[stage].characters.size());
        }
        screen->Hide();
        Frames(2);
    }
    EXPECT_TRUE(multiStage) << "the sample content holds a battle of several stages";
}

TEST_F(BattleStart, ARaidBossTakesItsNameAndHpFromTheRaidDocument) {
    ASSERT_TRUE(store->Set("raids/ember_titan", {{"name", "Ember Titan (raid)"}, {"hp", 186500}, {"maxHp", 250000}}).ok());
    // A difficulty of 3 is set so that scaling would be noticed: 186500 would become 559500.
    MissionDetails::missionDetailsValue = MissionDetailsValue(MissionData{}, 3);
    ASSERT_TRUE(Start(OneStage({Entry("objects/bosses/raid_ember_titan", EastMid)})));
    ASSERT_EQ(starter->createdFighters().size(), 1u);
    Character* boss = starter->createdFighters()[0];
    EXPECT_TRUE(boss->isRaidBoss);
    // The fighter already exists when the set-up is done, but the raid document arrives on its own
    // time, so the test waits for the name before it reads the HP.
    ASSERT_TRUE(Until([&] { return boss->name == "Ember Titan (raid)"; }, 10));
    EXPECT_EQ(boss->Hp(), 186500) << "no difficulty scaling for a raid boss";
    EXPECT_EQ(boss->MaxHp(), 250000);
    ASSERT_NE(boss->canvasCharInfo, nullptr);
    EXPECT_EQ(boss->canvasCharInfo->health->text, "186500/250000") << "the info panel shows the HP left";
    // Six digits over six stay on one line of the panel.
    ASSERT_TRUE(boss->canvasCharInfo->health->gameObject()->activeInHierarchy());
    // Only the fit of the text is checked; the two other checks, for pictures and icons over it,
    // are switched off.
    const std::vector<std::string> faults = TextFaults(boss->canvasCharInfo->gameObject(), {.fits = true, .coveredByPictures = false, .overIcons = false});
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    Settle();
    EXPECT_FALSE(LoadingShown());

    // With the document gone, the second battle has to cope without raid data. The first battle is
    // hidden beforehand, so its boss is not mistaken for the new one.
    ASSERT_TRUE(store->Delete("raids/ember_titan").ok());
    screen->Hide();
    Frames(2);
    ASSERT_TRUE(Start(OneStage({Entry("objects/bosses/raid_ember_titan", EastMid)})));
    Settle();
    Frames(2);
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantGetBossRaidData));
    // The boss falls back to its authored HP, and the difficulty of 3, which is still set, does
    // not multiply that either.
    EXPECT_EQ(starter->createdFighters()[0]->MaxHp(), AuthoredHp("objects/bosses/raid_ember_titan"));
}

}  // namespace
