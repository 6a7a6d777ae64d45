// The command menu's information card: the selected jutsu or talent skill, and its use button.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "data/so_jutsu.h"
#include "data/talent_skill.h"
#include "engine/game_object.h"
#include "ui/geometry.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Holds one skill at a time; forgets it whenever it is hidden. Showing the skill already
// shown uses it, so a second tap on a slot casts. Main thread only.
class SkillInfo : public engine::Behaviour {
public:
    std::function<void()> OnUse;
    ui::Image* icon = nullptr;
    ui::Text* name = nullptr;
    ui::Text* desc = nullptr;
    ui::Text* damage = nullptr;
    ui::Text* cpCost = nullptr;
    ui::Text* coolDown = nullptr;
    ui::Text* type = nullptr;
    engine::GameObject* notEnoughChakraLabel = nullptr;
    ui::Button* btnUse = nullptr;
    // Label colours by kind: Fire, Water, Lightning, Earth, Wind, body techniques, illusions.
    std::array<ui::Color, 7> typeColors{{{0.95f, 0.42f, 0.25f, 1},
                                         {0.35f, 0.65f, 0.98f, 1},
                                         {0.98f, 0.90f, 0.35f, 1},
                                         {0.72f, 0.55f, 0.32f, 1},
                                         {0.55f, 0.92f, 0.62f, 1},
                                         {0.92f, 0.70f, 0.55f, 1},
                                         {0.78f, 0.52f, 0.95f, 1}}};
    std::optional<SOJutsu> jutsu;
    std::optional<TalentSkill> talentSkill;
    int talentSkillLevel = 0;
    bool hasExcitation = false;

    void SetData(const SOJutsu& j);
    void SetData(const TalentSkill& s);
    // The talent path when the kind label names a talent, else the jutsu path.
    void Use();
    void UseJutsu();
    void UseTalent();

protected:
    void OnDisable() override;

private:
    void ShowType();
    void RefreshCpState();
    void RefreshExcitation();
    int Cost() const;
    void Refuse(const std::string& text);
    void Close();
};
