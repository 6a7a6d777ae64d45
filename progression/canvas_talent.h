// The talent screen: the four skill trees, skill upgrades with TP, buying TP, deleting the
// extreme talent.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/talent_skill.h"
#include "engine/game_object.h"
#include "progression/skill_tree_talent.h"
#include "ui/text.h"
#include "ui/widgets.h"

class TalentManager;

// The prompt that raises one skill a level: it names the TP price and both levels' tooltips.
class TalentSkillUpgradePrompt : public engine::Behaviour {
public:
    std::function<void()> OnUpgradeSuccess;
    ui::Text* tp = nullptr;
    ui::Text* curDesc = nullptr;
    ui::Text* nextLevelDesc = nullptr;
    ui::Text* btnUpgradeText = nullptr;
    ui::Image* icon = nullptr;

    TalentManager* talentManager = nullptr;
    std::string skillName;
    TalentType skillType = TalentType::Extreme;
    int secretSlot = -1;

    static TalentSkillUpgradePrompt* Create(engine::GameObject* parent);
    void SetData(const TalentSkill& skill, int currentLevel, int tpBalance, int slot);
    // Asks, then spends the next level's TP and writes the new levels in one write.
    void Upgrade();
    void Hide();

private:
    int CurrentLevel() const;
};

// Opened from the talent academy. The TP balance is only ever the user document's "tp".
class CanvasTalent : public engine::Behaviour {
public:
    static constexpr int kDeleteCost = 500;
    static constexpr int kTrees = 4;

    ui::Text* talentName = nullptr;
    engine::GameObject* selectTalentButtonsContainer = nullptr;
    engine::GameObject* talentInfo = nullptr;
    ui::Image* previewTalentIcon = nullptr;
    ui::Text* previewTalentName = nullptr;
    ui::Text* previewTalentDesc = nullptr;
    ui::Text* tp = nullptr;
    TalentSkillUpgradePrompt* upgradePrompt = nullptr;
    ui::Button* btnUpgrade = nullptr;
    engine::GameObject* buyTpPanel = nullptr;
    std::array<engine::GameObject*, kTrees> secretTalentSkillTreeContainers{};
    std::vector<ui::Button*> selectTalentButtons;
    // Each offer button's object name is "{offer id}_{TP}_{token cost}".
    std::vector<ui::Button*> btnTpBuys;

    std::optional<TalentSkill> selectedSkill;
    TalentType selectedType = TalentType::Extreme;
    int secretSlot = -1;
    engine::GameObject* currentTree = nullptr;

    // The screen under the parent, switched off; the offers are (id, TP, token cost).
    static CanvasTalent* Create(engine::GameObject* parent,
                                const std::vector<std::tuple<std::string, int, int>>& offers);

    void Toggle(bool open);
    // Tree 0 is the extreme talent's, trees 1..3 the secret slots'.
    void SwitchTalentSet(int tree);
    void ShowButtonCheck(int tree);
    void ShowSkillInfo(const std::string& skillName);
    void Upgrade();
    void DeleteTalent();
    void ToggleBuyTpPanel(bool show);
    void PromptTpPurchase(const std::string& buttonName);
    void RefreshTp();
    void RefreshAfterUpgrade();
    SkillTreeTalent* Tree() const { return tree_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void BuildSkillTree();
    void DestroyTrees();
    int SkillLevel(const std::string& skillName) const;

    SkillTreeTalent* tree_ = nullptr;
};
