// Hub navigation behind the curtain, the battle hand-off and the once-per-character tutorials.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/animation_event.h"
#include "battle/battle_back.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/character.h"
#include "data/battle_data.h"
#include "data/jutsu_manager.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "engine/settings.h"
#include "game_world.h"
#include "guild/guild_screen.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_navigation.h"
#include "hub/main_hub.h"
#include "player/rank_progress.h"
#include "pvp/canvas_vs.h"
#include "shell/canvas_loading.h"
#include "shell/canvas_settings.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/tutorial.h"
#include "world/canvas_dialogue.h"
#include "world/event_screen.h"
#include "world/ninja_tower_screen.h"
#include "world/village_screen.h"

using namespace testing_support;

namespace {

constexpr const char* kOwn = "user_me";

// Puts a hub on top of the simulated game world. The character and its user document are set
// before MainHub::Create because the hub's status bar shows the character from the start. The
// frames and Settle then finish the start-up work, so each test begins with an idle hub.
class NavigationTest : public GameWorld {
protected:
    NavigationTest() : GameWorld(kAccess) {}
    void SetUp() override {
        PlayerData& data = PlayAs(kOwn);
        data.name = "Aki";
        data.level = 4;
        data.xp = 10;
        ASSERT_TRUE(store->Set(std::string("users/") + kOwn, {{"name", "Aki"}, {"is_banned", false}}).ok());
        hub = MainHub::Create(nullptr);
        ASSERT_NE(hub, nullptr);
        Frames(2);
        Settle();
    }
    CanvasTransition* Curtain() const { return gameManager->canvasTransition; }
    // Presses the button, then lets the curtain close, switch and open again.
    void Press(ui::Button* button) {
        // An ASSERT inside a helper leaves only the helper. After a refused click the calling test
        // carries on, and its own checks have to catch the missing screen.
        ASSERT_TRUE(button->Click());
        EXPECT_TRUE(Until([&] { return !Curtain()->IsBusy(); }, 20));
        Frames(2);
    }
    bool StatusBarShown() const { return hub->playerStatus->gameObject()->activeSelf(); }
    // A destroyed object can still be reachable until its frame ends, so a non-null pointer isn't
    // enough. The screen must also be active along with its parents and not be marked for
    // destruction.
    static bool Shown(const engine::Behaviour* screen) {
        return screen && screen->gameObject()->activeInHierarchy() && !screen->gameObject()->destroyPending();
    }

