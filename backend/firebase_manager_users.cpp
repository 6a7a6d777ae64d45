// Access layer: the user document, the account document, the single-device check and the ban lists.
#include <utility>

#include "backend/access_rules.h"
#include "backend/account_commands.h"
#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "backend/password_hash.h"
#include "backend/server_time.h"
#include "data/account_characters.h"
#include "data/game_shell.h"
#include "data/logger.h"
#include "data/player_data.h"
#include "data/raw_data.h"
#include "data/user_document_codec.h"
#include "docdb/remote_store.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "engine/main_thread.h"
#include "engine/worker_pool.h"
#include "services/play_games.h"

namespace {

// Reads and writes user, account and ban-list documents. Ids handed in by callers are checked
// before they become part of a path, and a bad one is reported through FailUnsent without running
// the caller's callback. Plain reads and merges go straight to the document helpers, while
// creating or removing a character and changing a password go out as commands whose answer decides
// what follows. ReadBoundUserDocument guards work that needs this device to hold the user
// document, and VerifyDeviceId puts a loading screen in front of it.
void Ban(GameShell* manager, const std::string& reason) {
    if (manager) return manager->BanPlayer(reason);
    engine::DebugLog::Error("No game manager to ban the player (" + reason + ")");
}

std::vector<std::string> TextsOf(const docdb::Value& list) {
    std::vector<std::string> texts;
    if (const docdb::List* items = list.if_list()) {
        for (const docdb::Value& item : *items) texts.push_back(item.ToText());
    }
    return texts;
}

}  // namespace

// ---- Shared helpers ------------------------------------------------------------------

bool FirebaseManager::IsDocumentId(std::string_view id) {
    // An id becomes one segment of a document path. A slash would split it, so "a/b" fails, while
    // "a.b" passes because only the whole ids "." and ".." are refused.
    return !id.empty() && id != "." && id != ".." && id.find('/') == std::string_view::npos;
}

// Stricter than the id check: "a_1" passes but "a.b" fails, since a dot separates the steps of a
// nested path such as those given to FindPath.
bool FirebaseManager::IsPlainFieldName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

// Nothing goes to the store. The report is posted to the main thread with its own copies of the
// code and text, as the caller's strings may be gone by then.
void FirebaseManager::FailUnsent(std::optional<ErrorCode> code, const std::string& what) {
    engine::MainThread::Post([code, what] {
        ReportFailure(code, what, {docdb::Status::InvalidArgument, "not a document id"});
    });
}

// True tells the caller to stop: the ban has gone to the game shell, or to the log if there is
// none, and the document must not be passed on.
bool FirebaseManager::BanIfFlagged(const docdb::Document& document) {
    if (!docdb::FieldOrNull(document, "is_banned").ToBool()) return false;
    Ban(GameShell::Instance(), "ban check on GetUserData");
    return true;
}

void FirebaseManager::ShowDeviceChanged() {
    if (GameShell::Instance())
        GameShell::Instance()->ShowError(ErrorCode::SYS_SINGLE_SESSION_VIOLATION, kDeviceChangedTitle, "");
    else engine::DebugLog::Error("No game manager to show the single-device error");
}

// Calls onBound only when the document exists, is not flagged as banned and names this device. The
// ban comes before the device comparison, so a banned player's document is not bound to a new
// device.
void FirebaseManager::ReadBoundUserDocument(std::optional<ErrorCode> code,
                                            std::function<void(docdb::Document)> onBound) {
    auto self = RefAs(this);
    std::string path = OwnUserPath();
    ReadDocument(path, code, [self, code, path, onBound = std::move(onBound)](const docdb::Snapshot& snapshot) {
        // A bind written into a missing document would leave a document of one field.
        if (!snapshot.exists())
            return ReportFailure(code, "Read of " + path, {docdb::Status::NotFound, "the own user document is missing"});
        const docdb::Document& document = *snapshot.data;
        if (BanIfFlagged(document)) return;
        const std::string device = engine::Device::Identifier();
        if (docdb::FieldOrNull(document, "device_id").ToText() != device) {
            engine::DebugLog::Warning("User document " + path + " is bound to another device; taking it over");
            ShowDeviceChanged();
            // Once this write lands, the next check on this device passes and the one on the
            // former device fails. The current call still ends without onBound, so the work that
            // waited for it has to be started again.
            if (self) self->UpdateUserDocument({{"device_id", device}});
            return;
        }
        if (onBound) onBound(document);
    });
}

