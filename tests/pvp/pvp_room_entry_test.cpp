// The room list cell: what it shows, and the checks and the one read of a press.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game_world.h"
#include "pvp/pvp_room_entry.h"
#include "ui/text.h"

using namespace testing_support;

namespace {

// Plays a room list cell against a stored room and collects the ids raised by the static OnClick
// event. A press first checks the rank and availability given to SetData, then asks the player,
// and only after a yes reads the room document. A refusal at any of these steps ends in a notice,
// while a free room raises its id.
class RoomEntry : public GameWorld {
protected:
    RoomEntry() : GameWorld(kServices) {
        PlayAs(kUserId, "Aki").rank = "Chunin";
        cell = PvpRoomEntry::Build(engine::GameObject::Create("Canvas"));
        PvpRoomEntry::OnClick.RemoveAllListeners();
        PvpRoomEntry::OnClick.AddListener([this](const std::string& id) { raised.push_back(id); });
    }
    // The listener captures this fixture and the event is static, so it must be removed before the
    // fixture's members are destroyed.
    ~RoomEntry() override { PvpRoomEntry::OnClick.RemoveAllListeners(); }

    PvpRoomEntry* cell = nullptr;
    std::vector<std::string> raised;
};

TEST_F(RoomEntry, TheCellShowsItsRoomAsPlainText) {
    // The host's message is free text: its tag brackets are replaced by U+2039 and U+203A, so it
    // shows as written and does not turn bold.
    cell->SetData("Ren's room ab12", "<b>Come</b>", "Ren", "Chunin", true);
    EXPECT_EQ(cell->tmpRoomId->text, "Room ID: Ren's room ab12");
    EXPECT_EQ(cell->tmpHostName->text, "Host: Ren");
    EXPECT_EQ(cell->tmpRoomMsg->text, "\u2039b\u203ACome\u2039/b\u203A");
    EXPECT_EQ(cell->availability->color, PvpRoomEntry::kAvailable);
    cell->SetData("r", "", "Ren", "Chunin", false);
    EXPECT_EQ(cell->availability->color, PvpRoomEntry::kNotAvailable);
}

TEST_F(RoomEntry, APressChecksAsksThenReadsTheRoomOnce) {
    struct Case {
        const char* name;
        const char* hostRank;
        bool available;
        std::optional<docdb::Document> stored;
        bool asked;
        const char* notice;  // none: OnClick is raised
    };
    // The player is a Chunin, so a Jounin host is refused. The first two cases store a free room,
    // which shows that the refusal comes from the cell's own data; the other three depend on the
    // document, where a guest field means the room is taken.
    const Case cases[] = {
        {"other rank", "Jounin", true, docdb::Document{{"host", "user_Ren"}}, false, PvpRoomEntry::kOtherRank},
        {"begun", "Chunin", false, docdb::Document{{"host", "user_Ren"}}, false, PvpRoomEntry::kBegun},
        {"gone", "Chunin", true, std::nullopt, true, PvpRoomEntry::kGone},
        {"entered", "Chunin", true, docdb::Document{{"host", "user_Ren"}, {"guest", "user_X"}}, true, PvpRoomEntry::kEntered},
        {"free", "Chunin", true, docdb::Document{{"host", "user_Ren"}}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raised.clear();
        // Clears the previous case's room. The "gone" case depends on it, as it stores nothing of
        // its own.
        ASSERT_TRUE(store->Delete("pvp/room_1").ok());
        if (c.stored) {
            ASSERT_TRUE(store->Set("pvp/room_1", *c.stored).ok());
        }
        cell->SetData("room_1", "", "Ren", c.hostRank, c.available);
        ASSERT_TRUE(cell->button->Click());
        Frames(1);
        // When no question is expected, the refusal must already be up after the single frame
        // above.
        if (c.asked) {
            EXPECT_EQ(Popup(), "Would you like to enter room room_1 and fight Ren?");
            ASSERT_TRUE(Answer(true));
            Settle();
        }
        if (c.notice) {
            EXPECT_TRUE(NoticeIs(c.notice));
            DismissPopup();
            EXPECT_TRUE(raised.empty());
        } else {
            // The raise follows an asynchronous read, so it is awaited; the comparison after it
            // also catches an id raised twice.
            EXPECT_TRUE(UntilReal([&] { return !raised.empty(); }));
            EXPECT_EQ(raised, std::vector<std::string>{"room_1"});
        }
    }
}

}  // namespace
