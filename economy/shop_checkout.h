// The purchase chain every shop window shares: ask, wait, commit, grant, save, tell.
#pragma once

#include <functional>
#include <string>

#include "economy/shop_purchase.h"

// The question with yes and no; on yes the loading overlay, the server's time, and one
// ShopPurchase whose plan checks the balance and the shop's rules on the stored document.
// Only after its commit is the grant replayed on the played character and the game saved;
// the success message shows once the save is done, and `bought` runs then (a window
// rebuilds its rows). A refusal shows its message and hides the overlay; nothing changes.
// Main thread only.
namespace shop_checkout {

struct Purchase {
    ShopPurchase::Order order;
    std::string question;
    std::string success;
    // The activity log's reason of a token spend.
    std::string reason;
    std::function<void()> bought;
    // Runs at the commit with the balances it wrote, before the save; may be empty.
    std::function<void(const docdb::Document& balances)> paid = {};
};

void Buy(Purchase purchase);
// The same without the question, for a window that has asked already.
void Commit(Purchase purchase);

}  // namespace shop_checkout
