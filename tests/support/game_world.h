// The one game-world fixture: a fresh engine, a temporary store, the game manager and the
// parts a test asks for, with every single instance and static of the game restored after.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// What the tests of a game world drive, so a test includes only its own subject beside this.
#include "backend/backend_config.h"
#include "backend/cloud_functions.h"
#include "backend/firebase_manager.h"
#include "data/cloud_save_store.h"
#include "data/error_code.h"
#include "data/player_data.h"
#include "data/raw_data.h"
#include "data/save_manager.h"
#include "data/user_document_codec.h"
#include "data/wallet.h"
#include "docdb/sqlite_store.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/main_thread.h"
#include "guild/guild_status.h"
#include "hub/hub_navigation.h"
#include "peer_processes.h"
#include "services/cloud_functions_host.h"
#include "services/play_games.h"
#include "shell/canvas_announcement.h"
#include "shell/canvas_error.h"
#include "shell/canvas_loading.h"
#include "shell/canvas_maintenance.h"
#include "shell/confirmation_panel.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "social/mail.h"
#include "social/mail_claim.h"
#include "social/mail_content.h"
#include "test_world.h"
#include "ui/text.h"
#include "ui/widgets.h"

class VillageScreen;

namespace testing_support {

inline constexpr const char* kUserId = "user_Ab3dEf9hIj0K";
inline constexpr const char* kEmail = "aki@example.com";

// A character whose every field differs from the empty record's, with repeated ids.
RawData FilledRecord();
// The balances a save must never touch, as the wallet and counters left them.
docdb::Document Balances();
// A UTC date-time from its fields.
GameUtility::DateTime Utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, int micros = 0);
// The sample catalogues of content/, installed into their managers (items, jutsu, materials,
// resources, the content catalogue) on a new object that lives as long as the test's world.
engine::GameObject* InstallCatalogues();
// A rule that fails the next `count` requests of these kinds under the prefix.
docdb::FailureRule FailNext(unsigned ops, std::string prefix = "", int count = 1);
std::unique_ptr<docdb::SqliteStore> OpenStore(const std::filesystem::path& file);
// Puts every single instance and static of the game back as a fresh process has them.
void RestoreGameStatics();

// The access layer's request shapes, opened up so each can be driven directly.
class ShapeProbe : public FirebaseManager {
public:
    using FirebaseManager::DeleteDocument;
    using FirebaseManager::IncrementAwaited;
    using FirebaseManager::MergeDocument;
    using FirebaseManager::MergeLogged;
    using FirebaseManager::NoFailureCheck;
    using FirebaseManager::ReadDocument;
    using FirebaseManager::ReadQuery;
    using FirebaseManager::SetDocument;
    using FirebaseManager::StartIncrement;
    using FirebaseManager::UpdateDocument;
};

// Each test builds its world from nothing: the engine on the virtual clock in a temporary
// data folder, a store file there that the access layer uses, and the game manager with its
// screens and overlays. A test's fixture starts the other parts it needs in its constructor.
class GameWorld : public ::testing::Test {
public:
    // The parts a fixture starts with; each is described at its Start call below.
    enum Part : unsigned {
        kAccess = 1u << 0,         // StartAccess
        kServices = 1u << 1,       // StartServices (access included)
        kWallet = 1u << 2,         // StartWallet
        kLoadingKeptUp = 1u << 3,  // KeepLoadingUp
    };
    explicit GameWorld(unsigned parts = 0);
    ~GameWorld() override;

    // ---- Parts -------------------------------------------------------------------------
    // The access layer on the store (its request shapes open to the test).
    ShapeProbe* StartAccess();
    // The road into the game: the cloud functions host on a clock the test sets, a signed-in
    // account with saved games, the access layer, the cloud functions client and the save
    // manager. The loading overlay's time-out is lifted (see KeepLoadingUp).
    void StartServices();
    // The wallet screen.
    CanvasFunds* StartWallet();
    // The virtual clock runs far ahead of a loaded machine's real one; the loading overlay's
    // time-out is then not what a test is about.
    void KeepLoadingUp();

    // In a peer process (see peer_processes.h), this world joins the others on their shared
    // store: the access layer, and every one made after, uses it, and the device is the
    // peers' shared one. Null when this process is no peer (or, failing the test, when the
    // shared store did not open).
    Peer* JoinPeers();

    void SetServerTime(GameUtility::DateTime when);
    void AdvanceServerTime(std::chrono::seconds by) { serverSeconds += by.count(); }

