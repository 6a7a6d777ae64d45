// The mission road as a player walks it: hub, village, Kage room, a mission at its difficulty, the
// opening dialogue, the battle, the result with its doubled reward, and back to the village, with
// the reward landing in the user document and the saved game exactly once.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/battle_system.h"
#include "battle/fighter_catalogue.h"
#include "battle/spawn_system.h"
#include "battle/stats_override_library.h"
#include "content/delivery.h"
#include "data/catalogue_loader.h"
#include "data/material_stock_codec.h"
#include "data/raw_data_codec.h"
#include "data/raw_data_slot_codec.h"
#include "engine/audio.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "game_world.h"
#include "player/level_up_reward_catalogue.h"
#include "hub/canvas_player_status.h"
#include "hub/main_hub.h"
#include "player/canvas_level_up.h"
#include "shell/audio_manager.h"
#include "shell/canvas_transition.h"
#include "ui/rect_transform.h"
#include "world/canvas_dialogue.h"
#include "world/canvas_kage_room.h"
#include "world/canvas_mission_complete.h"
#include "world/mission_catalogue.h"
#include "world/mission_details.h"
#include "world/missions_group.h"
#include "world/village_screen.h"

using namespace testing_support;

namespace {

// The fixture builds a playable game up to the hub and offers the steps of the road as helpers:
// entering the village, opening the board, winning the battle. The long test chains them and
// compares what the screens promised with what the user document, the saved game and the live
// character hold at the end. The short test skips the battle, fills the result screen directly and
// makes the reward write fail once. Both rest on the level, XP and difficulty set in SetUp, and
// waits advance the game until a condition holds or a limit runs out.
class MissionRoad : public GameWorld {
protected:
    MissionRoad() : GameWorld(kServices | kWallet) {}

    void SetUp() override {
        FighterCatalogue::Reset();
        StatsOverrideLibrary::Reset();
        // The village checks that the services answer before it sets itself up.
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
        SeedUserDocument();
        PlayerData& data = Play();
        // The long test's sums depend on these values: level 5 with 1000 XP is close enough to the
        // next level for one mission to reach it, and no unspent stat points means the points
        // found afterwards come from that level.
        data.level = 5;
        data.xp = 1000;
        data.statPts = 0;
        data.rank = "Genin";
        data.activePet.clear();
        scene = engine::GameObject::Create("Game");
        scene->AddComponent<ui::RectTransform>()->Stretch();
        // The managers report through a callback, and the hub is created after it has come.
        bool loaded = false;
        CatalogueLoader::CreateManagers(scene, [&] { loaded = true; });
        ASSERT_TRUE(Until([&] { return loaded; }, 60));
        hub = MainHub::Create(scene);
        // Normal, hard, expert: the stored choice is hard.
        engine::Settings::SetInt(MissionDetails::kDifficultyKey, 1);
        Frames(2);
    }
    // These are statics that outlive the fixture, so a later test in the same process would
    // otherwise inherit them.
    void TearDown() override {
        FighterCatalogue::Reset();
        StatsOverrideLibrary::Reset();
        CanvasMissionComplete::totalGoldReward = 0;
    }