// ---- User document -------------------------------------------------------------------

void FirebaseManager::LoadUserDocument(DocumentCallback callback) {
    ReadDocument(OwnUserPath(), ErrorCode::FBFS_CantGetUser, [callback = std::move(callback)](const docdb::Snapshot& s) {
        // A banned player's document does not reach the callback; a missing one does, as whatever
        // ToMap makes of it.
        if (s.exists() && BanIfFlagged(*s.data)) return;
        callback(ToMap(s));
    });
}

// Has no ban check, unlike LoadUserDocument: BanIfFlagged bans the player of this device, which
// would be wrong for a flag found in someone else's document.
void FirebaseManager::LoadUserDocumentById(const std::string& userId, DocumentCallback callback) {
    if (!IsDocumentId(userId)) return FailUnsent(ErrorCode::FBFS_CantGetUser, "Read of user " + userId);
    ReadDocument(DocumentPath(kUsersCollection, userId), ErrorCode::FBFS_CantGetUser,
                 [callback = std::move(callback)](const docdb::Snapshot& s) { callback(ToMap(s)); });
}

void FirebaseManager::CheckUserExists(const std::string& userId, BoolCallback callback) {
    if (!IsDocumentId(userId)) return FailUnsent(ErrorCode::FBFS_CantGetUser, "Read of user " + userId);
    ReadDocument(DocumentPath(kUsersCollection, userId), ErrorCode::FBFS_CantGetUser,
                 [callback = std::move(callback)](const docdb::Snapshot& s) { callback(s.exists()); });
}

void FirebaseManager::IsNameTaken(const std::string& name, BoolCallback callback) {
    ReadQuery(docdb::Query(kUsersCollection).WhereEqual("name", name).Limit(1), NoFailureCheck,
              [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) { callback(!found.empty()); });
}

// A merge leaves the other fields alone but also creates a missing document, which is why
// ReadBoundUserDocument tests for existence before it calls this.
void FirebaseManager::UpdateUserDocument(docdb::Document fields, Action onDone) {
    MergeDocument(OwnUserPath(), std::move(fields), ErrorCode::FBFS_CantUpdateUser, std::move(onDone));
}

void FirebaseManager::MergeUserDocumentById(docdb::Document fields, const std::string& userId, Action onDone) {
    if (!IsDocumentId(userId)) return FailUnsent(ErrorCode::FBFS_CantUpdateUser, "Write of user " + userId);
    MergeDocument(DocumentPath(kUsersCollection, userId), std::move(fields), ErrorCode::FBFS_CantUpdateUser,
                  std::move(onDone));
}

void FirebaseManager::UpdateUserById(docdb::Document fields, const std::string& userId, Action onDone) {
    MergeUserDocumentById(std::move(fields), userId, std::move(onDone));
}

// Works in a fixed order: fetch the server's time, post a command stamped with it, and change
// local state only after a Done answer. The user id comes from the record and the account from the
// signed-in e-mail; both must be usable as document ids before anything is asked.
void FirebaseManager::CreateUserDocument(const RawData& record, Action onSuccess) {
    const std::string userId = record.id.value_or(std::string());
    if (!IsDocumentId(userId)) return FailUnsent(ErrorCode::FBFS_CantCreateUser, "Creation of user " + userId);
    const std::string account = services::PlayGames::Accounts().SignedInEmail().value_or(std::string());
    if (!IsDocumentId(account)) return FailUnsent(ErrorCode::FBFS_CantCreateUser, "Creation of a user without an account");
    auto self = RefAs(this);
    ServerTime::Get([self, record, userId, account, onSuccess = std::move(onSuccess)](ServerTime::DateTime now) {
        if (!self) return;
        const std::string name = record.name.value_or(std::string());
        // The account's list and the document are made together, where the commands run (a
        // shared world's server), so no client writes an account's characters itself.
        auto command = std::make_shared<const AccountCharacterAdd>(account, userId, name, engine::Device::Identifier(),
                                                                   docdb::Timestamp::FromDateTime(now));
        self->PostCommand(command, [self, command, name, userId, onSuccess](const CommandResult& answer) {
            if (answer.status == CommandResult::Status::Refused)
                return CommandPath::ReportFailure(*command, {docdb::Status::Aborted, answer.reason});
            if (answer.status != CommandResult::Status::Done) return;
            // Comes before onSuccess, so that work started there can already go out under the new
            // character.
            if (self) self->ActAsCharacter(userId);
            // The save selection's list holds the new character without waiting for the next entry.
            AccountCharacters::ids.push_back(userId);
            if (onSuccess) onSuccess();
            Logger::Write("New firestore user created: " + name);
        });
    });
}

