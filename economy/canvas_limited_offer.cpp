// The limited jutsu offer's window, its panels and their purchase.
#include "economy/canvas_limited_offer.h"

#include <algorithm>

#include "backend/server_time.h"
#include "content/template.h"
#include "data/jutsu_manager.h"
#include "data/save_manager.h"
#include "data/wallet.h"
#include "economy/shop_checkout.h"
#include "economy/shop_rows.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "ui/builder.h"

namespace {

// Each showing asks the server for the time, remembers the id of the first jutsu offer open at
// that time and builds one row per good from it. Buy checks what the character knows against the
// good's requirements and leaves the payment to the shared checkout, whose callback runs Rebuild
// so that the rows match the new state. Callbacks hold an engine Ref instead of a bare pointer,
// because the window may be gone when a click or an answer reaches them.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

// With no character loaded nothing counts as learned, so a prerequisite then reads as unmet.
bool Learned(const std::string& id) {
    const PlayerData* player = Played();
    return player && std::find(player->allJutsus.begin(), player->allJutsus.end(), id) != player->allJutsus.end();
}

bool KnowsStronger(const ShopGood& good) { return std::any_of(good.stronger.begin(), good.stronger.end(), Learned); }

}  // namespace

void CanvasLimitedOffer::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        const shop_rows::Frame frame = shop_rows::MakeFrame(root, "");
        auto* offer = root.AddComponent<CanvasLimitedOffer>();
        engine::Ref<CanvasLimitedOffer> self = offer->RefAs(offer);
        frame.close->onClick.AddListener([self] {
            if (CanvasLimitedOffer* open = self.get()) open->Close();
        });
        offer->eventTitle = frame.title;
        offer->grid = ui::build::Node(frame.window, "Grid", {0, 40, 1500, 560});
    });
}

void CanvasLimitedOffer::OnEnable() {
    // Paired with OnDisable, which puts the funds bar's order back to 1 when the window goes.
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(3);
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    engine::Ref<CanvasLimitedOffer> self = RefAs(this);
    ServerTime::Get([self](ServerTime::DateTime now) {
        // Comes before the window is looked up, so closing the window during the wait does not
        // leave the loading screen up.
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        CanvasLimitedOffer* open = self.get();
        if (!open) return;
        const auto offers = ShopGoods::Current()->OpenOffers(ShopKind::JutsuOffer, now);
        open->offer_ = offers.empty() ? std::string() : offers.front()->id;
        if (open->eventTitle) open->eventTitle->text = offers.empty() ? kNoOffer : offers.front()->name;
        open->Rebuild();
    });
}

void CanvasLimitedOffer::OnDisable() {
    shop_rows::Clear(grid);
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

void CanvasLimitedOffer::Rebuild() {
    shop_rows::Clear(grid);
    const auto goods = ShopGoods::Current();
    // The offer is found again by its id on every rebuild, so no pointer into an earlier set of
    // goods is kept between calls.
    const auto offer = std::find_if(goods->jutsuOffers.begin(), goods->jutsuOffers.end(),
                                    [this](const LimitedOffer& o) { return o.id == offer_; });
    if (!grid || offer == goods->jutsuOffers.end()) return;
    const JutsuManager* jutsu = JutsuManager::Instance;
    engine::Ref<CanvasLimitedOffer> self = RefAs(this);
    int index = 0;
    for (const std::string& key : offer->goods) {
        const ShopGood* good = goods->Find(ShopKind::JutsuOffer, key);
        // A key with no matching good is skipped without using up a row, and at most five rows are
        // made. Of seven keys with the second unknown, the first, third, fourth, fifth and sixth
        // get rows and the seventh is dropped.
        if (!good || index >= 5) continue;
        const auto entry = jutsu ? jutsu->GetJutsuById(key) : std::nullopt;
        const std::string desc = entry ? entry->desc : std::string();
        const auto row = shop_rows::Make(grid, good->name, shop_rows::Cell(index++, 1, 1500, -220, 1400, 96), desc, good->price,
                                         good->token);
        if (Learned(key) || KnowsStronger(*good)) {
            shop_rows::Disable(row, "Owned");
            continue;
        }
        row.buy->onClick.AddListener([self, key] {
            if (CanvasLimitedOffer* open = self.get()) open->Buy(key);
        });
    }
}

void CanvasLimitedOffer::Buy(const std::string& jutsuId) {
    const ShopGood* good = ShopGoods::Current()->Find(ShopKind::JutsuOffer, jutsuId);
    if (!good) return;
    // Checked again at the click, because the rows show only what the character knew when they
    // were last built. This refusal comes before the prerequisite's, so a character who knows a
    // stronger version is not sent off to learn an earlier one.
    if (KnowsStronger(*good)) return user_charge::Notice(ShopPurchase::kStronger);
    if (!good->prereq.empty() && !Learned(good->prereq))
        return user_charge::Notice("You need to learn " + (good->prereqName.empty() ? good->prereq : good->prereqName) + " first.");
    engine::Ref<CanvasLimitedOffer> self = RefAs(this);
    shop_checkout::Buy({{ShopKind::JutsuOffer, jutsuId, 1, "token"}, "Buy " + good->name + "?",
                        "You have successfully learned " + good->name + "!", "jutsu purchase (" + good->name + ")", [self] {
                            if (CanvasLimitedOffer* open = self.get()) open->Rebuild();
                        }});
}
