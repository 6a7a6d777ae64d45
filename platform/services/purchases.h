// The in-app purchase service: the interface and its local stand-in.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace services {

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

    static PurchaseService& Installed();
    static void Install(std::unique_ptr<PurchaseService> service);
    static void Reset();
};

// Asks the confirmer (the window's own question) whether to buy; without one, headless, the
// purchase completes at once. Nothing is charged: a yes completes with a local receipt.
class LocalPurchases final : public PurchaseService {
public:
    using Confirmer = std::function<void(const std::string& productId, std::function<void(bool)> answer)>;

    void Buy(const std::string& productId, Completion done) override;
    void SetConfirmer(Confirmer confirmer) { confirmer_ = std::move(confirmer); }

private:
    Confirmer confirmer_;
    int bought_ = 0;
};

}  // namespace services
