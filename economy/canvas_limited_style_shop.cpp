// The monthly clothing shop's window and its purchase.
#include "economy/canvas_limited_style_shop.h"

#include <algorithm>

#include "backend/server_time.h"
#include "content/template.h"
#include "data/item_manager.h"
#include "data/save_manager.h"
#include "data/wallet.h"
#include "economy/shop_checkout.h"
#include "economy/shop_rows.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// On each showing the window asks the server for the time, works out the month's clothing from it,
// and fills in the name, preview, effect and days left. The id and name found there stay in the
// window and are what Buy later sells, so a purchase depends on that answer having arrived. Buy
// asks for confirmation first, then refuses a clothing already owned, and only then goes to the
// checkout.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

}  // namespace

std::string CanvasLimitedStyleShop::DaysText(const MonthlyOffer& offer) {
    // The day count is read only when the offer has an entry.
    return offer.entry ? std::to_string(offer.daysRemaining) + "d" : "?d";
}

void CanvasLimitedStyleShop::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        const shop_rows::Frame frame = shop_rows::MakeFrame(root, "This Month's Clothing");
        auto* shop = root.AddComponent<CanvasLimitedStyleShop>();
        engine::Ref<CanvasLimitedStyleShop> self = shop->RefAs(shop);
        frame.close->onClick.AddListener([self] {
            if (CanvasLimitedStyleShop* open = self.get()) open->Close();
        });
        auto* preview = build::Node(frame.window, "ClothingPreview", {-450, 0, 360, 360});
        shop->clothingPreview = preview->AddComponent<Image>();
        shop->clothingPreview->preserveAspect = true;
        shop->clothingName = build::Label(frame.window, "ClothingName", {250, -180, 900, 70}, "", 42);
        shop->clothingName->color = pal::kText;
        shop->clothingEffect = build::Label(frame.window, "ClothingEffect", {250, -50, 900, 160}, "", 26);
        shop->clothingEffect->color = pal::kMuted;
        shop->daysRemaining = build::Label(frame.window, "DaysRemaining", {250, 70, 600, 60}, "?d", 36);
        shop->daysRemaining->color = pal::kGold;
        // The prices on these two buttons are fixed text, and Buy's question spells them out
        // again, so a change of price has to reach both places.
        auto* gold = build::TextButton(frame.window, "BtnBuyGold", {40, 220, 360, 90}, "450,000 gold", pal::kAccent, 32);
        auto* token = build::TextButton(frame.window, "BtnBuyToken", {460, 220, 360, 90}, "1299 tokens", pal::kAccent, 32);
        gold->onClick.AddListener([self] {
            if (CanvasLimitedStyleShop* open = self.get()) open->Buy("gold");
        });
        token->onClick.AddListener([self] {
            if (CanvasLimitedStyleShop* open = self.get()) open->Buy("token");
        });
    });
}

void CanvasLimitedStyleShop::OnEnable() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(3);
    engine::Ref<CanvasLimitedStyleShop> self = RefAs(this);
    ServerTime::Get([self](ServerTime::DateTime now) {
        // The loading screen goes first, since the return below would otherwise leave it up when
        // the window has closed during the wait.
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        CanvasLimitedStyleShop* open = self.get();
        if (!open) return;
        // One set of goods is held for the whole callback, so the offer, its entry and the listing
        // all come from the same catalogue.
        const auto goods = ShopGoods::Current();
        const MonthlyOffer offer = goods->MonthlyOn(now);
        const MonthlyClothing& entry = goods->MonthlyEntry(offer);
        // An entry carries one clothing id for each sex, and the character's own decides which is
        // shown and sold.
        open->clothing_ = GameUtility::IsFemale() ? entry.clothingFemale : entry.clothingMale;
        // Monthly goods are looked up by the clothing id written as text, so id 12 is searched for
        // as "12". Without a listing the name stays blank, but the preview and the days are still
        // filled in.
        const ShopGood* good = goods->Find(ShopKind::MonthlyClothing, std::to_string(open->clothing_));
        open->name_ = good ? good->name : std::string();
        if (open->clothingName) open->clothingName->text = open->name_;
        if (open->daysRemaining) open->daysRemaining->text = DaysText(offer);
        if (open->clothingPreview) open->clothingPreview->sprite = entry.preview;
        const ItemManager* items = ItemManager::Instance;
        const auto clothing = items ? items->GetClothing(open->clothing_) : std::nullopt;
        if (open->clothingEffect) open->clothingEffect->text = clothing ? clothing->GetTooltipText() : std::string();
    });
}

void CanvasLimitedStyleShop::OnDisable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

void CanvasLimitedStyleShop::Buy(const std::string& type) {
    // The id is -1 until the first server answer, so a click made before then does nothing.
    if (clothing_ < 0) return;
    const bool token = type == "token";
    const std::string question = "Buy " + name_ + " for " + (token ? "1299 tokens" : "450,000 gold") + "?";
    // The id and name are copied, so what is bought is what the question named, even if the window
    // closes or is filled again before the player confirms.
    const int clothing = clothing_;
    const std::string name = name_;
    if (!OverlayManager::Instance) return;
    OverlayManager::Instance->ShowConfirmation(question, [clothing, name, type] {
        // Ownership is read when the player confirms, not when the button is clicked, so a
        // clothing gained in between is still refused.
        const PlayerData* player = Played();
        const std::vector<int> owned = player ? player->GetAllClothing() : std::vector<int>{};
        // Refused before any funds are read.
        if (std::find(owned.begin(), owned.end(), clothing) != owned.end()) return user_charge::Notice(ShopPurchase::kOwnedClothing);
        // The player has already confirmed above, so this goes to Commit instead of the Buy that
        // the jutsu offer's window calls with its question.
        shop_checkout::Commit({{ShopKind::MonthlyClothing, std::to_string(clothing), 1, type}, "", "You have purchased " + name + "!",
                               "Buy limited clothing " + name + ".", {}});
    });
}
