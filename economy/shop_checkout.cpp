// The shops' purchase chain on the command path.
#include "economy/shop_checkout.h"

#include <memory>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "data/player_data.h"
#include "data/save_manager.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"

namespace shop_checkout {

void Buy(Purchase purchase) {
    // With no overlay there is nobody to ask, so the purchase is dropped and none of its callbacks
    // run.
    if (!OverlayManager::Instance) return;
    auto shared = std::make_shared<Purchase>(std::move(purchase));
    // Commit moves the purchase out of the shared object, so the yes callback is good for one run
    // only.
    OverlayManager::Instance->ShowConfirmation(shared->question, [shared] { Commit(std::move(*shared)); });
}

void Commit(Purchase purchase) {
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    auto shared = std::make_shared<Purchase>(std::move(purchase));
    // The offers' windows are the server's: its time, never the device clock, dates the order.
    ServerTime::Get([shared](ServerTime::DateTime now) {
        // Set before the command is built and kept for Apply below, so the plan and the local
        // replay work from the same time.
        shared->order.now = now;
        // One snapshot serves both the command and the replay: an Install while the answer is
        // pending cannot change what was bought.
        auto goods = ShopGoods::Current();
        auto command = std::make_shared<const ShopPurchase>(FirebaseManager::OwnUserId(), shared->order, goods);
        user_charge::RunAnswered(
            std::move(command),
            [shared, goods](const CommandResult& answer) {
                const bool female = docdb::FieldOrNull(answer.result, "female").ToBool();
                if (shared->paid) shared->paid(UserChangeCommand::WrittenBalances(answer.result));
                if (PlayerData* player = Played()) ShopPurchase::Apply(*player, *goods, shared->order, female);
                // Held back until the save reports, so `bought` rebuilds its window from a
                // character that already has the goods.
                auto tell = [shared] {
                    user_charge::Done(shared->success);
                    if (shared->bought) shared->bought();
                };
                if (SaveManager::Instance) {
                    SaveManager::Instance->SaveGame(tell);
                } else {
                    tell();
                }
            },
            [](const std::string& message) { user_charge::Notice(message); }, shared->reason,
            [] {
                if (GameManager::Instance) GameManager::Instance->HideLoading();
            });
    });
}

}  // namespace shop_checkout
