// The in-app purchase stand-in: what each purchase ends with, and receipts only its key signs.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/main_thread.h"
#include "services/purchases.h"

namespace {

// Signs and verifies alike: the store is built with it, and VerifyReceipt needs the same key to
// accept a receipt.
constexpr const char* kKey = "a-test-key-of-the-stand-in-0001";
const services::ProductListing kPack{"com.example.token400", 1.99, "$1.99", "400 Tokens"};

struct Ended {
    services::PurchaseStatus status;
    services::PurchasedProduct product;
};

// Every purchase ends on the main thread, after the call returns.
std::optional<Ended> BuyOnce(services::LocalPurchases& store, const std::string& productId) {
    // Makes the calling thread the main one, so the Drain below runs the purchase's queued ending
    // here.
    engine::MainThread::MarkCurrent();
    std::optional<Ended> ended;
    // The callback writes to a local by reference, so it has to run before this function returns;
    // the Drain sees to that. The optional stays empty if the purchase never ends.
    store.Buy(productId, [&](services::PurchaseStatus s, const services::PurchasedProduct& p) { ended = Ended{s, p}; });
    EXPECT_FALSE(ended.has_value()) << "ended inside the call";
    engine::MainThread::Drain();
    return ended;
}

TEST(Purchases, EachPurchaseEndsAsTheStoreOrThePlayerSays) {
    using S = services::PurchaseStatus;
    struct Case {
        const char* what;
        // An outcome forced on the next purchase. It outranks the window's answer: in the two
        // injected cases the player says yes and the purchase still fails or is cancelled.
        std::optional<S> injected;
        std::optional<bool> answer;  // the window's question, none headless
        S status;
    };
    const Case cases[] = {
        {"headless", std::nullopt, std::nullopt, S::Purchased},
        {"confirmed in the window", std::nullopt, true, S::Purchased},
        {"cancelled in the window", std::nullopt, false, S::Cancelled},
        {"the store fails", S::Failed, true, S::Failed},
        {"the player cancels in the store", S::Cancelled, true, S::Cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services::LocalPurchases store(kKey);
        store.SetCatalogue({kPack});
        if (c.injected) store.InjectNext(*c.injected);
        // This confirmer answers inside the call, yet BuyOnce still expects the purchase to end
        // only in the Drain.
        if (c.answer) store.SetConfirmer([&](const std::string&, std::function<void(bool)> answer) { answer(*c.answer); });
        const std::optional<Ended> ended = BuyOnce(store, kPack.productId);
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->status, c.status);
        const bool bought = c.status == S::Purchased;
        // The product id is reported whatever the outcome, so a caller can tell which purchase
        // ended. Only a completed one carries a transaction id and a receipt that verifies.
        EXPECT_EQ(ended->product.productId, kPack.productId);
        EXPECT_EQ(!ended->product.transactionId.empty(), bought);
        EXPECT_EQ(services::VerifyReceipt(kKey, ended->product.receipt).has_value(), bought);
        // An injected outcome is spent: the next purchase is the ordinary one again.
        if (c.injected) {
            // With no confirmer the purchase goes through as if the answer were yes, hence
            // value_or(true).
            EXPECT_EQ(BuyOnce(store, kPack.productId)->status, c.answer.value_or(true) ? S::Purchased : S::Cancelled);
        }
    }
}

TEST(Purchases, TheReceiptVouchesForTheListingUnderANewTransaction) {
    services::LocalPurchases store(kKey);
    store.SetCatalogue({kPack});
    EXPECT_EQ(store.Listing(kPack.productId)->priceText, "$1.99");
    // Listing gives nothing for an id outside the catalogue, although buying that id still works,
    // as the end of this test shows.
    EXPECT_FALSE(store.Listing("com.example.unlisted"));
    std::set<std::string> transactions;
    for (int i = 0; i < 3; ++i) {
        // Dereferenced without a check: a purchase that never ended would leave the optional
        // empty, which BuyOnce is expected not to return.
        const Ended ended = *BuyOnce(store, kPack.productId);
        const std::optional<services::ReceiptClaims> claims = services::VerifyReceipt(kKey, ended.product.receipt);
        ASSERT_TRUE(claims);
        EXPECT_EQ(claims->productId, kPack.productId);
        EXPECT_EQ(claims->transactionId, ended.product.transactionId);
        EXPECT_DOUBLE_EQ(claims->localPrice, 1.99);
        EXPECT_EQ(claims->title, "400 Tokens");
        // ReceiptTransaction takes no key: it reads the id without vouching for the receipt, which
        // is VerifyReceipt's part.
        EXPECT_EQ(services::ReceiptTransaction(ended.product.receipt), ended.product.transactionId);
        transactions.insert(claims->transactionId);
    }
    // The set drops duplicates, so three purchases leave three entries only if all the ids differ.
    EXPECT_EQ(transactions.size(), 3u) << "a transaction id is never repeated";
    // Another stand-in (another process) does not repeat them either.
    services::LocalPurchases other(kKey);
    EXPECT_FALSE(transactions.contains(BuyOnce(other, kPack.productId)->product.transactionId));
    const std::optional<services::ReceiptClaims> unlisted =
        services::VerifyReceipt(kKey, BuyOnce(store, "com.example.unlisted")->product.receipt);
    ASSERT_TRUE(unlisted);
    // A product without a listing is sold at the fallback price, and its receipt is signed like
    // the others.
    EXPECT_DOUBLE_EQ(unlisted->localPrice, services::LocalPurchases::kUnlistedPrice);
}

TEST(Purchases, OnlyTheKeysOwnUntouchedReceiptVerifies) {
    const std::string good = services::SignReceipt(kKey, {"com.example.gold1m", "local-00ff", 99.99, "1M Gold"});
    std::string flipped = good;
    flipped.back() = flipped.back() == '0' ? '1' : '0';
    // The claims of another product under the first one's MAC.
    const std::string other = services::SignReceipt(kKey, {"com.example.token15000", "local-00ff", 99.99, "1M Gold"});
    // A receipt is its claims, a dot and the MAC, so cutting at the last dot swaps one part alone.
    // The two receipts differ in nothing but the product id, which the MAC must therefore cover.
    const std::string swapped = other.substr(0, other.rfind('.')) + good.substr(good.rfind('.'));
    struct Case {
        const char* what;
        std::string key;
        std::string receipt;
        bool verifies;
    };
    // Each refused case departs from the first in the key or in the receipt, so a failure points
    // to one check. The last appends 5000 characters to a good receipt to pass the size limit.
    const Case cases[] = {
        {"as signed", kKey, good, true},
        {"under another key", "another-key-of-sixteen-bytes", good, false},
        {"under an empty key", "", good, false},
        {"its MAC changed", kKey, flipped, false},
        {"another product's claims", kKey, swapped, false},
        {"empty", kKey, "", false},
        {"not a receipt", kKey, "{\"Store\":\"Local\"}", false},
        {"over the size limit", kKey, good + std::string(5000, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(services::VerifyReceipt(c.key, c.receipt).has_value(), c.verifies);
    }
}

}  // namespace
