// The in-app purchase service: the interface and its local stand-in.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// What the store sells: its identifier, its price in the player's currency and its title.
struct ProductListing {
    std::string productId;
    double localPrice = 0;
    // The price as the store shows it ("$0.99").
    std::string priceText;
    std::string title;
};

// The price and title paid are the receipt's claims (VerifyReceipt).
struct PurchasedProduct {
    std::string productId;
    std::string transactionId;
    std::string receipt;
};

enum class PurchaseStatus { Purchased, Cancelled, Failed };

// A store would replace the stand-in behind this interface. The completion runs on the main
// thread through engine::MainThread, never inside the call.
class PurchaseService {
public:
    using Completion = std::function<void(PurchaseStatus, const PurchasedProduct&)>;

    virtual ~PurchaseService() = default;
    virtual void Buy(const std::string& productId, Completion done) = 0;
    // The listing the store shows for a product it sells; none for one it does not list.
    virtual std::optional<ProductListing> Listing(const std::string& productId) const = 0;

    static PurchaseService& Installed();
    static void Install(std::unique_ptr<PurchaseService> service);
    static void Reset();
};

// What a receipt vouches for, once its signature is checked.
struct ReceiptClaims {
    std::string productId;
    std::string transactionId;
    double localPrice = 0;
    std::string title;
};

// A receipt is "kvr1.<hex of the claims>.<hex of their HMAC-SHA256>" under the stand-in's key,
// which the game's purchase stand-in and the server that grants share. The key never leaves
// the process that holds it and is never logged.
inline constexpr const char* kPurchaseKeyEnv = "KV_PURCHASE_KEY";
// A key shorter than this in the environment is ignored for the default: it could be guessed.
inline constexpr std::size_t kMinPurchaseKeyBytes = 16;
// The setting's value, or the built-in default when it is unset or too short.
std::string PurchaseReceiptKey();
std::string SignReceipt(std::string_view key, const ReceiptClaims& claims);
// The claims of a well-formed receipt whose signature matches; nothing otherwise.
std::optional<ReceiptClaims> VerifyReceipt(std::string_view key, std::string_view receipt);
// The transaction a well-formed receipt names, its signature unchecked: where a verifier
// looks for an earlier use of it.
std::optional<std::string> ReceiptTransaction(std::string_view receipt);

// Asks the confirmer (the window's own question) whether to buy; without one, headless, the
// purchase completes at once. Nothing is charged: a yes completes with a receipt signed by
// the stand-in's key under a transaction id of its own that no other purchase repeats.
class LocalPurchases final : public PurchaseService {
public:
    using Confirmer = std::function<void(const std::string& productId, std::function<void(bool)> answer)>;

    LocalPurchases() : key_(PurchaseReceiptKey()) {}
    explicit LocalPurchases(std::string key) : key_(std::move(key)) {}

    void Buy(const std::string& productId, Completion done) override;
    std::optional<ProductListing> Listing(const std::string& productId) const override;
    void SetConfirmer(Confirmer confirmer) { confirmer_ = std::move(confirmer); }
    // The products on sale; one not listed is sold at kUnlistedPrice under its own id.
    void SetCatalogue(std::vector<ProductListing> listings);
    // The next purchases end so instead of asking (a store's failure or the player's cancel).
    void InjectNext(PurchaseStatus outcome) { injected_.push_back(outcome); }

    static constexpr double kUnlistedPrice = 0.99;

private:
    std::string key_;
    Confirmer confirmer_;
    std::map<std::string, ProductListing> catalogue_;
    std::deque<PurchaseStatus> injected_;
};

}  // namespace services
