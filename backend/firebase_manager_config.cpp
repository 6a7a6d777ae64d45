// Access layer: configuration, activity logs and the wallet's balance write.
#include <memory>
#include <utility>

#include "backend/balance_commands.h"
#include "backend/collection_names.h"
#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "data/game_shell.h"
#include "data/save_manager.h"

// Implements the played character's name, configuration reads, activity logs and the posting of
// commands on top of the request shapes. Reads go through ReadDocument and turn the snapshot into
// a map, log entries are merged into the player's log document, and balance changes travel as
// commands along CommandPath. The answers arrive later through callbacks, and a failed request
// ends in the error path instead of the caller's callback.
std::string FirebaseManager::OwnName() {
    SaveManager* manager = SaveManager::Instance;
    return manager && manager->data ? manager->data->name : std::string();
}

// ---- Configuration -------------------------------------------------------------------

void FirebaseManager::FetchSystemConfig(DocumentCallback callback) {
    ReadDocument(kSystemConfigPath, ErrorCode::FBFS_CantGetSystemConfig,
                 [callback = std::move(callback)](const docdb::Snapshot& s) { callback(ToMap(s)); });
}

// Built on FetchSystemConfig, so a failed read runs neither the overlay call nor the callback.
void FirebaseManager::IsStoreBillingEnabled(BoolCallback callback) {
    FetchSystemConfig([callback = std::move(callback)](std::optional<docdb::Document> config) {
        if (GameShell::Instance()) GameShell::Instance()->HideLoading();
        // The test of config comes first because a missing document arrives as nullopt; it then
        // answers false and nothing is dereferenced.
        callback(config && docdb::FieldOrNull(*config, "enable_google_play_billing").ToBool());
    });
}

// ---- Logs ------------------------------------------------------------------------------

void FirebaseManager::AddUserLog(const std::string& event, const std::string& type, int value, int balance) {
    docdb::Map entry{{"event", event}, {"value", value}, {"balance", balance}, {"date", docdb::Timestamp::Now()},
                     {"type", type}};
    // Merging with ArrayUnion adds the entry to the stored "logs" array, where a plain array value
    // would replace the earlier entries. The id and name are written again with each entry.
    MergeLogged(DocumentPath(kUserLogsCollection, OwnUserId()),
                {{"user_id", OwnUserId()}, {"name", OwnName()}, {"logs", docdb::ArrayUnion({std::move(entry)})}});
}

void FirebaseManager::AddCurrencyLog(const std::string& itemId, const std::string& eventName,
                                     const std::string& currencyType, int balance, Action onDone) {
    docdb::Map entry{{"item_id", itemId}, {"balance", balance}, {"date", docdb::Timestamp::Now()},
                     {"currency_type", currencyType}};
    // Each event has an array of its own: eventName "spring" writes to "logs_event_spring". Unlike
    // AddUserLog, this write can report its completion through onDone.
    MergeDocument(DocumentPath(kUserLogsCollection, OwnUserId()),
                  {{"user_id", OwnUserId()},
                   {"name", OwnName()},
                   {"logs_event_" + eventName, docdb::ArrayUnion({std::move(entry)})}},
                  ErrorCode::FBFS_CantUpdateUser, std::move(onDone));
}

void FirebaseManager::LoadUserLogs(DocumentCallback callback) {
    ReadDocument(DocumentPath(kUserLogsCollection, OwnUserId()), ErrorCode::FBFS_CantGetUser,
                 [callback = std::move(callback)](const docdb::Snapshot& s) { callback(ToMap(s)); });
}

void FirebaseManager::LoadUserLogsOrEmpty(DocumentCallback callback) {
    ReadDocument(DocumentPath(kUserLogsCollection, OwnUserId()), ErrorCode::FBFS_CantGetUser,
                 [callback = std::move(callback)](const docdb::Snapshot& s) {
                     callback(s.exists() ? *s.data : docdb::Document{{"empty", true}});
                 });
}

// ---- The wallet's balance write --------------------------------------------------------

void FirebaseManager::AddToUserBalance(const std::string& field, int amount, IntCallback onWritten) {
    PostOwnUserCounter(std::make_shared<const OwnBalanceChange>(OwnUserId(), field, amount), std::move(onWritten));
}

void FirebaseManager::PostCommand(std::shared_ptr<const Command> command, CommandDone done) {
    CommandPath::PostOn(firestoreDb, std::move(command), std::move(done));
}

void FirebaseManager::PostOwnUserCounter(std::shared_ptr<const Command> command, IntCallback onWritten) {
    // The command is copied into both the call and the closure, because the closure still needs it
    // to report a refusal after the post. Moving it in the same call could leave one of them with
    // a null pointer.
    CommandPath::PostOn(firestoreDb, command, [command, onWritten = std::move(onWritten)](const CommandResult& answer) {
        // A counter's callers have no refusal of their own to tell: it shows as a failed write.
        if (answer.status == CommandResult::Status::Refused) {
            return CommandPath::ReportFailure(*command, {docdb::Status::Aborted, answer.reason});
        }
        // An empty onWritten is allowed: the command still takes effect and only its count is
        // dropped.
        if (answer.status == CommandResult::Status::Done && onWritten) {
            onWritten(docdb::FieldOrNull(answer.result, UserChangeCommand::kCount).ToInt32());
        }
    });
}
