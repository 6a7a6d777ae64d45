// Enemy and hired NPC fighters: authored HP, agility and attacks, and their damage intake.
#pragma once

#include <vector>

#include "battle/character.h"

// One attack of an NPC: its damage range (scaled by stat overrides at battle start).
struct AttackInfo {
    int minDamage = 0;
    int maxDamage = 0;
    friend bool operator==(const AttackInfo&, const AttackInfo&) = default;
};

// The turn logic (target choice, attack animations) grows with the controller; what is here
// is what the set-up scales and what a hit changes. Main thread only.
class EnemyNPC : public Character {
public:
    std::vector<AttackInfo> attackInfos;

    // The kind's intake: ResolveIncomingDamage, then HP through the health meter, then the
    // display, then death at 0 HP.
    void Hurt(int damage, bool isCrit, DamageEffectivity effectivity, Element element) override;
    void CutHp(int amount) override;
    void Die();
    // An enemy template placed on the player's side fights for it: tagged "EnemyAllyNPC".
    void SetAsAlly();
};
