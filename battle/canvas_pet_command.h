// The pet command panel: the player's pet's attacks as slots, and the card that performs one.
#pragma once

#include <vector>

#include "data/so_pet.h"
#include "engine/game_object.h"

class Pet;

namespace ui {
class Image;
class Text;
}

// On the battle screen, registered as Instance while it exists; shown on the turn of the
// player's pet when the pet is not in auto mode. Every slot of `container` holds, in order, its
// button, the icon (child 1), the cooldown mark (child 2, whose child 0 is the cooldown text)
// and the lock mark (child 3). A first tap on a slot shows the attack on the card, a second
// tap on the same slot performs it. A locked attack or one still cooling down is shown but
// never performed: the pet would attack with what it does not have. Main thread only.
class CanvasPetCommand : public engine::Behaviour {
public:
    static inline CanvasPetCommand* Instance = nullptr;
    static constexpr int kSlots = 4;
    // The placeholder icon: the fourth of the resource catalogue's miscellaneous pictures.
    static constexpr int kPlaceholderSprite = 3;

    engine::GameObject* container = nullptr;
    engine::GameObject* skillInfo = nullptr;
    ui::Image* skillIcon = nullptr;
    ui::Text* skillName = nullptr;
    ui::Text* skillDesc = nullptr;
    ui::Text* skillCooldown = nullptr;
    int selectedIndex = -1;
    // The pet the panel commands (the player's fighter's active pet).
    Pet* pet = nullptr;

    void Show(bool show);
    void SetSkillData(const std::vector<PetAttackInfo>& attacks);
    void SelectSkill(int index);
    void PerformSkill();
    void HideSkillInfo();

    // Builds the panel (hidden) under the battle screen's canvas.
    static CanvasPetCommand* Build(engine::GameObject* parent);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ResetSlots();
    void ShowSkillInfo();
};
