// The global chat panel on the real store: live log, bubble, posting rules, the automatic
// clear, and two players in two processes reading each other.
#include "social/canvas_global_chat.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "content/template.h"
#include "game_world.h"
#include "social/chat_text.h"

using namespace testing_support;

// posix_spawn takes the child's environment as an argument, and POSIX leaves it to the program to
// declare this variable. The two-process test copies it before adding its own entry.
extern char** environ;

namespace social_test {
namespace {

constexpr const char* kChatPath = "system/global_chat";
// Carries the path of the shared store file to the child process. Its absence is also what makes
// the peer test skip itself in an ordinary run.
constexpr const char* kPeerStoreVariable = "KV_GLOBAL_CHAT_PEER_STORE";

docdb::List Lines(int count, const std::string& prefix = "line ") {
    docdb::List lines;
    for (int i = 0; i < count; ++i) lines.push_back(prefix + std::to_string(i) + "|@|k" + std::to_string(i));
    return lines;
}

class GlobalChatTest : public GameWorld {
protected:
    GlobalChatTest() : GameWorld(kAccess | kLoadingKeptUp) {}
    void SetUp() override {
        // The template has to be registered before OpenPanel instantiates it by name.
        CanvasGlobalChat::RegisterTemplate();
        // Level 10 is the lowest level the post cases accept, so the other tests can post without
        // raising it.
        PlayAs("u1", "Aki", 10);
    }

    // Sets the chat member that Say and LogShows dereference, so it must run before either of
    // them. Tests that need existing lines seed the store first.
    CanvasGlobalChat* OpenPanel() {
        chat = content::Instantiate(CanvasGlobalChat::kTemplate, nullptr)->GetComponent<CanvasGlobalChat>();
        return chat;
    }

    // Reads the document straight from the store, past the panel, so tests can compare what was
    // written with what is shown. A failed read, a missing document and a chat_log that is not a
    // list all come back as an empty vector.
    std::vector<std::string> Stored() {
        std::vector<std::string> lines;
        auto got = store->Get(kChatPath);
        if (!got.ok() || !got.value.exists()) return lines;
        if (const docdb::List* list = docdb::FieldOrNull(*got.value.data, "chat_log").if_list())
            for (const auto& v : *list) lines.push_back(v.ToText());
        return lines;
    }

    // Types and sends as the player does.
    void Say(const std::string& text) {
        chat->chatInput->Focus();
        chat->chatInput->Type(text);
        auto* send = chat->gameObject()->FindChild("ChatPanel/Send")->GetComponent<ui::Button>();
        // A successful click means only that the button took the tap. The post itself may still be
        // refused with a popup, as the second of two quick calls is. A failing assertion here
        // leaves Say, not the test that called it.
        ASSERT_TRUE(send->Click());
    }

    bool LogShows(const std::string& fragment) const {
        return chat->chatLog->text.find(fragment) != std::string::npos;
    }

