// Target selection: the fighter the player's attacks aim at, picked by a tap, marked by a pointer.
#pragma once

#include "battle/character.h"
#include "engine/game_object.h"

class TargetPointer;

// On the battle screen (`BattleSystem::targetSystem`); its object is shown while the player
// chooses a command. With nothing picked the first enemy on the field is taken. The target is
// held weakly: a destroyed target counts as none. Main thread only.
class TargetSystem : public engine::Behaviour {
public:
    // The pointer shown now; one for the whole game.
    static inline engine::Ref<TargetPointer> pointer;

    Character* Target() const { return target_.get(); }
    // Makes the fighter the target without moving the pointer.
    void SetCustomTarget(Character* fighter);
    void ClearTarget() { target_ = {}; }
    // Hiding clears the selection (the pointer and every revealed information).
    void Toggle(bool show);
    // Shows or hides the preview button ("BtnPreview") of every fighter's effect bar.
    void ShowAllBtnEffectsPreview(bool show);
    void InflictDamage(int damage, bool isCrit, DamageEffectivity effectivity, Character* target);
    // A tap at a point of the reference canvas: the fighter whose hit area is there becomes
    // the target; empty ground changes nothing.
    void Tap(float canvasX, float canvasY);
    // Moves the pointer to the target (the first enemy when none is set).
    void SelectTarget();

protected:
    void OnEnable() override { SelectTarget(); }
    void OnDisable() override { ClearSelection(); }
    void Update() override;

private:
    void ClearSelection();
    engine::Ref<Character> target_;
};
