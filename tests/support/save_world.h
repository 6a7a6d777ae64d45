// A fresh world for the save tests: engine, store file, local server clock, saved games, managers.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/backend_config.h"
#include "backend/cloud_functions.h"
#include "backend/firebase_manager.h"
#include "data/cloud_save_store.h"
#include "data/raw_data.h"
#include "data/save_manager.h"
#include "data/user_document_codec.h"
#include "docdb/sqlite_store.h"
#include "engine/device.h"
#include "engine/main_thread.h"
#include "services/cloud_functions_host.h"
#include "services/play_games.h"
#include "shell/canvas_error.h"
#include "shell/canvas_loading.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "test_world.h"

namespace save_test {

// The record's id and the document path both come from this constant, so the character in memory
// and the stored one stay the same user.
inline constexpr const char* kUserId = "user_Ab3dEf9hIj0K";
inline constexpr const char* kEmail = "aki@example.com";

// A character whose every field differs from the empty record's, with repeated ids.
inline RawData FilledRecord() {
    RawData r;
    r.id = kUserId;
    r.name = "Aki-99";
    r.level = 57;
    r.xp = 12345;
    r.element = "Lightning";
    r.rank = "SpecialJounin";
    r.weaponId = 12;
    r.clothingId = 34;
    r.hairId = 5;
    r.backId = 7;
    r.accId = 3;
    r.hairColor = "#A0B1C2FF";
    r.statPts = 4;
    r.ptsHp = 10;
    r.ptsCp = 11;
    r.ptsStr = 12;
    r.ptsFlex = 13;
    r.ptsCon = 14;
    r.ptsPur = 15;
    r.ptsRes = 16;
    r.ptsAgi = 17;
    // Whatever is equipped is also owned: these two jutsu are in allJutsus, the equipped items in
    // allItems, and the worn weapon, clothing, back item, accessory and hair in their lists. Keep
    // that when changing ids.
    r.equippedJutsus = std::vector<std::string>{"lightning-0", "lightning-3", "EMPTY", "EMPTY", "EMPTY",
                                                "EMPTY", "EMPTY", "EMPTY", "LOCKED", "LOCKED"};
    r.equippedItems = std::vector<int>{0, 1, 1};
    r.allJutsus = std::vector<std::string>{"lightning-0", "lightning-3", "fire-0"};
    r.allWeapons = std::vector<int>{0, 12, 12};
    r.allClothing = std::vector<int>{34, 2};
    r.allBackItems = std::vector<int>{7, 8, 8};
    r.allAccs = std::vector<int>{3, 1};
    r.allItems = std::vector<int>{0, 1, 1, 4};
    r.allhairs = std::vector<int>{5, 6};
    r.itemsStorageCapacity = 40;
    r.jsonMaterials = R"({"scroll":{"scroll_fire_1":12}})";
    // The raw string keeps the backslashes, so the key holds escaped quotes that must survive
    // saving and loading.
    r.jsonMissionStars = R"({"Forest \"Ambush\"":3})";
    r.jsonMissionRewards = R"({"genin":[0,1]})";
    r.chuninExamStage = 3;
    r.joninExamStage = 2;
    r.specialJoninExamStage = 1;
    r.specialJoninExamSubChapter = 4;
    r.ninjaTutorExamStage = 5;
    r.ninjaTutorExamSubChapter = 6;
    r.recruits = std::vector<std::string>{"user_Teammate00001"};
    r.recruited = std::vector<std::string>{"user_Rested0000001"};
    r.bossRaidTokenAttack = 2;
    r.jsonPets = R"({"pet_1":[1,1007]})";
    r.activePet = "pet_1";
    r.completedChallengeIds = std::vector<int>{1, 2, 3};
    r.completedOfflineBossIds = std::vector<std::string>{"boss_tiger"};
    r.isDailyRewardClaimed = true;
    r.curDailyRewardDay = 6;
    r.tokenSavingsDailyLimit = 20;
    // Above 2147483647, so a field narrowed to a signed 32-bit number on the way would show up.
    r.jutsuSlotsUpgradeTimeLimit = 4102444800LL;
    r.jutsuPresets = std::vector<std::string>{R"(["fire-0","EMPTY"])"};
    r.activePreset = 1;
    r.adWatchCountForTeammateReset = 3;
    r.division = "Medical";
    return r;
}

// The balances a save must never touch, as the wallet and counters left them.
inline docdb::Document Balances() {
    // SeedUserDocument writes these into the stored document, so a test can compare them after a
    // save. The nested map covers counters that lie below the top level.
    return {{"gold", 500},
            {"token", 20},
            {"tp", 7},
            {"metadata", docdb::Map{{"reward_rolls", 3}, {"pvp_coin", 9}, {"event_lantern", 4}}}};
}

