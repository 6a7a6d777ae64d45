// The hub's two menus and the chat panels they open: each panel closes with its own control
// and leaves every menu button reachable by the pointer, as the window hit-tests it.
#include <gtest/gtest.h>

#include "content/template.h"
#include "data/wallet.h"
#include "hub/canvas_player_status.h"
#include "hub/main_hub.h"
#include "social/canvas_global_chat.h"
#include "social/canvas_world_chat.h"
#include "game_world.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"

using namespace testing_support;

namespace {

// Each test starts with a named player, a stretched root object and a hub built under it, and one
// frame has already run before its body begins. The helpers work through screen positions rather
// than calling handlers, so a test fails when something lies over a control, even if the control
// itself works.
class MainHubTest : public GameWorld {
protected:
    MainHubTest() : GameWorld(kAccess | kLoadingKeptUp) {
        PlayAs("hub-player", "Aki", 12);
        scene = engine::GameObject::Create("Game");
        scene->AddComponent<ui::RectTransform>()->Stretch();
        hub = MainHub::Create(scene);
        Frames(1);
    }

    // The path is slash-separated and starts at the hub's own object. A missing child is recorded
    // as a failure with its path, but the test goes on and null comes back, which MenuButtons and
    // Reachable both check for.
    engine::GameObject* Child(const std::string& path) const {
        engine::GameObject* o = hub->gameObject()->FindChild(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Centre of the world rectangle: x 100 with width 40 gives 120.
    static ui::Vec2 Centre(const engine::GameObject* o) {
        ui::Rect r = ui::WorldRectOf(o);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // What a press at the object's centre reaches.
    static bool Reachable(engine::GameObject* o) { return o && ui::ClickHandlerOf(ui::HitTest(Centre(o))) == o; }
    // Press and release land on one point and go to whatever lies on top there, not to the object
    // passed in. The frame afterwards runs before the caller looks at the result.
    void Tap(engine::GameObject* o) {
        ui::Vec2 at = Centre(o);
        pointer.Press(at);
        pointer.Release(at);
        Frames(1);
    }
    // Collects only direct children that carry a Button, first from Menu and then from PlayerMenu.
    // A menu that was not found adds nothing.
    std::vector<engine::GameObject*> MenuButtons() const {
        std::vector<engine::GameObject*> out;
        for (const char* menu : {"Menu", "PlayerMenu"}) {
            engine::GameObject* m = Child(menu);
            for (std::size_t i = 0; m && i < m->childCount(); ++i) {
                if (m->child(i)->GetComponent<ui::Button>()) out.push_back(m->child(i));
            }
        }
        return out;
    }
    // The message joins the button's name and the situation, so a failure tells which button was
    // covered and when.
    void ExpectMenusReachable(const std::string& while_) const {
        for (engine::GameObject* button : MenuButtons()) EXPECT_TRUE(Reachable(button)) << button->name() << " " << while_;
    }

    engine::GameObject* scene = nullptr;
    MainHub* hub = nullptr;
    ui::Pointer pointer;
};

TEST_F(MainHubTest, WorldChatLeavesBothMenusReachableAndClosesWithItsOwnButton) {
    // The count guards the loop in ExpectMenusReachable, which would pass without checking
    // anything if no buttons were found.
    ASSERT_EQ(MenuButtons().size(), 13u);
    Tap(Child("PlayerMenu/BtnWorldChat"));
    engine::GameObject* chat = hub->Screen("WorldChat");
    ASSERT_TRUE(chat && chat->activeInHierarchy());
    ExpectMenusReachable("with the world chat open");

    engine::GameObject* close = chat->FindChild("WorldChatPanel/Close");
    // Asserted before the tap because Reachable is also false for null, so Tap never gets a
    // missing button.
    ASSERT_TRUE(Reachable(close));
    Tap(close);
    EXPECT_FALSE(chat->activeSelf());
    Tap(Child("PlayerMenu/BtnWorldChat"));
    // The pointer from the first opening is used again, so closing has to hide this object and the
    // menu has to show the same one.
    EXPECT_TRUE(chat->activeSelf()) << "the menu shows it again";
}

TEST_F(MainHubTest, GlobalChatClosesForGoodAndComesBackAboveTheStatusBar) {
    Tap(Child("PlayerMenu/BtnGlobalChat"));
    engine::GameObject* root = hub->Screen("GlobalChat");
    ASSERT_TRUE(root && root->activeInHierarchy());
    auto* chat = root->GetComponent<CanvasGlobalChat>();
    ExpectMenusReachable("with the global chat open");

    // The menus are checked before this call and again after the close, not while the panel is in
    // front.
    chat->ShowChat();
    EXPECT_EQ(chat->sortingOrder(), CanvasGlobalChat::kFrontSortingOrder);
    engine::GameObject* close = root->FindChild("ChatPanel/Close");
    ASSERT_TRUE(Reachable(close)) << "the panel in front is closed by its own control";
    Tap(close);
    EXPECT_FALSE(root->activeSelf()) << "closing takes the panel away, not only behind the status bar";
    ExpectMenusReachable("after closing the global chat");

    Tap(Child("PlayerMenu/BtnGlobalChat"));
    ASSERT_TRUE(root->activeSelf());
    EXPECT_GT(root->layer(), GameManager::kStatusBarLayer) << "sent back, still above the status bar";
}

TEST_F(MainHubTest, HubScreenTitlesAndTheFundsStayClearOfTheBarsAboveThem) {
    ui::Rect bar = ui::WorldRectOf(hub->playerStatus->gameObject());
    for (const char* screen : {"VillageScreen", "EventScreen", "GuildScreen", "NinjaTowerScreen"}) {
        engine::GameObject* root = content::Instantiate(screen, nullptr);
        ASSERT_NE(root, nullptr) << screen;
        ui::Rect title = ui::WorldRectOf(root->FindChild("Title"));
        // An overlap counts only when both sides are positive. A title that merely touches the bar
        // gives a height of 0 and passes.
        ui::Rect both = title.Intersect(bar);
        EXPECT_TRUE(both.w <= 0 || both.h <= 0) << screen << ": the status bar draws over its title";
        // The event board's clock sits in the top band beside the bar.
        if (engine::GameObject* clock = root->FindChild("Clock")) {
            ui::Rect under = ui::WorldRectOf(clock).Intersect(bar);
            EXPECT_TRUE(under.w <= 0 || under.h <= 0) << screen << ": the status bar draws over its clock";
        }
        engine::Destroy(root);
    }
    Frames(1);
    CanvasFunds* funds = CanvasFunds::Create(scene);
    ui::Rect plate = ui::WorldRectOf(funds->gameObject());
    EXPECT_GE(plate.y, 0) << "wholly on screen";
    EXPECT_NE(funds->gameObject()->FindChild("GoldCaption"), nullptr) << "the amounts say what they count";
    EXPECT_NE(funds->gameObject()->FindChild("TokenCaption"), nullptr);
    ui::Rect chat{};
    Tap(Child("PlayerMenu/BtnWorldChat"));
    // Read after the tap, since the panel has to be open before its rectangle can be compared with
    // the funds plate.
    chat = ui::WorldRectOf(hub->Screen("WorldChat")->FindChild("WorldChatPanel"));
    ui::Rect both = chat.Intersect(plate);
    EXPECT_TRUE(both.w <= 0 || both.h <= 0) << "the world chat covers the funds";
}

}  // namespace
