// The shop's reads and writes of the store: products, package deals, the TP shop, purchases,
// vouchers, VIP cards, reward rolls and the wishing tree.
#pragma once

#include <string>
#include <vector>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"

// Adds `element` to the list `field` of a user document ("purchases", "vip_cards", ...). The
// list is a set: an element it holds already is not added again, and the result's
// kShopChangedField says whether this one was. `needsDocument`: a missing user document fails
// instead of being made with the list.
class ShopListEntry : public Command {
public:
    ShopListEntry(CommandKind kind, const std::string& userId, std::string field, docdb::Value element,
                  bool needsDocument = false);
    CommandKind Kind() const override { return kind_; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;

private:
    CommandKind kind_;
    std::string path_;
    std::string field_;
    docdb::Value element_;
    bool needsDocument_;
};

// Stores the wishing tree's count in "metadata"."wishing_tree"; kShopChangedField says whether
// it differed from the stored one.
class WishingTreeCount : public Command {
public:
    WishingTreeCount(const std::string& userId, int value);
    CommandKind Kind() const override { return CommandKind::ShopRecord; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;

private:
    std::string path_;
    int value_;
};

// Adds reward rolls to "metadata"."reward_rolls" of an existing user document; the result's
// UserChangeCommand::kCount is the new number.
class RewardRolls : public Command {
public:
    RewardRolls(const std::string& userId, int amount);
    CommandKind Kind() const override { return CommandKind::ShopGrant; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;

private:
    std::string path_;
    int amount_;
};

// Removes a product; removing one that is gone already succeeds, and kShopChangedField says
// whether it was there.
class ProductDelete : public Command {
public:
    explicit ProductDelete(const std::string& productId);
    CommandKind Kind() const override { return CommandKind::ProductDelete; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;

private:
    std::string path_;
};

inline constexpr const char* kShopChangedField = "changed";

// Main thread only; every answer comes on the main thread. Ids that name a document (product,
// package deal, TP shop) must be one path segment; any other fails through the operation's
// error path without a request. Actions run after a successful write only, unless said.
class ShopOperations {
public:
    explicit ShopOperations(FirebaseManager& access) : access_(access) {}
    using Action = FirebaseManager::Action;

    // What the in-app purchase service reports as bought.
    struct BoughtProduct {
        std::string storeId;
        // The price in the local currency.
        double localPrice = 0;
        std::string localizedTitle;
        std::string transactionId;
        std::string receipt;
    };

    void LoadProductsForSale(FirebaseManager::IntCallback callback);
    // ("type", "value") of an existing product; onFail (may be empty) for a missing one.
    void LoadProductInfo(const std::string& productId, FirebaseManager::TwoTextCallback onSuccess,
                         Action onFail = {});
    void DeleteProduct(const std::string& productId, Action onDone = {});
    void LoadPackageDeal(const std::string& id, FirebaseManager::DocumentCallback callback);
    void LoadTpShopDocument(const std::string& id, FirebaseManager::DocumentCallback callback);

    // The own user document's purchase records.
    void RecordPurchase(const BoughtProduct& product, Action onDone = {});
    void RecordPurchasedBundle(const BoughtProduct& product, Action onDone = {});
    void RecordPurchasedPackageDeal(const std::string& packageDealId, Action onDone = {});
    // (true, the code's entry) when "vouchers/voucher_list" has a field named exactly like the
    // code; (false, nullopt) otherwise, also when the list document does not exist.
    void CheckVoucherCode(const std::string& code, FirebaseManager::FlagMapCallback onCheck);
    // A failure is only logged, and the action does not run.
    void AddRedeemedCode(const std::string& code, Action onDone = {});
    void AddVipCard(const std::string& cardId, Action onDone = {});
    // After the device binding check, with a read of its own; a failure is only logged.
    void AddRewardRolls(int amount, Action onDone = {});
    void SaveWishingTreeCount(int value, Action onDone = {});

private:
    FirebaseManager& access_;
};