inline GameUtility::DateTime Utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0) {
    using namespace std::chrono;
    // The calendar day becomes a UTC time point, to which hours and minutes are added: Utc(2024,
    // 3, 1, 23) is one hour before 2 March.
    return GameUtility::DateTime{sys_days{year{y} / month{mo} / day{d}}} + hours{h} + minutes{mi};
}

// Each test gets its own store, time server and managers, while much of the game's state is
// static. The constructor therefore clears the statics before creating the managers, and the
// destructor clears them again for the next test. Tests usually call Play or SeedUserDocument
// first, act through the managers, then wait with Until or Settle before looking at the store.
class SaveWorld : public ::testing::Test {
public:
    SaveWorld() {
        world.emplace();
        docdb::SqliteOptions options;
        // The file lies in the world's data directory, so the world has to exist first.
        options.file = world->dataDir() / "docdb.sqlite";
        auto opened = docdb::SqliteStore::Open(options);
        // GoogleTest's ASSERT macros cannot be used in a constructor, hence EXPECT here and below.
        EXPECT_TRUE(opened.ok()) << opened.message;
        store = std::move(opened.value);
        // Only a raw pointer is handed over; the fixture keeps ownership and withdraws the pointer
        // in its destructor. It is set before the managers are created.
        FirebaseManager::SetDefaultDatabase(store.get());

        // Set before the host starts, so its clock never reads the initial zero. At 23:00,
        // advancing by one hour is enough to reach the next UTC day.
        SetServerTime(Utc(2024, 3, 1, 23));
        host = std::make_unique<services::CloudFunctionsHost>(*store);
        services::CloudFunctionsHost::Options hostOptions;
        // The clock reads serverSeconds at each call, so a test can move the server's time while
        // the host runs. The captured fixture must outlive the host.
        hostOptions.clock = [this] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(serverSeconds.load()));
        };
        EXPECT_TRUE(host->Start(hostOptions));
        BackendConfig::Clear();
        BackendConfig::serverTimeHost = host->BaseUrl();
        GameUtility::TimeServerIndex = 0;
        GameUtility::ServerTimeFailures = 0;

        services::PlayGames::Reset();
        services::PlayGames::LocalAccounts()->SignInAs(kEmail);
        CloudSaveStore::Reset();
        SaveManager::onSaveSuccess = nullptr;
        SaveManager::activeDataSlot = 0;

        gameManager = GameManager::Create();
        // The virtual clock runs far ahead of a loaded machine's real one; the overlay's
        // time-out is not what these tests are about.
        gameManager->canvasLoading->timeOut = 1e9;
        access = FirebaseManager::Create();
        CloudFunctions::Create();
        saves = SaveManager::Create();
    }

    // The order matters, and differs from the one the members would be destroyed in. The world
    // goes first, while the store and host its objects may use still exist. The host goes before
    // the store it was given by reference. The main-thread queue is cleared after both, so that
    // nothing they posted runs in a later test.
    ~SaveWorld() override {
        world.reset();
        services::PlayGames::Reset();
        host.reset();
        store.reset();
        engine::MainThread::Clear();
        FirebaseManager::SetDefaultDatabase(nullptr);
        BackendConfig::Clear();
        CloudSaveStore::Reset();
        SaveManager::onSaveSuccess = nullptr;
        SaveManager::activeDataSlot = 0;
    }

    void SetServerTime(GameUtility::DateTime when) {
        // Fractions of a second are cut off, as the server clock is kept in whole seconds: 1 March
        // 2024, 23:00 UTC becomes 1709334000.
        serverSeconds = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
    }
    void AdvanceServerTime(std::chrono::seconds by) { serverSeconds += by.count(); }

    // The filled character is the played one, in slot 0 of a loaded, otherwise empty record.
    PlayerData& Play() {
        // This sets memory only; the stored document comes from SeedUserDocument. Calling it again
        // discards earlier changes to the character, and the returned reference points into the
        // manager's current data.
        saves->dataSlot = SaveSlots();
        saves->data = PlayerData(FilledRecord());
        SaveManager::activeDataSlot = 0;
        return *saves->data;
    }
    std::string UserPath() const { return std::string("users/") + kUserId; }
    // The played character's document as creation and a first save leave it, bound to
    // `device` (this device when empty), with the balances of Balances().
    void SeedUserDocument(std::string device = {}) {
        if (device.empty()) device = engine::Device::Identifier();
        docdb::Document doc = UserDocumentCodec::NewDocument(FilledRecord(), device, docdb::Timestamp::Now());
        // Later writes win, and a top-level key is replaced whole: the balances overwrite what the
        // new document holds under their keys, and the mirrored fields go on last.
        for (auto& [key, value] : Balances()) doc[key] = value;
        for (auto& [key, value] : UserDocumentCodec::Mirror(FilledRecord())) doc[key] = value;
        ASSERT_TRUE(store->Set(UserPath(), doc).ok());
    }
    std::optional<docdb::Document> Doc(const std::string& path) { return store->Get(path).value.data; }
    // A missing document reads as an empty one here; use Doc where a test has to tell the two
    // apart.
    docdb::Document UserDoc() { return Doc(UserPath()).value_or(docdb::Document{}); }

    bool Until(const std::function<bool()>& predicate, double limitSeconds = 600) {
        return world->Until(predicate, limitSeconds);
    }
    // Every store request started before has completed and its continuation has run.
    void Settle() {
        bool done = false;
        // Only the completion of this read counts, not its result, so no document is needed at
        // that path. It serves as a marker behind the earlier requests.
        store->GetAsync("settle/marker", [&done](const docdb::Result<docdb::Snapshot>&) { done = true; });
        EXPECT_TRUE(Until([&] { return done; }));
        // A few more frames let work that the continuations themselves put off come through.
        world->Frames(3);
    }

    bool ErrorShown() const { return gameManager->canvasError->gameObject()->activeSelf(); }
    bool LoadingShown() const { return gameManager->canvasLoading->gameObject()->activeSelf(); }
    std::string ShownCode() const {
        if (!ErrorShown()) return "";
        const std::string& text = gameManager->canvasError->errorCode->text;
        const std::string prefix = "Error code: ";
        // "Error code: FBFS_4001" followed by a line break and more text gives "FBFS_4001".
        // Without a line break the rest of the text is taken, and a text without the prefix is
        // returned whole.
        return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size(), text.find('\n') - prefix.size()) : text;
    }
    // Builds the same form that ShownCode cuts out, so the two can be compared directly.
    static std::string CodeOf(ErrorCode code) {
        return std::string(ErrorCodePrefix(code)) + "_" + std::to_string(ErrorCodeNumber(code));
    }
    // The same label ShownCode reads, but uncut, with the prefix and any further lines.
    std::string ShownTitle() const { return ErrorShown() ? gameManager->canvasError->errorCode->text : ""; }

    // The saved game "kv_sav" as the platform holds it: (version, bytes).
    std::pair<std::int64_t, std::string> SavedGame() {
        auto& client = services::PlayGames::SavedGames();
        std::optional<std::pair<std::int64_t, std::string>> out;
        client.OpenWithAutomaticConflictResolution(
            CloudSaveStore::kSavedGameName, services::DataSource::ReadCacheOrNetwork,
            services::ConflictResolutionStrategy::UseLongestPlaytime,
            [&](services::SavedGameStatus status, const services::SavedGameMetadata& metadata) {
                if (status != services::SavedGameStatus::Success) {
                    // A failed open is reported as version -1 with the status name in place of the
                    // bytes. Running out of time also gives -1, but with an empty string.
                    out = {{-1, std::string(services::SavedGameStatusName(status))}};
                    return;
                }
                // The inner callback holds its own copy of the metadata, because the outer
                // parameter is a reference that may be gone by the time the bytes arrive.
                services::PlayGames::SavedGames().ReadBinaryData(
                    metadata, [&, metadata](services::SavedGameStatus, const std::string& bytes) {
                        // The opened game is given back without a commit, as this helper only
                        // looks.
                        services::PlayGames::SavedGames().Discard(metadata);
                        out = {{metadata.version, bytes}};
                    });
            });
        // The callbacks write to a local through a reference, so the method waits here for the
        // result before returning.
        EXPECT_TRUE(Until([&] { return out.has_value(); }));
        return out.value_or(std::make_pair(std::int64_t{-1}, std::string()));
    }
    // Commits bytes as "kv_sav" the way another session of the account would have.
    void CommitSavedGame(const std::string& bytes) {
        auto& client = services::PlayGames::SavedGames();
        bool done = false;
        client.OpenWithAutomaticConflictResolution(
            CloudSaveStore::kSavedGameName, services::DataSource::ReadCacheOrNetwork,
            services::ConflictResolutionStrategy::UseMostRecentlySaved,
            [&](services::SavedGameStatus, const services::SavedGameMetadata& metadata) {
                // A commit needs the metadata of an opened game, hence the open first. The bytes
                // replace the content, with no metadata changes given.
                services::PlayGames::SavedGames().CommitUpdate(
                    metadata, {}, bytes, [&](services::SavedGameStatus s, const services::SavedGameMetadata&) {
                        EXPECT_EQ(s, services::SavedGameStatus::Success);
                        done = true;
                    });
            });
        EXPECT_TRUE(Until([&] { return done; }));
    }

    // Atomic, so the host's clock may read it from another thread while a test changes it.
    std::atomic<std::int64_t> serverSeconds{0};
    // Optional, so that the destructor can end the world ahead of the other members.
    std::optional<testing_support::TestWorld> world;
    std::unique_ptr<docdb::SqliteStore> store;
    std::unique_ptr<services::CloudFunctionsHost> host;
    // The fixture does not own these three managers and never deletes them.
    GameManager* gameManager = nullptr;
    FirebaseManager* access = nullptr;
    SaveManager* saves = nullptr;
};

}  // namespace save_test
