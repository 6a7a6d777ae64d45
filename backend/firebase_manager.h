// The game's access layer to its document database: the one handle, the live listener registry
// and the request shapes every database operation is built from.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/command_path.h"
#include "backend/user_change_command.h"
#include "data/error_code.h"
#include "data/guild_position.h"
#include "data/user_access.h"
#include "docdb/store.h"
#include "docdb/value.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "services/account_document.h"

// Used by the user document and account operations (section at the end of the public part).
class PlayerData;
struct RawData;

// Main thread only: operations start there and every continuation, routine resumption and
// listener snapshot runs there, so nothing here is locked.
//
// Adding an operation: a feature's operation belongs to its feature's class (as
// pvp/pvp_operations.h), which reads through the request shapes and writes by commands, e.g.
//
//   void ShopOperations::LoadTpShopDocument(const std::string& id, DocumentCallback callback) {
//       access_.ReadDocument(DocumentPath("tp_shop", id), ErrorCode::FBFS_CantGetTpShop,
//                            [callback](const docdb::Snapshot& s) { callback(ToMap(s)); });
//   }
//
// A started request is never cancelled and its continuation may run after the asking screen
// has closed: continuations capture no screen pointer without an engine::Ref.
class FirebaseManager : public engine::Behaviour, public UserAccess {
public:
    // ---- Callback forms ---------------------------------------------------------------

    using Action = UserAccess::Action;
    // A document as a map; nullopt for a document that does not exist.
    using DocumentCallback = UserAccess::DocumentCallback;
    using DocumentListCallback = std::function<void(std::vector<docdb::Document>)>;
    using TextListCallback = std::function<void(std::vector<std::string>)>;
    // One-entry maps from a document id to a (name, number) pair, in query order.
    using NamedNumbers = std::vector<std::map<std::string, std::pair<std::string, int>>>;
    using NamedNumbersCallback = std::function<void(NamedNumbers)>;
    using BoolCallback = UserAccess::BoolCallback;
    using IntCallback = UserAccess::IntCallback;
    using DateTimeCallback = std::function<void(docdb::Timestamp::DateTime)>;
    using TwoTextCallback = std::function<void(std::string, std::string)>;
    using FlagMapCallback = std::function<void(bool, std::optional<docdb::Document>)>;
    // The raw query result: its documents with ids and fields, in the query's order.
    using QueryResultCallback = std::function<void(const std::vector<docdb::Snapshot>&)>;
    using SnapshotCallback = std::function<void(const docdb::Snapshot&)>;

    // ---- The instance and its handle --------------------------------------------------

    static inline FirebaseManager* Instance = nullptr;

    // ---- Reads for the screens. The store handle stays with the access layer and the
    // command path, so every write goes through one of them.
    bool HasStore() const { return firestoreDb != nullptr; }
    // The answer comes on the main thread; without a handle, an Unavailable failure.
    void GetAsync(std::string path, docdb::SnapshotCallback done);
    void QueryAsync(docdb::Query query, docdb::QueryCallback done);
    // Installs the handle: the game's default database when the object is created, or a
    // test's own store (a second connection, another process's file).
    void UseStore(docdb::Store* store) { firestoreDb = store; }
    const docdb::Store* InstalledStore() const { return firestoreDb; }
    // Whether the store is a shared world's, whose server runs the commands and keeps the
    // accounts (docdb::Store::Commands).
    bool ServesSharedWorld() const { return firestoreDb && firestoreDb->Commands(); }
    // A shared world's store acts as the played character from now on (its server checks the
    // account holds it; a refusal is logged and leaves the one before). Nothing elsewhere.
    void ActAsCharacter(const std::string& userId);
    // Live document listeners by document id (not collection).
    std::map<std::string, docdb::ListenerHandle> listeners;

    // The handle every access layer takes when created: set once at start by the embedded
    // back end (LocalBackend), by tests on a store of their own. Not owned; it must outlive
    // the objects that took it.
    static void SetDefaultDatabase(docdb::Store* store) { defaultDatabase_ = store; }
    static docdb::Store* DefaultDatabase() { return defaultDatabase_; }

