// The limited clothing set's window and its purchase.
#include "economy/canvas_limited_clothing_set.h"

#include <algorithm>

#include "backend/server_time.h"
#include "content/template.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "economy/shop_checkout.h"
#include "economy/shop_rows.h"
#include "shell/game_manager.h"
#include "ui/builder.h"

namespace {

// Builds the window that sells a limited clothing set, fills it in and starts the purchase. When
// the window is enabled it hides the buy button and asks for the server's time; the answer picks
// the first open offer, and Show writes its name, pieces and price and sets the state of the
// button. Buy looks the shown set up again by its key and hands it to the shared checkout, whose
// callback runs Show once more so the button follows what the player now owns. The stored key is
// what links Show to Buy.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

// An id without an entry is shown as its number, so an unlisted 12 reads "12" and the line of
// pieces stays complete.
std::string NameIn(const std::map<int, std::string>& names, int id) {
    const auto it = names.find(id);
    return it == names.end() ? std::to_string(id) : it->second;
}

bool Holds(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

}  // namespace

void CanvasLimitedClothingSet::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        const shop_rows::Frame frame = shop_rows::MakeFrame(root, "Limited Clothing Set");
        auto* window = root.AddComponent<CanvasLimitedClothingSet>();
        // The click handlers keep this reference and ask it on each click, so a click does nothing
        // once the window is gone.
        engine::Ref<CanvasLimitedClothingSet> self = window->RefAs(window);
        frame.close->onClick.AddListener([self] {
            if (CanvasLimitedClothingSet* open = self.get()) open->Close();
        });
        window->setName = build::Label(frame.window, "SetName", {0, -180, 1400, 70}, "", 44);
        window->setName->color = pal::kText;
        window->pieces = build::Label(frame.window, "Pieces", {0, -20, 1400, 200}, "", 30);
        window->pieces->color = pal::kMuted;
        window->price = build::Label(frame.window, "Price", {0, 130, 600, 60}, "", 36);
        window->price->color = shop_rows::PriceColor(true);
        window->btnBuy = build::TextButton(frame.window, "BtnBuy", {0, 240, 320, 90}, "Buy", pal::kAccent, 36);
        window->btnBuy->onClick.AddListener([self] {
            if (CanvasLimitedClothingSet* open = self.get()) open->Buy();
        });
    });
}

void CanvasLimitedClothingSet::OnEnable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(3);
    // Hidden until Show has found a set; when none is on sale it stays hidden.
    if (btnBuy) btnBuy->gameObject()->SetActive(false);
    if (GameManager::Instance) GameManager::Instance->ShowLoading("Loading player data...");
    engine::Ref<CanvasLimitedClothingSet> self = RefAs(this);
    ServerTime::Get([self](ServerTime::DateTime now) {
        // The loading screen goes before the check of the window, so it is taken down even when
        // the window was closed while waiting.
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        CanvasLimitedClothingSet* open = self.get();
        if (!open) return;
        const auto offers = ShopGoods::Current()->OpenOffers(ShopKind::ClothingSet, now);
        open->Show(offers.empty() ? std::string() : offers.front()->id);
    });
}

void CanvasLimitedClothingSet::OnDisable() {
    // A fixed value, not the order that was in force before OnEnable set 3.
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

void CanvasLimitedClothingSet::Show(const std::string& setKey) {
    set_ = setKey;
    const auto goods = ShopGoods::Current();
    const ShopGood* set = goods->Find(ShopKind::ClothingSet, setKey);
    if (!set) {
        if (setName) setName->text = kNoSet;
        return;
    }
    if (setName) setName->text = set->name;
    if (pieces) {
        pieces->text = "Male: " + NameIn(goods->clothingNames, set->clothingMale) + " and " + NameIn(goods->hairNames, set->hairMale) +
                       "\nFemale: " + NameIn(goods->clothingNames, set->clothingFemale) + " and " +
                       NameIn(goods->hairNames, set->hairFemale);
    }
    if (price) price->text = shop_rows::PriceText(set->price, true);
    const PlayerData* player = Played();
    // Without a loaded player nothing counts as owned, and the button stays enabled.
    const bool purchased = player && (Holds(player->GetAllClothing(), set->clothingMale) ||
                                      Holds(player->GetAllClothing(), set->clothingFemale) ||
                                      Holds(player->GetAllHairs(), set->hairMale) || Holds(player->GetAllHairs(), set->hairFemale));
    if (!btnBuy) return;
    btnBuy->gameObject()->SetActive(true);
    btnBuy->interactable = !purchased;
    if (engine::GameObject* text = btnBuy->gameObject()->FindChild("Text"))
        if (auto* label = text->GetComponent<ui::Text>()) label->text = purchased ? "Purchased" : "Buy";
}

void CanvasLimitedClothingSet::Buy() {
    const ShopGood* set = ShopGoods::Current()->Find(ShopKind::ClothingSet, set_);
    if (!set) return;
    engine::Ref<CanvasLimitedClothingSet> self = RefAs(this);
    // The callback needs its own copy of the key: it refreshes the set that was bought, whatever
    // set_ holds by then.
    const std::string key = set_;
    shop_checkout::Buy({{ShopKind::ClothingSet, key, 1, "token"}, TextFormat::Format(kAsk, TextFormat::Format("{0:N0}", set->price)),
                        "You have purchased " + set->name + "!", "Buy limited clothing set " + set->name + ".", [self, key] {
                            if (CanvasLimitedClothingSet* open = self.get()) open->Show(key);
                        }});
}
