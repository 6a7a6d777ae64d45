// The local in-app purchase stand-in.
#include "services/purchases.h"

#include "engine/main_thread.h"

namespace services {
namespace {
std::unique_ptr<PurchaseService>& Current() {
    static std::unique_ptr<PurchaseService> installed;
    return installed;
}
}  // namespace

PurchaseService& PurchaseService::Installed() {
    if (!Current()) Current() = std::make_unique<LocalPurchases>();
    return *Current();
}

void PurchaseService::Install(std::unique_ptr<PurchaseService> service) { Current() = std::move(service); }

void PurchaseService::Reset() { Current() = std::make_unique<LocalPurchases>(); }

void LocalPurchases::Buy(const std::string& productId, Completion done) {
    std::string transaction = "local-" + std::to_string(++bought_);
    auto finish = [productId, transaction, done](bool yes) {
        engine::MainThread::Post([productId, transaction, done, yes] {
            PurchasedProduct product{productId, yes ? transaction : "", yes ? "{\"Store\":\"Local\"}" : ""};
            if (done) done(yes ? PurchaseStatus::Purchased : PurchaseStatus::Cancelled, product);
        });
    };
    if (confirmer_) confirmer_(productId, finish);
    else finish(true);
}

}  // namespace services