    bool Idle() const { return !gameManager->canvasTransition->IsBusy(); }
    // The music on now, and how often a clip has played so far.
    static std::string Music() {
        return AudioManager::Instance && AudioManager::Instance->bgm1 ? AudioManager::Instance->bgm1->clip : "";
    }
    // Counts over the mixer's whole record of played clips. Callers that care about one step take
    // the count before it and compare.
    static long Plays(const std::string& clip) {
        const auto& played = engine::AudioMixer::Played();
        return std::count_if(played.begin(), played.end(), [&](const engine::PlayedClip& p) { return p.clip == clip; });
    }
    VillageScreen* EnterVillage() {
        EXPECT_TRUE(hub->btnVillage->Click());
        // Both parts are needed: the screen may exist while the transition is still running.
        EXPECT_TRUE(Until([&] { return navigation->villageScreen && Idle(); }, 60));
        return navigation->villageScreen;
    }
    // Null means the building was missing, could not be clicked, or opened something other than
    // the mission board, so callers must check it. On success the board has finished sliding, and
    // one more frame has run before anything on it is pressed.
    CanvasKageRoom* OpenKageRoom(VillageScreen* village) {
        ui::Button* building = ButtonAt(village->gameObject(), "Menu/Page0/BtnKageRoom");
        if (!building || !building->Click()) return nullptr;
        auto* room = dynamic_cast<CanvasKageRoom*>(village->Interior(CanvasKageRoom::kTemplate));
        EXPECT_NE(room, nullptr) << "the building opens the mission board";
        if (!room) return nullptr;
        EXPECT_TRUE(Until([&] { return room->IsOpen() && !room->IsSliding(); }, 5));
        Frames(1);
        return room;
    }
    // Kills every enemy of each stage and presses Go between stages, until the result is up.
    void WinTheBattle() {
        BattleScreen* screen = navigation->battleScreen;
        // Enemies are looked for after the setup is done, since an empty field before that would
        // look like a cleared stage.
        ASSERT_TRUE(Until([&] { return screen->gameObject()->activeSelf() && screen->battleStarter->setupDone(); }, 60));
        // The limit turns a battle that never ends into a failed assertion below instead of a
        // hang.
        for (int guard = 0; guard < 20 && !screen->canvasMissionComplete->gameObject()->activeSelf(); ++guard) {
            while (Character* enemy = screen->spawnSystem->GetAvailableEnemy()) enemy->CutHp(enemy->MaxHp());
            // A cleared stage leads to one of three things: the result, the pointer to the next
            // stage, or the closing dialogue. The outcome of the wait is not checked here, because
            // the branches below and the loop condition look at the state again.
            Until([&] {
                return screen->canvasMissionComplete->gameObject()->activeSelf() ||
                       screen->battleStarter->canvasNextStagePointer->activeSelf() || CanvasDialogue::Instance->Running();
            }, 20);
            // The closing lines, then the result.
            for (int taps = 0; CanvasDialogue::Instance->Running() && taps < 20; ++taps) {
                EXPECT_FALSE(screen->canvasMissionComplete->gameObject()->activeSelf()) << "the result waits for them";
                // Lets the test prove that closing lines were shown. Without the count, a mission
                // that skipped them would pass unnoticed.
                ++closingTaps;
                CanvasDialogue::Instance->Next();
                Frames(2);
            }
            if (screen->battleStarter->canvasNextStagePointer->activeSelf()) {
                ButtonAt(screen->battleStarter->canvasNextStagePointer, "BtnGo")->Click();
                // Waits for enemies as well as for the setup, so the next pass of the loop has
                // someone to defeat.
                Until([&] { return screen->battleStarter->setupDone() && screen->spawnSystem->GetEnemyCount() > 0; }, 30);
            }
        }
        // A fatal assertion leaves this helper alone, not the test that called it, so the test
        // goes on after a failure here.
        ASSERT_TRUE(screen->canvasMissionComplete->gameObject()->activeSelf());
    }
    // Two layers are unpacked: the slot file first, then the record in slot 0. A missing slot is
    // read as empty text, and a failure in either layer comes back as nullopt, which the caller
    // asserts on.
    static std::optional<RawData> Saved(const std::string& bytes) {
        auto slots = RawDataSlotCodec::Read(bytes);
        if (!slots) return std::nullopt;
        auto record = RawDataCodec::Read(slots.value.slot0.value_or(""));
        return record ? std::optional<RawData>(record.value) : std::nullopt;
    }
    // Tells unreadable text (-1) from a stock without the id (0), so a damaged stock cannot pass
    // for an empty one.
    static int Count(const std::string& materials, const std::string& id) {
        auto stock = MaterialStock::Read(materials);
        if (!stock) return -1;
        for (const auto& category : stock->categories()) {
            for (const auto& entry : category.entries) {
                if (entry.id == id) return entry.count;
            }
        }
        return 0;
    }

