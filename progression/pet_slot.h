// One owned pet in the pets screen's list.
#pragma once

#include <functional>
#include <vector>

#include "data/so_pet.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// A row shows the pet's icon, name and description, and the buddy mark. A press raises
// OnClick with the pet and its record, then marks the row as the selected one (its outline
// pulses until StopAnim). A row switched off destroys itself: the list is rebuilt from the
// save each time the screen opens. Main thread only.
class PetSlot : public engine::Behaviour {
public:
    static constexpr const char* kName = "PetSlot";

    std::function<void(const SOPet&, int unlockedSkillIndex, int totalXp)> OnClick;
    ui::Image* petIcon = nullptr;
    ui::Text* petName = nullptr;
    ui::Text* petDesc = nullptr;
    engine::GameObject* checkmark = nullptr;
    engine::GameObject* outline = nullptr;

    static PetSlot* Create(engine::GameObject* parent);

    // properties: [unlocked skill index, total XP]; missing entries count as 0.
    void SetData(const SOPet& pet, const std::vector<int>& properties);
    void Click();
    void StopAnim(bool stop);

    const SOPet& pet() const { return pet_; }
    int unlockedSkillIndex() const { return unlockedSkillIndex_; }
    int totalXp() const { return totalXp_; }
    bool Pulsing() const;

protected:
    void Update() override;
    void OnDisable() override;

private:
    SOPet pet_;
    int unlockedSkillIndex_ = 0;
    int totalXp_ = 0;
    bool pulsing_ = false;
    double pulseTime_ = 0;
};
