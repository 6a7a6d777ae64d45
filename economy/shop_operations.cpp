// The shop's reads through the access layer and its writes as commands.
#include "economy/shop_operations.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "backend/user_change_command.h"
#include "data/text_format.h"
#include "economy/market_commands.h"

namespace {

std::string UserPath(const std::string& userId) {
    return FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, userId);
}

// A missing document, a missing field and a field that is not a list all count as not holding the
// element. Elements are compared as whole values, so a map matches only if all of its fields do.
bool Holds(const docdb::Snapshot& user, const std::string& field, const docdb::Value& element) {
    const docdb::List* list = user.exists() ? docdb::FieldOrNull(*user.data, field).if_list() : nullptr;
    return list && std::find(list->begin(), list->end(), element) != list->end();
}

void PostThen(FirebaseManager& access, std::shared_ptr<const Command> command, ShopOperations::Action onDone) {
    access.PostCommand(std::move(command), [onDone = std::move(onDone)](const CommandResult& answer) {
        // `onDone` stands for success alone: any other status ends here without it. It may be
        // empty.
        if (answer.status == CommandResult::Status::Done && onDone) onDone();
    });
}

void PostOwnEntry(FirebaseManager& access, CommandKind kind, std::string field, docdb::Value element,
                  ShopOperations::Action onDone) {
    // The entry goes to the user signed in when the command is built; callers cannot name another
    // one.
    PostThen(access, std::make_shared<const ShopListEntry>(kind, FirebaseManager::OwnUserId(), std::move(field), std::move(element)),
             std::move(onDone));
}

void ReadDocumentOf(FirebaseManager& access, const std::string& collection, const std::string& id, ErrorCode code,
                    FirebaseManager::DocumentCallback callback) {
    access.ReadDocument(FirebaseManager::DocumentPath(collection, id), code,
                         [callback = std::move(callback)](const docdb::Snapshot& s) { callback(FirebaseManager::ToMap(s)); });
}

}  // namespace

// ---- Commands ----------------------------------------------------------------------------

ShopListEntry::ShopListEntry(CommandKind kind, const std::string& userId, std::string field, docdb::Value element,
                             bool needsDocument)
    : kind_(kind), path_(UserPath(userId)), field_(std::move(field)), element_(std::move(element)),
      needsDocument_(needsDocument) {}

CommandPlan ShopListEntry::Plan(const std::vector<docdb::Snapshot>& read) const {
    // The command works on one document, so any other number of snapshots means the user's own was
    // not read.
    if (read.size() != 1) return MissingOwnUser();
    // Without this demand the entry is planned even when the user document does not exist yet;
    // AddRedeemedCode asks for it.
    if (needsDocument_ && !read.front().exists()) return MissingOwnUser();
    CommandChange change;
    change.Union(path_, field_, {element_});
    // Judged on the document as read, before the union. Recording the same element again is still
    // planned and not refused, but answers that nothing changed.
    change.result = {{kShopChangedField, !Holds(read.front(), field_, element_)}};
    return change;
}

WishingTreeCount::WishingTreeCount(const std::string& userId, int value) : path_(UserPath(userId)), value_(value) {}

CommandPlan WishingTreeCount::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    // A missing user is no refusal here, unlike in RewardRolls: the count is then merged as if
    // nothing had been stored.
    const docdb::Value* stored = user ? docdb::FindPath(*user, "metadata.wishing_tree") : nullptr;
    CommandChange change;
    change.Merge(path_, {{"metadata", docdb::Map{{"wishing_tree", value_}}}});
    // Also true when no count was stored, even if the new value is 0. With 3 stored and 3 saved it
    // is false, though the merge is planned all the same.
    change.result = {{kShopChangedField, !stored || stored->ToInt64() != value_}};
    return change;
}

RewardRolls::RewardRolls(const std::string& userId, int amount) : path_(UserPath(userId)), amount_(amount) {}

