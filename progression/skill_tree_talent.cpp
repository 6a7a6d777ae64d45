// The skill-tree widget's layout and labels.
#include "progression/skill_tree_talent.h"

#include "ui/builder.h"
#include "ui/widgets.h"

// Lays out one button and one level label per skill and keeps the labels by skill name, so later
// level updates find theirs without knowing the layout. Clicks travel from the button through
// SlotClick to whatever handler the owner has set.
SkillTreeTalent* SkillTreeTalent::Create(engine::GameObject* parent, const Talent& talent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Node(parent, "SkillTree", {0, 0, 900, 620});
    auto* tree = root->AddComponent<SkillTreeTalent>();
    engine::Ref<SkillTreeTalent> self = tree->RefAs(tree);
    const int count = static_cast<int>(talent.talentSkills.size());
    for (int i = 0; i < count; ++i) {
        const TalentSkill& skill = talent.talentSkills[i];
        // Three columns at -290, 0 and 290, with rows 150 apart: skill 4 lands in the middle
        // column of the second row, at x 0 and y -70.
        const float x = (i % 3 - 1) * 290.0f;
        const float y = -220.0f + (i / 3) * 150.0f;
        auto* button = build::TextButton(root, "Skill" + std::to_string(i), {x, y, 270, 90}, skill.name,
                                         pal::kButton, 26);
        const std::string name = skill.name;
        // Holds a checked reference, so a click arriving after the widget is gone does nothing.
        button->onClick.AddListener([self, name] {
            if (SkillTreeTalent* widget = self.get()) widget->SlotClick(name);
        });
        Text* level = build::Label(root, "Level" + std::to_string(i), {x, y + 62, 270, 36}, "0/10", 24);
        level->color = pal::kMuted;
        tree->levelData.push_back({name, level});
    }
    return tree;
}

void SkillTreeTalent::SetLevel(const std::string& skillName, int level) {
    for (LevelData& data : levelData) {
        if (data.name == skillName && data.level) {
            data.level->text = std::to_string(level) + "/" + std::to_string(kMaxLevel);
        }
    }
}

void SkillTreeTalent::ShowMaxLevel() {
    for (LevelData& data : levelData) {
        if (data.level) data.level->text = std::to_string(kMaxLevel) + "/" + std::to_string(kMaxLevel);
    }
}

void SkillTreeTalent::SlotClick(const std::string& skillName) {
    // The handler is optional; without one a click is ignored.
    if (OnSlotClick) OnSlotClick(skillName);
}
