// The pet shop's layout, its two lists and their purchases.
#include "economy/canvas_pet_shop.h"

#include "content/template.h"
#include "data/content_catalogue.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "economy/shop_checkout.h"
#include "economy/shop_rows.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

namespace {

// Shows a shop with two tabs, pets and pet food, and sends their purchases to the shared checkout.
// Opening the shop or pressing a tab runs LoadTab, which clears the grid and makes new rows from
// the current goods. A row's button leads to BuyPet or BuyFood, which look the good up again by
// its key and hand the checkout the order with its texts. A bought pet reloads the pets tab, so
// the rows are always made from the ownership of that moment rather than patched.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

// "Lv. 1 Tail Flick, Lv. 5 Ember Burst": each technique with the pet level that unlocks it.
std::string Techniques(const std::string& petId) {
    const ContentCatalogue* catalogue = ContentCatalogue::Instance;
    // Without a catalogue, or with an id it doesn't know, no pet is found and the text ends up
    // empty; the shop row is still made.
    const std::optional<SOPet> pet = catalogue ? catalogue->GetPet(petId) : std::nullopt;
    const auto attacks = pet ? catalogue->GetPetAttacks(pet->assetRef.reference) : std::nullopt;
    std::string line;
    // value_or turns missing attacks into an empty list, so the loop simply doesn't run. The
    // temporary it returns lives until the loop ends.
    for (const PetAttackInfo& attack : attacks.value_or(std::vector<PetAttackInfo>{})) {
        if (!line.empty()) line += ", ";
        line += TextFormat::Format("Lv. {0}", attack.level) + " " + attack.name;
    }
    return line;
}

}  // namespace

void CanvasPetShop::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* shop = Build<CanvasPetShop>(root, "Pet Shop");
        engine::Ref<CanvasPetShop> self = shop->RefAs(shop);
        const struct {
            const char* key;
            const char* caption;
            float x;
        } tabs[] = {{"pets", "Pets", -220}, {"petfood", "Pet food", 220}};
        for (const auto& tab : tabs) {
            auto* button = build::TextButton(shop->body, std::string("Tab_") + tab.key, {tab.x, -250, 400, 70}, tab.caption,
                                             pal::kButton, 30);
            // Each listener keeps its own copy of the key, because the loop's variable is gone by
            // the time the button is pressed.
            const std::string key = tab.key;
            button->onClick.AddListener([self, key] {
                if (CanvasPetShop* open = self.get()) open->LoadTab(key);
            });
        }
        shop->grid = build::Node(shop->body, "Grid", {0, 0, 1700, 640});
    });
}

void CanvasPetShop::OnEnable() {
    CanvasVillageInterior::OnEnable();
    // Each opening starts on the pets, whichever tab was shown last, and so marks ownership
    // afresh.
    LoadTab("pets");
}

void CanvasPetShop::OnDisable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

void CanvasPetShop::LoadTab(const std::string& tab) {
    tab_ = tab;
    shop_rows::Clear(grid);
    if (!grid) return;
    const auto goods = ShopGoods::Current();
    // Any name other than "petfood" selects the pets.
    const ShopKind shop = tab == "petfood" ? ShopKind::PetFood : ShopKind::Pet;
    const auto order = goods->order.find(shop);
    if (order == goods->order.end()) return;
    engine::Ref<CanvasPetShop> self = RefAs(this);
    int index = 0;
    for (const std::string& key : order->second) {
        const ShopGood* good = goods->Find(shop, key);
        // index counts the rows made, not the keys read, so a key without a good leaves no gap.
        // With six keys and the second one missing, keys 1, 3, 4, 5 and 6 take cells 0 to 4. Once
        // five rows exist, further keys are passed over.
        if (!good || index >= 5) continue;
        const ui::Rect cell = shop_rows::Cell(index++, 1, 1700, -160, 1600, 90);
        if (shop == ShopKind::PetFood) {
            const auto row = shop_rows::Make(grid, good->name, cell, "Food for your pets.", good->price, good->token);
            row.buy->onClick.AddListener([self, key] {
                if (CanvasPetShop* open = self.get()) open->BuyFood(key);
            });
            // Food has no owned state and can be bought again, so the ownership check below is for
            // pets alone.
            continue;
        }
        const auto row = shop_rows::Make(grid, good->name, cell, Techniques(key), good->price, good->token);
        if (GameUtility::OwnsPet(key)) {
            shop_rows::Disable(row, "Owned");
            // An owned pet's row gets no listener, so even a press that reached its button would
            // not start a purchase.
            continue;
        }
        row.buy->onClick.AddListener([self, key] {
            if (CanvasPetShop* open = self.get()) open->BuyPet(key);
        });
    }
}

void CanvasPetShop::BuyPet(const std::string& petId) {
    const ShopGood* good = ShopGoods::Current()->Find(ShopKind::Pet, petId);
    if (!good) return;
    engine::Ref<CanvasPetShop> self = RefAs(this);
    shop_checkout::Buy({{ShopKind::Pet, petId, 1}, TextFormat::Format(kAskPet, good->name),
                        TextFormat::Format(kBoughtPet, good->name), TextFormat::Format(kPetReason, good->name), [self] {
                            // The whole shop starts over, so the row now shows the owned mark.
                            if (CanvasPetShop* open = self.get()) open->LoadTab("pets");
                        }});
}

void CanvasPetShop::BuyFood(const std::string& itemKey) {
    const ShopGood* good = ShopGoods::Current()->Find(ShopKind::PetFood, itemKey);
    if (!good) return;
    // Checked before the checkout opens, so a player with no room gets the notice instead of a
    // question whose purchase couldn't be stored.
    if (GameUtility::IsStorageFull()) return user_charge::Notice(ShopPurchase::kPetStorageFull);
    // The order is for one unit. The callback is empty because buying food changes nothing that
    // its row shows.
    shop_checkout::Buy({{ShopKind::PetFood, itemKey, 1}, TextFormat::Format(kAskFood, good->name),
                        TextFormat::Format(kBoughtFood, good->name), TextFormat::Format(kFoodReason, good->name), {}});
}