CommandPlan RewardRolls::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    CommandChange change;
    // Planned as an increment and not as a fixed total, so the amount is added to whatever the
    // field holds when it is written.
    change.Increment(path_, "metadata.reward_rolls", amount_);
    // Reports the total worked out from the same read: 4 stored rolls and an amount of 3 answer 7.
    change.result = {
        {UserChangeCommand::kCount, UserChangeCommand::StoredBalance(*user, "metadata.reward_rolls") + amount_}};
    return change;
}

ProductDelete::ProductDelete(const std::string& productId)
    : path_(FirebaseManager::DocumentPath("products", productId)) {}

// A product that is already gone is not an error: the delete is planned anyway, and the result
// says whether there was anything to remove.
CommandPlan ProductDelete::Plan(const std::vector<docdb::Snapshot>& read) const {
    CommandChange change;
    change.Delete(path_);
    change.result = {{kShopChangedField, read.size() == 1 && read.front().exists()}};
    return change;
}

// ---- Products, package deals and the TP shop ------------------------------------------------

void ShopOperations::LoadProductsForSale(FirebaseManager::IntCallback callback) {
    access_.ReadDocument(kProductsForSalePath, ErrorCode::FBFS_CantGetUser,
                         [callback = std::move(callback)](const docdb::Snapshot& count) {
                             // No count document means that nothing is for sale, so the callback
                             // still gets an answer, 0.
                             const std::int64_t stored =
                                 count.exists() ? docdb::FieldOrNull(*count.data, kProductsForSaleField).ToInt64() : 0;
                             // Limited while still 64 bits wide, so the cast to int cannot
                             // overflow: -5 becomes 0 and 5,000,000,000 becomes 1,000,000.
                             callback(static_cast<int>(std::clamp<std::int64_t>(stored, 0, 1'000'000)));
                         });
}

void ShopOperations::LoadProductInfo(const std::string& productId, FirebaseManager::TwoTextCallback onSuccess,
                                     Action onFail) {
    // The id becomes part of a document path, so it is checked before the path is built; a refused
    // id is reported through FailUnsent and nothing is read.
    if (!FirebaseManager::IsDocumentId(productId))
        return FirebaseManager::FailUnsent(FirebaseManager::NoFailureCheck, "Read of product " + productId);
    access_.ReadDocument(FirebaseManager::DocumentPath("products", productId), FirebaseManager::NoFailureCheck,
                         [onSuccess = std::move(onSuccess), onFail = std::move(onFail)](const docdb::Snapshot& s) {
                             // A read that succeeds but finds no product is what `onFail` reports.
                             // It may be left empty, while `onSuccess` is called unchecked and
                             // must be set.
                             if (!s.exists()) {
                                 if (onFail) onFail();
                                 return;
                             }
                             onSuccess(docdb::FieldOrNull(*s.data, "type").ToText(),
                                       docdb::FieldOrNull(*s.data, "value").ToText());
                         });
}

void ShopOperations::DeleteProduct(const std::string& productId, Action onDone) {
    // Checked before the command exists, so a malformed id never reaches PostThen and `onDone`
    // does not run.
    if (!FirebaseManager::IsDocumentId(productId))
        return FirebaseManager::FailUnsent(ErrorCode::FBFS_CantDeleteProduct, "Delete of product " + productId);
    PostThen(access_, std::make_shared<const ProductDelete>(productId), std::move(onDone));
}

void ShopOperations::LoadPackageDeal(const std::string& id, FirebaseManager::DocumentCallback callback) {
    if (!FirebaseManager::IsDocumentId(id))
        return FirebaseManager::FailUnsent(ErrorCode::FBFS_CantGetPackageDealData, "Read of package deal " + id);
    ReadDocumentOf(access_, "package_deals", id, ErrorCode::FBFS_CantGetPackageDealData, std::move(callback));
}

void ShopOperations::LoadTpShopDocument(const std::string& id, FirebaseManager::DocumentCallback callback) {
    if (!FirebaseManager::IsDocumentId(id))
        return FirebaseManager::FailUnsent(ErrorCode::FBFS_CantGetTpShop, "Read of TP shop " + id);
    ReadDocumentOf(access_, "tp_shop", id, ErrorCode::FBFS_CantGetTpShop, std::move(callback));
}

