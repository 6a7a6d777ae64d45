// The marketplace's packs, the bundles, the package deals and the codes: each purchase or
// redemption is one command whose plan checks, charges, grants and records in one transaction.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/command.h"
#include "economy/market_goods.h"

// The store's product identifiers begin with this, followed by the product's own key.
inline constexpr const char* kStoreProductPrefix = "com.zelmarquintovaryth.korvalemish.";

// One good sold for real money: a marketplace pack (granted again on every purchase) or a
// bundle (once per player, entered in "purchased_bundles").
struct StoreProduct {
    std::string key;
    bool bundle = false;
    StoreGoods goods;
    // What the player is told once granted.
    std::string message;
    // The store's title of the product.
    std::string title;
};

// The products by their full store identifier; none for one the game does not sell.
const StoreProduct* FindStoreProduct(const std::string& productId);
const std::vector<StoreProduct>& StoreProducts();

// The package deals' goods by deal id (their prices are the "package_deals" documents').
struct PackageDealGoods {
    std::string id;
    std::string name;
    StoreGoods goods;
};
const PackageDealGoods* FindPackageDeal(const std::string& id);
const std::vector<PackageDealGoods>& PackageDeals();

// A deal document's price at `now`: its "price", less "discount"."percent_off" while
// "discount"."time_end" is at least a whole second ahead (single precision, halves to even).
struct DealPrice {
    int price = 0;
    int undiscounted = 0;
    std::optional<double> percentOff;
    std::optional<docdb::Timestamp::DateTime> discountEnds;
};
DealPrice PriceOfDeal(const docdb::Document& deal, docdb::Timestamp::DateTime now);

namespace market_refusal {
inline constexpr const char* kPurchaseFailed = "Purchase failed.";
inline constexpr const char* kReceiptUsed = "This purchase has been received already.";
inline constexpr const char* kBundleOwned = "You have already bought this bundle.";
inline constexpr const char* kDealOwned = "You already own this package.";
inline constexpr const char* kInsufficientTokens = "Insufficient Tokens.";
inline constexpr const char* kInvalidProduct = "Invalid product code.";
inline constexpr const char* kVoucherMissing = "Voucher not available.";
inline constexpr const char* kClaimed = "You have already claimed this voucher.";
inline constexpr const char* kStorageFull = "Not enough item storage.";
}  // namespace market_refusal

// The answer's field with the text the player is shown once the command has committed.
inline constexpr const char* kMarketMessage = "message";
// A redeemed code's kind and value, as its answer reports them.
inline constexpr const char* kCodeGrantType = "grant_type";
inline constexpr const char* kCodeGrantValue = "grant_value";

// A real-money purchase: the receipt is verified under the stand-in's key, its transaction
// must be unused ("purchase_receipts", which no player reads), and the goods, the purchase
// record and the receipt land in one commit. A refused purchase writes nothing.
class StorePurchase : public Command {
public:
    StorePurchase(const std::string& userId, std::string receipt, MarketTerms terms, std::string key);
    CommandKind Kind() const override { return CommandKind::StorePurchase; }
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override { return docdb::Document{{"receipt", receipt_}}; }

private:
    std::string userId_;
    std::string receipt_;
    MarketTerms terms_;
    std::string key_;
};

// A package deal bought for tokens once: the price is the deal document's at `now`, the goods
// the deal's own; the tokens, the goods and "purchased_package_deals" land together.
class PackageDealPurchase : public Command {
public:
    PackageDealPurchase(const std::string& userId, std::string dealId, MarketTerms terms, docdb::Timestamp::DateTime now);
    CommandKind Kind() const override { return CommandKind::PackageDealPurchase; }
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override { return docdb::Document{{"deal", dealId_}}; }

private:
    std::string userId_;
    std::string dealId_;
    MarketTerms terms_;
    docdb::Timestamp::DateTime now_;
};

// A code typed by the player: with a hyphen a product code (its own "products" document,
// removed on use), otherwise a voucher code (its entry of "vouchers"/"voucher_list"). Each is
// looked up by its exact name, redeemed once per player, and granted only with its record.
// How many product codes are for sale, kept beside them: the codes themselves are documents
// no player may list, as listing them would hand out every unredeemed code.
inline constexpr const char* kProductsForSalePath = "system/products_for_sale";
inline constexpr const char* kProductsForSaleField = "count";

class CodeRedeem : public Command {
public:
    // A code that can name no document or field is refused before any read.
    static bool WellFormed(const std::string& code);
    static bool IsProductCode(const std::string& code) { return code.find('-') != std::string::npos; }
    static std::string FaultyProduct(const std::string& code);

    CodeRedeem(const std::string& userId, std::string code, MarketTerms terms);
    CommandKind Kind() const override { return CommandKind::CodeRedeem; }
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override { return docdb::Document{{"code", code_}}; }

private:
    CommandPlan PlanProduct(const docdb::Document& user, const docdb::Snapshot& product) const;
    CommandPlan PlanVoucher(const docdb::Document& user, const docdb::Snapshot& list) const;

    std::string userId_;
    std::string code_;
    MarketTerms terms_;
};

// A redeemed code's goods in the played character's model, from the done command's answer
// (balances come with the answer's balances, a VIP card with the next read of the document).
void ApplyCodeGrant(PlayerData& player, const docdb::Document& result);

// The server's terms, read once at its start from the content.
void InstallMarketCommandTables(MarketTerms terms);
void RegisterMarketCommands();
