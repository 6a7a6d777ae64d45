// The flight of a skill object from the caster's right hand to its target.
#include "battle/move.h"

#include "battle/character.h"
#include "battle/skill_base.h"
#include "engine/tween.h"

// Places the object at the caster's right hand, or leaves it where it stands when there is no
// hand, and tweens it in a straight line to the target's position as read at the start, so a
// target that moves later is not followed.
void Move::Start() {
    engine::GameObject* self = gameObject();
    auto* transform = GetComponent<engine::Transform2D>();
    if (!self || !transform) return;
    Character* caster = SkillBase::CasterOf(*self);
    engine::Vec2 from = transform->WorldPosition();
    if (auto* hand = SkillBase::BodyPoint(caster, StickPoint::RightHand)) from = hand->WorldPosition() + startOffset;
    transform->SetWorldPosition(from);
    if (Character* target = SkillBase::TargetOf(caster)) {
        if (auto* t = target->GetComponent<engine::Transform2D>()) to = t->WorldPosition();
    }
    const engine::Vec2 end = to + offset;
    auto ref = transform->RefAs(transform);
    auto done = [this, self] {
        finished_ = true;
        if (destroyOnFinish) engine::Destroy(self);
    };
    // A zero duration lands at once and still runs `done`, so finished() and destroyOnFinish
    // behave as after a flight.
    if (dur <= 0) {
        transform->SetWorldPosition(end);
        done();
        return;
    }
    engine::Tweens::To(
        self, 0, 1, dur,
        [ref, from, end](float k) {
            if (auto* t = ref.get()) t->SetWorldPosition(from + (end - from) * k);
        },
        engine::Ease::Linear, done);
}