    // Builds the access layer as a persistent object, unless one is registered already.
    static FirebaseManager* Create();

    // ---- Live document listeners ------------------------------------------------------

    // Listens to collection/documentId under the key documentId. Every snapshot (the first at
    // once, then one per committed change) reaches onSnapshot unchanged on the main thread.
    // Registering a key that is still live stops the earlier listener first, so the registry
    // never loses track of one it could no longer stop.
    void ListenToDocument(const std::string& collection, const std::string& documentId,
                          SnapshotCallback onSnapshot);
    // Stops and forgets the listener of that key; an unknown key does nothing.
    void StopDocumentListener(const std::string& key);
    void StopAllListeners();

    // ---- Shared conversions -----------------------------------------------------------

    // "collection/id"; further pairs for nested collections.
    static std::string DocumentPath(std::string_view collection, std::string_view id);
    static std::string DocumentPath(std::string_view collection, std::string_view id,
                                    std::string_view subCollection, std::string_view subId);
    // The snapshot's fields, or nullopt for a missing document.
    static std::optional<docdb::Document> ToMap(const docdb::Snapshot& snapshot);
    // The current player's user id (the save manager's data); empty without a character.
    static std::string OwnUserId();
    // "users/{own user id}".
    static std::string OwnUserPath();

    // ==== User document, account and counter operations ==================================
    // (firebase_manager_users.cpp: the user document, accounts and bans;
    //  firebase_manager_counters.cpp: currencies, counters, presets and the daily reset.)
    // The own user document is "users"/{OwnUserId()}. Ids that name a document (user ids,
    // account ids) must be one path segment: an id that is empty or holds "/" fails as the
    // request would, through the operation's error path.

    using OptionalTextListCallback = UserAccess::OptionalTextListCallback;
    // (event name, amount).
    using EventCoinCallback = std::function<void(std::string, int)>;
    // ("gear_preset_active", each key of "gear_presets" to its gear map).
    using GearPresets = std::pair<int, std::map<std::string, docdb::Document>>;
    using GearPresetsCallback = std::function<void(std::optional<GearPresets>)>;
    // (a reset time, whether one had been stored before).
    using DailyResetCallback = std::function<void(docdb::Timestamp::DateTime, bool)>;

    static constexpr const char* kUsersCollection = "users";
    static constexpr const char* kAccountsCollection = services::kAccountsCollection;
    static constexpr const char* kVerifyingText = "Saving/Verifying...";
    static constexpr const char* kDeviceChangedTitle = "Device has been changed. Please restart the app.";
    // Event currency balances are kept within 0 ... this.
    static constexpr int kMaxCurrency = 999999;

    // User document. A read of the own document whose "is_banned" is true bans the player
    // instead of calling back.
    void LoadUserDocument(DocumentCallback callback) override;
    void LoadUserDocumentById(const std::string& userId, DocumentCallback callback);
    void CheckUserExists(const std::string& userId, BoolCallback callback) override;
    // Exact, case-sensitive equality; a failed query calls nothing back.
    void IsNameTaken(const std::string& name, BoolCallback callback);
    void UpdateUserDocument(docdb::Document fields, Action onDone = {});
    void MergeUserDocumentById(docdb::Document fields, const std::string& userId, Action onDone = {});
    void UpdateUserById(docdb::Document fields, const std::string& userId, Action onDone = {});
    // Server time first, then the new document replaces any earlier one.
    void CreateUserDocument(const RawData& record, Action onSuccess) override;
    // Merges the save mirror (UserDocumentCodec::Mirror) into "users"/{record id}.
    void UploadPlayerData(const RawData& record, Action onSuccess = {}) override;
    void DeleteUserDocument(const PlayerData& player, Action onDone = {});
    // The single-device check before every save and wallet change: shows the loading overlay
    // ("Saving/Verifying..."), which it never hides, and runs the action only when the own
    // document's "device_id" is this device's identifier. On a mismatch (or no "device_id")
    // it shows SYS_SINGLE_SESSION_VIOLATION and binds the document to this device; a missing
    // own document shows FBFS_CantGetUser and writes nothing.
    void VerifyDeviceId(Action onVerified) override;

