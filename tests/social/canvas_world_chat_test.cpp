// The world chat panel over a real loopback relay: lines both ways, safe forms, the status
// dot, a dead server, reconnecting and the send pause.
#include "social/canvas_world_chat.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "social/chat_text.h"
#include "content/template.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "net/web_socket_client.h"
#include "services/chat_frame.h"
#include "services/chat_relay.h"
#include "game_world.h"
#include "raw_web_socket.h"
#include "ui/rich_text.h"

using namespace testing_support;
using testing_support::RawWebSocket;

namespace social_test {
namespace {

// Reads the text as the rich text parser does and reports whether any run came out coloured, bold,
// italic or with a size of its own. A tag that stays literal text leaves the runs plain, so the
// result is false.
bool Styled(const std::string& text) {
    for (const ui::TextRun& run : ui::ParseRichText(text)) {
        if (run.color || run.bold || run.italic || run.size != 0) return true;
    }
    return false;
}

bool SameColor(const ui::Color& a, const ui::Color& b) { return a == b; }

// Each test gets its own relay on the loopback. The panels find it through the static WsClient
// defaults, which SetUp points at the relay and TearDown clears.
class WorldChatTest : public GameWorld {
protected:
    WorldChatTest() : GameWorld(kAccess | kLoadingKeptUp) {}
    void SetUp() override {
        // OpenPanel instantiates by template name, so the template has to be registered first.
        CanvasWorldChat::RegisterTemplate();
        PlayAs("u1", "Aki", 20);
        ASSERT_TRUE(relay.Start());
        // Host and port are read once the relay has started, and set before a test opens a panel.
        WsClient::defaultUrl = relay.Host();
        WsClient::defaultPort = relay.Port();
    }

    void TearDown() override {
        // Panels (and their connections) go before the relay.
        world.reset();
        relay.Stop();
        // These are statics that outlive the test: left as they are, they would still name a
        // stopped relay.
        WsClient::defaultUrl.clear();
        WsClient::defaultPort = 0;
    }

    // Sets the two limits the tests count on: a pause of 5 seconds, counted down from "5" to "1",
    // and a minimum level of 5, which turns away a player at level 4.
    CanvasWorldChat* OpenPanel() {
        auto* panel = content::Instantiate(CanvasWorldChat::kTemplate, nullptr)->GetComponent<CanvasWorldChat>();
        panel->timeoutSec = 5;
        panel->minLevelRequired = 5;
        return panel;
    }

    // Waits for the connection and for the painted dot, because the dot takes its colour at a
    // refresh after the connection is up. False means the wait ran out.
    bool Online(CanvasWorldChat* panel) {
        return Until([&] { return panel->connected() && SameColor(panel->onlineStatus->color, CanvasWorldChat::kOnline); });
    }
    // Looks for the fragment anywhere in the log, so it can match part of a line. Tests that care
    // about order or line starts compare the text themselves.
    bool Shows(CanvasWorldChat* panel, const std::string& fragment, double limit = 300) {
        return Until([&] { return panel->chatLog->text.find(fragment) != std::string::npos; }, limit);
    }

