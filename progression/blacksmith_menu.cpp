// The blacksmith's tabs and list.
#include "progression/blacksmith_menu.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "data/item_manager.h"
#include "progression/blacksmith_item_slot.h"
#include "ui/builder.h"

namespace {

// Only a metadata object whose flag is true marks a forgeable item.
bool Flagged(const std::string& metadata, const std::string& key) {
    if (metadata.empty()) return false;
    // Text that does not parse gives a non-object instead of an exception, so one bad entry is
    // just left out of the list. The flag has to be a real boolean: 1 or "true" does not count.
    nlohmann::json parsed = nlohmann::json::parse(metadata, nullptr, false);
    if (!parsed.is_object()) return false;
    auto found = parsed.find(key);
    return found != parsed.end() && found->is_boolean() && found->get<bool>();
}

// Each item is copied in its own full type before it is held as the base, so nothing is sliced
// off. The rows share ownership of these copies and do not point into the manager's lists.
template <class T>
std::vector<std::shared_ptr<const SOItemBase>> Copies(const std::vector<T>& list) {
    std::vector<std::shared_ptr<const SOItemBase>> copies;
    for (const T& item : list) copies.push_back(std::make_shared<const T>(item));
    return copies;
}

std::vector<std::shared_ptr<const SOItemBase>> CatalogueOf(ForgeCategory category) {
    const ItemManager* items = ItemManager::Instance;
    if (!items) return {};
    switch (category) {
        case ForgeCategory::Weapon: return Copies(items->weaponsInfo);
        case ForgeCategory::Gear: return Copies(items->clothesInfo);
        case ForgeCategory::BackItem: return Copies(items->backsInfo);
        case ForgeCategory::Consumable: return Copies(items->consumablesInfo);
        case ForgeCategory::Accessory: return Copies(items->accsInfo);
    }
    return {};
}

}  // namespace

BlacksmithMenu* BlacksmithMenu::Create(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Fill(parent, "BlacksmithMenu");
    // Built switched off, so its first opening finds the list in place.
    root->SetActive(false);
    auto* menu = root->AddComponent<BlacksmithMenu>();
    const auto& categories = BlacksmithItemSlot::Categories();
    // The tabs stand right of the player status bar, which stays above every interior.
    float tabWidth = 190, tabGap = 10, tabStart = 820;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        // x is the centre of the tab: the first is at 820 + 95 = 915 and each next one 200
        // further, so the fifth is at 1715.
        float x = tabStart + tabWidth / 2 + static_cast<float>(i) * (tabWidth + tabGap);
        std::string key = categories[i].key;
        auto* button = build::TextButton(root, std::string("Tab") + key, {x, 40, tabWidth, 64}, categories[i].caption,
                                         pal::kButton, 26, {0, 0});
        button->onClick.AddListener([menu, key] { menu->LoadContent(key); });
        menu->menuButtons.push_back(button);
    }
    auto* scroll = build::ScrollList(root, "List", {0, 60, 1500, 620}, pal::kInk);
    menu->content = scroll->content;
    menu->scrollView = scroll;
    menu->cellSize = {BlacksmithItemSlot::kCellWidth, BlacksmithItemSlot::kCellHeight};
    // Two cells of 700 take 1400 of the list's width of 1500.
    menu->columns = 2;
    // Comes last because switching on leads to OnEnable, which loads the first tab and needs the
    // content, cell size and columns set above.
    root->SetActive(true);
    return menu;
}

void BlacksmithMenu::Awake() {
    contentLoader = [this](const std::string& category) { ShowForgeableItems(category); };
}

void BlacksmithMenu::OnEnable() {
    engine::Ref<BlacksmithMenu> self = RefAs(this);
    // OnForge holds one function, so the menu enabled last is the one told. A forge that ends
    // while the menu is closed rebuilds nothing, as the next opening loads afresh.
    BlacksmithItemSlot::OnForge = [self] {
        if (BlacksmithMenu* menu = self.get(); menu && menu->gameObject()->activeInHierarchy()) {
            menu->LoadContent(menu->currentCategory);
        }
    };
    LoadContent("weapon");
}

void BlacksmithMenu::OnDisable() {
    CanvasMenuBase::OnDisable();
}

void BlacksmithMenu::ShowForgeableItems(const std::string& category) {
    // Stored before the key is looked up, so an unknown category is remembered as well, though it
    // lists nothing.
    currentCategory = category;
    const BlacksmithItemSlot::CategoryInfo* info = BlacksmithItemSlot::FindCategory(category);
    if (!info || !content) return;
    auto items = CatalogueOf(info->category);
    // The stable sort keeps catalogue order among equal levels: 5, 1, 5 becomes 1 and then the two
    // 5s as they stood.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a->levelRequirement < b->levelRequirement; });
    for (const auto& item : items) {
        if (!Flagged(item->metadata, metadataKey)) continue;
        // Rows are only added here; this method removes none from an earlier call.
        BlacksmithItemSlot::Create(content)->SetData(item, info->category);
    }
}
