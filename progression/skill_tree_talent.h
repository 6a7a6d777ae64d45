// The skill-tree widget of one talent: a button and a level label per skill.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/talent_skill.h"
#include "engine/game_object.h"
#include "ui/text.h"

// One label per skill of the talent, named by the skill it belongs to.
struct LevelData {
    std::string name;
    ui::Text* level = nullptr;
};

// Made for the talent shown and destroyed with the tree; every skill button raises
// OnSlotClick with its skill's name. Main thread only.
class SkillTreeTalent : public engine::Behaviour {
public:
    static constexpr int kMaxLevel = 10;

    std::function<void(const std::string&)> OnSlotClick;
    std::vector<LevelData> levelData;

    // The widget under the parent, one row of skill buttons per three skills.
    static SkillTreeTalent* Create(engine::GameObject* parent, const Talent& talent);

    // "{level}/10" on the skill's label; a skill without a label is skipped.
    void SetLevel(const std::string& skillName, int level);
    void ShowMaxLevel();
    void SlotClick(const std::string& skillName);
};