    engine::GameObject* scene = nullptr;
    MainHub* hub = nullptr;
    // A fixed seed for the result screen of the failure test.
    engine::Random seeded{7};
    int closingTaps = 0;
};

// Amounts are noted just before the reward is taken and compared at the end as differences, so the
// seeded balances do not matter. The return path is entered again at several points, before and
// after the write, and none of these may change the totals.
TEST_F(MissionRoad, FromTheHubThroughAMissionAndBackGrantsEverythingOnce) {
    VillageScreen* village = EnterVillage();
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(Music(), "audio/music/village.ogg");
    CanvasKageRoom* room = OpenKageRoom(village);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->title->text, "Missions");

    ASSERT_TRUE(ButtonAt(room->gameObject(), "Body/Scroll/GradeSelect/BtnGradeD")->Click());
    EXPECT_EQ(room->title->text, "Grade D");
    Frames(2);
    // The first group is the one of grade D. Its three missions at three stars each give the 9 in
    // the label below.
    MissionsGroup* group = room->missions.front();
    const std::vector<Mission*> rows = group->Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(room->starsLabel->text, "0/9");
    EXPECT_TRUE(rows[0]->button->interactable);
    ASSERT_TRUE(rows[0]->button->Click());

    MissionDetails* details = room->missionDetails;
    ASSERT_TRUE(Shown(details));
    EXPECT_EQ(details->title->text, "Terrace Patrol");
    EXPECT_EQ(details->goldReward->text, "200") << "the stored difficulty: hard, twice the base";
    EXPECT_EQ(details->xpReward->text, "100");
    ASSERT_TRUE(ButtonAt(details->gameObject(), "BtnAccept")->Click());

