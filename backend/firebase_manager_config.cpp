// Access layer: configuration, activity logs, leaderboards, PvP, shop, purchases, mail and the
// wallet's balance write.
#include <algorithm>
#include <memory>
#include <utility>

#include "backend/collection_names.h"
#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "data/game_shell.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/user_document_reader.h"
#include "engine/debug_log.h"

namespace {

std::string TowerLeaderboard(int tower) { return "ninja_tower/" + std::to_string(tower) + "/leaderboard"; }

int ScoreOf(const docdb::Snapshot& snapshot, std::string_view field) {
    return snapshot.exists() ? docdb::FieldOrNull(*snapshot.data, field).ToInt32() : 0;
}

}  // namespace

std::string FirebaseManager::OwnName() {
    SaveManager* manager = SaveManager::Instance;
    return manager && manager->data ? manager->data->name : std::string();
}

// ---- Configuration -------------------------------------------------------------------

void FirebaseManager::FetchSystemConfig(DocumentCallback callback) {
    ReadDocument(kSystemConfigPath, ErrorCode::FBFS_CantGetSystemConfig,
                 [callback = std::move(callback)](const docdb::Snapshot& s) { callback(ToMap(s)); });
}

void FirebaseManager::IsStoreBillingEnabled(BoolCallback callback) {
    FetchSystemConfig([callback = std::move(callback)](std::optional<docdb::Document> config) {
        if (GameShell::Instance()) GameShell::Instance()->HideLoading();
        callback(config && docdb::FieldOrNull(*config, "enable_google_play_billing").ToBool());
    });
}

// ---- Logs ------------------------------------------------------------------------------

void FirebaseManager::AddUserLog(const std::string& event, const std::string& type, int value, int balance) {
    docdb::Map entry{{"event", event}, {"value", value}, {"balance", balance}, {"date", docdb::Timestamp::Now()},
                     {"type", type}};
    MergeLogged(DocumentPath(kUserLogsCollection, OwnUserId()),
                {{"user_id", OwnUserId()}, {"name", OwnName()}, {"logs", docdb::ArrayUnion({std::move(entry)})}});
}