    MainHub* hub = nullptr;
};

TEST_F(NavigationTest, HubRegistersItsStatusBar) {
    EXPECT_EQ(navigation->canvasPlayerStatus, hub->playerStatus);
    EXPECT_EQ(hub->playerStatus->playerName->text, "Aki");
}

// The hub's part of the manager's object sits between the shared audio and camera and the
// settings screen, so the curtain, the popups and the overlays cover the battle, the dialogue
// and the tutorials; a manager made by the shell alone has only its own screens.
TEST_F(NavigationTest, TheHubsPartOfTheManagerDrawsBelowTheCurtainAndOnlyWhenGiven) {
    const std::vector<std::string> shell = {"AudioManager",   "CameraManager",      "CanvasSettings",
                                            "CanvasTransition", "CanvasAnnouncement", "OverlayManager",
                                            "CanvasLoading",  "CanvasMaintenance",  "CanvasError"};
    std::vector<std::string> withHub = shell;
    // Index 2 lies just after AudioManager and CameraManager and before CanvasSettings, so the
    // hub's four children land between them and the list grows from 9 to 13 names. The order is
    // compared exactly because later siblings draw over earlier ones.
    withHub.insert(withHub.begin() + 2, {"AdManager", "BattleScreen", "CanvasDialogue", "Tutorials"});
    struct Case {
        const char* what;
        std::function<GameManager*()> create;
        std::vector<std::string> children;
        bool navigation;
    } cases[] = {
        {"created by the hub", [] { return HubNavigation::Create() ? GameManager::Instance : nullptr; }, withHub, true},
        {"created by the shell alone", [] { return GameManager::Create(); }, shell, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The manager from the fixture has to be gone first, or the case would inspect the old
        // object. The frame completes the destruction, after which both Instance pointers must be
        // null.
        engine::Destroy(GameManager::Instance->gameObject());
        Frames(1);
        ASSERT_EQ(GameManager::Instance, nullptr);
        ASSERT_EQ(HubNavigation::Instance, nullptr) << "the navigation goes with the manager's object";
        GameManager* made = c.create();
        ASSERT_NE(made, nullptr);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < made->gameObject()->childCount(); ++i)
            names.push_back(made->gameObject()->child(i)->name());
        EXPECT_EQ(names, c.children);
        EXPECT_EQ(HubNavigation::Instance != nullptr, c.navigation);
    }
}

TEST_F(NavigationTest, VillageOpensBehindTheCurtainWithItsHandle) {
    bool coveredWhenBuilt = false;
    ASSERT_TRUE(hub->btnVillage->Click());
    EXPECT_TRUE(Until([&] {
        // The curtain is sampled on the first poll that sees the village. A check after the wait
        // for the open curtain would come too late to tell whether the screen was built out of
        // sight.
        if (navigation->villageScreen && !coveredWhenBuilt) coveredWhenBuilt = Curtain()->isCovering;
        return navigation->villageScreen != nullptr;
    }));
    EXPECT_TRUE(coveredWhenBuilt);
    EXPECT_TRUE(Until([&] { return !Curtain()->IsBusy(); }, 20));
    EXPECT_TRUE(Shown(navigation->villageScreen));
    EXPECT_TRUE(navigation->villageScreen->loadHandle().IsValid());
    EXPECT_TRUE(StatusBarShown());

    // The village's Back closes it behind the curtain and releases its load.
    content::DownloadHandle handle = navigation->villageScreen->loadHandle();
    Press(navigation->villageScreen->gameObject()->FindChild("BtnBack")->GetComponent<ui::Button>());
    EXPECT_EQ(navigation->villageScreen, nullptr);
    EXPECT_FALSE(handle.IsValid());
}

TEST_F(NavigationTest, VillageCarriesItsRankProgressAndDailyRewards) {
    Press(hub->btnVillage);
    VillageScreen* village = navigation->villageScreen;
    ASSERT_NE(village, nullptr);
    ASSERT_NE(village->rankProgress, nullptr);
    village->RefreshRankProgress();
    Frames(2);
    EXPECT_TRUE(village->rankProgress->gameObject()->activeInHierarchy());
    navigation->ShowDailyRewards();
    EXPECT_TRUE(village->dailyRewards->activeSelf());
    // The same call opens and closes the panel, so the second one must hide what the first one
    // showed.
    navigation->ShowDailyRewards();
    EXPECT_FALSE(village->dailyRewards->activeSelf());
}

TEST_F(NavigationTest, ToggleVillageTwiceOpensThenCloses) {
    navigation->ToggleVillageScreen();
    EXPECT_TRUE(Until([&] { return navigation->villageScreen != nullptr; }));
    // A Ref turns false once its object is destroyed, whereas a raw pointer would be left
    // dangling. It shows that the village is really gone and not merely forgotten by the
    // navigation.
    engine::Ref<engine::GameObject> village = navigation->villageScreen->gameObject()->ref();
    navigation->ToggleVillageScreen();
    Frames(2);
    EXPECT_EQ(navigation->villageScreen, nullptr);
    EXPECT_FALSE(village);
}

TEST_F(NavigationTest, EventsOpenAndCloseTheVillage) {
    Press(hub->btnVillage);
    ASSERT_NE(navigation->villageScreen, nullptr);
    // Opening the events removes the village instead of hiding it, so Back has to build a new one.
    Press(hub->btnEvents);
    EXPECT_TRUE(Shown(navigation->eventScreen));
    EXPECT_EQ(navigation->villageScreen, nullptr);
    // The board's Back leads to the village, and the manager forgets the board.
    Press(navigation->eventScreen->gameObject()->FindChild("BtnBack")->GetComponent<ui::Button>());
    EXPECT_EQ(navigation->eventScreen, nullptr);
    ASSERT_TRUE(Shown(navigation->villageScreen));
    Press(navigation->villageScreen->gameObject()->FindChild("BtnBack")->GetComponent<ui::Button>());
    ASSERT_EQ(navigation->villageScreen, nullptr);
    // From the hub with no village open, none is opened behind the events.
    Press(hub->btnEvents);
    EXPECT_TRUE(Shown(navigation->eventScreen));
    EXPECT_EQ(navigation->villageScreen, nullptr);
}

// A screen opened from the hub leads back to the hub, one opened from the village to the village.
TEST_F(NavigationTest, BackLeadsWhereTheScreenWasOpenedFrom) {
    struct Case {
        const char* name;
        // A pointer to member lets the table name a button without needing a hub. It is applied to
        // the fixture's hub further down with hub->*c.button.
        ui::Button* MainHub::*button;
        // A function rather than a stored pointer, since the screen doesn't exist when the table
        // is built and must read as null again after Back.
        std::function<HubScreen*()> open;
    };
    const Case cases[] = {
        {"events", &MainHub::btnEvents, [this] { return navigation->eventScreen; }},
        {"tower", &MainHub::btnNinjaTower, [this] { return navigation->ninjaTowerScreen; }},
    };
    for (const Case& c : cases) {
        // The hub case runs first, then the village case. Each pass ends with no village open, so
        // the next one starts from the bare hub and can't inherit a return target.
        for (bool fromVillage : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromVillage ? " from the village" : " from the hub"));
            if (fromVillage) Press(hub->btnVillage);
            ASSERT_EQ(navigation->villageScreen != nullptr, fromVillage);
            Press(hub->*c.button);
            HubScreen* screen = c.open();
            ASSERT_TRUE(Shown(screen));
            Press(screen->gameObject()->FindChild("BtnBack")->GetComponent<ui::Button>());
            EXPECT_EQ(c.open(), nullptr);
            EXPECT_EQ(navigation->villageScreen != nullptr, fromVillage);
            EXPECT_TRUE(StatusBarShown());
            if (navigation->villageScreen)
                Press(navigation->villageScreen->gameObject()->FindChild("BtnBack")->GetComponent<ui::Button>());
            ASSERT_EQ(navigation->villageScreen, nullptr);
        }
    }
}