    // Account document "user_accounts"/{account id}; callers pass the signed-in e-mail.
    void SaveUserAccount(const std::string& accountId, docdb::Document fields, Action onDone = {});
    void SetAccountUserIds(const std::string& accountId, const std::vector<std::string>& userIds,
                           Action onDone = {});
    // Stores PasswordHash::Create of the password in "password"; the password itself is
    // neither stored nor logged.
    void SetAccountPassword(const std::string& accountId, const std::string& password, Action onDone = {});
    void LoadUserAccount(const std::string& accountId, DocumentCallback callback);

    // Bans and lists; the two ban queries have no failure check.
    void CheckDeviceBanned(Action onBanned, Action onNotBanned);
    // Not banned when no account is signed in.
    void CheckEmailBanned(BoolCallback callback);
    // The texts of "blacklist"/"email" "list"; nothing when the document does not exist.
    void GetEmailBlacklist(OptionalTextListCallback callback) override;
    void LoadWhitelist(OptionalTextListCallback callback) override;

    // Currencies and counters of the own document. TP, event currencies and limited event coins
    // are added in one transaction each (a TP spend it does not cover is refused), so changes
    // racing from two results or two processes all count. Every currency change is refused on
    // a device the document is not bound to, before anything is written.
    void AddTp(int amount, IntCallback callback);
    void GetCurrencyBalance(const std::string& currency, IntCallback callback);
    // Stored + amount, clamped to 0 ... kMaxCurrency.
    void AddCurrency(const std::string& currency, int amount, IntCallback callback = {});
    void GetLimitedEventCoin(EventCoinCallback callback);
    void AddLimitedEventCoin(const std::string& eventName, int amount, IntCallback callback = {});
    void GetGearPresets(GearPresetsCallback callback);
    // (the stored reset time, true); on first use the server time is stored, atomically, and
    // reported with false. A client that loses that race gets the winner's time and true.
    void CheckDailyReset(DailyResetCallback callback);
    // Writes `now` as the last daily reset only if the stored one is still `seen` (none: no
    // reset stored), in one transaction; true when this call made the write. Two clients
    // entering on the same server day therefore run the daily reset once between them. (A
    // false flag from CheckDailyReset is already this client's claim of the first reset.)
    void ClaimDailyReset(std::optional<docdb::Timestamp::DateTime> seen, docdb::Timestamp::DateTime now,
                         BoolCallback callback);

    // A document id that is one path segment.
    static bool IsDocumentId(std::string_view id);
    // A plain field name of a dotted path: letters, digits, '_' and '-'.
    static bool IsPlainFieldName(std::string_view name);

    // Reads the own document and runs onBound with it when it is bound to this device; on a
    // mismatch the single-device error and the takeover of VerifyDeviceId. `code` as in the
    // request shapes.
    void ReadBoundUserDocument(std::optional<ErrorCode> code, std::function<void(docdb::Document)> onBound);
    // The failure of a request that was never sent (a bad id), through the same error path.
    static void FailUnsent(std::optional<ErrorCode> code, const std::string& what);

private:
    // The user document read's ban test: true (and the player banned) when "is_banned" is set.
    static bool BanIfFlagged(const docdb::Document& document);
    static void ShowDeviceChanged();
    // ==== End of the user document, account and counter operations =======================

public:
    // ==== Configuration, log and balance operations ========================================
    // (firebase_manager_config.cpp; the PvP, shop, mail and leaderboard operations are their
    // features' own: pvp/pvp_operations.h, economy/shop_operations.h, social/mail_operations.h,
    // social/leaderboard_operations.h.) Own id and own name are the played character's.

    static constexpr const char* kSystemConfigPath = "system/config";
    static constexpr const char* kUserLogsCollection = "users_logs";