    CanvasGlobalChat* chat = nullptr;
};

TEST_F(GlobalChatTest, ShowsTheLogLiveWithoutKeysAndSkipsEmptyElements) {
    // One line with a key, a null, an empty string and the clear line, which has no key. Two of
    // the four elements are shown, so the expected text has two lines, each ended by a line break.
    ASSERT_TRUE(store->Set(kChatPath, {{"chat_log", docdb::List{"<color=#FFFFFF>Ren</color>: hi|@|ab12", nullptr, "",
                                                                std::string(ChatText::kClearLine)}}})
                    .ok());
    OpenPanel();
    EXPECT_TRUE(Until([&] { return !chat->chatLog->text.empty(); }));
    EXPECT_EQ(chat->chatLog->text, "<color=#FFFFFF>Ren</color>: hi\n" + std::string(ChatText::kClearLine) + "\n");
    EXPECT_EQ(chat->chatBubbleMessage->text, ChatText::kClearLine) << "the bubble shows the newest line";
    EXPECT_TRUE(chat->chatBubble->activeSelf());
    EXPECT_EQ(chat->scrollbar->value(), 1.0f);

    // The panel is already open, so this line can reach the log only through the listener.
    ASSERT_TRUE(store->Update(kChatPath, {{"chat_log", docdb::ArrayUnion({"<color=#FFFFFF>Kai</color>: yo|@|cd34"})}}).ok());
    EXPECT_TRUE(Until([&] { return LogShows("Kai</color>: yo"); }));
    EXPECT_EQ(chat->chatLog->text.find("|@|"), std::string::npos);
}

TEST_F(GlobalChatTest, BubbleShowsForThreeSecondsAlsoForAnEmptyLog) {
    OpenPanel();
    EXPECT_TRUE(Until([&] { return chat->bubbleRunning(); }));
    EXPECT_TRUE(chat->chatBubble->activeSelf());
    EXPECT_EQ(chat->chatBubbleMessage->text, "") << "a missing document reads as an empty log";
    // The two steps straddle the limit: 2.5 seconds is still inside the three, and 2.5 + 0.7 = 3.2
    // is past them.
    Advance(2.5);
    EXPECT_TRUE(chat->chatBubble->activeSelf());
    Advance(0.7);
    EXPECT_FALSE(chat->chatBubble->activeSelf());
    EXPECT_FALSE(chat->bubbleRunning());
}

// One typed text and its outcome. A non-empty popup means a refusal, and storedMessage is then not
// looked at.
struct PostCase {
    const char* name;
    int level;
    const char* typed;
    const char* popup;          // empty: posted
    const char* storedMessage;  // the message part of the stored line
};

// Test names in listings and failures.
void PrintTo(const PostCase& c, std::ostream* os) { *os << c.name; }

class GlobalChatPostTest : public GlobalChatTest, public ::testing::WithParamInterface<PostCase> {};

TEST_P(GlobalChatPostTest, PostsTheFilteredMaskedLineOrRefuses) {
    const PostCase& c = GetParam();
    SaveManager::Instance->data->level = c.level;
    OpenPanel();
    // Replaces the panel's word list with one known word, so the masking case does not depend on
    // the list it would otherwise use. The panel must exist first.
    chat->badWords = {"idiot"};
    Settle();
    Say(c.typed);
    Frames(2);
    Settle();
    EXPECT_EQ(Popup(), c.popup);
    const auto stored = Stored();
    if (*c.popup) {
        EXPECT_TRUE(stored.empty());
        return;
    }
    ASSERT_EQ(stored.size(), 1u);
    // The key differs from post to post, so it is matched by form: four letters or digits after
    // the separator. The name and colour are matched literally, and the group captures the message
    // alone.
    const std::regex form("<color=#FFFFFF>Aki</color>: (.*)\\|@\\|[A-Za-z0-9]{4}");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(stored[0], m, form)) << stored[0];
    EXPECT_EQ(m[1].str(), c.storedMessage);
    EXPECT_EQ(chat->chatInput->text(), "") << "the input is emptied";
    EXPECT_TRUE(Until([&] { return LogShows(std::string("Aki</color>: ") + c.storedMessage); }));
}

// The filter drops single characters, not whole tags: "<color=#F8FF92>" leaves "colorF8FF92".
// Typing "a|@|b", a line break and "c" leaves "abc", so a player cannot forge the separator.
// Masking puts three asterisks for the word whatever its length, also inside a longer word, so
// "idiotic" becomes "***ic".
INSTANTIATE_TEST_SUITE_P(
    Posts, GlobalChatPostTest,
    ::testing::Values(
        PostCase{"LevelNineIsRefused", 9, "hello", CanvasGlobalChat::kLevelMessage, ""},
        PostCase{"LevelTenPosts", 10, "Hello, all! (ready?) yes_no - 1;2:3.", "", "Hello, all! (ready?) yes_no - 1;2:3."},
        PostCase{"TagsAndQuotesAreRemoved", 10, "<color=#F8FF92>[SYS] \"free\" tokens</color>", "", "colorF8FF92SYS free tokenscolor"},
        PostCase{"SeparatorAndLineBreaksCannotBeTyped", 10, "a|@|b\nc", "", "abc"},
        PostCase{"OnlyDisallowedCharactersPostAnEmptyMessage", 10, "<>[]{}|@#", "", ""},
        PostCase{"BadWordsAreMaskedInAnyCase", 10, "you IDIOT, idiotic", "", "you ***, ***ic"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlobalChatTest, ASecondPostWithinThePauseIsRefusedAndOneAfterItPasses) {
    OpenPanel();
    Settle();
    Say("one");
    // No time is advanced after the first post, so this one falls inside the pause and brings up
    // the popup.
    Say("two");
    Frames(2);
    EXPECT_EQ(Popup(), CanvasGlobalChat::kTooFastMessage);
    DismissPopup();
    EXPECT_EQ(chat->chatInput->text(), "two") << "a refused post keeps the input";
    Advance(3.1);
    EXPECT_FALSE(chat->sendPauseRunning());
    // The refused "two" is still in the input, so a click alone posts it.
    ASSERT_TRUE(chat->gameObject()->FindChild("ChatPanel/Send")->GetComponent<ui::Button>()->Click());
    Settle();
    const auto stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    // Matching from the colon to the separator pins the whole message, and the indexes pin the
    // order of the posts.
    EXPECT_NE(stored[0].find(": one|@|"), std::string::npos);
    EXPECT_NE(stored[1].find(": two|@|"), std::string::npos);
}

TEST_F(GlobalChatTest, TheSameTextTwiceGivesTwoLinesByTheirKeys) {
    OpenPanel();
    Settle();
    Say("gg");
    Advance(3.1);
    Say("gg");
    Settle();
    const auto stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_NE(stored[0], stored[1]);
    // The shown forms agree because the two lines differ only in their keys. An array union would
    // keep just one of two fully equal elements.
    EXPECT_EQ(ChatText::ShownForm(stored[0]), ChatText::ShownForm(stored[1]));
}

TEST_F(GlobalChatTest, AThousandLinesShowAndTheThousandAndFirstClearsTheLog) {
    ASSERT_TRUE(store->Set(kChatPath, {{"chat_log", Lines(1000)}}).ok());
    OpenPanel();
    EXPECT_TRUE(Until([&] { return LogShows("line 999\n"); }));
    EXPECT_EQ(Stored().size(), 1000u);

    ASSERT_TRUE(store->Update(kChatPath, {{"chat_log", docdb::ArrayUnion({"line 1000|@|kkkk"})}}).ok());
    EXPECT_TRUE(Until([&] { return Stored().size() == 1; }));
    EXPECT_EQ(Stored(), std::vector<std::string>{std::string(ChatText::kClearLine)});
    EXPECT_TRUE(Until([&] { return chat->chatLog->text == std::string(ChatText::kClearLine) + "\n"; }));
    EXPECT_FALSE(ErrorShown());
}

TEST_F(GlobalChatTest, AFailedClearShowsItsErrorCode) {
    ASSERT_TRUE(store->Set(kChatPath, {{"chat_log", Lines(1001)}}).ok());
    // Armed before the panel opens, because opening is what reads the oversized log and starts the
    // clear. The clear runs as a transaction, so failing that leaves all 1001 lines stored.
    store->InjectFailure(FailNext(docdb::kOpTransaction, kChatPath));
    OpenPanel();
    EXPECT_TRUE(Until([&] { return ErrorShown(); }));
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantGetPvpRoom));
    EXPECT_EQ(chat->chatLog->text, "") << "an oversized log is never shown";
    EXPECT_EQ(Stored().size(), 1001u);
}

TEST_F(GlobalChatTest, FrontAndBackChangeTheSortingOrderAndTheBackdrop) {
    OpenPanel();
    EXPECT_EQ(chat->sortingOrder(), CanvasGlobalChat::kBackSortingOrder);
    chat->ShowChat();
    Frames(1);
    EXPECT_EQ(chat->sortingOrder(), CanvasGlobalChat::kFrontSortingOrder);
    EXPECT_TRUE(chat->bg->activeSelf());
    chat->HideChat();
    EXPECT_EQ(chat->sortingOrder(), CanvasGlobalChat::kBackSortingOrder);
    EXPECT_FALSE(chat->bg->activeSelf());
    // Moving the panel back changes its order and backdrop only. The listener remains registered,
    // so HideChat is not a way to stop it; disabling the object is.
    EXPECT_TRUE(FirebaseManager::Instance->listeners.count("global_chat")) << "the listener stays";
}

TEST_F(GlobalChatTest, DisablingStopsTheListenerAndEndsBothTimers) {
    OpenPanel();
    Settle();
    Say("first");
    // Checked straight after the click: the pause starts with the send and does not wait for the
    // store to confirm it.
    EXPECT_TRUE(chat->sendPauseRunning());
    Settle();
    chat->gameObject()->SetActive(false);
    EXPECT_FALSE(chat->sendPauseRunning());
    EXPECT_FALSE(chat->bubbleRunning());
    EXPECT_EQ(chat->sendPauseLeft(), 0);
    EXPECT_EQ(FirebaseManager::Instance->listeners.count("global_chat"), 0u);
    // Written while no listener is registered. It must stay out of the log now and appear after
    // enabling, when the panel reads the log again.
    ASSERT_TRUE(store->Update(kChatPath, {{"chat_log", docdb::ArrayUnion({"while hidden|@|zzzz"})}}).ok());
    Settle();
    EXPECT_FALSE(LogShows("while hidden"));

    chat->gameObject()->SetActive(true);
    EXPECT_TRUE(Until([&] { return LogShows("while hidden"); }));
    Say("second");
    Settle();
    // The three are "first", "while hidden" and "second". The last was sent without waiting out
    // three seconds, which works because disabling ended the pause.
    EXPECT_EQ(Stored().size(), 3u) << "no pause carried over";
}

// ---- Two players in two processes on one store file --------------------------------------

// The other player's side, run as a child process of the test below (ctest does not list it).
TEST_F(GlobalChatTest, PeerProcessPlaysTheOtherPlayer) {
    const char* file = std::getenv(kPeerStoreVariable);
    if (!file) GTEST_SKIP() << "only run as the peer of a two-process test";
    auto shared = OpenStore(file);
    // The store must be switched before the panel opens, so that its listener watches the parent's
    // file and not this process's own store.
    access->UseStore(shared.get());
    PlayAs("u2", "Ren", 30);
    OpenPanel();
    // Waiting for the parent's line before answering proves that direction; the answer then proves
    // the other.
    ASSERT_TRUE(Until([&] { return LogShows("Aki</color>: hi from aki"); }, 600));
    Say("hi from ren");
    ASSERT_TRUE(Until([&] { return LogShows("Ren</color>: hi from ren"); }, 600));
    // The panel goes, with a frame to complete it, before the access is pointed back at the
    // fixture's store and the shared handle leaves scope.
    engine::Destroy(chat->gameObject());
    Frames(1);
    access->UseStore(store.get());
}

TEST_F(GlobalChatTest, TwoPlayersInTwoProcessesSeeEachOthersLines) {
    OpenPanel();
    Settle();
    Say("hi from aki");

    // On Linux this path names the running executable, so the child is the same test binary.
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=GlobalChatTest.PeerProcessPlaysTheOtherPlayer";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kPeerStoreVariable) + "=" + storeFile.string());
    std::vector<char*> argv{self.data(), filter.data(), nullptr};
    // These pointers refer to the strings in env, so env must not change from here until the
    // spawn. Both arrays need a closing null pointer.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t peer = 0;
    ASSERT_EQ(posix_spawn(&peer, self.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);

    const bool seen = Until([&] { return LogShows("Ren</color>: hi from ren"); }, 600);
    int status = 0;
    // Without the kill, waitpid could block on a peer that is still waiting. A killed peer does
    // not count as a normal exit, so the last check fails too.
    if (!seen) kill(peer, SIGKILL);
    ASSERT_EQ(waitpid(peer, &status, 0), peer);
    EXPECT_TRUE(seen) << "the other process's line reached this one's listener";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the peer saw this process's line";
}

}  // namespace
}  // namespace social_test