// Turns the save into document fields and merges them into the user the record names. A record
// without an id yields an empty id, which MergeUserDocumentById refuses.
void FirebaseManager::UploadPlayerData(const RawData& record, Action onSuccess) {
    docdb::Document mirror = UserDocumentCodec::Mirror(record);
    // A shared world's server keeps the rank, the division and the reward claims itself and
    // refuses a save that carries them.
    if (ServesSharedWorld())
        std::erase_if(mirror, [](const auto& field) { return !AccessRules::PlayerFieldNamed(field.first); });
    MergeUserDocumentById(std::move(mirror), record.id.value_or(std::string()), std::move(onSuccess));
}

// The removal names both the account and the character, as the counterpart of CreateUserDocument.
// A refusal is reported as Aborted with the command's reason, and onDone runs only on Done.
void FirebaseManager::DeleteUserDocument(const PlayerData& player, Action onDone) {
    if (!IsDocumentId(player.id)) return FailUnsent(ErrorCode::FBFS_CantDeleteUser, "Delete of user " + player.id);
    const std::string account = services::PlayGames::Accounts().SignedInEmail().value_or(std::string());
    if (!IsDocumentId(account)) return FailUnsent(ErrorCode::FBFS_CantDeleteUser, "Delete of a user without an account");
    auto command = std::make_shared<const AccountCharacterRemove>(account, player.id);
    PostCommand(command, [command, onDone = std::move(onDone)](const CommandResult& answer) {
        if (answer.status == CommandResult::Status::Refused)
            return CommandPath::ReportFailure(*command, {docdb::Status::Aborted, answer.reason});
        if (answer.status == CommandResult::Status::Done && onDone) onDone();
    });
}

// Has an effect only on a remote store: for another kind of store, or a null handle, the cast
// gives null and the call returns.
void FirebaseManager::ActAsCharacter(const std::string& userId) {
    auto* remote = dynamic_cast<docdb::RemoteStore*>(firestoreDb);
    if (!remote) return;
    const docdb::Outcome outcome = remote->ActAs(userId);
    // A character made a moment later is acted as once its account lists it.
    if (!outcome.ok()) engine::DebugLog::Info("The shared world does not act as " + userId + " yet: " + outcome.message);
}

// For callers that need the check but not the document. The loading screen is still up when
// onVerified runs, so the follow-up has to hide it, as GrantUserReward does when its transaction
// ends.
void FirebaseManager::VerifyDeviceId(Action onVerified) {
    if (GameShell::Instance()) GameShell::Instance()->ShowLoading(kVerifyingText);
    ReadBoundUserDocument(ErrorCode::FBFS_CantGetUser, [onVerified = std::move(onVerified)](const docdb::Document&) {
        if (onVerified) onVerified();
    });
}

// ---- Account document ----------------------------------------------------------------

void FirebaseManager::SaveUserAccount(const std::string& accountId, docdb::Document fields, Action onDone) {
    // The text names no id: accounts are keyed by e-mail, as CreateUserDocument shows, and the
    // address stays out of this report.
    if (!IsDocumentId(accountId))
        return FailUnsent(ErrorCode::FBFS_CantUpdateUserAccount, "Write of an account with a bad id");
    MergeDocument(DocumentPath(kAccountsCollection, accountId), std::move(fields),
                  ErrorCode::FBFS_CantUpdateUserAccount, std::move(onDone));
}

void FirebaseManager::SetAccountUserIds(const std::string& accountId, const std::vector<std::string>& userIds,
                                        Action onDone) {
    // The list is a single field value and replaces the stored one whole, so adding an id means
    // passing the old ids as well.
    SaveUserAccount(accountId, {{services::kAccountUserIdsField, docdb::List(userIds.begin(), userIds.end())}},
                    std::move(onDone));
}

