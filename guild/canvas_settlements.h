// The settlements page: the guild's four buildings, their bonuses in guild-war battles, and
// an officer's upgrades for war fund.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/game_object.h"

namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

// One building. Main thread only.
class Settlement : public engine::Behaviour {
public:
    static constexpr const char* kLevelFormat = "Level: {0}";
    static constexpr const char* kLevelUp = "Level Up";
    static constexpr const char* kMaxed = "MAXED";

    ui::Image* sprite = nullptr;
    // The key: "armory", "ramen", "temple" or "training_hall".
    std::string name;
    int currentLevel = 0;
    ui::Text* level = nullptr;
    ui::Text* buffDesc = nullptr;
    ui::Text* btnUpgradeText = nullptr;
    ui::Button* btnUpgrade = nullptr;
    std::function<void()> OnLevelUp;

    void SetData(const std::string& key);

    // The key's bonus text at `level`: its format with the bonus in percent, as the default
    // single-precision number format writes it.
    static std::string BuffText(std::string_view key, int level);
    // " Training Hall" for "training_hall": each word's first letter a capital after a blank.
    static std::string DisplayName(std::string_view key);
};

class CanvasSettlements;

// The upgrade prompt for one building. Main thread only.
class SettlementLevelUpPrompt : public engine::Behaviour {
public:
    static constexpr const char* kQuestion = "Upgrade this settlement for {0} warfunds?";
    static constexpr const char* kUpgraded = "You have successfully upgraded this settlement!";

    ui::Image* settlementImage = nullptr;
    ui::Text* settlementName = nullptr;
    ui::Text* curLevel = nullptr;
    ui::Text* nextLevel = nullptr;
    ui::Text* buffDesc = nullptr;
    ui::Text* warfundCost = nullptr;
    engine::Ref<Settlement> settlement;
    int cost = 0;
    // Run after each upgrade, for the pages that show the guild's war fund.
    std::function<void()> onUpgraded;

    void Show(Settlement* building);
    void Upgrade();
    void Close();

    static SettlementLevelUpPrompt* Build(engine::GameObject* parent);

private:
    void Post();
};

class CanvasSettlements : public engine::Behaviour {
public:
    SettlementLevelUpPrompt* levelUpPrompt = nullptr;
    Settlement* armory = nullptr;
    Settlement* ramen = nullptr;
    Settlement* temple = nullptr;
    Settlement* trainingHall = nullptr;

    // Loads the guild's levels (a guild without any first gets all four at 0) into the buildings.
    void Open();
    void Close();
    void LevelUp(Settlement* building);

    static CanvasSettlements* Build(engine::GameObject* parent);

private:
    void Load(bool resetIfMissing);
};
