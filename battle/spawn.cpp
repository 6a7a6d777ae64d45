// Placing a skill object on a battle place.
#include "battle/spawn.h"

#include "battle/character.h"
#include "battle/skill_base.h"
#include "battle/spawn_system.h"
#include "data/battle_data.h"

// Picks a place number from the caster, its target or the far side, then moves the object to that
// place's world point plus the offset.
void Spawn::Start() {
    engine::GameObject* self = gameObject();
    auto* transform = GetComponent<engine::Transform2D>();
    if (!self || !transform) return;
    Character* caster = SkillBase::CasterOf(*self);
    if (!caster) return;
    Character* anchor = spawnToSelf ? caster : SkillBase::TargetOf(caster);
    int place = 0;
    // Wins over spawnToSelf and needs no target.
    if (forceMidSpawn) {
        place = SpawnSystem::IsWest(caster->position) ? EastMid : WestMid;
    } else if (anchor) {
        place = anchor->position;
    } else {
        return;
    }
    const engine::Vec2 at = SpawnSystem::Instance ? SpawnSystem::Instance->GetPosition(place) : engine::Vec2{};
    // A flipped caster mirrors the sideways offset: offset.x 1 lands at x - 1.
    transform->SetWorldPosition({at.x + (caster->isFlipped ? -offset.x : offset.x), at.y + offset.y});
}
