// Target selection: taps, the pointer and the revealed information of a scouted target.
#include "battle/target_system.h"

#include "battle/character.h"
#include "battle/player.h"
#include "battle/spawn_system.h"
#include "battle/target_pointer.h"
#include "engine/camera2d.h"
#include "engine/debug_log.h"
#include "engine/hit_area.h"
#include "engine/input.h"

void TargetSystem::SetCustomTarget(Character* fighter) { target_ = fighter ? fighter->RefAs(fighter) : engine::Ref<Character>{}; }

void TargetSystem::Toggle(bool show) {
    if (!show) ClearSelection();
    gameObject()->SetActive(show);
}

void TargetSystem::ShowAllBtnEffectsPreview(bool show) {
    if (!SpawnSystem::Instance) return;
    for (Character* c : SpawnSystem::Instance->GetAllCharacters()) {
        engine::GameObject* button = c->canvasEffects ? c->canvasEffects->FindChild("BtnPreview") : nullptr;
        if (button) button->SetActive(show);
    }
}

void TargetSystem::InflictDamage(int damage, bool isCrit, DamageEffectivity effectivity, Character* target) {
    if (target) target->Hurt(damage, isCrit, effectivity, Element::None);
}

void TargetSystem::Update() {
    const auto& up = engine::Input::GetPointerUp();
    if (up && !up->overControl) Tap(up->x, up->y);
}

void TargetSystem::Tap(float canvasX, float canvasY) {
    engine::Camera2D* camera = engine::Camera2D::Main;
    if (!camera) return;
    engine::BoxHitArea* hit = engine::BoxHitArea::HitTestFirst(camera->ScreenToWorld({canvasX, canvasY}));
    if (!hit) return;
    Character* fighter = nullptr;
    for (engine::GameObject* o = hit->gameObject(); o && !fighter; o = o->parent()) fighter = o->GetComponent<Character>();
    if (!fighter) {
        // Something that is no fighter: the old pointer goes and nothing is aimed at.
        ClearSelection();
        target_ = {};
        engine::DebugLog::Error("target selection: the tapped object is no fighter");
        return;
    }
    // A fallen fighter still lies on the field while it fades: a blow aimed at it would land
    // on nothing, so the tap leaves the aim where it was.
    if (fighter->isDead) return;
    SetCustomTarget(fighter);
    SelectTarget();
}

void TargetSystem::ClearSelection() {
    if (TargetPointer* p = pointer.get()) engine::Destroy(p->gameObject());
    pointer = {};
    if (!SpawnSystem::Instance) return;
    for (Character* c : SpawnSystem::Instance->GetAllEnemies()) c->ShowCharInfoDetails(false);
}

void TargetSystem::SelectTarget() {
    ClearSelection();
    Character* fighter = target_.get();
    // A fallen target lies on the field while it fades; the turn aims at one still standing.
    if (fighter && fighter->isDead) fighter = nullptr;
    if (!fighter && SpawnSystem::Instance) fighter = SpawnSystem::Instance->GetAvailableEnemy();
    if (!fighter || !fighter->gameObject() || fighter->gameObject()->destroyPending()) {
        engine::DebugLog::Error("target selection: no enemy left to aim at");
        return;
    }
    engine::GameObject* holder = fighter->pointerPosition ? fighter->pointerPosition->gameObject() : fighter->gameObject();
    TargetPointer* made = TargetPointer::Create(holder);
    pointer = made->RefAs(made);
    SetCustomTarget(fighter);
    if (Player::Instance && Player::Instance->HasEffect(EffectKind::Scout)) fighter->ShowCharInfoDetails(true);
}
