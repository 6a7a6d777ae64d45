// A skill object held on a body point of the acting fighter.
#include "battle/stick.h"

#include "battle/battle_system.h"
#include "battle/character.h"

void Stick::OnEnable() { player = BattleSystem::Instance ? BattleSystem::Instance->WhosTurn() : nullptr; }

void Stick::Follow() {
    engine::GameObject* self = gameObject();
    engine::Transform2D* anchor = SkillBase::BodyPoint(player, stickTo);
    if (!self || !anchor) return;
    if (self->parent() != anchor->gameObject()) self->SetParent(anchor->gameObject());
    if (auto* transform = GetComponent<engine::Transform2D>()) transform->localPosition = offset;
}

void Stick::Update() {
    Follow();
    if (!forceIdentityRotation) return;
    auto* transform = GetComponent<engine::Transform2D>();
    if (!transform) return;
    // Undo the rotation of every ancestor so the object stays upright in the world.
    transform->localRotation -= transform->WorldRotation();
}

void Stick::OnDisable() {
    if (destroyOnDisable && gameObject()) engine::Destroy(gameObject());
}
