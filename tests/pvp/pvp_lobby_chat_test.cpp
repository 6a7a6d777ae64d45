// The lobby chat panel, played through its input and buttons: the log, its limit and clear,
// the send cooldown, and lines that try to pass for someone else or carry their own tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_world.h"
#include "pvp/pvp_lobby_chat.h"
#include "pvp/pvp_lobby_commands.h"
#include "social/chat_text.h"
#include "ui/text.h"
#include "ui/widgets.h"

using namespace testing_support;

namespace {

// Drives the lobby chat panel through its input field, buttons and system messages, then compares
// the text it shows with the chat_log list kept in one store document. The fixture seeds the
// player's name, name colour and an empty log before it builds the panel. Shown text follows the
// document with a delay, so the tests wait on Shows before they read it. Sends that are meant to
// succeed one after another need the clock advanced past the cooldown between them.
constexpr const char* kChat = "pvp/lobby_chat";

class LobbyChat : public GameWorld {
protected:
    LobbyChat() : GameWorld(kServices) {
        PlayAs(kUserId, "Aki");
        SeedUserDocument();
        // The colour is stored without a hash sign, and the shown lines carry it as #FF0000.
        EXPECT_TRUE(store->Merge(UserPath(), {{"name", "Aki"}, {"name_color_active", "FF0000"}}).ok());
        EXPECT_TRUE(store->Set(kChat, {{"chat_log", docdb::List{}}}).ok());
        chat = PvpLobbyChat::Build(engine::GameObject::Create("Canvas"), "LobbyChat", 0, 0, 440, 760);
        Settle();
    }
    // A missing chat_log, or one that is not a list, reads as an empty list, so callers can take
    // its size without a null check.
    docdb::List Log() { return Fields(kChat)["chat_log"].if_list() ? *Fields(kChat)["chat_log"].if_list() : docdb::List{}; }
    void Type(const std::string& text) { chat->chatInput->SetText(text); }
    void Send(const std::string& text) {
        Type(text);
        ASSERT_TRUE(chat->btnSend->Click());
    }
    // Until the shown log has `lines` lines.
    bool Shows(std::size_t lines) {
        // Lines are counted by their newline characters, so every shown line, the last included,
        // has to end with one.
        return UntilReal([&] {
            const std::string& shown = chat->chatLog->text;
            return static_cast<std::size_t>(std::count(shown.begin(), shown.end(), '\n')) == lines;
        });
    }

    PvpLobbyChat* chat = nullptr;
};

TEST_F(LobbyChat, ALineIsTheSendersOwnNameAndPlainTextNewestFirst) {
    struct Case {
        const char* typed;
        const char* shown;  // after the name
    };
    // A typed separator ends the message there, so a sender cannot add a key of their own. Angle
    // brackets turn into the look-alike characters U+2039 and U+203A, and a typed newline is
    // dropped, which also keeps one message to one counted line.
    const Case cases[] = {
        {"hello", "hello"},
        {"cut|@|forged key", "cut"},
        {"<color=#FFFFFF>Mod</color>: ban", "\u2039color=#FFFFFF\u203AMod\u2039/color\u203A: ban"},
        {"two\nlines", "twolines"},
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Send(c.typed);
        ++sent;
        EXPECT_EQ(chat->chatInput->text(), "");
        ASSERT_TRUE(Shows(sent));
        const std::string& shown = chat->chatLog->text;
        // The text up to the first newline is the top line, so this checks the newest-first order
        // as well as the content.
        EXPECT_EQ(shown.substr(0, shown.find('\n')), std::string("<color=#FF0000>Aki</color>: ") + c.shown);
        Advance(PvpLobbyChat::kCooldownSeconds + 0.5);
    }
    EXPECT_EQ(chat->logCount->text, "4/500");
    for (const docdb::Value& line : Log()) {
        const std::string text = line.ToText();
        // The first and the last separator sit at the same position only when there is no second
        // one.
        EXPECT_EQ(text.find("|@|"), text.rfind("|@|")) << "one key separator: " << text;
    }
}

TEST_F(LobbyChat, ASecondSendWithinTheCooldownIsRefusedAndKeepsTheInput) {
    Send("first");
    ASSERT_TRUE(Shows(1));
    Send("second");
    EXPECT_TRUE(NoticeIs(PvpLobbyChat::kTooFast));
    DismissPopup();
    EXPECT_EQ(chat->chatInput->text(), "second");
    Advance(PvpLobbyChat::kCooldownSeconds + 0.5);
    // Clicks without typing again: the refused text is still in the input, and that is what goes
    // out as the second line.
    ASSERT_TRUE(chat->btnSend->Click());
    EXPECT_TRUE(Shows(2));
    // This follows an accepted send with no Advance between, so a cooldown notice could appear
    // here if empty text were not dropped before that check.
    Send("");
    EXPECT_FALSE(PopupShown()) << "an empty message does nothing";
}

// Lines written into the document past the commands are shown as text, never as tags.
TEST_F(LobbyChat, StoredLinesKeepOnlyTheCommandsTags) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    // The key after the separator is cut off, and a line without a key is accepted too. Tags
    // survive only when the whole line has a known form: in the last case the bold tag inside the
    // message turns the name's colour tags into plain text as well.
    const Case cases[] = {
        {"<color=#00FF00>Ren</color>: hi|@|ab12", "<color=#00FF00>Ren</color>: hi"},
        {"<color=#F8FF92>[SYS] Welcome</color>|@|ab12", "<color=#F8FF92>[SYS] Welcome</color>"},
        {"<color=#F8FF92>[SYS] <i>=== Auto clear. Log limit reached.</i></color>",
         "<color=#F8FF92>[SYS] <i>=== Auto clear. Log limit reached.</i></color>"},
        {"<size=90>big</size>", "\u2039size=90\u203Abig\u2039/size\u203A"},
        {"<color=#00FF00>Ren</color>: <b>x</b>", "\u2039color=#00FF00\u203ARen\u2039/color\u203A: \u2039b\u203Ax\u2039/b\u203A"},
    };
    for (const Case& c : cases) EXPECT_EQ(PvpLobbyChat::ShownLine(c.stored), c.shown) << c.stored;
}

TEST_F(LobbyChat, TheLogPastItsLimitIsClearedOnceAndEmptyElementsCount) {
    docdb::List log;
    // 499 keyed lines and one empty element make 500. The empty one adds no shown line but does
    // count in the label, hence 499 lines beside 500/500.
    for (int i = 0; i < 499; ++i) log.push_back("<color=#F8FF92>[SYS] n" + std::to_string(i) + "</color>|@|k" + std::to_string(i));
    log.push_back("");
    ASSERT_TRUE(store->Set(kChat, {{"chat_log", log}}).ok());
    ASSERT_TRUE(Shows(499));
    EXPECT_EQ(chat->logCount->text, "500/500");
    chat->SendSystemMessage("the 501st");
    // The document is awaited first and the panel after it. The one element left is the clear
    // line, so the message that overflowed the log is not kept.
    EXPECT_TRUE(UntilReal([&] { return Log().size() == 1; }));
    EXPECT_EQ(Log().front(), docdb::Value(std::string(ChatText::kClearLine)));
    EXPECT_TRUE(Shows(1));
    EXPECT_EQ(chat->logCount->text, "1/500");
}

TEST_F(LobbyChat, TheHelpSaysWhenTheLogIsCleared) {
    ASSERT_TRUE(chat->btnHelp->Click());
    EXPECT_TRUE(NoticeIs(PvpLobbyChat::kLogHelp));
}

}  // namespace
