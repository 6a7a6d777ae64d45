// The save: device check, slot text, cloud saved game, user document mirror; the loads and slots.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/local_save_store.h"
#include "data/raw_data_codec.h"
#include "data/raw_data_slot.h"
#include "data/raw_data_slot_codec.h"
#include "engine/debug_log.h"
#include "engine/paths.h"
#include "game_world.h"

using namespace testing_support;

namespace save_test {
namespace {

using docdb::Document;
using docdb::Map;

std::string SlotsText(const SaveSlots& slots) { return RawDataSlotCodec::Write(RawDataSlot(slots)); }

// Starts each test after a completed load, with the cloud, the slots in memory and the played
// character in agreement, so that a test can change one of them and see which others follow.
class SaveManagerTest : public GameWorld {
public:
    SaveManagerTest() : GameWorld(kServices) {}
    // A device with one saved character, level 57, in slot 0 of the cloud save, loaded and
    // played, with its user document bound here.
    void SetUp() override {
        SaveSlots slots;
        slots.slots[0] = RawDataCodec::Write(FilledRecord());
        CommitSavedGame(SlotsText(slots));
        bool loaded = false;
        CloudSaveStore::Load([&] { loaded = true; });
        // Load answers later, so the test has to wait; an assertion right after the call would
        // come too early.
        ASSERT_TRUE(Until([&] { return loaded; }));
        bool played = false;
        saves->LoadSlot(0, [&] { played = true; });
        // LoadSlot works on the slots already in memory and calls back before it returns, so
        // nothing is waited for here.
        ASSERT_TRUE(played);
        SeedUserDocument();
        // A copy, not a reference: tests compare it with the live slots and also use it to put
        // them back.
        committedSlots = *saves->dataSlot;
        savedVersion = SavedGame().first;
    }

    // The slot 0 character as the cloud saved game holds it.
    std::optional<RawData> CloudCharacter() {
        // Each layer is read by its own codec, first the slots and then the record inside slot 0.
        // If either fails, the result is empty, so tests that dereference it directly rely on a
        // readable save.
        auto slots = RawDataSlotCodec::Read(SavedGame().second);
        if (!slots) return std::nullopt;
        auto record = RawDataCodec::Read(slots.value.slot0.value_or(""));
        return record ? std::optional<RawData>(record.value) : std::nullopt;
    }
    // Gives the bytes on disk without going through the store, so it can be used inside a callback
    // and on damaged saves. An unreadable file gives an empty text.
    std::string SavedGameFile() {
        return engine::ReadFile(services::PlayGames::LocalSaves()->FileOf(CloudSaveStore::kSavedGameName)).value_or("");
    }

