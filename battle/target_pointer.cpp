// The target pointer's bobbing.
#include "battle/target_pointer.h"

#include "engine/sprite_renderer.h"
#include "engine/transform2d.h"
#include "engine/tween.h"

// Builds a pointer object and keeps it bobbing with a chain of tweens. Start begins the first leg
// through Bob, and each finished leg reverses bobHeight and calls Bob again.
TargetPointer* TargetPointer::Create(engine::GameObject* parent) {
    auto* object = engine::GameObject::Create("TargetPointer", parent);
    object->AddComponent<engine::Transform2D>();
    auto* sprite = object->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = "pictures/battle/target_pointer.png";
    sprite->color = {1.0f, 0.85f, 0.2f, 1};
    sprite->size = {0.6f, 0.6f};
    sprite->sortingLayer = engine::SortingLayer::Foreground;
    return object->AddComponent<TargetPointer>();
}

void TargetPointer::Bob() {
    auto* t = GetComponent<engine::Transform2D>();
    if (!t) return;
    // Each leg starts from the present height: from y 0 with 1.5 the first runs to 1.5, the next
    // from 1.5 back to 0.
    const float from = t->localPosition.y;
    const float to = from + bobHeight;
    // Both callbacks test this reference, since the pointer may be gone when they run.
    auto self = RefAs(this);
    engine::Tweens::To(
        gameObject(), from, to, kLegSeconds,
        [self](float y) {
            if (!self) return;
            if (auto* tr = self->GetComponent<engine::Transform2D>()) tr->localPosition.y = y;
        },
        engine::Ease::Linear,
        [self] {
            if (!self) return;
            self->bobHeight = -self->bobHeight;
            self->Bob();
        });
}