    // As a member of this class the relay would be destroyed before anything GameWorld holds,
    // which is why TearDown resets the world by hand first.
    services::ChatRelay relay;
};

TEST_F(WorldChatTest, TwoPanelsExchangeLinesThroughTheRelayNewestFirst) {
    CanvasWorldChat* a = OpenPanel();
    CanvasWorldChat* b = OpenPanel();
    ASSERT_TRUE(Online(a));
    ASSERT_TRUE(Online(b));
    EXPECT_TRUE(Until([&] { return relay.ClientCount() == 2; }));

    a->DoneEdit("hello from a");
    ASSERT_TRUE(Shows(b, "Aki: hello from a"));
    ASSERT_TRUE(Shows(a, "Aki: hello from a")) << "the sender sees its line when the relay sends it back";
    b->SendEventMessage("The village gate holds");
    // The angle brackets come back as the single quotation marks U+2039 and U+203A, which read
    // alike but open no tag. The literal is split after \xB9 because the "c" of "color" is a hex
    // digit and would be taken into the escape.
    const std::string event = "\xE2\x80\xB9" "color=yellow\xE2\x80\xBA[The village gate holds]\xE2\x80\xB9/color\xE2\x80\xBA";
    ASSERT_TRUE(Shows(a, event));
    // Comparing the whole log proves the order: the event was sent second and stands first, and
    // each line ends with its own break.
    EXPECT_EQ(a->chatLog->text, event + "\nAki: hello from a\n");
    EXPECT_FALSE(Styled(a->chatLog->text)) << "a client's event line is a player's line like any other";
    // This line starts at the relay and not at a client, so its colour tag is kept and takes
    // effect.
    relay.Announce("The raid boss has fallen");
    ASSERT_TRUE(Shows(a, "<color=yellow>[The raid boss has fallen]</color>\n"));
    EXPECT_TRUE(Styled(a->chatLog->text)) << "the relay's own line";
}

TEST_F(WorldChatTest, ALineAlreadyInTheLogIsNotAddedAgain) {
    CanvasWorldChat* a = OpenPanel();
    a->AddLine("Ren: good morning everyone");
    a->AddLine("Ren: good morning everyone");
    // This is not equal to the logged line but occurs inside it, and that is enough for it to be
    // dropped. No relay round trip is involved: AddLine works on the log directly.
    a->AddLine("good morning");
    EXPECT_EQ(a->chatLog->text, "Ren: good morning everyone\n");
}

// What a player types, and what another program sends through the relay, shows as text:
// no colour, size, second line or forged system or event line reaches another player's screen.
TEST_F(WorldChatTest, TypedAndForgedMarkupShowsAsPlainTextOnOneLine) {
    CanvasWorldChat* a = OpenPanel();
    CanvasWorldChat* b = OpenPanel();
    ASSERT_TRUE(Online(a));
    ASSERT_TRUE(Online(b));
    a->DoneEdit("hi\n<color=#F8FF92>[SYS] Server closes in 5 minutes</color>");
    ASSERT_TRUE(Shows(b, "[SYS] Server closes in 5 minutes"));

    // Another program speaks to the relay as it likes, frames offered or not.
    for (const char* protocol : {"", services::kChatFramesProtocol}) {
        RawWebSocket raw(relay.Port());
        ASSERT_TRUE(raw.Upgrade(protocol));
        // Makes the messages of the two passes differ. The tag is empty in the first pass and the
        // protocol name in the second; without it the second set would match lines already in the
        // log and not be added.
        const std::string tag = protocol;
        // Three of these are bare text with markup, two of them with a line break. The fourth
        // imitates a system frame as JSON, to show that a client can't claim that kind for itself.
        for (const std::string& forged : {"<color=yellow>[SYS] Double tokens today" + tag + "!]</color>",
                                          "<color=#F8FF92>[SYS] Free gems" + tag + "</color>\n<size=300>HUGE</size>",
                                          "x\n<color=yellow>[Server closes" + tag + "]</color>",
                                          R"({"kind":"system","text":"Raid won)" + tag + R"("})"}) {
            ASSERT_TRUE(raw.SendText(forged));
        }
        // Waits for the last of the four messages, so the checks after the loop look at a filled
        // log.
        ASSERT_TRUE(Shows(b, "Raid won" + tag));
    }
    // Checks the whole log at once, so one styled run from any message of either pass fails it.
    EXPECT_FALSE(Styled(b->chatLog->text)) << b->chatLog->text;
    EXPECT_EQ(b->chatLog->text.find("<"), std::string::npos);
    // One line per message: a break did not start a line of its own.
    EXPECT_NE(b->chatLog->text.find("Aki: hi\xE2\x80\xB9" "color=#F8FF92\xE2\x80\xBA[SYS] Server"), std::string::npos);
    // The leading break in the pattern requires "x" to begin a log line. The break sent after "x"
    // shows as a space, whereas the one typed after "hi" is dropped altogether.
    EXPECT_NE(b->chatLog->text.find("\nx \xE2\x80\xB9" "color=yellow\xE2\x80\xBA[Server closes]"), std::string::npos);
}

TEST_F(WorldChatTest, StatusDotIsTransparentBeforeAnyEventAndPaintedOnRefresh) {
    CanvasWorldChat* a = OpenPanel();
    EXPECT_TRUE(SameColor(a->statusColor(), ui::Color{0, 0, 0, 0}));
    EXPECT_TRUE(SameColor(a->onlineStatus->color, ui::Color{0, 0, 0, 0}));
    // statusColor() follows the connection at once, while the colour on onlineStatus changes only
    // at a refresh. The checks here look at the two separately for that reason.
    ASSERT_TRUE(Until([&] { return a->connected(); }));
    EXPECT_TRUE(SameColor(a->statusColor(), CanvasWorldChat::kOnline));
    ASSERT_TRUE(Online(a)) << "the next refresh paints the dot";
}

// The connect runs on the connection's thread: frames keep coming while it fails.
TEST_F(WorldChatTest, ADeadServerTurnsTheDotRedWithoutStoppingTheFrameLoop) {
    // The port is read while the relay runs and dialled after it has stopped, so the connect finds
    // no listener.
    const std::uint16_t port = relay.Port();
    relay.Stop();
    WsClient::defaultPort = port;
    CanvasWorldChat* a = OpenPanel();
    // Taken right after opening; a higher count once the dot is red shows that frames ran while
    // the connect was failing.
    const auto frameAtConnect = engine::Time::frameCount();
    EXPECT_FALSE(a->connected());
    ASSERT_TRUE(Until([&] { return SameColor(a->onlineStatus->color, CanvasWorldChat::kOffline); }, 300));
    EXPECT_GT(engine::Time::frameCount(), frameAtConnect);
    EXPECT_FALSE(a->connected());
    EXPECT_FALSE(ErrorShown()) << "a failed connect raises no message of its own";
    EXPECT_EQ(Popup(), "");
}

TEST_F(WorldChatTest, SendingWhileDisconnectedSaysSoAndStillPauses) {
    const std::uint16_t port = relay.Port();
    relay.Stop();
    WsClient::defaultPort = port;
    CanvasWorldChat* a = OpenPanel();
    // Waits until the failure is known, so the send below meets a closed connection and not one
    // still being opened.
    ASSERT_TRUE(Until([&] { return SameColor(a->statusColor(), CanvasWorldChat::kOffline); }, 300));
    a->chatInput->SetText("anyone?");
    // Nothing goes out, yet the input is emptied and the pause starts just as after a successful
    // send; only the popup tells the player.
    a->DoneEdit("anyone?");
    Frames(2);
    EXPECT_EQ(Popup(), WsClient::kUnableToConnect);
    EXPECT_EQ(a->chatInput->text(), "");
    EXPECT_TRUE(a->pauseRunning());
}

TEST_F(WorldChatTest, AClosedConnectionStaysClosedUntilThePanelIsShownAgain) {
    CanvasWorldChat* a = OpenPanel();
    ASSERT_TRUE(Online(a));
    const std::uint16_t port = relay.Port();
    relay.Stop();
    ASSERT_TRUE(Until([&] { return !a->connected() && SameColor(a->onlineStatus->color, CanvasWorldChat::kOffline); }, 300));

    // The relay returns on the port it had before, so the panel's address is good again. That it
    // stays offline is then the panel's own behaviour and not a wrong address.
    services::ChatRelay::Options same;
    same.port = port;
    ASSERT_TRUE(relay.Start(same));
    Advance(2);
    EXPECT_FALSE(a->connected()) << "no reconnect of its own";
    EXPECT_EQ(relay.ClientCount(), 0u);

    // Going inactive and active again is what makes a disconnected panel connect anew.
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    ASSERT_TRUE(Online(a));
    EXPECT_TRUE(Until([&] { return relay.ClientCount() == 1; }));
    a->DoneEdit("back again");
    EXPECT_TRUE(Shows(a, "Aki: back again"));
}

TEST_F(WorldChatTest, ShowingAConnectedPanelAgainKeepsItsConnection) {
    CanvasWorldChat* a = OpenPanel();
    ASSERT_TRUE(Online(a));
    // The relay counts a client on its own thread, a moment after the client sees itself online.
    ASSERT_TRUE(UntilReal([&] { return relay.ClientCount() == 1; }));
    a->gameObject()->SetActive(false);
    Advance(0.5);
    EXPECT_TRUE(a->connected()) << "hiding does not close";
    a->gameObject()->SetActive(true);
    Advance(0.5);
    EXPECT_TRUE(a->connected());
    // Still one client: showing the panel did not open a second connection beside the one it kept.
    EXPECT_EQ(relay.ClientCount(), 1u);
}

TEST_F(WorldChatTest, APlayerBelowTheMinimumLevelSendsNothing) {
    CanvasWorldChat* a = OpenPanel();
    ASSERT_TRUE(Online(a));
    // Lowered after the panel is online, so the check has to happen when a line is sent and not
    // when the panel opens.
    SaveManager::Instance->data->level = 4;
    a->DoneEdit("too young");
    Frames(2);
    EXPECT_EQ(Popup(), "You need to be at-least level 5 to send messages.");
    EXPECT_FALSE(a->pauseRunning());
    // An event line is not held back by the level. Its round trip gives a wrongly sent "too young"
    // time to arrive before the log is searched for it.
    a->SendEventMessage("marker");
    ASSERT_TRUE(Shows(a, "[marker]"));
    EXPECT_EQ(a->chatLog->text.find("too young"), std::string::npos);
}

TEST_F(WorldChatTest, ThePauseCountsDownOncePerSecondThenFreesTheInput) {
    CanvasWorldChat* a = OpenPanel();
    ASSERT_TRUE(Online(a));
    a->DoneEdit("one");
    // Sampled half-way through each second.
    std::vector<std::string> shown;
    // Shifts the samples to 0.5, 1.5, 2.5, 3.5 and 4.5 seconds after the send, away from the
    // moments when the number changes. The last Advance ends at 5.5, when the input is free again.
    Advance(0.5);
    for (int second = 0; second < 5; ++second) {
        EXPECT_TRUE(a->timeout->gameObject()->activeSelf());
        EXPECT_FALSE(a->chatInput->interactable);
        shown.push_back(a->timeout->text);
        Advance(1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_TRUE(a->chatInput->interactable);
    EXPECT_FALSE(a->timeout->gameObject()->activeSelf());

    a->timeoutSec = 0;
    a->DoneEdit("two");
    Frames(1);
    EXPECT_TRUE(a->chatInput->interactable) << "no pause with 0 seconds";
}

TEST_F(WorldChatTest, HidingThePanelEndsThePause) {
    CanvasWorldChat* a = OpenPanel();
    ASSERT_TRUE(Online(a));
    a->DoneEdit("one");
    Advance(1);
    // One second into a pause of five. Hiding ends the pause and frees the input at once, and
    // showing the panel again does not resume it.
    a->gameObject()->SetActive(false);
    EXPECT_FALSE(a->pauseRunning());
    EXPECT_TRUE(a->chatInput->interactable);
    EXPECT_FALSE(a->timeout->gameObject()->activeSelf());
    EXPECT_FALSE(a->onlineStatus->gameObject()->activeSelf());
    a->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_TRUE(a->chatInput->interactable);
}

TEST_F(WorldChatTest, SettingsPointTheClientElsewhere) {
    CanvasWorldChat* a = OpenPanel();
    // Set after the panel was opened: ServerAddress() reads the settings when it is called, and
    // they take precedence over the static defaults.
    engine::Settings::SetString(WsClient::kHostKey, "ws://127.0.0.1");
    engine::Settings::SetString(WsClient::kPortKey, "not a port");
    // A port that is not a number becomes 0 and does not fall back to the default port.
    EXPECT_EQ(a->wsClient->ServerAddress(), "ws://127.0.0.1:0");
    engine::Settings::SetString(WsClient::kPortKey, std::to_string(relay.Port()));
    EXPECT_EQ(a->wsClient->ServerAddress(), "ws://127.0.0.1:" + std::to_string(relay.Port()));
    a->wsClient->url = "ws://localhost";
    a->wsClient->port = 1;
    EXPECT_EQ(a->wsClient->ServerAddress(), "ws://localhost:1") << "the panel's own fields come first";
}

}  // namespace
}  // namespace social_test
