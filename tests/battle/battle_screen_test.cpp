// The battle screen: its music, and the loss a PvP battle books when the game is left.
#include <gtest/gtest.h>

#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "battle/canvas_battle_info.h"
#include "battle/canvas_effects_preview.h"
#include "battle/player.h"
#include "engine/application.h"
#include "engine/redraw.h"
#include "game_world.h"
#include "guild/canvas_guild_war_complete.h"
#include "guild/canvas_village_raid_complete.h"
#include "layout_check.h"
#include "pvp/canvas_pvp_complete.h"
#include "pvp/live_pvp_system.h"
#include "shell/audio_manager.h"
#include "shell/canvas_error.h"
#include "shell/canvas_settings.h"
#include "ui/rect_transform.h"
#include "world/canvas_expedition_reward.h"
#include "world/canvas_mission_complete.h"

using namespace testing_support;

namespace {


constexpr const char* kOwn = "user_me";

// Runs on the real battle screen of the game world with a signed-in player, whose user document
// exists in the store so that the losses booked on leaving can be read back from it.
class BattleScreenTest : public GameWorld {
protected:
    BattleScreenTest() : GameWorld(kAccess) {}
    void SetUp() override {
        PlayAs(kOwn).name = "Aki";
        ASSERT_TRUE(store->Set(std::string("users/") + kOwn, {{"name", "Aki"}, {"is_banned", false}}).ok());
        Frames(2);
        Settle();
        screen = navigation->battleScreen;
    }
    // Reads the document afresh on each call and returns a copy, so a result taken earlier does
    // not follow later writes.
    docdb::Document UserDocNow() { return *store->Get(std::string("users/") + kOwn).value.data; }
    BattleScreen* screen = nullptr;
};

TEST_F(BattleScreenTest, TheRecordsMusicPlaysWhenTheScreenShows) {
    AudioManager* audio = AudioManager::Instance;
    ASSERT_NE(audio, nullptr);
    // The cases index tracks 1 and 5, so the list needs at least six entries before any of them is
    // read.
    ASSERT_GT(audio->bgms.size(), 5u);
    struct Case {
        int bgm;
        std::size_t track;
    };
    // Choice 1 selects track 5 and choice 0 track 1. Choice 3 has no track of its own here and
    // falls back to track 1.
    for (const Case c : {Case{1, 5}, Case{0, 1}, Case{3, 1}}) {
        BattleData record;
        record.bgm = c.bgm;
        screen->Show(record);
        EXPECT_EQ(audio->bgm1->clip, audio->bgms[c.track]) << "bgm " << c.bgm;
    }
    // Opened by hand, so that its closing can only come from Hide.
    screen->canvasPvpComplete->gameObject()->SetActive(true);
    screen->Hide();
    EXPECT_FALSE(screen->canvasPvpComplete->gameObject()->activeSelf());
}

// Fighters, meters and effects move all the time: the window draws every frame of a battle,
// also of one shown over another, and rests again once the screen goes.
TEST_F(BattleScreenTest, TheWindowDrawsEveryFrameWhileTheScreenShows) {
    EXPECT_FALSE(engine::Redraw::Continuous()) << "before any battle";
    BattleData record;
    screen->Show(record);
    EXPECT_TRUE(engine::Redraw::Continuous());
    // Two shows are followed by a single hide. A plain count of requests would still stand at 1
    // after that hide, and the window would go on drawing.
    screen->Show(record);
    EXPECT_TRUE(engine::Redraw::Continuous()) << "a battle shown over a battle";
    screen->Hide();
    EXPECT_FALSE(engine::Redraw::Continuous()) << "the screen hidden";
}

TEST_F(BattleScreenTest, TheEffectPreviewWaitsHiddenOnTheScreen) {
    ASSERT_NE(CanvasEffectsPreview::Instance, nullptr);
    EXPECT_EQ(CanvasEffectsPreview::Instance->gameObject()->parent(), screen->gameObject());
    EXPECT_FALSE(CanvasEffectsPreview::Instance->IsOpen());
}

// A result ends the battle: nothing of the field, the meters or the command menu is drawn
// over its panel and buttons.
TEST_F(BattleScreenTest, ResultPanelsAreDrawnAboveEveryOtherWidget) {
    engine::GameObject* root = screen->gameObject();
    const std::vector<engine::GameObject*> results = {
        screen->canvasPvpComplete->gameObject(), screen->canvasGuildWarComplete->gameObject(),
        screen->canvasVillageRaidComplete->gameObject(), screen->canvasMissionComplete->gameObject(),
        screen->battleSystem->canvasExpeditionReward->gameObject()};
    // The panels have to be the last children, since later siblings are drawn on top. With 12
    // children and 5 panels, first is 7 and the panels take 7 to 11, in whatever order among
    // themselves.
    const std::size_t first = root->childCount() - results.size();
    for (engine::GameObject* result : results) {
        EXPECT_GE(static_cast<std::size_t>(result->siblingIndex()), first) << result->name();
    }
    ASSERT_NE(root->FindChild("CanvasOverdriveMeter"), nullptr);
    EXPECT_LT(static_cast<std::size_t>(root->FindChild("CanvasOverdriveMeter")->siblingIndex()), first);
}

TEST_F(BattleScreenTest, LeavingAPvpBattleBooksOneLoss) {
    struct Case {
        const char* what;
        bool offline, online;
        const char* field;
        ErrorCode code;
    };
    const Case cases[] = {{"offline", true, false, "offline_pvp", ErrorCode::SYS_OFFLINE_PVP_BATTLE_DISCONNECT},
                          {"online", false, true, "online_pvp", ErrorCode::SYS_ONLINE_PVP_BATTLE_DISCONNECT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BattleData record;
        // Each mode books into its own field of the user document, so the online case also starts
        // without losses although the offline case has booked two.
        record.mode = c.offline ? BattleMode::OfflinePvp : BattleMode::OnlinePvp;
        // The flag and the error panel outlive a case, so both are cleared; a flag left set would
        // stop the pause from booking.
        screen->isDisconnected = false;
        gameManager->canvasError->gameObject()->SetActive(false);
        screen->Show(record);
        // The first pause books the loss and sets the flag. Coming back does not clear it, so the
        // second pause finds it set and adds nothing.
        engine::Application::NotifyPause(true);
        engine::Application::NotifyPause(false);
        engine::Application::NotifyPause(true);
        Settle();
        EXPECT_EQ(ShownCode(), CodeOf(c.code));
        EXPECT_TRUE(screen->isDisconnected);
        // The document is kept in a local because the pointer found in it is used over several
        // statements.
        const docdb::Document doc = UserDocNow();
        const docdb::Value* losses = docdb::FindPath(doc, std::string(c.field) + ".losses");
        ASSERT_NE(losses, nullptr);
        EXPECT_EQ(losses->ToInt64(), 1) << "a second pause books nothing";
        // Quitting ignores the flag that held back the second pause, so the count goes from 1 to
        // 2.
        engine::Application::NotifyQuit();
        Settle();
        EXPECT_EQ(docdb::FindPath(UserDocNow(), std::string(c.field) + ".losses")->ToInt64(), 2)
            << "closing books a loss whatever the flag";
        // The last notice was a pause, so it is taken back before the next case sends its own.
        engine::Application::NotifyPause(false);
        screen->Hide();
    }
    BattleData plain;
    // The online case left the flag set, and the check below needs it to start cleared.
    screen->isDisconnected = false;
    gameManager->canvasError->gameObject()->SetActive(false);
    screen->Show(plain);
    screen->OnApplicationPause(true);
    EXPECT_FALSE(screen->isDisconnected) << "other battles are not affected";
    EXPECT_FALSE(ErrorShown());
}

TEST_F(BattleScreenTest, ALiveBattleIsLeftWhenTheWindowGoesAwayNotWhenItLosesFocus) {
    using engine::WindowEvent;
    struct Case {
        const char* what;
        std::vector<WindowEvent> events;
        bool quit;
        std::vector<std::string> signals;
        bool disconnected;
    };
    // Losing the focus alone leaves the battle running. Going out of sight writes one "run"
    // signal, sets the flag and shows the error; closing writes the signal only, without flag or
    // error.
    const Case cases[] = {
        {"the focus goes to another window and back", {WindowEvent::FocusLost, WindowEvent::FocusGained}, false, {}, false},
        {"minimised", {WindowEvent::FocusLost, WindowEvent::Minimised}, false, {"run"}, true},
        {"sent to the background", {WindowEvent::EnteredBackground}, false, {"run"}, true},
        {"closed", {}, true, {"run"}, false},
    };
    LivePvpSystem* live = LivePvpSystem::Instance;
    // An instance that already exists is used again, so the writer replaced below is the one the
    // battle calls.
    if (!live) live = engine::GameObject::Create("LivePvp")->AddComponent<LivePvpSystem>();
    std::vector<std::string> written;
    // Takes the place of the real write and keeps just the names, in order, so a signal sent twice
    // would show up as two entries.
    live->writeSignal = [&written](const std::string& name, docdb::Map) { written.push_back(name); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        written.clear();
        screen->isDisconnected = false;
        gameManager->canvasError->gameObject()->SetActive(false);
        BattleData record;
        record.mode = BattleMode::OnlinePvp;
        screen->Show(record);
        // The record has no stages to create fighters from, so the case puts a player on the field
        // itself.
        engine::GameObject::Create("Me", screen->field)->AddComponent<Player>();
        for (WindowEvent event : c.events) engine::Application::NotifyWindowEvent(event);
        if (c.quit) engine::Application::NotifyQuit();
        Settle();
        EXPECT_EQ(written, c.signals);
        EXPECT_EQ(screen->isDisconnected, c.disconnected);
        EXPECT_EQ(ErrorShown(), c.disconnected);
        // Ends the minimised or background state, so the next case starts with the window in view.
        engine::Application::NotifyWindowEvent(WindowEvent::Restored);
        screen->Hide();
        Frames(1);
    }
}

// The battle's info line ("Floor: 0", "Boss Turn: 1") and the frame-rate counter share the
// top-left corner: the line keeps clear of the counter's plate.
TEST_F(BattleScreenTest, TheInfoLineKeepsClearOfTheFrameRateCounter) {
    BattleData record;
    screen->Show(record);
    engine::GameObject* fps = gameManager->canvasSettings->canvasFpsDisplay;
    ASSERT_NE(fps, nullptr);
    fps->SetActive(true);
    // Both texts need a layout after the counter is switched on, or the rectangles below would be
    // out of date.
    Frames(2);
    const ui::Text* counter = fps->GetComponentInChildren<ui::Text>();
    ASSERT_NE(counter, nullptr);
    for (const char* line : {"Floor: 0", "Boss Turn: 1", "Floor: 120"}) {
        SCOPED_TRACE(line);
        BattleSystem::Instance->canvasBattleInfo->SetInfo(line);
        const ui::Text* info = BattleSystem::Instance->canvasBattleInfo->info;
        ASSERT_TRUE(Shown(info->gameObject()));
        const ui::Rect ink = InkRect(*info);
        // The info line is measured by its drawn letters, not by its box, which may be larger. An
        // overlap counts only when both width and height are above zero, so rectangles that merely
        // touch pass.
        const ui::Rect plate = ui::WorldRectOf(fps).Intersect(ink);
        EXPECT_FALSE(plate.w > 0 && plate.h > 0) << "the line lies on the counter's plate";
        // The counter's own letters are checked apart from its plate, since text can reach beyond
        // the object that holds it.
        const ui::Rect both = InkRect(*counter).Intersect(ink);
        EXPECT_FALSE(both.w > 0 && both.h > 0) << "the line is drawn over \"" << counter->text << "\"";
    }
}

}  // namespace
