// An NPC fighter taking hits.
#include "battle/enemy_npc.h"

void EnemyNPC::Hurt(int damage, bool isCrit, DamageEffectivity effectivity, Element element) {
    if (isDead) return;
    const int taken = ResolveIncomingDamage(damage, isCrit);
    AddHp(-taken);
    Character::Hurt(taken, isCrit, effectivity, element);
    if (Hp() <= 0) Die();
}

void EnemyNPC::CutHp(int amount) {
    if (isDead || amount <= 0) return;
    AddHp(-amount);
    if (Hp() <= 0) Die();
}

void EnemyNPC::Die() {
    if (isDead) return;
    isDead = true;
    for (auto listeners = OnDeath; auto& listener : listeners) {
        if (listener) listener(this);
    }
    if (animator && animator->HasState("Fall")) animator->Play("Fall");
}

void EnemyNPC::SetAsAlly() {
    tag = "EnemyAllyNPC";
    isAlly = true;
}