    // The opening dialogue, line by line; a first showing offers no skip.
    CanvasDialogue* box = CanvasDialogue::Instance;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->Running());
    EXPECT_FALSE(box->btnSkip->gameObject()->activeSelf());
    EXPECT_FALSE(gameManager->canvasTransition->IsBusy()) << "nothing of the battle starts before the dialogue ends";
    // Taps the background as a player would, with frames between taps. The limit keeps a dialogue
    // that never ends from hanging the test.
    for (int taps = 0; box->Running() && taps < 20; ++taps) {
        Frames(3);
        ButtonAt(box->gameObject(), "Bg")->Click();
    }
    ASSERT_FALSE(box->Running());

    WinTheBattle();
    EXPECT_GT(closingTaps, 0) << "the mission's closing lines were shown";
    EXPECT_GT(Plays("audio/music/battle.ogg"), 0);
    EXPECT_EQ(Music(), "audio/music/result.ogg") << "the result's own music";
    CanvasMissionComplete* result = navigation->battleScreen->canvasMissionComplete;
    EXPECT_EQ(result->missionName->text, "Terrace Patrol");
    EXPECT_EQ(result->goldReward->text, "200");
    EXPECT_EQ(result->xpReward->text, "100");
    EXPECT_EQ(result->tpReward->text, "1");
    ASSERT_FALSE(result->materialRewards.empty()) << "the boar always drops its bristles";
    // The number dropped is rolled, so it is taken from the result screen and later expected,
    // unchanged, in both the document and the save. The doubling covers gold and XP, not
    // materials.
    int fur = 0;
    for (const auto& [material, count] : result->materialRewards) {
        if (material.id == "boar_bristle") fur = count;
    }
    ASSERT_GE(fur, 1);

    // Double XP and gold through the advertisement (granted at once headless), once.
    ui::Button* offer = result->btnDoubleXpGold;
    ASSERT_TRUE(offer->Click());
    EXPECT_EQ(result->goldReward->text, "400");
    EXPECT_EQ(result->xpReward->text, "200");
    EXPECT_FALSE(offer->gameObject()->activeSelf());
    CanvasMissionComplete::DoubleXpAndGold();
    EXPECT_EQ(result->goldReward->text, "400") << "a second reward callback changes nothing";

    const long rewardsBefore = Plays("audio/sfx/reward.wav");
    // Read after the doubling and before the button is pressed, so the differences below contain
    // the payout and nothing earlier.
    const int goldBefore = Balance("gold");
    const int tpBefore = Balance("tp");
    ASSERT_TRUE(result->btnBackToVillage->Click());
    // With the press above, this makes three entries into the return path: two clicks and a direct
    // call. A single payout must come of them.
    result->btnBackToVillage->Click();
    result->BackToVillage();
    // Checked at once, with no frame run since the presses, so the grant is seen to wait for the
    // store's answer.
    EXPECT_FALSE(result->granted()) << "nothing is granted before the write has succeeded";
    EXPECT_EQ(Played()->xp, 1000);

    // Level 5 with 1000 + 200 XP passes the 1118 needed: level 6 with 82 XP and 5 points.
    CanvasLevelUp* levelUp = result->canvasLevelUp;
    ASSERT_TRUE(Until([&] { return result->granted(); }, 30));
    ASSERT_TRUE(Shown(levelUp));
    EXPECT_EQ(Plays("audio/sfx/reward.wav"), rewardsBefore + 1) << "the rewards granted, once";
    EXPECT_EQ(Plays("audio/sfx/level_up.wav"), 1);
    EXPECT_EQ(AudioManager::Instance->sfx1->clip, "audio/sfx/reward.wav") << "the fanfare leaves the chime its channel";
    // The claim button appears some time after the window does, so it is awaited before being
    // pressed.
    ASSERT_TRUE(Until([&] { return levelUp->levelUpRewardsPanel->btnClaim->gameObject()->activeInHierarchy(); }, 10));
    ASSERT_TRUE(levelUp->levelUpRewardsPanel->btnClaim->Click());
    EXPECT_EQ(Plays("audio/sfx/reward.wav"), rewardsBefore + 2) << "the level's rewards claimed";
    ASSERT_TRUE(levelUp->btnOk->Click());

    ASSERT_TRUE(Until([&] { return navigation->villageScreen && !Shown(navigation->battleScreen) && Idle(); }, 60));
    // Lets the work queued by the return run out before the document and the save are read.
    for (int i = 0; i < 6; ++i) Settle();
    ASSERT_TRUE(Until([&] { return !LoadingShown(); }, 30));
    EXPECT_FALSE(ErrorShown()) << ShownCode();
    EXPECT_EQ(Music(), "audio/music/village.ogg") << "the way back";
    // Looks at all that was played on the way, so a clip name misspelt on any screen visited shows
    // up here.
    for (const auto& p : engine::AudioMixer::Played()) {
        EXPECT_TRUE(content::Delivery::Resolve(p.clip)) << p.clip << " is no content file";
    }

    // A return path reached again grants and pays nothing more.
    result->BackToVillage();
    if (BattleSystem::Instance) BattleSystem::Instance->BackToVillage();
    for (int i = 0; i < 4; ++i) Settle();

    const docdb::Document user = UserDoc();
    // The mission's doubled gold, and the gold of level 6's authored rewards claimed above.
    int levelGold = 0;
    // Looked up in the catalogue so that a change to the authored amount does not break the test.
    // The check after the loop makes sure level 6 was found with gold, as a sum with 0 would prove
    // little.
    if (const auto* levels = LevelUpRewardCatalogue::Get()) {
        for (const LevelUpRewardCatalogue::Level& level : *levels) {
            if (level.level == 6) levelGold = level.gold;
        }
    }
    EXPECT_GT(levelGold, 0);
    EXPECT_EQ(docdb::FieldOrNull(user, "gold").ToInt32(), goldBefore + 400 + levelGold);
    EXPECT_EQ(docdb::FieldOrNull(user, "tp").ToInt32(), tpBefore + 1);
    EXPECT_EQ(docdb::FieldOrNull(user, "level").ToInt32(), 6);
    // 1000 + 200 - 1118 = 82. Without the doubling the total would be 1100, short of the next
    // level, so this also shows that the doubled XP was what got written.
    EXPECT_EQ(docdb::FieldOrNull(user, "xp").ToInt32(), 82);
    EXPECT_EQ(IntAt(UserPath(), "stats.statPts"), 5);
    EXPECT_EQ(Count(docdb::FieldOrNull(user, "materials").ToText(), "boar_bristle"), fur);
    EXPECT_EQ(Count(docdb::FieldOrNull(user, "materials").ToText(), "scroll_fire_1"), 12);
    // A win at difficulty index 1 is kept as two stars under the mission's name.
    EXPECT_NE(docdb::FieldOrNull(user, "mission_stars").ToText().find("\"Terrace Patrol\":2"), std::string::npos);

    // The saved game is a separate copy from the user document, so the same values are checked
    // there again.
    const std::optional<RawData> saved = Saved(SavedGame().second);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->level, 6);
    EXPECT_EQ(saved->xp, 82);
    EXPECT_EQ(saved->statPts, 5);
    EXPECT_EQ(Count(saved->jsonMaterials.value_or(""), "boar_bristle"), fur);
    EXPECT_EQ(Played()->level, 6);
    // The hub's status display must follow the new level too, not just the data behind it.
    EXPECT_EQ(CanvasPlayerStatus::Instance->playerStatus->level, 6);
    // The chosen mission is a static value. Left in place, it would still be there after the road
    // has ended.
    EXPECT_FALSE(MissionDetails::missionDetailsValue.has_value());
}