void FirebaseManager::AddCurrencyLog(const std::string& itemId, const std::string& eventName,
                                     const std::string& currencyType, int balance, Action onDone) {
    docdb::Map entry{{"item_id", itemId}, {"balance", balance}, {"date", docdb::Timestamp::Now()},
                     {"currency_type", currencyType}};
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

// ---- Leaderboards ----------------------------------------------------------------------

void FirebaseManager::AddNinjaTowerFloor(int floors, int tower, Action onDone) {
    MergeDocument(TowerLeaderboard(tower) + "/" + OwnUserId(),
                  {{"floor", docdb::Increment(floors)}, {"user_id", OwnUserId()}, {"name", OwnName()}},
                  ErrorCode::FBFS_CantUpdateUser, std::move(onDone));
}

void FirebaseManager::GetNinjaTowerLeaderboard(int tower, NamedNumbersCallback callback, int limit) {
    docdb::Query query(TowerLeaderboard(tower));
    query.OrderBy("floor", docdb::Direction::Descending).Limit(static_cast<std::size_t>(std::max(limit, 0)));
    ReadQuery(std::move(query), ErrorCode::FBFS_CantGetNinjaTowerData,
              [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) {
                  NamedNumbers entries;
                  for (const docdb::Snapshot& s : found) {
                      if (!s.exists()) continue;
                      entries.push_back({{s.id,
                                          {docdb::FieldOrNull(*s.data, "name").ToText(),
                                           docdb::FieldOrNull(*s.data, "floor").ToInt32()}}});
                  }
                  callback(std::move(entries));
              });
}

void FirebaseManager::LoadNinjaTowerScore(const std::string& userId, int tower, IntCallback callback) {
    if (!IsDocumentId(userId)) return FailUnsent(ErrorCode::FBFS_CantGetNinjaTowerData, "Read of tower score " + userId);
    ReadDocument(TowerLeaderboard(tower) + "/" + userId, ErrorCode::FBFS_CantGetNinjaTowerData,
                 [callback = std::move(callback)](const docdb::Snapshot& s) { callback(ScoreOf(s, "floor")); });
}

void FirebaseManager::LoadRaidScore(const std::string& raidId, IntCallback callback) {
    if (!IsDocumentId(raidId)) {
        return FailUnsent(ErrorCode::FBFS_CantGetBossRaidDataLeaderboard, "Read of raid score " + raidId);
    }
    ReadDocument(DocumentPath(CollectionNames::Raids, raidId, "leaderboard", OwnUserId()),
                 ErrorCode::FBFS_CantGetBossRaidDataLeaderboard,
                 [callback = std::move(callback)](const docdb::Snapshot& s) { callback(ScoreOf(s, "score")); });
}

// ---- PvP -------------------------------------------------------------------------------

void FirebaseManager::GetPvpPlayers(QueryResultCallback callback) {
    ReadQuery(docdb::Query(std::string(CollectionNames::Pvp)), NoFailureCheck, std::move(callback));
}

void FirebaseManager::DeletePvpDocument(const std::string& documentId, Action onDone) {
    if (!IsDocumentId(documentId)) return FailUnsent(ErrorCode::FBFS_CantDeleteUser, "Delete of PvP room " + documentId);
    DeleteDocument(DocumentPath(CollectionNames::Pvp, documentId), ErrorCode::FBFS_CantDeleteUser,
                   std::move(onDone));
}

void FirebaseManager::LoadPvpSeasonalRewards(DocumentCallback callback) {
    ReadDocument(DocumentPath(CollectionNames::Pvp, "seasonal_rewards"), ErrorCode::FBFS_CantGetPvpRoom,
                 [callback = std::move(callback)](const docdb::Snapshot& s) { callback(ToMap(s)); });
}

void FirebaseManager::FindUsersByLevel(int level, TextListCallback onSuccess, Action onFail) {
    docdb::Query query(kUsersCollection);
    query.WhereEqual("level", level).Limit(20);
    ReadQuery(std::move(query), NoFailureCheck,
              [onSuccess = std::move(onSuccess), onFail = std::move(onFail)](const std::vector<docdb::Snapshot>& found) {
                  std::vector<std::string> ids;
                  for (const docdb::Snapshot& s : found) {
                      if (s.exists() && UserDocumentReader::IsComplete(*s.data)) ids.push_back(s.id);
                  }
                  std::erase(ids, OwnUserId());
                  if (ResourceManager* resources = ResourceManager::Instance) {
                      for (const std::string& barred : resources->whiteListCharacterIds) std::erase(ids, barred);
                  }
                  if (ids.empty()) {
                      if (onFail) onFail();
                      return;
                  }
                  onSuccess(std::move(ids));
              });
}

// ---- Shop, products and purchases ------------------------------------------------------

void FirebaseManager::LoadProductsForSale(IntCallback callback) {
    docdb::Query query("products");
    query.WhereEqual("is_for_sale", true);
    ReadQuery(std::move(query), ErrorCode::FBFS_CantGetUser,
              [callback = std::move(callback)](const std::vector<docdb::Snapshot>& found) {
                  callback(static_cast<int>(found.size()));
              });
}

void FirebaseManager::LoadProductInfo(const std::string& productId, TwoTextCallback onSuccess, Action onFail) {
    if (!IsDocumentId(productId)) return FailUnsent(NoFailureCheck, "Read of product " + productId);
    ReadDocument(DocumentPath("products", productId), NoFailureCheck,
                 [onSuccess = std::move(onSuccess), onFail = std::move(onFail)](const docdb::Snapshot& s) {
                     if (!s.exists()) {
                         if (onFail) onFail();
                         return;
                     }
                     onSuccess(docdb::FieldOrNull(*s.data, "type").ToText(), docdb::FieldOrNull(*s.data, "value").ToText());
                 });
}

void FirebaseManager::DeleteProduct(const std::string& productId, Action onDone) {
    if (!IsDocumentId(productId)) return FailUnsent(ErrorCode::FBFS_CantDeleteProduct, "Delete of product " + productId);
    DeleteDocument(DocumentPath("products", productId), ErrorCode::FBFS_CantDeleteProduct, std::move(onDone));
}

void FirebaseManager::LoadPackageDeal(const std::string& id, DocumentCallback callback) {
    if (!IsDocumentId(id)) return FailUnsent(ErrorCode::FBFS_CantGetPackageDealData, "Read of package deal " + id);
    ReadDocument(DocumentPath("package_deals", id), ErrorCode::FBFS_CantGetPackageDealData,
                 [callback = std::move(callback)](const docdb::Snapshot& s) { callback(ToMap(s)); });
}

void FirebaseManager::LoadTpShopDocument(const std::string& id, DocumentCallback callback) {
    if (!IsDocumentId(id)) return FailUnsent(ErrorCode::FBFS_CantGetTpShop, "Read of TP shop " + id);
    ReadDocument(DocumentPath("tp_shop", id), ErrorCode::FBFS_CantGetTpShop,
                 [callback = std::move(callback)](const docdb::Snapshot& s) { callback(ToMap(s)); });
}

void FirebaseManager::RecordPurchase(const BoughtProduct& product, Action onDone) {
    docdb::Map purchase{{"purchase_id", product.storeId},
                        {"cost_local", TextFormat::RoundTo(product.localPrice, 2)},
                        {"item", product.localizedTitle},
                        {"transaction_id", product.transactionId},
                        {"receipt", product.receipt}};
    UpdateUserDocument({{"purchases", docdb::ArrayUnion({std::move(purchase)})}}, std::move(onDone));
}

void FirebaseManager::RecordPurchasedBundle(const BoughtProduct& product, Action onDone) {
    UpdateUserDocument({{"purchased_bundles", docdb::ArrayUnion({product.storeId})}}, std::move(onDone));
}

void FirebaseManager::RecordPurchasedPackageDeal(const std::string& packageDealId, Action onDone) {
    UpdateUserDocument({{"purchased_package_deals", docdb::ArrayUnion({packageDealId})}}, std::move(onDone));
}

// A missing voucher list reads as an unknown code rather than leaving the redeem screen
// waiting for an answer that never comes.
void FirebaseManager::CheckVoucherCode(const std::string& code, FlagMapCallback onCheck) {
    ReadDocument("vouchers/voucher_list", NoFailureCheck,
                 [code, onCheck = std::move(onCheck)](const docdb::Snapshot& s) {
                     const docdb::Value* entry = s.exists() ? docdb::FindField(*s.data, code) : nullptr;
                     if (!entry) return onCheck(false, std::nullopt);
                     const docdb::Map* map = entry->if_map();
                     onCheck(true, map ? std::optional<docdb::Document>(*map) : std::nullopt);
                 });
}

// ---- Mail ------------------------------------------------------------------------------

void FirebaseManager::SendMail(const std::string& userId, const std::string& title, const std::string& body,
                               Action onDone) {
    if (!IsDocumentId(userId)) return FailUnsent(ErrorCode::FBFS_CantUpdateUser, "Mail to user " + userId);
    MergeDocument(DocumentPath(kUsersCollection, userId),
                  {{"mailbox", docdb::ArrayUnion({docdb::Map{{"title", title}, {"body", body}}})}},
                  ErrorCode::FBFS_CantUpdateUser, std::move(onDone));
}

void FirebaseManager::RemoveMail(const docdb::Map& mail, Action onDone) {
    MergeDocument(OwnUserPath(), {{"mailbox", docdb::ArrayRemove({mail})}}, ErrorCode::FBFS_CantUpdateUser,
                  std::move(onDone));
}

// ---- The wallet's balance write --------------------------------------------------------

void FirebaseManager::AddToUserBalance(const std::string& field, int amount, IntCallback onWritten) {
    PostOwnUserCounter(UserChangeCommand::Balance(OwnUserId(), field, amount), std::move(onWritten));
}

void FirebaseManager::ChangeOwnUserCounter(UserChangeCommand::CounterPlan plan, IntCallback onWritten) {
    PostOwnUserCounter(UserChangeCommand::Counter(OwnUserId(), std::move(plan)), std::move(onWritten));
}

void FirebaseManager::PostOwnUserCounter(std::shared_ptr<const UserChangeCommand> command, IntCallback onWritten) {
    CommandPath::PostOn(firestoreDb, command, [command, onWritten = std::move(onWritten)](const CommandResult& answer) {
        // A counter's callers have no refusal of their own to tell: it shows as a failed write.
        if (answer.status == CommandResult::Status::Refused) {
            return CommandPath::ReportFailure(*command, {docdb::Status::Aborted, answer.reason});
        }
        if (answer.status == CommandResult::Status::Done && onWritten) {
            onWritten(docdb::FieldOrNull(answer.result, UserChangeCommand::kCount).ToInt32());
        }
    });
}
