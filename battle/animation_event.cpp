// Animation event receiver.
#include "battle/animation_event.h"

void AnimationEvent::DoSelfDestruct() {
    if (auto action = OnSelfDestruct) action();
    engine::Destroy(gameObject());
}

void AnimationEvent::Hide() {
    // A copy, so an action that clears OnHide does not destroy itself while running.
    if (auto action = OnHide) action();
    gameObject()->SetActive(false);
}