// No battle is fought: the chosen mission and the result screen are set up by hand, which is all
// the reward write needs. The same button is then pressed twice, first into an injected failure
// and then into a working store.
TEST_F(MissionRoad, AFailedRewardWriteShowsTheErrorAndGrantsNothingUntilItIsWritten) {
    MissionData mission = *MissionCatalogue::Find("Ditch Bandits");
    MissionDetails::missionDetailsValue = MissionDetailsValue(mission, 1);
    CanvasMissionComplete* result = navigation->battleScreen->canvasMissionComplete;
    navigation->battleScreen->gameObject()->SetActive(true);
    // Set before SetData, so that whatever the screen rolls from then on comes from the fixed
    // seed.
    result->random = &seeded;
    result->SetData(mission);
    result->Show();
    const int gold = Balance("gold");
    const std::string materials = Played()->jsonMaterials;

    // Armed after the screen is ready and limited to the next transaction on this user's document,
    // so it hits the reward write and leaves the retry alone.
    store->InjectFailure(FailNext(docdb::kOpTransaction, UserPath()));
    ASSERT_TRUE(result->btnBackToVillage->Click());
    ASSERT_TRUE(Until([&] { return ErrorShown(); }, 30));
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantUpdateUser));
    EXPECT_FALSE(result->granted());
    // Gold in the store, and XP and materials in the live character, must all be untouched: a
    // grant made in memory before the write would show here.
    EXPECT_EQ(Balance("gold"), gold);
    EXPECT_EQ(Played()->xp, 1000);
    EXPECT_EQ(Played()->jsonMaterials, materials);
    EXPECT_TRUE(Shown(result)) << "the result stays, with its button to try again";
    EXPECT_TRUE(result->btnBackToVillage->interactable);

    // The error window is put away by hand, as the second attempt is to be judged without it.
    gameManager->canvasError->gameObject()->SetActive(false);
    ASSERT_TRUE(result->btnBackToVillage->Click());
    ASSERT_TRUE(Until([&] { return result->granted(); }, 30));
    // Exactly one payout: 140 gold and 70 XP. Had the failed attempt left anything behind, the
    // sums would be higher.
    EXPECT_EQ(Balance("gold"), gold + 140);
    EXPECT_EQ(Played()->xp, 1070);
}

}  // namespace
