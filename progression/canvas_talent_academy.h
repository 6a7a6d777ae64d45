// The talent academy: the talent catalogue to browse and buy, and the doors to the talent
// screen and the two rituals.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/talent_skill.h"
#include "progression/skill_tree_talent.h"
#include "world/canvas_village_interior.h"

class CanvasTalent;
class CanvasTalentRitual;
class CanvasSecretKinjutsuRitual;

// A village interior. A bought talent is written with every skill at level 0, in the same
// store write as its price. Main thread only.
class CanvasTalentAcademy : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasTalentAcademy";

    ui::Image* previewTalentIcon = nullptr;
    ui::Text* previewTalentName = nullptr;
    ui::Text* previewTalentDesc = nullptr;
    engine::GameObject* skillTree = nullptr;
    engine::GameObject* talentInfo = nullptr;
    ui::Button* btnGoldBuy = nullptr;
    ui::Button* btnTokenBuy = nullptr;
    ui::Text* goldCost = nullptr;
    ui::Text* tokenCost = nullptr;
    engine::GameObject* tutorial = nullptr;
    std::vector<engine::GameObject*> talentSelectionPanels;
    std::vector<ui::Button*> talentSelectionButtons;
    std::optional<Talent> selectedTalent;
    TalentType selectedType = TalentType::Extreme;
    SkillTreeTalent* treeWidget = nullptr;

    CanvasTalent* talentScreen = nullptr;
    CanvasTalentRitual* talentRitual = nullptr;
    CanvasSecretKinjutsuRitual* secretKinjutsuRitual = nullptr;

    // Registers the academy's template (the village makes it as its building's interior).
    static void RegisterTemplate();

    void SwitchTalentSet(int panel);
    void ShowButtonCheck(int button);
    void ShowComingSoon(const std::string& what);
    void ShowTalentInfo(const std::string& talentName);
    void ShowTalentSkillInfo(const std::string& skillName);
    void BuyTalent();

    // "Jounin", "Special Jounin", "Ninja Tutor".
    static std::string RankName(int rank);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static void BuildLayout(engine::GameObject& root);
    void FillLists();
    void DestroyTree();
    void PayForTalent();
};