// The slow hash takes a good part of a second, so it runs off the frame loop; the write
// follows on the main thread.
void FirebaseManager::SetAccountPassword(const std::string& accountId, const std::string& password, Action onDone) {
    // Static, so the queue outlives the call and is shared by all password changes.
    static engine::WorkerPool::Queue hashing;
    auto self = RefAs(this);
    hashing.Push([self, accountId, password, onDone = std::move(onDone)]() mutable {
        std::string hash = PasswordHash::Create(password);
        engine::MainThread::Post([self, accountId, hash = std::move(hash), onDone = std::move(onDone)]() mutable {
            // The manager may have gone while the hash was computed; the change is then dropped
            // and onDone does not run.
            if (!self) return;
            // An empty hash marks failed hashing and is caught before a command could carry it.
            if (hash.empty()) return ReportFailure(ErrorCode::FBFS_CantUpdateUserAccount, "Password hashing",
                                                   {docdb::Status::Unavailable, "no random source"});
            if (!IsDocumentId(accountId))
                return FailUnsent(ErrorCode::FBFS_CantUpdateUserAccount, "Password of an account with a bad id");
            // Only the hash travels, and the place that runs commands keeps it.
            auto command = std::make_shared<const AccountPasswordChange>(accountId, std::move(hash));
            self->PostCommand(command, [command, onDone = std::move(onDone)](const CommandResult& answer) {
                if (answer.status == CommandResult::Status::Refused)
                    return CommandPath::ReportFailure(*command, {docdb::Status::Aborted, answer.reason});
                if (answer.status == CommandResult::Status::Done && onDone) onDone();
            });
        });
    });
}

void FirebaseManager::LoadUserAccount(const std::string& accountId, DocumentCallback callback) {
    if (!IsDocumentId(accountId))
        return FailUnsent(ErrorCode::FBFS_CantGetUserAccount, "Read of an account with a bad id");
    ReadDocument(DocumentPath(kAccountsCollection, accountId), ErrorCode::FBFS_CantGetUserAccount,
                 [callback = std::move(callback)](const docdb::Snapshot& s) { callback(ToMap(s)); });
}

// ---- Bans and lists ------------------------------------------------------------------

void FirebaseManager::CheckDeviceBanned(Action onBanned, Action onNotBanned) {
    ReadQuery(docdb::Query("ban_list").WhereEqual("device_unique_id", engine::Device::Identifier()).Limit(1),
              NoFailureCheck,
              [onBanned = std::move(onBanned), onNotBanned = std::move(onNotBanned)](const std::vector<docdb::Snapshot>& found) {
                  // Either callback may be empty, so the chosen one is tested before the call. One
                  // matching entry is enough to count as banned.
                  const Action& action = found.empty() ? onNotBanned : onBanned;
                  if (action) action();
              });
}

void FirebaseManager::CheckEmailBanned(BoolCallback callback) {
    std::optional<std::string> email = services::PlayGames::Accounts().SignedInEmail();
    // Without an e-mail there is nothing to look up, and the answer is "not banned". It is posted
    // to the main thread instead of being given from inside this call.
    if (!email || email->empty()) {
        engine::MainThread::Post([callback = std::move(callback)] { callback(false); });
        return;
    }
    ReadQuery(docdb::Query("ban_list").WhereEqual("email", *email).Limit(1), NoFailureCheck,
              [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) { callback(!found.empty()); });
}

void FirebaseManager::GetEmailBlacklist(OptionalTextListCallback callback) {
    ReadDocument("blacklist/email", ErrorCode::FBFS_CantGetEmailBlacklist,
                 [callback = std::move(callback)](const docdb::Snapshot& s) {
                     // Keeps a missing document (nullopt) apart from one whose list is empty or
                     // not a list, which gives an empty vector.
                     if (!s.exists()) return callback(std::nullopt);
                     callback(TextsOf(docdb::FieldOrNull(*s.data, "list")));
                 });
}

// Shares its error code with GetEmailBlacklist, so the code alone does not tell which of the two
// reads failed.
void FirebaseManager::LoadWhitelist(OptionalTextListCallback callback) {
    ReadDocument("blacklist/whitelist", ErrorCode::FBFS_CantGetEmailBlacklist,
                 [callback = std::move(callback)](const docdb::Snapshot& s) {
                     if (!s.exists()) return callback(std::nullopt);
                     callback(TextsOf(docdb::FieldOrNull(*s.data, "list")));
                 });
}