TEST_F(NavigationTest, GuildReplacesTheOldOneRunsTheActionAndHidesTheStatusBar) {
    Press(hub->btnGuild);
    ASSERT_TRUE(Shown(navigation->guildScreen));
    EXPECT_FALSE(StatusBarShown());
    engine::Ref<engine::GameObject> first = navigation->guildScreen->gameObject()->ref();
    bool ran = false;
    // Asks for the guild while one is already open. The old screen must be destroyed, a new one
    // shown and the given action run by the time the curtain has opened.
    navigation->ToGuildScreen([&ran] { ran = true; });
    EXPECT_TRUE(Until([&] { return !Curtain()->IsBusy(); }, 20));
    Frames(2);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(first);
    EXPECT_TRUE(Shown(navigation->guildScreen));
    // Leaving the guild is what brings the status bar back. It stayed hidden through the
    // replacement.
    Press(navigation->guildScreen->gameObject()->FindChild("BtnBack")->GetComponent<ui::Button>());
    EXPECT_TRUE(StatusBarShown());
}

TEST_F(NavigationTest, NinjaTowerOpensAndMarksTheCurtainEvent) {
    Press(hub->btnNinjaTower);
    EXPECT_TRUE(Shown(navigation->ninjaTowerScreen));
    EXPECT_TRUE(Curtain()->isEventDone);
    // The tower and the guild hide the status bar, while the village keeps it. A new screen has to
    // choose between these two behaviours.
    EXPECT_FALSE(StatusBarShown()) << "the tower's windows take the whole screen";
}

TEST_F(NavigationTest, SettingsButtonTogglesTheSettings) {
    // The settings open without the curtain, so the result is checked right after the click
    // instead of going through Press. It is the background that is switched, not the settings
    // object itself.
    ASSERT_TRUE(hub->btnSettings->Click());
    EXPECT_TRUE(gameManager->canvasSettings->bg->activeSelf());
    ASSERT_TRUE(hub->btnSettings->Click());
    EXPECT_FALSE(gameManager->canvasSettings->bg->activeSelf());
}

