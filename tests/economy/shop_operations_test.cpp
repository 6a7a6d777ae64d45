// The shop's products, package deals, TP shop, purchases and vouchers through the real store.
#include <gtest/gtest.h>

#include <functional>

#include "economy/shop_operations.h"
#include "operations_world.h"

using namespace testing_support;

namespace economy_test {
namespace {

using docdb::Document;
using docdb::Map;

using ShopOpsTest = OperationsWorld<ShopOperations>;

// Sends ShopOperations' requests to a real store and checks their callbacks, the documents they
// leave and the error codes they show. Requests answer later, so the tests post them, call Settle
// and only then read the results; locals captured by reference must live until that point. This
// first test covers failures, the others cover product and deal lookups, purchase records and
// voucher codes.
TEST_F(ShopOpsTest, FailedRequestsShowTheirErrorCodeAndCallNothingBack) {
    // Each row gives a store operation and path, the call to make and the code expected. Only the
    // callback sets the bool, so it has to stay false. The last row names no operation or path,
    // because the id itself is refused: the slash in "a/b" would add a segment to the document's
    // path.
    ExpectFailuresShowTheirCode({
        {"LoadProductsForSale", docdb::kOpGet, "system", [](ShopOperations& f, bool& c) { f.LoadProductsForSale([&c](int) { c = true; }); },
         ErrorCode::FBFS_CantGetUser},
        {"DeleteProduct", docdb::kOpTransaction, "products", [](ShopOperations& f, bool& c) { f.DeleteProduct("p1", [&c] { c = true; }); },
         ErrorCode::FBFS_CantDeleteProduct},
        {"LoadPackageDeal", docdb::kOpGet, "package_deals", [](ShopOperations& f, bool& c) { f.LoadPackageDeal("d1", [&c](auto) { c = true; }); },
         ErrorCode::FBFS_CantGetPackageDealData},
        {"LoadTpShopDocument", docdb::kOpGet, "tp_shop", [](ShopOperations& f, bool& c) { f.LoadTpShopDocument("t1", [&c](auto) { c = true; }); },
         ErrorCode::FBFS_CantGetTpShop},
        {"RecordPurchase", docdb::kOpTransaction, "users", [](ShopOperations& f, bool& c) { f.RecordPurchase({}, [&c] { c = true; }); },
         ErrorCode::FBFS_CantUpdateUser},
        {"a product id that is not one path segment", 0, "", [](ShopOperations& f, bool& c) { f.DeleteProduct("a/b", [&c] { c = true; }); },
         ErrorCode::FBFS_CantDeleteProduct},
    });
}

TEST_F(ShopOpsTest, ProductsPackageDealsAndTheTpShop) {
    // The value is stored as a number here, yet the lookup hands it over as text: 50 arrives as
    // "50".
    ASSERT_TRUE(store->Set("products/p1", {{"type", "token"}, {"value", 50}, {"is_for_sale", true}}).ok());
    ASSERT_TRUE(store->Set("products/p2", {{"type", "gold"}, {"value", "9000"}, {"is_for_sale", false}}).ok());
    // The number for sale is read from this document, not counted from the products.
    ASSERT_TRUE(store->Set("system/products_for_sale", {{"count", 1}}).ok());
    ASSERT_TRUE(store->Set("package_deals/d1", {{"name", "Starter"}}).ok());
    std::optional<int> forSale;
    std::optional<std::pair<std::string, std::string>> info;
    int missing = 0;
    // The outer optional tells whether the callback ran, the inner one whether the document
    // exists. For the unknown "t1" the outer is filled and the inner is empty.
    std::optional<std::optional<Document>> deal, shop;
    MakeOps().LoadProductsForSale([&](int n) { forSale = n; });
    MakeOps().LoadProductInfo("p1", [&](std::string t, std::string v) { info.emplace(t, v); }, [&] { ++missing; });
    // Both lookups share one missing counter, so a total of 1 means "p9" was reported missing and
    // "p1" was not.
    MakeOps().LoadProductInfo("p9", [&](std::string, std::string) {}, [&] { ++missing; });
    MakeOps().LoadPackageDeal("d1", [&](std::optional<Document> d) { deal = d; });
    MakeOps().LoadTpShopDocument("t1", [&](std::optional<Document> d) { shop = d; });
    Settle();
    EXPECT_EQ(forSale, 1);
    EXPECT_EQ(info, std::make_pair(std::string("token"), std::string("50")));
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(docdb::FieldOrNull(**deal, "name").ToText(), "Starter");
    EXPECT_FALSE(*shop);

    bool deleted = false;
    MakeOps().DeleteProduct("p1", [&] { deleted = true; });
    Settle();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(Get("products/p1"));
}

TEST_F(ShopOpsTest, PurchasesAreRecordedInTheUserDocument) {
    // 1.125 is exact in binary, so it is a true tie between 1.12 and 1.13; rounding half up would
    // give 1.13.
    ShopOperations::BoughtProduct product{"com.example.tokens_100", 1.125, "100 Tokens", "tx-1", "{\"receipt\":1}"};
    int done = 0;
    // The three records go to the same user document before anything settles, so each write has to
    // keep what the others added.
    MakeOps().RecordPurchase(product, [&] { ++done; });
    MakeOps().RecordPurchasedBundle(product, [&] { ++done; });
    MakeOps().RecordPurchasedPackageDeal("deal_starter", [&] { ++done; });
    Settle();
    EXPECT_EQ(done, 3);
    Document user = Get("users/user_me").value();
    // The bundle call received the same product but adds only its id to purchased_bundles, so
    // purchases still has one entry.
    ASSERT_EQ(ListAt(user, "purchases").size(), 1u);
    const Map& purchase = *ListAt(user, "purchases")[0].if_map();
    EXPECT_EQ(docdb::FieldOrNull(purchase, "purchase_id").ToText(), "com.example.tokens_100");
    EXPECT_EQ(docdb::FieldOrNull(purchase, "cost_local"), docdb::Value(1.12)) << "two decimals, ties to even, a double";
    EXPECT_EQ(docdb::FieldOrNull(purchase, "item").ToText(), "100 Tokens");
    EXPECT_EQ(docdb::FieldOrNull(purchase, "transaction_id").ToText(), "tx-1");
    EXPECT_EQ(docdb::FieldOrNull(purchase, "receipt").ToText(), "{\"receipt\":1}");
    EXPECT_EQ(ListAt(user, "purchased_bundles"), (docdb::List{"com.example.tokens_100"}));
    EXPECT_EQ(ListAt(user, "purchased_package_deals"), (docdb::List{"deal_starter"}));
    EXPECT_EQ(docdb::FieldOrNull(user, "level").ToInt32(), 4) << "merged, nothing else touched";
}

TEST_F(ShopOpsTest, VoucherCodesMatchExactly) {
    struct Check {
        bool found = false;
        std::optional<Document> entry;
        bool called = false;
    };
    auto check = [&](const std::string& code) {
        // The callback runs after this lambda has returned, so the result is held by a shared
        // pointer that the callback copies. The called flag tells an answer of "not found" from no
        // answer at all.
        auto result = std::make_shared<Check>();
        MakeOps().CheckVoucherCode(code, [result](bool found, std::optional<Document> entry) {
            *result = {found, std::move(entry), true};
        });
        return result;
    };
    auto noList = check("SPRING");
    // The first lookup has to finish before the list is stored below, or it might find the code.
    Settle();
    EXPECT_TRUE(noList->called) << "a missing list answers as an unknown code";
    EXPECT_FALSE(noList->found);

    ASSERT_TRUE(store->Set("vouchers/voucher_list", {{"SPRING", Map{{"token", 20}}}}).ok());
    auto exact = check("SPRING");
    auto lower = check("spring");
    Settle();
    EXPECT_TRUE(exact->found);
    EXPECT_EQ(docdb::FieldOrNull(*exact->entry, "token").ToInt32(), 20);
    EXPECT_FALSE(lower->found);
    EXPECT_FALSE(lower->entry);
}

}  // namespace
}  // namespace economy_test
