// The PvP shop's list: its reload and its tabs' slots.
#include "pvp/pvp_shop_menu.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/resource_manager.h"
#include "pvp/pvp_shop_item_slot.h"
#include "shell/game_manager.h"
#include "ui/builder.h"

namespace {

// Lists the goods of the chosen tab and marks those the player owns. Create builds the tab buttons
// and the list, and Awake installs ShowGoods as the content loader. Reload reads the user
// document, fills the two owned lists and then loads the name colour tab, where ShowGoods compares
// the goods with them and adds the slots. SetData only stores the goods, so it has to come before
// the load that is to list them. The slots call back through static functions, set in Awake and
// Reload and cleared in OnDestroy.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

PvpShopMenu* PvpShopMenu::Create(engine::GameObject* parent, ui::Rect area) {
    using namespace ui;
    namespace pal = build::palette;
    if (!content::Templates::Find(PvpShopItemSlot::kTemplate)) PvpShopItemSlot::RegisterTemplate();
    auto* root = build::Node(parent, "PvpShopMenu", area);
    // Made inactive before the menu joins it, and not activated again here: the caller shows it
    // once the goods are set.
    root->SetActive(false);
    auto* menu = root->AddComponent<PvpShopMenu>();
    struct TabInfo {
        const char* key;
        const char* caption;
    };
    static constexpr TabInfo kTabs[] = {{kNameColorTab, "Name Colors"}, {kCalloutTab, "Callouts"}};
    engine::Ref<PvpShopMenu> self = menu->RefAs(menu);
    const float tabWidth = 280, tabGap = 16;
    for (std::size_t i = 0; i < std::size(kTabs); ++i) {
        // Centres run from the left edge: in an area 1200 wide the first tab lies at -600 + 140 =
        // -460 and the second 296 further on, at -164.
        const float x = -area.w / 2 + tabWidth / 2 + static_cast<float>(i) * (tabWidth + tabGap);
        auto* tab = build::TextButton(root, std::string("Tab") + kTabs[i].key, {x, -area.h / 2 + 36, tabWidth, 68},
                                      kTabs[i].caption, pal::kButton, 30);
        const std::string key = kTabs[i].key;
        // The listener holds a Ref and its own copy of the key, so a press after the menu is gone
        // finds null and does nothing.
        tab->onClick.AddListener([self, key] {
            if (PvpShopMenu* open = self.get()) open->LoadContent(key);
        });
        menu->menuButtons.push_back(tab);
    }
    const float listTop = 90;
    // Moving the centre down by half of listTop while taking listTop off the height keeps the
    // bottom edge in place and frees the top 90 units for the tabs.
    auto* scroll = build::ScrollList(root, "List", {0, listTop / 2, area.w, area.h - listTop}, pal::kInk);
    menu->content = scroll->content;
    menu->scrollView = scroll;
    menu->cellSize = {700, 170};
    menu->cellSpacing = {20, 16};
    menu->columns = 2;
    return menu;
}

void PvpShopMenu::Awake() {
    slotTemplate = PvpShopItemSlot::kTemplate;
    contentLoader = [this](const std::string& tab) { ShowGoods(tab); };
    engine::Ref<PvpShopMenu> self = RefAs(this);
    // The callback is static and can outlive this menu, hence the Ref instead of a plain `this`.
    PvpShopItemSlot::OnBuy = [self] {
        if (PvpShopMenu* menu = self.get()) menu->Reload();
    };
}

void PvpShopMenu::OnEnable() { Reload(); }

void PvpShopMenu::OnDestroy() {
    PvpShopItemSlot::OnBuy = nullptr;
    PvpShopItemSlot::RefreshPvpCoins = nullptr;
}

void PvpShopMenu::SetData(std::vector<NameColorForSale> colors, std::vector<CalloutForSale> callouts) {
    nameColors = std::move(colors);
    callOuts = std::move(callouts);
}

void PvpShopMenu::Reload() {
    // Copied at each reload, so a function assigned to the menu's field reaches the slots with the
    // next Reload.
    PvpShopItemSlot::RefreshPvpCoins = RefreshPvpCoins;
    ownedCallouts.clear();
    ownedNameColors.clear();
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    // Numbers this request. If a second reload starts while the first still waits, run_ is 2 when
    // answer 1 arrives, and that answer is dropped; otherwise both would append to the same owned
    // lists.
    const std::uint64_t run = ++run_;
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    engine::Ref<PvpShopMenu> self = RefAs(this);
    access->LoadUserDocument([self, run](std::optional<docdb::Document> user) {
        PvpShopMenu* menu = self.get();
        // Comes before the checks below, so an answer that is dropped still hides the loading
        // display.
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        if (!menu || menu->run_ != run || !menu->gameObject()->activeInHierarchy()) return;
        if (user) {
            if (const docdb::List* callouts = docdb::FieldOrNull(*user, "callouts").if_list()) {
                for (const docdb::Value& entry : *callouts) {
                    if (entry.if_int()) menu->ownedCallouts.push_back(entry.ToInt32());
                }
            }
            if (const docdb::List* colors = docdb::FieldOrNull(*user, "name_colors").if_list()) {
                for (const docdb::Value& entry : *colors) {
                    // Drops the leading "#": "#ff8800" is kept as "ff8800". The empty check
                    // matters because substr(1) throws on an empty string.
                    const std::string* text = entry.if_text();
                    if (text && !text->empty()) menu->ownedNameColors.push_back(text->substr(1));
                }
            }
        }
        // Also runs when no document came: the owned lists are then empty and the goods are listed
        // as not owned.
        menu->LoadContent(kNameColorTab);
    });
}

std::vector<PvpShopItemSlot*> PvpShopMenu::Slots() const {
    std::vector<PvpShopItemSlot*> slots;
    for (std::size_t i = 0; content && i < content->childCount(); ++i) {
        engine::GameObject* cell = content->child(i);
        // A cell marked for destruction can still be among the children; counting it would mix old
        // slots with the new ones.
        if (cell->destroyPending()) continue;
        if (auto* slot = cell->GetComponent<PvpShopItemSlot>()) slots.push_back(slot);
    }
    return slots;
}

void PvpShopMenu::ShowGoods(const std::string& tab) {
    const ResourceManager* resources = ResourceManager::Instance;
    auto add = [this](const std::string& cellName) -> PvpShopItemSlot* {
        // With no list to hold it or no cell made, add returns null and the loops pass over that
        // good.
        engine::GameObject* cell = content ? content::Instantiate(slotTemplate, content) : nullptr;
        if (!cell) return nullptr;
        cell->SetName(cellName);
        return cell->GetComponent<PvpShopItemSlot>();
    };
    if (tab == kCalloutTab) {
        for (const CalloutForSale& good : callOuts) {
            const bool has =
                std::find(ownedCallouts.begin(), ownedCallouts.end(), good.calloutIndex) != ownedCallouts.end();
            if (PvpShopItemSlot* slot = add("Callout" + std::to_string(good.calloutIndex)))
                slot->SetData(good.calloutIndex, good.Price, ShopItemKind::Callout, has);
        }
    } else if (tab == kNameColorTab) {
        for (const NameColorForSale& good : nameColors) {
            // A colour the list does not hold is not for sale.
            const std::size_t at = static_cast<std::size_t>(good.colorIndex);
            if (!resources || good.colorIndex < 0 || at >= resources->nameColors.size()) continue;
            // Skips the first character and keeps six, the form ownedNameColors has. Only the
            // owned colour is upper-cased for the comparison, so a match relies on ToHex giving
            // capital letters.
            const std::string hex = resources->nameColors[at].ToHex().substr(1, 6);
            const bool has = std::any_of(ownedNameColors.begin(), ownedNameColors.end(),
                                         [&](const std::string& color) { return Upper(color) == hex; });
            if (PvpShopItemSlot* slot = add("NameColor" + std::to_string(good.colorIndex)))
                slot->SetData(good.colorIndex, good.Price, ShopItemKind::NameColor, has);
        }
    }
}