    SaveSlots committedSlots;
    std::int64_t savedVersion = 0;
};

TEST_F(SaveManagerTest, SaveCommitsTheSlotThenMirrorsTheUserDocument) {
    saves->data->level = 60;
    bool committedAtAction = false;
    int actions = 0;
    saves->SaveGame([&] {
        ++actions;
        // Looks at the file at the moment the action runs, not afterwards. The quotes are escaped
        // in the search text because the character is a string within the slots text.
        committedAtAction = SavedGameFile().find(R"(\"level\":60)") != std::string::npos;
    });
    EXPECT_TRUE(LoadingShown());
    // The first step is the device check, so its text is on the overlay as soon as SaveGame
    // returns.
    EXPECT_EQ(gameManager->canvasLoading->desc->text, FirebaseManager::kVerifyingText);
    // The mirror is written after the commit, so the user document may still show the old level
    // when the action runs.
    EXPECT_TRUE(Until([&] { return UserDoc().at("level") == docdb::Value(60); }));
    // Waits a little longer before counting, so that an action called twice would be noticed.
    Settle();
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(committedAtAction) << "the action runs once the cloud commit has succeeded";
    EXPECT_EQ(CloudCharacter()->level, 60);
    EXPECT_EQ(SavedGame().first, savedVersion + 1);
    // After a successful commit the slot in memory holds the same text as the cloud, built from
    // the current character.
    EXPECT_EQ(saves->dataSlot->slots[0], RawDataCodec::Write(RawData(*saves->data)));
    EXPECT_TRUE(LoadingShown()) << "an action that does not clear itself hides the overlay";
    EXPECT_FALSE(ErrorShown());

    // The same save without an action: here nobody else would hide the overlay, so the store has
    // to.
    saves->SaveGame();
    EXPECT_TRUE(Until([&] { return !LoadingShown(); })) << "without an action the store hides it";
    EXPECT_EQ(SavedGame().first, savedVersion + 2);
}

// Balances also change outside the save, so a save that wrote them could undo a purchase. The test
// watches each version of the user document that it is told about, not just the last, to catch an
// old value that appears only briefly.
TEST_F(SaveManagerTest, SaveNeverWritesABalance) {
    std::vector<Document> versions;
    docdb::ListenerHandle listener = store->Listen(UserPath(), [&](const docdb::Result<docdb::Snapshot>& s) {
        if (s.ok() && s.value.exists()) versions.push_back(*s.value.data);
    });
    // Waits for the first snapshot so that the listener is working before the save begins.
    ASSERT_TRUE(Until([&] { return !versions.empty(); }));
    saves->data->level = 61;
    bool saved = false;
    saves->SaveGame([&] { saved = true; });
    // The wallet of another screen spends while the save is in flight.
    ASSERT_TRUE(store->Update(UserPath(), {{"gold", docdb::Increment(std::int64_t{-100})}}).ok());
    EXPECT_TRUE(Until([&] { return saved && UserDoc().at("level") == docdb::Value(61); }));
    Settle();
    // The callback holds a reference to versions, and the loop below walks through that vector, so
    // no further snapshot may arrive.
    listener.Remove();

    Document balances = Balances();
    for (const Document& version : versions) {
        for (const auto& [field, value] : balances) {
            // Two amounts of gold are right, depending on when the version was seen: the seeded
            // one before the spending and 400 after 100 was taken off. Other balances must not
            // move at all.
            if (field == "gold") EXPECT_TRUE(value == version.at("gold") || version.at("gold") == docdb::Value(400));
            else EXPECT_EQ(version.at(field), value) << field;
        }
    }
    EXPECT_EQ(UserDoc().at("gold"), docdb::Value(400)) << "the mirror does not put an old balance back";

    auto slots = nlohmann::json::parse(SavedGame().second);
    // Parsed a second time because slot0 is a JSON text inside a string.
    auto character = nlohmann::json::parse(slots["slot0"].get<std::string>());
    for (const char* balance : {"gold", "token", "tp", "metadata", "reward_rolls", "pvp_coin", "event_lantern"})
        EXPECT_FALSE(character.contains(balance)) << balance;
}

// Runs one save per failure and checks how far it got: a stop at the device check or in the cloud
// leaves everything uncommitted, while a failure of the mirror comes after the commit and cannot
// take it back.
TEST_F(SaveManagerTest, FailuresStopTheSaveWhereTheyHappen) {
    using Step = std::function<void(SaveManagerTest&)>;
    const Step nothing = [](SaveManagerTest&) {};
    auto storeFails = [](unsigned ops) {
        // Captures ops by value because the returned step is stored in the table and runs long
        // after this call has ended.
        return [ops](SaveManagerTest& t) { t.store->InjectFailure({ops, "users/", docdb::Status::Unavailable, "x", 1}); };
    };
    auto cloudFails = [](unsigned ops) {
        return [ops](SaveManagerTest&) {
            services::PlayGames::LocalSaves()->InjectFailure(ops, services::SavedGameStatus::InternalError);
        };
    };
    // Each row has two kinds of preparation, since a change to the document belongs to the
    // expected state, while an injected failure must not be used up by the test's own reads.
    struct Case {
        const char* name;
        Step seed;    // changes the user document before it is noted
        Step inject;  // a failure of the next request of a kind
        ErrorCode code;
        // The action depends on the commit alone, so it is true even for the failed mirror, where
        // the error is shown as well.
        bool actionRuns;
        bool committed;
        bool mirrored;
    } cases[] = {
        {"second device", [](SaveManagerTest& t) { t.SeedUserDocument("another-device"); }, nothing,
         ErrorCode::SYS_SINGLE_SESSION_VIOLATION, false, false, false},
        {"banned", [](SaveManagerTest& t) { ASSERT_TRUE(t.store->Merge(t.UserPath(), {{"is_banned", true}}).ok()); },
         nothing, ErrorCode::SYS_PlayerBanned, false, false, false},
        {"device check read fails", nothing, storeFails(docdb::kOpGet), ErrorCode::FBFS_CantGetUser, false, false, false},
        {"cloud open fails", nothing, cloudFails(services::LocalSavedGames::kOpOpen), ErrorCode::SYS_InternalError, false,
         false, false},
        {"cloud commit fails", nothing, cloudFails(services::LocalSavedGames::kOpCommit), ErrorCode::SYS_InternalError,
         false, false, false},
        {"mirror fails", nothing, storeFails(docdb::kOpMerge), ErrorCode::FBFS_CantUpdateUser, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one world, so the document is put back first; otherwise the foreign
        // device or the ban would stop later cases too.
        SeedUserDocument();
        // An error left on screen from the case before would satisfy the wait below at once.
        gameManager->canvasError->gameObject()->SetActive(false);
        c.seed(*this);
        // Taken after the seed, so that the seeded change is part of what must stay.
        const Document before = UserDoc();
        const SaveSlots slotsBefore = *saves->dataSlot;
        const std::int64_t versionBefore = SavedGame().first;
        // Read from the cloud and not from the character in memory, which keeps its raised level
        // after a failed save. The cloud stays at 57 through the first five cases, each trying to
        // save 58, and moves to 58 only in the last.
        const int levelBefore = CloudCharacter()->level;
        c.inject(*this);

        saves->data->level = levelBefore + 1;
        bool action = false;
        saves->SaveGame([&] { action = true; });
        EXPECT_TRUE(Until([&] { return ErrorShown(); }));
        Settle();
        Settle();
        EXPECT_EQ(ShownCode(), CodeOf(c.code));
        EXPECT_EQ(action, c.actionRuns);
        EXPECT_EQ(SavedGame().first, versionBefore + (c.committed ? 1 : 0));
        EXPECT_EQ(CloudCharacter()->level, c.committed ? levelBefore + 1 : levelBefore);
        if (!c.committed) {
            EXPECT_EQ(*saves->dataSlot, slotsBefore) << "the slots in memory stay as the cloud holds them";
        }
        Document expected = before;
        // The one write a refused save makes: after finding another device, it binds the document
        // to this one.
        if (c.code == ErrorCode::SYS_SINGLE_SESSION_VIOLATION) expected["device_id"] = engine::Device::Identifier();
        // Comparing the whole document also catches writes to fields that no case thought of.
        EXPECT_EQ(UserDoc(), expected) << "no mirror, nothing else written";
    }
}

// Follows the binding to its purpose: the first save is refused but takes the document over, so
// the next one passes the device check.
TEST_F(SaveManagerTest, AfterTheSecondDeviceErrorThisDeviceSavesAgain) {
    SeedUserDocument("another-device");
    bool action = false;
    saves->SaveGame([&] { action = true; });
    EXPECT_TRUE(Until([&] { return ErrorShown(); }));
    Settle();
    EXPECT_FALSE(action);
    EXPECT_EQ(UserDoc().at("device_id"), docdb::Value(engine::Device::Identifier()));

    gameManager->canvasError->gameObject()->SetActive(false);  // the restart
    saves->SaveGame([&] { action = true; });
    EXPECT_TRUE(Until([&] { return action; }));
    EXPECT_FALSE(ErrorShown());
}

// A copy that cannot be read may still be recovered, so the game must neither load something in
// its place nor write over it, whichever save path is used.
TEST_F(SaveManagerTest, DamagedSavedGameIsReportedAndNeverReplaced) {
    struct Case {
        const char* name;
        std::function<void(SaveManagerTest&)> damage;
    } cases[] = {
        {"not JSON", [](SaveManagerTest& t) { t.CommitSavedGame("{\"slot0\": \"trunc"); }},
        {"wrong member type", [](SaveManagerTest& t) { t.CommitSavedGame(R"({"slot0":5,"characterSlots":1})"); }},
        {"a form newer than this game's",
         [](SaveManagerTest& t) { t.CommitSavedGame(R"({"formatVersion":3,"slot0":"","characterSlots":1})"); }},
        {"file torn outside a commit",
         [](SaveManagerTest&) {
             auto file = services::PlayGames::LocalSaves()->FileOf(CloudSaveStore::kSavedGameName);
             std::string text = engine::ReadFile(file).value_or("");
             // Cuts the last 7 bytes directly in the file, since a commit would write a complete
             // one.
             ASSERT_TRUE(engine::WriteFileAtomic(file, text.substr(0, text.size() - 7)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is cleared between cases so that the refusal seen in one is not carried over
        // from another.
        CloudSaveStore::Reset();
        // Known slots make the check after the load meaningful: a failed load must leave exactly
        // these.
        saves->dataSlot = committedSlots;
        gameManager->canvasError->gameObject()->SetActive(false);
        c.damage(*this);
        // The bytes are noted right after the damage and compared again at the end, so even a
        // rewrite with the same meaning would fail.
        const std::string damaged = SavedGameFile();

        bool loaded = false;
        CloudSaveStore::Load([&] { loaded = true; });
        EXPECT_TRUE(Until([&] { return ErrorShown(); }));
        EXPECT_FALSE(loaded);
        EXPECT_NE(ShownTitle().find(CloudSaveStore::kCorruptTitle), std::string::npos);
        EXPECT_EQ(*saves->dataSlot, committedSlots) << "the slots in memory are not replaced";

        gameManager->canvasError->gameObject()->SetActive(false);
        // The refusals are counted from the log, so the lines of the load and of earlier cases
        // have to go first.
        engine::DebugLog::ClearRecent();
        bool saved = false;
        // Tries both ways to the cloud, the full save and the one for slots only, and each must be
        // refused by itself.
        saves->SaveGame([&] { saved = true; });
        saves->SaveSlotsToCloud();
        EXPECT_TRUE(Until([&] { return ErrorShown(); }));
        // Both commits are refused before the next case resets the store: a slow one left
        // in flight would otherwise commit there.
        auto refusals = [] {
            int n = 0;
            // rfind with position 0 tests whether the line starts with the text, and the true or
            // false result adds 1 or 0.
            for (const auto& line : engine::DebugLog::Recent()) n += line.message.rfind("Cloud save: ", 0) == 0;
            return n;
        };
        EXPECT_TRUE(Until([&] { return refusals() >= 2; })) << refusals();
        Settle();
        EXPECT_FALSE(saved);
        EXPECT_EQ(SavedGameFile(), damaged) << "no commit replaces the damaged copy";
    }
}

// A saved game as players have it from before the record carried its form: it loads whole,
// and the next save writes the current form, which loads the same.
TEST_F(SaveManagerTest, ASavedGameOfTheFirstFormLoadsAndIsSavedInTheCurrentForm) {
    auto fixture = engine::ReadFile(std::filesystem::path(KV_TEST_FIXTURES) / "kv_sav_unversioned.kvsave");
    ASSERT_TRUE(fixture);
    // Makes sure the fixture really lacks the version. If someone saved it again in the current
    // form, the test would pass without testing anything.
    ASSERT_EQ(fixture->find(RawDataSlotCodec::kFormatVersionMember), std::string::npos);
    // Copied in as a file rather than committed, so the load meets its exact bytes.
    ASSERT_TRUE(engine::WriteFileAtomic(services::PlayGames::LocalSaves()->FileOf(CloudSaveStore::kSavedGameName),
                                        *fixture));
    // Loads and returns the character of slot 0; it serves the old form first and the rewritten
    // one later. It uses EXPECT because googletest's ASSERT macros need a function that returns
    // nothing.
    auto load = [&] {
        bool loaded = false;
        CloudSaveStore::Load([&] { loaded = true; });
        EXPECT_TRUE(Until([&] { return loaded; }));
        EXPECT_FALSE(ErrorShown()) << ShownTitle();
        return LocalSaveStore::ReadSlot(0);
    };
    auto character = load();
    ASSERT_TRUE(character);
    EXPECT_EQ(character->name, "Kaito");
    EXPECT_EQ(character->level, 57);
    EXPECT_EQ(saves->dataSlot->characterSlots, 1);

    bool played = false;
    // The save writes the character being played, so loading the slots is not enough before the
    // level can be changed.
    saves->LoadSlot(0, [&] { played = true; });
    ASSERT_TRUE(played);
    saves->data->level = 58;
    saves->SaveGame();
    // Checks for a character before reading its level, since the result is empty whenever the
    // cloud text cannot be read.
    EXPECT_TRUE(Until([&] { return CloudCharacter() && CloudCharacter()->level == 58; }));
    Settle();
    // A position of 0 means the text begins with the version, ahead of the slots.
    EXPECT_EQ(SavedGame().second.rfind("{\"formatVersion\":2,\"slot0\":", 0), 0u) << SavedGame().second.substr(0, 40);

    auto again = load();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, "Kaito");
    EXPECT_EQ(again->level, 58);
}

// Imitates a write that stopped halfway: a partial file lies beside the real one under a temporary
// name, and the load must pass it by.
TEST_F(SaveManagerTest, CrashedCommitLeavesThePreviousSlots) {
    auto temp = services::PlayGames::LocalSaves()->FileOf(CloudSaveStore::kSavedGameName);
    temp += ".tmp999";
    ASSERT_TRUE(engine::WriteFileAtomic(temp, "KVSAVE1\n{\"name\":\"kv_sav\",\"desc"));
    // Empties the slots in memory, so that the equality below can only come from the load.
    saves->dataSlot.reset();
    bool loaded = false;
    CloudSaveStore::Load([&] { loaded = true; });
    EXPECT_TRUE(Until([&] { return loaded; }));
    EXPECT_EQ(*saves->dataSlot, committedSlots);
}

TEST_F(SaveManagerTest, SlotsCommitKeepsMemoryAndTheDescription) {
    saves->dataSlot->slots[0].clear();
    saves->dataSlot->characterSlots = 2;
    bool committed = false;
    // The hook is static and outlives the test, while committed is a local variable, so the hook
    // is removed as soon as it has fired.
    SaveManager::onSaveSuccess = [&] {
        committed = true;
        SaveManager::onSaveSuccess = nullptr;
    };
    saves->SaveSlotsToCloud();
    EXPECT_TRUE(Until([&] { return committed; }));
    auto slots = RawDataSlotCodec::Read(SavedGame().second);
    // The commit sends the slots as they are in memory, including the emptied slot 0 and the
    // second open slot.
    EXPECT_EQ(SaveSlots(slots.value), *saves->dataSlot);

    std::optional<std::string> description;
    // The description is part of the saved game's metadata and not of the slots text, so the saved
    // game is opened directly to see it.
    services::PlayGames::SavedGames().OpenWithAutomaticConflictResolution(
        CloudSaveStore::kSavedGameName, services::DataSource::ReadCacheOrNetwork,
        services::ConflictResolutionStrategy::UseLongestPlaytime,
        [&](services::SavedGameStatus, const services::SavedGameMetadata& m) {
            description = m.description;
            // Closes the opened saved game without committing, so that looking at it changes
            // nothing.
            services::PlayGames::SavedGames().Discard(m);
        });
    EXPECT_TRUE(Until([&] { return description.has_value(); }));
    EXPECT_EQ(description->rfind("Last saved: ", 0), 0u) << *description;
    // Something must follow the prefix; what it says is not checked here.
    EXPECT_GT(description->size(), std::string("Last saved: ").size());
}

// The saved game takes only ASCII, and the name survives because the record codec turns it into
// escapes before the text gets that far.
TEST_F(SaveManagerTest, NamesOutsideAsciiAreCommittedAsAscii) {
    saves->data->name = "Akī 忍";
    bool saved = false;
    saves->SaveGame([&] { saved = true; });
    EXPECT_TRUE(Until([&] { return saved; }));
    const std::string bytes = SavedGame().second;
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    EXPECT_EQ(CloudCharacter()->name, "Akī 忍") << "the record codec escapes them, so nothing is lost";
    // Shows what would happen without the escapes: each character outside ASCII becomes one
    // question mark, however many bytes it has, and the name could not be restored.
    EXPECT_EQ(CloudSaveStore::ToAscii("Akī 忍"), "Ak? ?");
}

// Has no SetUp of its own, so its tests begin with no cloud save and no character being played.
class SaveLoadTest : public GameWorld {
public:
    SaveLoadTest() : GameWorld(kServices) {}
};

TEST_F(SaveLoadTest, FirstLoadWithoutCloudSaveGivesEmptySlots) {
    bool loaded = false;
    CloudSaveStore::Load([&] { loaded = true; });
    EXPECT_TRUE(Until([&] { return loaded; }));
    EXPECT_EQ(*saves->dataSlot, SaveSlots());
    EXPECT_EQ(saves->dataSlot->characterSlots, 1);
    // Version 0 stands for a saved game that was never committed, so an empty result was not
    // written back.
    EXPECT_EQ(SavedGame().first, 0) << "nothing is committed by a load";
}

TEST_F(SaveLoadTest, SlotsAreReadAndWrittenOnlyZeroToTwo) {
    SaveSlots slots;
    slots.slots[1] = RawDataCodec::Write(FilledRecord());
    // Slot 4 lies outside the playable range, but its text is part of the record and must come
    // through untouched.
    slots.slots[4] = "kept as read";
    CommitSavedGame(SlotsText(slots));
    bool loaded = false;
    CloudSaveStore::Load([&] { loaded = true; });
    ASSERT_TRUE(Until([&] { return loaded; }));
    EXPECT_FALSE(LocalSaveStore::ReadSlot(0));
    EXPECT_FALSE(LocalSaveStore::ReadSlot(2));
    EXPECT_FALSE(LocalSaveStore::ReadSlot(4));
    // Only the filled slot gives a character; the empty slots 0 and 2 and the out-of-range slot 4
    // give none.
    EXPECT_EQ(LocalSaveStore::ReadSlot(1), PlayerData(FilledRecord()));
    LocalSaveStore::WriteSlot(FilledRecord(), 4);
    LocalSaveStore::WriteSlot(FilledRecord(), -2);
    // Compares all slots at once: the writes to 4 and -2 were ignored, and no neighbouring slot
    // was hit instead.
    EXPECT_EQ(*saves->dataSlot, slots);
}

TEST_F(SaveLoadTest, LoadSlotCreatesInAnEmptySlotAndRefusesADamagedOne) {
    saves->dataSlot = SaveSlots();
    // A text that is present but unreadable must not be treated like an empty slot, or a new
    // character would be written over it.
    saves->dataSlot->slots[2] = "{\"level\": \"not a character";
    bool loaded = false;
    saves->LoadSlot(1, [&] { loaded = true; });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(SaveManager::activeDataSlot, 1);
    EXPECT_EQ(saves->data->id.rfind("user_", 0), 0u);
    // The five characters of "user_" are followed by 12 more.
    EXPECT_EQ(saves->data->id.size(), 17u);
    // The new character is put into its slot in memory at once, but goes no further until a save.
    EXPECT_EQ(saves->dataSlot->slots[1], RawDataCodec::Write(RawData(*saves->data)));
    EXPECT_TRUE(engine::DebugLog::Contains("New save data created on slot # 1"));
    EXPECT_EQ(SavedGame().first, 0) << "nothing reaches the cloud before the first save";

    // Kept to show that the refused load leaves the character in play as it was.
    const PlayerData created = *saves->data;
    loaded = false;
    saves->LoadSlot(2, [&] { loaded = true; });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::SYS_InternalError));
    EXPECT_EQ(saves->dataSlot->slots[2], "{\"level\": \"not a character") << "a damaged character is not replaced";
    EXPECT_EQ(*saves->data, created);

    // Slot 3 exists in the record but cannot be played, so the callback does not run.
    saves->LoadSlot(3, [&] { loaded = true; });
    EXPECT_FALSE(loaded);
}

// Looks for the document first and creates it only if there is none, so entering the game again
// must not reset a player's fields.
TEST_F(SaveLoadTest, EnsureUserDocumentCreatesOnlyWhenMissing) {
    Play();
    bool entered = false;
    saves->EnsureUserDocument([&] { entered = true; });
    EXPECT_TRUE(Until([&] { return entered; }));
    Document created = UserDoc();
    EXPECT_EQ(created.size(), 9u);
    EXPECT_EQ(created.at("level"), docdb::Value(1));
    EXPECT_EQ(created.at("metadata"), docdb::Value(Map{{"reward_rolls", 5}}));

    // Changes one field to a value the creation would not give, which makes an overwrite visible.
    ASSERT_TRUE(store->Merge(UserPath(), {{"gold", 77}}).ok());
    entered = false;
    saves->EnsureUserDocument([&] { entered = true; });
    EXPECT_TRUE(Until([&] { return entered; }));
    EXPECT_EQ(UserDoc().at("gold"), docdb::Value(77)) << "an existing document is kept";

    struct Case {
        unsigned ops;
        ErrorCode code;
    } failures[] = {{docdb::kOpGet, ErrorCode::FBFS_CantGetUser}, {docdb::kOpTransaction, ErrorCode::FBFS_CantCreateUser}};
    // Creation is only reached when the document is missing. The first failure stops at the read
    // and creates nothing, so the second case finds it still missing and fails in the transaction.
    ASSERT_TRUE(store->Delete(UserPath()).ok());
    for (const Case& c : failures) {
        gameManager->canvasError->gameObject()->SetActive(false);
        store->InjectFailure({c.ops, "users/", docdb::Status::Unavailable, "x", 1});
        entered = false;
        saves->EnsureUserDocument([&] { entered = true; });
        EXPECT_TRUE(Until([&] { return ErrorShown(); }));
        Settle();
        // The callback is the way into the game, and it must stay closed when the document could
        // be neither read nor created.
        EXPECT_FALSE(entered);
        EXPECT_EQ(ShownCode(), CodeOf(c.code));
    }
}

}  // namespace
}  // namespace save_test
