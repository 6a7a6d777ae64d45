// One forgeable item of the blacksmith: its price, level, recipe against the stock, and forging.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/so_item_base.h"
#include "progression/paid_grant.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// The forge tabs, each with the catalogue list it reads and the owned list a forged item
// joins. One table (BlacksmithItemSlot::Categories) holds them all.
enum class ForgeCategory { Weapon, Gear, BackItem, Consumable, Accessory };

// A row reads the stock when it is built; the menu rebuilds its rows after every forge, so
// the counts are those of that moment. Main thread only.
class BlacksmithItemSlot : public engine::Behaviour {
public:
    static constexpr const char* kNotEnoughMaterials = "You don't have enough materials to forge this item.";
    static constexpr int kMaterialCells = 4;
    static constexpr float kCellWidth = 700;
    static constexpr float kCellHeight = 290;
    static inline const ui::Color kGoldPrice = ui::Color::FromBytes(255, 230, 57, 255);
    static inline const ui::Color kTokenPrice = ui::Color::FromBytes(57, 183, 255, 255);
    static inline const ui::Color kMet{0, 1, 0, 1};
    static inline const ui::Color kShort{1, 1, 1, 1};

    struct CategoryInfo {
        ForgeCategory category;
        const char* key;
        const char* caption;
    };
    static const std::vector<CategoryInfo>& Categories();
    static const CategoryInfo* FindCategory(const std::string& key);

    // Raised after each granted forge; the menu reloads its tab.
    static inline std::function<void()> OnForge;

    ui::Image* icon = nullptr;
    ui::Image* currencyIcon = nullptr;
    ui::Text* itemName = nullptr;
    ui::Text* itemDesc = nullptr;
    ui::Text* itemPrice = nullptr;
    ui::Text* itemLevelReq = nullptr;
    ui::Button* btnForge = nullptr;
    // Cells: child 0 the icon, child 1 the count label.
    std::vector<engine::GameObject*> materialGrid;

    // Material id and needed count, in the order the recipe lists them.
    std::vector<std::pair<std::string, int>> recipe;
    std::vector<bool> materialsMet;

    // Builds an empty row under the parent.
    static BlacksmithItemSlot* Create(engine::GameObject* parent);

    void SetData(std::shared_ptr<const SOItemBase> item, ForgeCategory category);
    void ShowRecipe();
    void Forge();
    // The paid grant a confirmed forge runs: the price, the materials taken and the item given.
    PaidGrant::Request ForgeRequest() const;

    const SOItemBase* Item() const { return item_.get(); }
    ForgeCategory Category() const { return category_; }

protected:
    void OnEnable() override;

private:
    engine::Routine FitDescription();
    void Confirmed();

    std::shared_ptr<const SOItemBase> item_;
    ForgeCategory category_ = ForgeCategory::Weapon;
};
