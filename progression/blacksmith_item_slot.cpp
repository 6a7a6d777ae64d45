// A blacksmith row: the recipe against the stock and the forge through one paid grant.
#include "progression/blacksmith_item_slot.h"

#include <nlohmann/json.hpp>

#include "data/material_manager.h"
#include "data/material_stock_codec.h"
#include "data/player_materials.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "engine/debug_log.h"
#include "engine/routine.h"
#include "progression/paid_grant.h"
#include "shell/overlay_manager.h"
#include "shell/reward_preview.h"
#include "ui/builder.h"

namespace {

// Builds a row's widgets, fills them from one item, and turns a press of the forge button into a
// paid grant. SetData stores the item and has ShowRecipe turn its metadata into the needed counts
// and a met flag for each. Forge reads those flags before it asks the question, and a yes leads to
// Confirmed, which checks the player's storage and stock and then runs the request built by
// ForgeRequest. SetData has to come first, because without an item the later steps return without
// doing anything.
constexpr const char* kStorageFull = "Your item storage is full. Please check your items inventory.";
constexpr const char* kDamagedStock = "Your materials could not be read. Please contact support.";

// The recipe as the metadata lists it; an entry whose count is not a whole number above 0
// is kept with count 0, which the row never counts as met, so a malformed recipe can
// neither forge for nothing nor hand materials out.
std::vector<std::pair<std::string, int>> ReadRecipe(const std::string& metadata) {
    std::vector<std::pair<std::string, int>> recipe;
    if (metadata.empty()) return recipe;
    // The ordered parse keeps the materials as the metadata writes them, where plain json would
    // sort them by id, and the cells are filled in this order. With exceptions switched off, bad
    // text gives a value that is not an object, so the next test returns an empty recipe instead
    // of throwing.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(metadata, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("materials") || !parsed["materials"].is_object()) return recipe;
    for (auto& [id, count] : parsed["materials"].items()) {
        int needed = 0;
        if (count.is_number_integer()) {
            // The count is read as 64 bits and checked against the range before it is narrowed, so
            // a huge number cannot wrap into a small valid one. A count of 3 stays 3, while 0, -2,
            // 2.5 or the text "3" leave 0.
            const auto value = count.get<std::int64_t>();
            if (value > 0 && value <= MaterialStock::kMaxCount) needed = static_cast<int>(value);
        }
        recipe.emplace_back(id, needed);
    }
    return recipe;
}

// Enters the item in the list its category belongs to; a consumable goes to the stored items,
// which Confirmed checks against the capacity. There is no default case, so a new category needs
// its own line here, or a forge of it would take the price and give nothing.
void Own(PlayerData& player, ForgeCategory category, int id) {
    switch (category) {
        case ForgeCategory::Weapon: return player.SetOwnedWeapon(id, true);
        case ForgeCategory::Gear: return player.SetOwnedClothing(id, true);
        case ForgeCategory::BackItem: return player.SetOwnedBackItem(id, true);
        case ForgeCategory::Consumable: return player.SetStoredItem(id, true);
        case ForgeCategory::Accessory: return player.SetOwnedAccessory(id, true);
    }
}

}  // namespace

const std::vector<BlacksmithItemSlot::CategoryInfo>& BlacksmithItemSlot::Categories() {
    // Built once, on the first call, and kept for the whole run, so the pointers FindCategory
    // returns stay valid. The order here is also the order of the menu's tabs.
    static const std::vector<CategoryInfo> categories = {
        {ForgeCategory::Weapon, "weapon", "Weapons"},         {ForgeCategory::Gear, "gear", "Gear"},
        {ForgeCategory::BackItem, "backItem", "Back Items"},  {ForgeCategory::Consumable, "consumable", "Consumables"},
        {ForgeCategory::Accessory, "accessory", "Accessories"},
    };
    return categories;
}

// Compares the text of the key, case included, and returns null for an unknown one, which the
// caller has to test.
const BlacksmithItemSlot::CategoryInfo* BlacksmithItemSlot::FindCategory(const std::string& key) {
    for (const CategoryInfo& info : Categories()) {
        if (key == info.key) return &info;
    }
    return nullptr;
}

