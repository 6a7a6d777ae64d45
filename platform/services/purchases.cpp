// The local in-app purchase stand-in and its signed receipts.
#include "services/purchases.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>

#include "engine/main_thread.h"
#include "services/signing.h"

namespace services {
namespace {

constexpr std::string_view kPrefix = "kvr1.";
// The stand-in's own key when the setting names none: a local game and its own server agree.
constexpr const char* kDefaultKey = "korvalemish-local-purchase-stand-in-key";
// Receipts above this are refused unread.
constexpr std::size_t kMaxReceiptBytes = 4096;

std::unique_ptr<PurchaseService>& Current() {
    static std::unique_ptr<PurchaseService> installed;
    return installed;
}


// The claims as one text, fields on lines of their own; none of them may hold a line break.
std::string ClaimsText(const ReceiptClaims& c) {
    char price[32];
    std::snprintf(price, sizeof price, "%.2f", c.localPrice);
    return c.productId + "\n" + c.transactionId + "\n" + price + "\n" + c.title;
}

std::optional<ReceiptClaims> ParseClaims(std::string_view text) {
    ReceiptClaims c;
    std::string* fields[] = {&c.productId, &c.transactionId, nullptr, &c.title};
    std::string price;
    fields[2] = &price;
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t end = i == 3 ? text.size() : text.find('\n', start);
        if (end == std::string_view::npos) return std::nullopt;
        *fields[i] = std::string(text.substr(start, end - start));
        start = end + 1;
    }
    if (c.productId.empty() || c.transactionId.empty() || price.empty()) return std::nullopt;
    char* rest = nullptr;
    c.localPrice = std::strtod(price.c_str(), &rest);
    if (!rest || *rest != '\0' || c.localPrice < 0) return std::nullopt;
    return c;
}

// The signed part and the MAC of a well-formed receipt.
std::optional<std::pair<std::string_view, std::string_view>> Split(std::string_view receipt) {
    if (receipt.size() > kMaxReceiptBytes || receipt.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    const std::size_t dot = receipt.rfind('.');
    if (dot == std::string_view::npos || dot < kPrefix.size()) return std::nullopt;
    return std::make_pair(receipt.substr(0, dot), receipt.substr(dot + 1));
}

// 128 random bits: unique across processes and restarts, which a counter is not.
std::string NewTransactionId() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    return "local-" + HexOf(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

}  // namespace

PurchaseService& PurchaseService::Installed() {
    if (!Current()) Current() = std::make_unique<LocalPurchases>();
    return *Current();
}

void PurchaseService::Install(std::unique_ptr<PurchaseService> service) { Current() = std::move(service); }

void PurchaseService::Reset() { Current() = std::make_unique<LocalPurchases>(); }

std::string PurchaseReceiptKey() {
    const char* key = std::getenv(kPurchaseKeyEnv);
    if (!key || std::string_view(key).size() < kMinPurchaseKeyBytes) return kDefaultKey;
    return key;
}

std::string SignReceipt(std::string_view key, const ReceiptClaims& claims) {
    const std::string body = std::string(kPrefix) + HexOf(ClaimsText(claims));
    return body + "." + HexOf(HmacSha256(key, body));
}

std::optional<ReceiptClaims> VerifyReceipt(std::string_view key, std::string_view receipt) {
    const auto parts = Split(receipt);
    if (key.empty() || !parts) return std::nullopt;
    const std::optional<std::string> given = FromHex(parts->second);
    const std::string want = HmacSha256(key, parts->first);
    // Compared in constant time, so the comparison's timing gives nothing of the MAC away.
    if (!given || given->size() != want.size() || CRYPTO_memcmp(given->data(), want.data(), want.size()) != 0)
        return std::nullopt;
    const std::optional<std::string> text = FromHex(parts->first.substr(kPrefix.size()));
    return text ? ParseClaims(*text) : std::nullopt;
}

std::optional<std::string> ReceiptTransaction(std::string_view receipt) {
    const auto parts = Split(receipt);
    const std::optional<std::string> text = parts ? FromHex(parts->first.substr(kPrefix.size())) : std::nullopt;
    std::optional<ReceiptClaims> claims = text ? ParseClaims(*text) : std::nullopt;
    if (!claims) return std::nullopt;
    return std::move(claims->transactionId);
}

void LocalPurchases::SetCatalogue(std::vector<ProductListing> listings) {
    catalogue_.clear();
    for (ProductListing& listing : listings) catalogue_[listing.productId] = std::move(listing);
}

std::optional<ProductListing> LocalPurchases::Listing(const std::string& productId) const {
    const auto it = catalogue_.find(productId);
    if (it == catalogue_.end()) return std::nullopt;
    return it->second;
}

void LocalPurchases::Buy(const std::string& productId, Completion done) {
    const std::optional<ProductListing> listed = Listing(productId);
    ReceiptClaims claims{productId, NewTransactionId(), listed ? listed->localPrice : kUnlistedPrice,
                         listed ? listed->title : productId};
    // A line break would let one claim pass for another in the signed text.
    const bool signable = claims.productId.find('\n') == std::string::npos && claims.title.find('\n') == std::string::npos &&
                          !claims.transactionId.empty();
    auto finish = [claims, receipt = signable ? SignReceipt(key_, claims) : std::string(), done](PurchaseStatus status) {
        engine::MainThread::Post([claims, receipt, done, status] {
            const bool bought = status == PurchaseStatus::Purchased;
            PurchasedProduct product{claims.productId, bought ? claims.transactionId : "", bought ? receipt : ""};
            if (done) done(status, product);
        });
    };
    if (!signable) return finish(PurchaseStatus::Failed);
    if (!injected_.empty()) {
        const PurchaseStatus outcome = injected_.front();
        injected_.pop_front();
        return finish(outcome);
    }
    if (confirmer_) confirmer_(productId, [finish](bool yes) { finish(yes ? PurchaseStatus::Purchased : PurchaseStatus::Cancelled); });
    else finish(PurchaseStatus::Purchased);
}

}  // namespace services