// ---- Purchases, vouchers and the own lists ---------------------------------------------------

void ShopOperations::RecordPurchase(const BoughtProduct& product, Action onDone) {
    // The list is a union of whole maps, so the transaction id keeps two purchases of one item
    // apart, while recording the same purchase again with identical fields adds nothing. A field
    // that differed between attempts, such as a timestamp, would break that.
    docdb::Map purchase{{"purchase_id", product.storeId},
                        {"cost_local", TextFormat::RoundTo(product.localPrice, 2)},
                        {"item", product.localizedTitle},
                        {"transaction_id", product.transactionId},
                        {"receipt", product.receipt}};
    PostOwnEntry(access_, CommandKind::ShopRecord, "purchases", std::move(purchase), std::move(onDone));
}

void ShopOperations::RecordPurchasedBundle(const BoughtProduct& product, Action onDone) {
    // Only the store id is kept, so buying the same bundle again leaves the list as it was.
    PostOwnEntry(access_, CommandKind::ShopRecord, "purchased_bundles", product.storeId, std::move(onDone));
}

void ShopOperations::RecordPurchasedPackageDeal(const std::string& packageDealId, Action onDone) {
    PostOwnEntry(access_, CommandKind::ShopRecord, "purchased_package_deals", packageDealId, std::move(onDone));
}

// A missing voucher list reads as an unknown code rather than leaving the redeem screen
// waiting for an answer that never comes.
void ShopOperations::CheckVoucherCode(const std::string& code, FirebaseManager::FlagMapCallback onCheck) {
    access_.ReadDocument("vouchers/voucher_list", FirebaseManager::NoFailureCheck,
                         [code, onCheck = std::move(onCheck)](const docdb::Snapshot& s) {
                             const docdb::Value* entry = s.exists() ? docdb::FindField(*s.data, code) : nullptr;
                             if (!entry) return onCheck(false, std::nullopt);
                             const docdb::Map* map = entry->if_map();
                             // A code whose entry is not a map is still a known code; it is
                             // reported as found, without details.
                             onCheck(true, map ? std::optional<docdb::Document>(*map) : std::nullopt);
                         });
}

void ShopOperations::AddRedeemedCode(const std::string& code, Action onDone) {
    // The last argument demands an existing user document: without one the plan refuses, and
    // `onDone`, which runs only on success, is not called.
    auto command = std::make_shared<const ShopListEntry>(CommandKind::ShopGrant, FirebaseManager::OwnUserId(),
                                                         "redeemed_codes", code, true);
    PostThen(access_, std::move(command), std::move(onDone));
}

void ShopOperations::AddVipCard(const std::string& cardId, Action onDone) {
    PostOwnEntry(access_, CommandKind::ShopRecord, "vip_cards", cardId, std::move(onDone));
}

void ShopOperations::AddRewardRolls(int amount, Action onDone) {
    // The answer to the read comes later, so the callback holds this reference and tests it before
    // posting instead of relying on the access layer still being there.
    auto access = access_.RefAs(&access_);
    // The document's content is not used: the read only has to be answered before the rolls are
    // posted. RewardRolls reads the balance itself when it plans.
    access_.ReadBoundUserDocument(FirebaseManager::NoFailureCheck, [access, amount, onDone = std::move(onDone)](const docdb::Document&) {
        if (access) PostThen(*access.get(), std::make_shared<const RewardRolls>(FirebaseManager::OwnUserId(), amount), onDone);
    });
}

void ShopOperations::SaveWishingTreeCount(int value, Action onDone) {
    // Saves the count itself, not a difference, so sending the same value twice leaves the same
    // number. AddRewardRolls adds its amount on each call.
    PostThen(access_, std::make_shared<const WishingTreeCount>(FirebaseManager::OwnUserId(), value), std::move(onDone));
}