    // ---- The played character ----------------------------------------------------------
    // A character with this user id (and nothing else filled) is the played one.
    PlayerData& PlayAs(const std::string& userId, const std::string& name = "Aki", int level = 10);
    // This character is the played one, in slot 0 of a loaded, otherwise empty slots record.
    PlayerData& Play(PlayerData data);
    // The filled character is the played one.
    PlayerData& Play() { return Play(PlayerData(FilledRecord())); }
    // A peer of a world server acts as the played character (see JoinPeers).
    void ActAsPlayed();
    std::string UserPath() const { return std::string("users/") + kUserId; }
    // The filled character's document as creation and a first save leave it, bound to
    // `device` (this device when empty), with the balances of Balances().
    void SeedUserDocument(std::string device = {});
    void SetBalance(const std::string& field, int amount);
    int Balance(const std::string& field);

    // ---- The store ---------------------------------------------------------------------
    std::optional<docdb::Document> Doc(const std::string& path);
    docdb::Document UserDoc() { return Doc(UserPath()).value_or(docdb::Document{}); }
    // The document's fields; fails the test when it is missing.
    docdb::Document Fields(const std::string& path);
    bool Missing(const std::string& path);
    // The number at a dotted field path, or -1 when the document or field is missing.
    int IntAt(const std::string& path, const std::string& fieldPath);
    // Every store request started before has completed and its continuation has run: the
    // store carries requests out in order, and their completions queue in order.
    void Settle();
    // The same on a peer's shared store (see JoinPeers).
    void SettleShared();
    // Opens the village as the hub does and returns it once its figure stands and its set-up
    // has run.
    VillageScreen* OpenVillage();
    // A listener of the test's own on a document, registered before the writes it waits for:
    // once it has seen the latest version, any other live listener there has been handed it.
    struct Sentinel {
        std::string path;
        std::shared_ptr<std::int64_t> seen = std::make_shared<std::int64_t>(-1);
        docdb::ListenerHandle handle;
    };
    Sentinel Watch(const std::string& path);
    void WaitFor(Sentinel& sentinel);

    // ---- The saved game "kv_sav" -------------------------------------------------------
    // As the platform holds it: (version, bytes).
    std::pair<std::int64_t, std::string> SavedGame();
    // Commits bytes the way another session of the account would have.
    void CommitSavedGame(const std::string& bytes);

    // ---- What the player sees ----------------------------------------------------------
    bool ErrorShown() const;
    bool LoadingShown() const;
    // "FBFS_3002" and the like, from the error screen's code line; empty when it is hidden.
    std::string ShownCode() const;
    // The error screen's whole code line; empty when it is hidden.
    std::string ShownTitle() const;
    static std::string CodeOf(ErrorCode code);
    bool PopupShown() const;
    // The confirmation popup's message while it is up; empty otherwise.
    std::string Popup() const;
    // Presses the popup's Yes (or its only button) when it is up.
    bool PressYes();
    // Waits for the popup and answers it; false when none came.
    bool Answer(bool yes);
    // Waits until the store is idle and the popup with this text is up.
    bool NoticeIs(const std::string& text);
    void DismissPopup();
    bool DetailsShown() const;
    // A button under the object by path; fails the test when it is missing.
    static ui::Button* ButtonAt(engine::GameObject* root, const std::string& path);
    static bool Shown(const engine::Behaviour* screen) { return screen->gameObject()->activeInHierarchy(); }
    static bool Shown(const engine::GameObject* object) { return object->activeInHierarchy(); }

    // ---- The clock ---------------------------------------------------------------------
    void Frames(int n) { world->Frames(n); }
    void Advance(double seconds) { world->Advance(seconds); }
    // Virtual seconds; generous, since a loaded machine answers slowly in real time.
    bool Until(const std::function<bool()>& predicate, double limitSeconds = 600) {
        return world->Until(predicate, limitSeconds);
    }
    // Pumps frames until the predicate holds or `realSeconds` of wall-clock time pass, for
    // waits that real time-outs or worker threads end (sockets, password hashing).
    bool UntilReal(const std::function<bool()>& predicate, double realSeconds = 60);

    std::atomic<std::int64_t> serverSeconds{0};
    std::optional<TestWorld> world;
    std::filesystem::path storeFile;
    std::unique_ptr<docdb::SqliteStore> store;
    std::unique_ptr<docdb::Store> sharedStore;
    std::unique_ptr<services::CloudFunctionsHost> host;
    GameManager* gameManager = nullptr;
    HubNavigation* navigation = nullptr;
    OverlayManager* overlay = nullptr;
    ShapeProbe* access = nullptr;
    SaveManager* saves = nullptr;
    CanvasFunds* wallet = nullptr;
};

}  // namespace testing_support