TEST_F(NavigationTest, PlayerMenuButtonsBuildTheirScreenThenHideAndShowIt) {
    // Each name serves twice, as the end of the button's path (Profile gives
    // PlayerMenu/BtnProfile) and as the key for hub->Screen. Renaming a button or a key alone
    // breaks the pair.
    for (const char* name : {"Profile", "Items", "Gear", "Team", "Mailbox", "GlobalChat", "WorldChat"}) {
        auto* button = hub->gameObject()->FindChild(std::string("PlayerMenu/Btn") + name)->GetComponent<ui::Button>();
        ASSERT_TRUE(button->Click()) << name;
        // Only the first press builds the screen and may need frames and loads to finish. The
        // later presses just switch an existing object, so they are checked immediately.
        Frames(2);
        Settle();
        engine::GameObject* screen = hub->Screen(name);
        ASSERT_NE(screen, nullptr) << name;
        EXPECT_TRUE(screen->activeInHierarchy()) << name;
        ASSERT_TRUE(button->Click()) << name;
        EXPECT_FALSE(screen->activeSelf()) << name << " hides on the second press";
        ASSERT_TRUE(button->Click()) << name;
        EXPECT_EQ(hub->Screen(name), screen) << name << " is built once";
        EXPECT_TRUE(screen->activeSelf()) << name;
        // The fourth press leaves this screen hidden, so the next name starts with a free hub.
        ASSERT_TRUE(button->Click()) << name;
        Frames(1);
    }
}

TEST_F(NavigationTest, VillageThatFailsToLoadIsLoggedAndTheCurtainWaits) {
    // The reference is swapped before the click because it is read when the village is opened.
    navigation->assetRefVillageScreen = "NoSuchScreen";
    ASSERT_TRUE(hub->btnVillage->Click());
    // The button is clicked directly because Press expects the curtain to become idle, which
    // doesn't happen here: with no village to show, it is still busy after this time.
    Advance(10);
    EXPECT_TRUE(engine::DebugLog::Contains("village screen asset failed to load: no template named NoSuchScreen"));
    EXPECT_EQ(navigation->villageScreen, nullptr);
    EXPECT_TRUE(Curtain()->IsBusy());
}

TEST_F(NavigationTest, RefusedPlayOpensNoVillage) {
    // The ban is set before the toggle, so the refusal must come before anything is built: the
    // player sees the error code and no village exists.
    gameManager->isBanned = true;
    navigation->ToggleVillageScreen();
    Frames(3);
    EXPECT_EQ(navigation->villageScreen, nullptr);
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::SYS_PlayerBanned));
}

// A small record with one stage and one enemy. Its fields are set explicitly so that one lost on
// the way to the battle starter shows up in the comparison.
BattleData SampleBattle() {
    BattleData record;
    record.battleBackId = 3;
    record.bgm = 2;
    record.mode = BattleMode::Expedition;
    BattleStage stage;
    stage.characters.push_back({AssetRef{"objects/enemies/genin_0"}, 3});
    record.stages.push_back(stage);
    return record;
}

TEST_F(NavigationTest, BattleRecordReachesTheHandOff) {
    const BattleData record = SampleBattle();
    navigation->StartBattle(record);
    BattleScreen* screen = navigation->battleScreen;
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->gameObject()->activeInHierarchy());
    EXPECT_EQ(screen->bgm, 2);
    // Checked with ASSERT because the next line dereferences the optional, which is undefined when
    // it is empty.
    ASSERT_TRUE(screen->battleStarter->battleData.has_value());
    // Compares the whole record, so the hand-off may neither drop nor alter a field.
    EXPECT_EQ(*screen->battleStarter->battleData, record);
    ASSERT_TRUE(screen->btnLeave->Click());
    // Leaving only deactivates the battle screen. It belongs to the manager's object and is used
    // again for the next battle, unlike the village, which is destroyed.
    EXPECT_FALSE(screen->gameObject()->activeSelf());
}