    // Configuration: the whole "system/config" (nullopt when it does not exist).
    void FetchSystemConfig(DocumentCallback callback);
    // Hides the loading overlay, then hands over "enable_google_play_billing".
    void IsStoreBillingEnabled(BoolCallback callback);

    // Activity and currency logs in "users_logs"/{own id}; each entry is dated now.
    void AddUserLog(const std::string& event, const std::string& type, int value, int balance) override;
    void AddCurrencyLog(const std::string& itemId, const std::string& eventName, const std::string& currencyType,
                        int balance, Action onDone = {});
    void LoadUserLogs(DocumentCallback callback);
    // As LoadUserLogs, with {"empty": true} for a player without a log document.
    void LoadUserLogsOrEmpty(DocumentCallback callback);

    // The tower's energy and season reward (firebase_manager_tower.cpp). The energy lives in
    // the own user document's "metadata": "ninja_tower_energy" left on the server day
    // "ninja_tower_energy_day" (days since the epoch at GMT+8, so a day turns at 00:00 GMT+8);
    // on any other day, or without the field, the character has the daily energy.
    static constexpr int kNinjaTowerDailyEnergy = 3;
    static constexpr const char* kNinjaTowerEnergyField = "ninja_tower_energy";
    static constexpr const char* kNinjaTowerEnergyDayField = "ninja_tower_energy_day";
    // The energy a user document holds on that server day.
    static int NinjaTowerEnergyOf(const docdb::Document& user, int day);
    // The server day of a server time (GMT+8).
    static int NinjaTowerDay(docdb::Timestamp::DateTime serverTime);
    // One transaction of the own user document: spends one energy of that day and hands over
    // what is left; with none left nothing is written and onEmpty runs instead. Two spends
    // racing (two processes) each take their own energy. A failure shows FBFS_CantUpdateUser
    // and runs onFailed (may be empty).
    void SpendNinjaTowerEnergy(int day, IntCallback onSpent, Action onEmpty, Action onFailed = {});
    // Records the own character's claim of the season's reward, once: onClaimed(true) when
    // this call recorded it, (false) when one was recorded before, by this process or another.
    // The claim is "ninja_tower"/(tower)/"claims"/(user id). A failure shows FBFS_CantUpdateUser
    // and runs onFailed (may be empty).
    void ClaimNinjaTowerReward(int tower, const std::string& item, BoolCallback onClaimed, Action onFailed = {});

    // The wallet's write: adds `amount` to the own document's integer field `field` in one
    // command (OwnBalanceChange), so two changes racing from two processes both
    // count, and hands over the balance written. A change that would take the balance below
    // 0 (when `amount` is negative) writes nothing and fails, as does a missing own document.
    // Failures show FBFS_CantUpdateUser.
    void AddToUserBalance(const std::string& field, int amount, IntCallback onWritten) override;
    // Posts a counter command of the own document on this access layer's store and hands its
    // count to `onWritten`. A refusal or a failure shows FBFS_CantUpdateUser and calls nothing back.
    void PostOwnUserCounter(std::shared_ptr<const Command> command, IntCallback onWritten);
    // Posts a command of a kind without a device check on this access layer's store (a second
    // client's in a test), as CommandPath::PostOn does.
    void PostCommand(std::shared_ptr<const Command> command, CommandDone done);

    // The played character's name; empty without one.
    static std::string OwnName();
    // ==== End of the configuration, log and balance operations =============================

public:
    // ==== Guild, member guild record, guild dungeon and battle event operations ===========
    // (firebase_manager_guilds.cpp.) Guild ids, user ids, dungeon ids and event ids must be
    // one path segment: anything else fails as its request would, through the operation's own
    // failure path, and never reaches another document.

    // Only called when the document exists.
    using MapCallback = std::function<void(docdb::Document)>;
    using TextCallback = std::function<void(std::string)>;
    // (document id, fields), in the query's order.
    using IdDocumentListCallback = std::function<void(std::vector<std::pair<std::string, docdb::Document>>)>;
    // (name, number), in the query's order.
    using NamedNumberListCallback = std::function<void(std::vector<std::pair<std::string, int>>)>;