BlacksmithItemSlot* BlacksmithItemSlot::Create(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* cell = build::Panel(parent, "BlacksmithItemSlot", {0, 0, kCellWidth, kCellHeight}, pal::kPanelLight, {0, 0});
    cell->GetComponent<Image>()->cornerRadius = 14;
    auto* slot = cell->AddComponent<BlacksmithItemSlot>();
    auto* iconObject = build::Panel(cell, "Icon", {80, 75, 120, 120}, {1, 1, 1, 1}, {0, 0});
    slot->icon = iconObject->GetComponent<Image>();
    slot->icon->preserveAspect = true;
    slot->itemName = build::Label(cell, "ItemName", {380, 30, 420, 44}, "", 30, TextAlign::MiddleLeft, {0, 0});
    slot->itemName->color = pal::kGold;
    // The description holds the type line, the text, the damage and the effects: four lines and
    // more, shrunk to fit but never below a size a player reads.
    slot->itemDesc = build::Label(cell, "ItemDesc", {400, 125, 460, 140}, "", 20, TextAlign::UpperLeft, {0, 0});
    slot->itemDesc->minSize = 15;
    slot->itemLevelReq = build::Label(cell, "ItemLevelReq", {80, 160, 120, 30}, "", 22, TextAlign::MiddleCenter, {0, 0});
    slot->currencyIcon = build::Panel(cell, "CurrencyIcon", {610, 30, 36, 36}, {1, 1, 1, 1}, {0, 0})->GetComponent<Image>();
    slot->currencyIcon->preserveAspect = true;
    slot->itemPrice = build::Label(cell, "ItemPrice", {530, 30, 110, 40}, "", 26, TextAlign::MiddleRight, {0, 0});
    auto* grid = build::Node(cell, "MaterialGrid", {370, 240, 420, 70}, {0, 0});
    for (int i = 0; i < kMaterialCells; ++i) {
        // The cells stand 105 apart from -160, so their centres are at -160, -55, 50 and 155, with
        // a gap of 9 between cells 96 wide. The icon has to be added before the count, because
        // ShowRecipe finds them as child 0 and child 1.
        auto* materialCell = build::Panel(grid, "Material" + std::to_string(i), {-160 + 105.0f * i, 0, 96, 66}, pal::kInk);
        auto* materialIcon = build::Panel(materialCell, "Icon", {-20, 0, 52, 52}, {1, 1, 1, 1});
        materialIcon->GetComponent<Image>()->preserveAspect = true;
        // Icon and count take no pointer hits, so these land on the cell, which carries the
        // preview.
        materialIcon->GetComponent<Image>()->raycastTarget = false;
        build::Label(materialCell, "Count", {26, 0, 60, 40}, "", 20)->raycastTarget = false;
        materialCell->AddComponent<RewardPreview>();
        slot->materialGrid.push_back(materialCell);
    }
    // Right of the material grid, on the row's lower edge.
    slot->btnForge = build::TextButton(cell, "BtnForge", {-56, -40, 96, 60}, "Forge", pal::kAccent, 26, {1, 1});
    // The listener keeps a Ref and tests it on each press, rather than holding a bare pointer to a
    // row that may be gone.
    engine::Ref<BlacksmithItemSlot> self = slot->RefAs(slot);
    slot->btnForge->onClick.AddListener([self] {
        if (BlacksmithItemSlot* row = self.get()) row->Forge();
    });
    return slot;
}

// A null item is stored too, which disarms Forge, but the widgets and the recipe keep what they
// last showed.
void BlacksmithItemSlot::SetData(std::shared_ptr<const SOItemBase> item, ForgeCategory category) {
    item_ = std::move(item);
    category_ = category;
    if (!item_) return;
    gameObject()->SetName(item_->name);
    if (icon) icon->sprite = item_->icon.reference;
    if (itemName) itemName->text = item_->name;
    if (itemDesc) itemDesc->text = item_->GetTooltipText();
    if (itemPrice) {
        itemPrice->text = std::to_string(item_->GetPrice());
        itemPrice->color = item_->isPriceToken ? kTokenPrice : kGoldPrice;
    }
    if (itemLevelReq) itemLevelReq->text = std::to_string(item_->levelRequirement);
    if (currencyIcon && ResourceManager::Instance) {
        const auto& misc = ResourceManager::Instance->miscSprites;
        const std::size_t index = item_->isPriceToken ? 1 : 4;
        // A sprite list too short for the index leaves the icon as it was; the gold picture needs
        // at least five entries.
        if (index < misc.size()) currencyIcon->sprite = misc[index].reference;
    }
    ShowRecipe();
}

void BlacksmithItemSlot::ShowRecipe() {
    // All cells are hidden first, so a shorter recipe leaves none of the previous one's cells on
    // show.
    for (engine::GameObject* cell : materialGrid) cell->SetActive(false);
    materialsMet.clear();
    recipe = item_ ? ReadRecipe(item_->metadata) : decltype(recipe){};
    for (std::size_t i = 0; i < recipe.size(); ++i) {
        const auto& [id, needed] = recipe[i];
        std::optional<SOMaterial> material = MaterialManager::Instance ? MaterialManager::Instance->GetMaterial(id)
                                                                       : std::nullopt;
        int owned = 0;
        if (material && PlayerMaterials::Instance) {
            if (auto held = PlayerMaterials::Instance->GetMaterialPossession(material->type, id)) owned = held->second;
        }
        // An unknown material or a malformed count can never be met.
        const bool met = material && needed > 0 && owned >= needed;
        // Pushed before the cell limit is tested, so materialsMet has one flag for each recipe
        // entry. A fifth material has no cell, yet it still blocks the forge when it is short.
        materialsMet.push_back(met);
        if (i >= materialGrid.size()) {
            engine::DebugLog::Error("blacksmith recipe of " + item_->name + " has more materials than the row shows");
            continue;
        }
        engine::GameObject* cell = materialGrid[i];
        cell->SetActive(true);
        if (auto* picture = cell->child(0)->GetComponent<ui::Image>()) picture->sprite = material ? material->icon.reference : "";
        if (auto* label = cell->child(1)->GetComponent<ui::Text>()) {
            // Holding 2 of 5 shows "2/5" in the short colour; 5 of 5 turns it to the met colour.
            label->text = std::to_string(owned) + "/" + std::to_string(needed);
            label->color = met ? kMet : kShort;
        }
        if (auto* preview = cell->GetComponent<RewardPreview>()) {
            if (material) preview->SetData({material->icon.reference, material->name, material->desc, {}, {}, "", ""});
            else preview->ClearData();
        }
    }
}