TEST_F(NavigationTest, TheHubsBattleButtonSetsUpAGeneratedBattleBehindTheCurtain) {
    // A generated battle draws its player, background and enemies from this catalogue, so it must
    // be filled before the button is pressed.
    auto* resources = engine::GameObject::Create("Catalogues")->AddComponent<ResourceManager>();
    resources->mainPlayer = {"objects/player/main"};
    resources->battleBacks = {{"pictures/launcher_bg.png"}};
    resources->enemyLists.push_back({NinjaRank::Genin, {{"objects/enemies/genin_0"}, {"objects/enemies/genin_1"}}});
    // The battle screen was created with the manager, before this catalogue existed, so its
    // backgrounds are handed over here.
    navigation->battleScreen->battleBack->backRefs = resources->battleBacks;
    Press(hub->btnBattle);
    BattleScreen* screen = navigation->battleScreen;
    ASSERT_TRUE(Shown(screen));
    ASSERT_TRUE(screen->battleStarter->setupDone());
    const auto& fighters = screen->battleStarter->createdFighters();
    // At least three fighters means the player and two others. If fewer were created, the message
    // carries the first recorded failure, guarded because the list may be empty.
    ASSERT_GE(fighters.size(), 3u) << (screen->battleStarter->failures().empty() ? "" : screen->battleStarter->failures()[0]);
    EXPECT_EQ(fighters[0]->tag, "Player");
    EXPECT_EQ(screen->battleStarter->starterBattleData->stages.size(), 3u);
    // The versus intro may still be waiting when the curtain has opened, so it gets a limited time
    // to finish before the loading screen is checked.
    EXPECT_TRUE(Until([&] { return !screen->canvasVs->waiting(); }, 5));
    EXPECT_FALSE(gameManager->canvasLoading->gameObject()->activeSelf());
}

// A battle left while its curtain still lifts shows no versus intro on the hidden screen.
TEST_F(NavigationTest, ABattleLeftBeforeItsCurtainLiftsShowsNoVersusIntro) {
    auto* resources = engine::GameObject::Create("Catalogues")->AddComponent<ResourceManager>();
    resources->mainPlayer = {"objects/player/main"};
    resources->battleBacks = {{"pictures/launcher_bg.png"}};
    resources->enemyLists.push_back({NinjaRank::Genin, {{"objects/enemies/genin_0"}}});
    navigation->battleScreen->battleBack->backRefs = resources->battleBacks;
    BattleScreen* screen = navigation->battleScreen;
    // Press would wait until the curtain is idle and miss the moment this test is about, so the
    // button is clicked directly.
    ASSERT_TRUE(hub->btnBattle->Click());
    ASSERT_TRUE(Until([&] { return Shown(screen) && screen->battleStarter->setupDone(); }, 20));
    // Makes sure the battle is left in the right window, set up but with the curtain still moving.
    // Without this check the test could pass without having tried the case.
    ASSERT_TRUE(Curtain()->IsBusy());
    navigation->HideBattleScreen();
    EXPECT_TRUE(Until([&] { return !Curtain()->IsBusy(); }, 20));
    Frames(2);
    EXPECT_FALSE(screen->canvasVs->gameObject()->activeSelf());
    // The inactive flag alone would miss an attempt to start the intro's routine on the hidden
    // screen. The log shows it.
    EXPECT_FALSE(engine::DebugLog::Contains("routine not started"));
    EXPECT_FALSE(gameManager->canvasLoading->gameObject()->activeSelf());
}

TEST_F(NavigationTest, BattleIsRefusedByTheUpdateGate) {
    gameManager->isGameVersionCurrent = false;
    gameManager->enforceAppUpdate = true;
    navigation->StartBattle(SampleBattle());
    // The battle screen exists from the start, so a refusal shows as an inactive screen and not as
    // a null pointer.
    EXPECT_FALSE(navigation->battleScreen->gameObject()->activeSelf());
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::SYS_GameVersionMismatch));
}

// ---- Tutorials -----------------------------------------------------------------------------

class TutorialFlowTest : public NavigationTest {
protected:
    bool TutorialShown(int i) const { return navigation->tutorials.at(i)->activeSelf(); }
    // Hides the roots without touching the stored flags. A tutorial that stays away after this is
    // held back by its flag and not by being open already.
    void HideAll() {
        for (auto* t : navigation->tutorials) t->SetActive(false);
    }
    // Fills {0} with the fixture's user id, for example user_me_firstimeplay_tutorial. It doesn't
    // follow a later change of the character's id.
    std::string Key(const char* format) const { return TextFormat::Format(format, kOwn); }
};