    // The name colour of a battle event entry for a player who has none.
    static constexpr const char* kDefaultNameColor = "FFFFFF";

    // Guild documents "guilds"/{guild id}. Creation, settings and other edits, joins, leaves,
    // kicks, positions, the lead, the shared counters (a dungeon's too), war points, activity
    // lines, the defenseless reset, dungeon logs, defender drains and dungeon kills are the
    // guild's own commands (guild/guild_operations.h), which check their rules; its reads are
    // guild/guild_records.h; its disbanding, the member's own record and log and the village
    // invasion's reward guild/guild_record_commands.h.

    // Six hexadecimal digits.
    static bool IsNameColor(std::string_view color);
    // The game manager's name colour when it is one, else kDefaultNameColor.
    static std::string OwnNameColor();

    // ==== End of the guild, member guild record, guild dungeon and battle event operations ==

public:
    // ---- Request shapes ----------------------------------------------------------------
    //
    // `code` is the operation's error code: on failure the error screen shows it (empty title
    // and message) and no callback runs. NoFailureCheck instead logs the failure and calls
    // back nothing, for the operations that show no error screen. No shape retries. The read
    // shapes serve the features' own operations too; their writes are commands.

    static constexpr std::optional<ErrorCode> NoFailureCheck = std::nullopt;

    // Document read: onRead gets the snapshot (check exists()) when the read succeeded.
    void ReadDocument(std::string path, std::optional<ErrorCode> code, SnapshotCallback onRead);
    // Query read: onRead gets the documents in the order the query returns them.
    void ReadQuery(docdb::Query query, std::optional<ErrorCode> code, QueryResultCallback onRead);

protected:
    void Awake() override;
    void OnDestroy() override;


    // Completion writes; the action (may be empty) runs when the write has succeeded.
    void MergeDocument(std::string path, docdb::Document data, std::optional<ErrorCode> code,
                       Action onDone);
    void SetDocument(std::string path, docdb::Document data, std::optional<ErrorCode> code,
                     Action onDone);
    // Keys of `fields` are dotted field paths; fails when the document is missing.
    void UpdateDocument(std::string path, docdb::Document fields, std::optional<ErrorCode> code,
                        Action onDone);
    void DeleteDocument(std::string path, std::optional<ErrorCode> code, Action onDone);
    void Write(docdb::Write write, std::optional<ErrorCode> code, Action onDone);
    // Logged write: a merge without an action; "success" goes to the engine's log, a failure
    // shows FBFS_CantUpdateUser.
    void MergeLogged(std::string path, docdb::Document data);
    // Awaited increment: adds `amount` (negative decreases) at the dotted fieldPath of the
    // document with the atomic increment, then calls onDone when that succeeded. A failure is
    // only logged. Start it on a behaviour (StartIncrement uses this one) or await it inside
    // another routine; stopping the routine early keeps the increment but drops the action.
    engine::Routine IncrementAwaited(std::string path, std::string fieldPath, std::int64_t amount,
                                     Action onDone);
    // Awaited update of dotted field paths, the same way; `what` names it in the failure log.
    engine::Routine UpdateAwaited(std::string path, docdb::Document fields, std::string what, Action onDone);
    void StartIncrement(std::string path, std::string fieldPath, std::int64_t amount, Action onDone);

    // Shows the error screen for a failed request (or logs it without a code).
    static void ReportFailure(std::optional<ErrorCode> code, const std::string& what,
                              const docdb::Outcome& outcome);

private:
    // The command path is the access layer's write path and reports as its operations do.
    friend class CommandPath;
    static inline docdb::Store* defaultDatabase_ = nullptr;
    // The game's one database handle, taken from DefaultDatabase() when the object is
    // created; null when none was installed (every request then fails). Not owned.
    docdb::Store* firestoreDb = nullptr;
};