void BlacksmithItemSlot::OnEnable() { StartRoutine(FitDescription()); }

engine::Routine BlacksmithItemSlot::FitDescription() {
    // The row's text is set after Create returns, so the overflow is measured only once the frame
    // has ended. Text that fits keeps its full size.
    co_await engine::EndOfFrame{};
    if (itemDesc) itemDesc->autoSize = itemDesc->IsOverflowing();
}

void BlacksmithItemSlot::Forge() {
    if (!item_) return;
    // Uses the flags of the last ShowRecipe and does not read the stock again. An empty recipe has
    // no flags and goes straight to the question.
    for (bool met : materialsMet) {
        if (!met) {
            if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(kNotEnoughMaterials, {}, {}, false, NoticeTone::Error);
            return;
        }
    }
    if (!OverlayManager::Instance) return;
    engine::Ref<BlacksmithItemSlot> self = RefAs(this);
    OverlayManager::Instance->ShowConfirmation("Are you sure you wanted to forge " + item_->name + "?", [self] {
        if (BlacksmithItemSlot* row = self.get()) row->Confirmed();
    });
}

// Runs on the yes, which may come well after the press, so the player is fetched anew and the
// storage and stock are checked at this point.
void BlacksmithItemSlot::Confirmed() {
    PlayerData* player = Played();
    if (!player || !item_) return;
    if (category_ == ForgeCategory::Consumable &&
        static_cast<long long>(player->StoredItemCount()) >= player->itemsStorageCapacity) {
        if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(kStorageFull, {}, {}, false, NoticeTone::Error);
        return;
    }
    // A damaged stock is never overwritten: the forge is refused before anything is spent.
    if (!recipe.empty() && !MaterialStock::Read(player->jsonMaterials)) {
        if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(kDamagedStock, {}, {}, false, NoticeTone::Error);
        return;
    }
    // The callback captures nothing of the row and OnForge is static, so the menu can be told even
    // if the row is gone by then. Any result other than Granted raises nothing.
    PaidGrant::Run(ForgeRequest(), [](PaidGrant::Result result) {
        if (result == PaidGrant::Result::Granted && OnForge) OnForge();
    });
}

PaidGrant::Request BlacksmithItemSlot::ForgeRequest() const {
    if (!item_) return {};
    // The recipe with each material's stock category, resolved now so the grant is one rule.
    std::vector<std::pair<std::string, std::pair<std::string, int>>> takes;
    for (const auto& [id, needed] : recipe) {
        std::optional<SOMaterial> material = MaterialManager::Instance ? MaterialManager::Instance->GetMaterial(id)
                                                                       : std::nullopt;
        // An unknown material has no stock category and is left out of the takes. Forge has
        // already refused such a recipe, since its flag is never met.
        if (!material) continue;
        takes.push_back({MaterialTypeKey(material->type), {id, needed}});
    }
    const bool token = item_->isPriceToken;
    const std::string name = item_->name;
    const int id = item_->GetId();
    const ForgeCategory category = category_;
    PaidGrant::Request request;
    request.currency = token ? "token" : "gold";
    request.price = item_->GetPrice();
    request.reason = "item forge (" + name + ")";
    request.notEnough = std::string("Insufficient ") + (token ? "token" : "gold") + ".";
    request.notice = "You have successfully forged " + name + "!";
    // Captures copies of the takes, category and id instead of the row, so it does not depend on
    // the row still existing when it is called.
    request.apply = [takes, category, id](PlayerData& forged) {
        if (!takes.empty()) {
            std::optional<MaterialStock> stock = MaterialStock::Read(forged.jsonMaterials);
            if (stock) {
                for (const auto& [key, take] : takes) {
                    // Only a held count is lowered, and never below 0.
                    if (stock->Count(key, take.first)) stock->Add(key, take.first, -take.second);
                }
                // The takes are all made on one parsed stock, which is written back once after the
                // last of them.
                forged.jsonMaterials = stock->Write();
            }
        }
        Own(forged, category, id);
    };
    return request;
}