TEST_F(TutorialFlowTest, InitialTutorialsRunOnceInOrder) {
    PlayerData& data = *SaveManager::Instance->data;
    data.level = 1;
    // Level 1 with some XP doesn't count as a first start. The flag must stay unset too, or a call
    // that showed nothing would use up the tutorial.
    data.xp = 5;
    navigation->ShowInitialTutorial();
    EXPECT_FALSE(TutorialShown(0));
    EXPECT_FALSE(engine::Settings::HasKey(Key("{0}_firstimeplay_tutorial")));

    data.xp = 0;
    navigation->ShowInitialTutorial();
    ASSERT_TRUE(TutorialShown(0));
    // The flag is written when the tutorial appears, not when it is finished, so one that is
    // broken off doesn't come back.
    EXPECT_EQ(engine::Settings::GetInt(Key("{0}_firstimeplay_tutorial")), 1);
    // Its dialogue plays first; the closing card comes when it ends and ends the step
    // through the animation-event receiver.
    engine::GameObject* closing = navigation->tutorials[0]->child(1);
    ASSERT_TRUE(CanvasDialogue::Instance && CanvasDialogue::Instance->Running());
    EXPECT_FALSE(closing->activeSelf());
    // Moves through the lines as a player would, with time passing after each so that the dialogue
    // can react. The loop ends when the last line has been passed.
    while (CanvasDialogue::Instance->Running()) {
        CanvasDialogue::Instance->Next();
        Advance(1);
    }
    EXPECT_TRUE(closing->activeSelf());
    ASSERT_TRUE(closing->FindChild("BtnDone")->GetComponent<ui::Button>()->Click());
    EXPECT_FALSE(TutorialShown(0));
    // The callback must be cleared after use, or a later hide event on the same card would end the
    // step again.
    EXPECT_EQ(closing->GetComponent<AnimationEvent>()->OnHide, nullptr);

    // Level and XP are unchanged. The first flag alone makes this call move on to the second
    // tutorial, and with both flags set the third call shows nothing.
    navigation->ShowInitialTutorial();
    EXPECT_TRUE(TutorialShown(1));
    EXPECT_EQ(engine::Settings::GetInt(Key("{0}_postfirstmission_tutorial")), 1);
    HideAll();
    navigation->ShowInitialTutorial();
    EXPECT_FALSE(TutorialShown(0));
    EXPECT_FALSE(TutorialShown(1));
}

// Every line a tutorial says is spoken by a character its dialogue holds, so the box shows
// that speaker's name and portrait.
TEST_F(TutorialFlowTest, EveryTutorialLineHasItsSpeaker) {
    // Fixes the number of roots, so the loop below can't pass by running over an empty or
    // shortened list.
    ASSERT_EQ(navigation->tutorials.size(), static_cast<std::size_t>(HubNavigation::kTutorialCount));
    for (engine::GameObject* root : navigation->tutorials) {
        const Tutorial* step = root->child(0)->GetComponent<Tutorial>();
        ASSERT_TRUE(step && step->dialogue) << root->name();
        for (const Dialogue& line : step->dialogue->preDialogues) {
            const auto& cast = step->dialogue->characters;
            // The name must match exactly, including its case. The ASSERT that follows also
            // protects the use of speaker, which would otherwise dereference the end iterator.
            auto speaker = std::find_if(cast.begin(), cast.end(), [&](const DialogueCharacter& c) { return c.name == line.charName; });
            ASSERT_NE(speaker, cast.end()) << root->name() << " names no speaker " << line.charName;
            EXPECT_TRUE(speaker->sprite.IsSet()) << root->name();
        }
    }
}

TEST_F(TutorialFlowTest, LevelUpTutorialsByLevel) {
    struct Case {
        int level;
        int tutorial;
        const char* key;
    };
    // Levels 2, 3 and 20 lead to tutorials 2, 3 and 4, so the level isn't the index. The keys are
    // persisted names: changing one, such as the longer level 20 key, would show the tutorial
    // again to players who have seen it.
    for (const Case& c : {Case{2, 2, "{0}_level2reached_tutorial"}, Case{3, 3, "{0}_level3reached_tutorial"},
                          Case{20, 4, "{0}_level20reached_tutorial_pre_alpha"}}) {
        SCOPED_TRACE(c.level);
        // The level is set directly, so the choice depends on the level the character has now and
        // not on how it was gained.
        SaveManager::Instance->data->level = c.level;
        navigation->ShowLevelUpTutorial();
        EXPECT_TRUE(TutorialShown(c.tutorial));
        EXPECT_EQ(engine::Settings::GetInt(Key(c.key)), 1);
        HideAll();
        navigation->ShowLevelUpTutorial();
        EXPECT_FALSE(TutorialShown(c.tutorial)) << "shown twice";
    }
}

