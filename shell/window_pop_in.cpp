// Pop-in motion of popup windows.
#include "shell/window_pop_in.h"

#include "engine/tween.h"
#include "ui/rect_transform.h"

// Starts the motion from zero even when the window is already open or moving; a window without a
// RectTransform runs onOpen before this call returns.
void PopInWindow(engine::GameObject* window, std::function<void()> onOpen) {
    if (!window) return;
    window->SetActive(true);
    auto* rect = window->GetComponent<ui::RectTransform>();
    if (!rect) {
        if (onOpen) onOpen();
        return;
    }
    // A tween still running here would go on writing the scale against the new one.
    engine::Tweens::KillAll(window);
    rect->scale = {0, 0};
    auto target = window->ref();
    engine::Tweens::To(
        window, 0.0f, 1.0f, 0.5,
        [target](float s) {
            if (auto* o = target.get()) {
                if (auto* r = o->GetComponent<ui::RectTransform>()) r->scale = {s, s};
            }
        },
        engine::Ease::BackOut, std::move(onOpen));
}
