// Reward previews.
#include "shell/reward_preview.h"

#include "shell/overlay_manager.h"
#include "ui/widgets.h"

// Binds a press on the object to the item details popup. Awake chooses the handler once: a button
// already there falls back to the notice without a record, while an added button stays silent.
void RewardPreview::Awake() {
    auto self = RefAs(this);
    if (auto* button = GetComponent<ui::Button>()) {
        // Captures the reference, not this, and looks it up at each press.
        button->onClick.AddListener([self] {
            if (auto* preview = self.get()) preview->ShowDetailsOrNotice();
        });
        return;
    }
    gameObject()->AddComponent<ui::Button>()->onClick.AddListener([self] {
        if (auto* preview = self.get()) preview->ShowDetails();
    });
}

void RewardPreview::ShowDetails() {
    if (!OverlayManager::Instance || !itemDetails) return;
    OverlayManager::Instance->ShowItemDetails(*itemDetails);
}

void RewardPreview::ShowDetailsOrNotice() {
    if (!OverlayManager::Instance) return;
    if (itemDetails) {
        OverlayManager::Instance->ShowItemDetails(*itemDetails);
    } else {
        OverlayManager::Instance->ShowConfirmation(kComingSoon);
    }
}