// The after-the-first-mission tutorial also shows on a second visit with no mission played, and
// a level-up tutorial shows the moment the level is reached: neither may promise what is not there.
TEST_F(TutorialFlowTest, WhatATutorialSaysHoldsWhenItShows) {
    // Loads the catalogues that learnableAt reads. Without them there is no JutsuManager to ask.
    InstallCatalogues();
    ASSERT_NE(JutsuManager::Instance, nullptr);
    // Reads the text of the closing card by child names, so Closing and Line have to keep their
    // names in the template.
    auto line = [this](int i) {
        return navigation->tutorials.at(i)->FindChild("Closing")->FindChild("Line")->GetComponent<ui::Text>()->text;
    };
    // A new jutsu for the academy at this level: one above the starting level-1 ones.
    auto learnableAt = [](int level) {
        for (const char* school : {"fire", "water", "lightning", "earth", "wind", "taijutsu", "genjutsu"}) {
            for (const SOJutsu& jutsu : *JutsuManager::Instance->SchoolList(school)) {
                if (jutsu.levelRequirement > 1 && jutsu.levelRequirement <= level) return true;
            }
        }
        return false;
    };
    PlayerData& data = *SaveManager::Instance->data;
    data.level = 1;
    data.xp = 0;
    navigation->ShowInitialTutorial();
    HideAll();
    // The second call reaches tutorial 1 with XP still at 0, which is exactly the visit without a
    // mission that its text has to allow for.
    navigation->ShowInitialTutorial();
    ASSERT_TRUE(TutorialShown(1));
    // The search is case-sensitive, so the word is listed both as it would open a sentence and as
    // it would stand inside one.
    for (const char* returnWord : {"Back", "back", "again", "return"}) {
        EXPECT_EQ(line(1).find(returnWord), std::string::npos) << line(1) << ": no mission was played yet";
    }
    for (const auto& [level, tutorial] : {std::pair{2, 2}, std::pair{3, 3}}) {
        SCOPED_TRACE(level);
        HideAll();
        data.level = level;
        navigation->ShowLevelUpTutorial();
        ASSERT_TRUE(TutorialShown(tutorial));
        // Mentioning a jutsu is forbidden only while the catalogue has none to learn at that
        // level. Adding one with a requirement of 2 lifts the ban for levels 2 and 3.
        if (!learnableAt(level)) {
            EXPECT_EQ(line(tutorial).find("jutsu"), std::string::npos) << line(tutorial);
        }
    }
}

TEST_F(TutorialFlowTest, EveryLevelTutorialEndsWithItsClosingCard) {
    PlayerData& data = *SaveManager::Instance->data;
    for (const auto& [level, tutorial] : {std::pair{2, 2}, std::pair{3, 3}, std::pair{20, 4}}) {
        SCOPED_TRACE(level);
        data.level = level;
        navigation->ShowLevelUpTutorial();
        ASSERT_TRUE(TutorialShown(tutorial));
        // Instance is tested first on every pass, as there may be no dialogue at all. The loop is
        // then skipped and the closing card must already be showing.
        while (CanvasDialogue::Instance && CanvasDialogue::Instance->Running()) {
            CanvasDialogue::Instance->Next();
            Advance(1);
        }
        engine::GameObject* closing = navigation->tutorials[tutorial]->child(1);
        ASSERT_TRUE(closing->activeSelf());
        ASSERT_TRUE(closing->FindChild("BtnDone")->GetComponent<ui::Button>()->Click());
        // The button on the card hides the whole tutorial root, not just the card. The next level
        // in the loop therefore starts with nothing left open.
        EXPECT_FALSE(TutorialShown(tutorial));
    }
}

TEST_F(TutorialFlowTest, FlagsArePerCharacter) {
    SaveManager::Instance->data->level = 20;
    navigation->ShowLevelUpTutorial();
    HideAll();
    // Only the id changes while the level stays at 20. The tutorial showing again proves that the
    // flag is looked up by the current character's id and not kept once for the device.
    SaveManager::Instance->data->id = "user_other";
    navigation->ShowLevelUpTutorial();
    EXPECT_TRUE(TutorialShown(4));
}

}  // namespace
