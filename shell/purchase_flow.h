// The one order every purchase inside a hub screen follows, from the question to the notice.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "docdb/value.h"

// Order: the confirmation naming the price; on yes an early refusal test; the loading
// overlay; an optional asynchronous check (a name lookup); a fresh read of the user
// document; the refusal test on that document; the balance test; an optional asynchronous
// preparation (a search); the wallet's spend with the reason; the write of the bought
// value; the overlay hidden and the notice shown. Every refusal hides the overlay and shows
// its message, and nothing is spent or written after it.
//
// Steps are plain callbacks; a screen that may go away while the chain runs gives `owner`,
// and the chain stops at the next step once the owner is destroyed. Main thread only.
class PurchaseFlow {
public:
    using Refusal = std::optional<std::string>;
    using RefusalCallback = std::function<void(Refusal)>;
    // The write ends by calling its callback with the notice to show.
    using Written = std::function<void(std::string notice)>;

    struct Purchase {
        // The confirmation text; it names the price.
        std::string question;
        // "token" or "gold": the user-document field read and the wallet purse spent.
        std::string currency = "token";
        int price = 0;
        // The wallet's reason text (logged for token changes).
        std::string reason;
        // Shown when the fresh balance is below the price.
        std::string notEnough = "Not enough tokens.";

        // Each step may be empty.
        std::function<Refusal()> refuseEarly;
        std::function<void(RefusalCallback)> check;
        std::function<Refusal(const docdb::Document&)> refuse;
        std::function<void(const docdb::Document&, RefusalCallback)> prepare;
        std::function<void(const docdb::Document&, Written)> write;

        // The chain runs while this is alive; empty means no owner to watch.
        std::weak_ptr<void> owner;
        bool hasOwner = false;
    };

    // Starts with the confirmation; false (nothing shown) without an overlay manager.
    static bool Run(Purchase purchase);

    // The refusal path: hides the loading overlay and shows the message as a notice.
    static void Refuse(const std::string& message);
    // The end of a successful purchase.
    static void Finish(const std::string& notice);
};
