// The shared purchase order of the hub screens.
#include "shell/purchase_flow.h"

#include <utility>

#include "backend/firebase_manager.h"
#include "data/wallet.h"
#include "engine/debug_log.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"

namespace {

using Purchase = PurchaseFlow::Purchase;
using Shared = std::shared_ptr<const Purchase>;

// Runs a purchase as a chain of callbacks from the question to the notice. Run moves the purchase
// into a shared constant record, and each step captures that record, so it outlives the caller and
// the gaps between asynchronous steps. Control passes through Confirmed, ReadBalance, AfterRead
// and Spend, with Refuse or Finish closing the chain. Alive guards the resumed steps; hasOwner is
// separate because an owner never set and one already destroyed both look expired.
bool Alive(const Shared& p) { return !p->hasOwner || !p->owner.expired(); }

void Spend(const Shared& p, const docdb::Document& fresh) {
    CanvasFunds* wallet = CanvasFunds::Instance;
    if (!wallet) {
        engine::DebugLog::Error("No wallet: the purchase \"" + p->reason + "\" is not made");
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        return;
    }
    // Runs when the wallet calls back, so the write comes after the spend and gets the same
    // document the tests saw.
    auto paid = [p, fresh] {
        if (!Alive(p)) return;
        if (!p->write) return PurchaseFlow::Finish("");
        p->write(fresh, [p](std::string notice) {
            if (Alive(p)) PurchaseFlow::Finish(notice);
        });
    };
    // Any currency other than "gold" is spent as tokens. The price is negated, so a price of 50
    // adds -50.
    if (p->currency == "gold") {
        wallet->AddGold(-p->price, std::move(paid));
    } else {
        wallet->AddTokens(-p->price, std::move(paid), p->reason);
    }
}

void AfterRead(const Shared& p, const docdb::Document& fresh) {
    if (p->refuse) {
        if (PurchaseFlow::Refusal refusal = p->refuse(fresh)) return PurchaseFlow::Refuse(*refusal);
    }
    // A balance equal to the price is enough: with a price of 50, 49 is refused and 50 goes on.
    if (docdb::FieldOrNull(fresh, p->currency).ToInt64() < p->price) return PurchaseFlow::Refuse(p->notEnough);
    if (!p->prepare) return Spend(p, fresh);
    p->prepare(fresh, [p, fresh](PurchaseFlow::Refusal refusal) {
        if (!Alive(p)) return;
        if (refusal) return PurchaseFlow::Refuse(*refusal);
        Spend(p, fresh);
    });
}

void ReadBalance(const Shared& p) {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) {
        engine::DebugLog::Error("No access layer: the purchase \"" + p->reason + "\" is not made");
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        return;
    }
    // A failed read ends on the access layer's error screen and calls nothing back.
    access->LoadUserDocument([p](std::optional<docdb::Document> document) {
        if (!Alive(p)) return;
        // An absent document goes on as an empty one, so the tests in AfterRead still run.
        AfterRead(p, document.value_or(docdb::Document{}));
    });
}

void Confirmed(const Shared& p) {
    if (!Alive(p)) return;
    if (p->refuseEarly) {
        // This refusal comes before the loading overlay is raised, so it appears without a flash
        // of loading.
        if (PurchaseFlow::Refusal refusal = p->refuseEarly()) return PurchaseFlow::Refuse(*refusal);
    }
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    if (!p->check) return ReadBalance(p);
    p->check([p](PurchaseFlow::Refusal refusal) {
        if (!Alive(p)) return;
        if (refusal) return PurchaseFlow::Refuse(*refusal);
        ReadBalance(p);
    });
}

}  // namespace

bool PurchaseFlow::Run(Purchase purchase) {
    OverlayManager* overlay = OverlayManager::Instance;
    if (!overlay) return false;
    auto p = std::make_shared<const Purchase>(std::move(purchase));
    // No action is given for No, so declining just closes the question and the chain never starts.
    overlay->ShowConfirmation(p->question, [p] { Confirmed(p); });
    return true;
}

void PurchaseFlow::Refuse(const std::string& message) {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(message, {}, {}, false, NoticeTone::Error);
}

void PurchaseFlow::Finish(const std::string& notice) {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
    // An empty notice ends the purchase silently, with only the loading overlay removed; a
    // purchase without a write step ends this way.
    if (!notice.empty() && OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(notice, {}, {}, false, NoticeTone::Success);
}
