// The waiting overlay of the live PvP lobby.
#include "pvp/canvas_matching_wait.h"

#include "ui/builder.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Shows and hides the waiting overlay by switching its whole object on and off; the text is set
// before the object appears, so the last message does not flash up.
void CanvasMatchingWait::Show(const std::string& text) {
    SetText(text);
    gameObject()->SetActive(true);
}

void CanvasMatchingWait::Hide() { gameObject()->SetActive(false); }

void CanvasMatchingWait::SetText(const std::string& text) {
    if (waitingText) waitingText->text = text;
}

// False as well when the overlay is active but the lobby above it is hidden, since the whole chain
// of parents counts.
bool CanvasMatchingWait::IsShown() const { return gameObject()->activeInHierarchy(); }

CanvasMatchingWait* CanvasMatchingWait::Build(engine::GameObject* parent, std::function<void()> onCancel) {
    namespace build = ui::build;
    namespace pal = ui::build::palette;
    auto* shade = build::Fill(parent, "CanvasMatchingWait");
    shade->AddComponent<ui::Image>()->color = pal::kShade;
    build::Panel(shade, "Frame", {0, 0, 900, 420}, pal::kPanel)->GetComponent<ui::Image>()->cornerRadius = 18;
    auto* wait = shade->AddComponent<CanvasMatchingWait>();
    wait->waitingText = build::Label(shade, "WaitingText", {0, -60, 820, 160}, "", 40);
    wait->waitingText->color = pal::kText;
    wait->btnCancel = build::TextButton(shade, "BtnCancel", {0, 120, 300, 90}, "Cancel", pal::kButton, 36);
    // Pressing cancel only runs the callback; the overlay stays until its owner calls Hide.
    wait->btnCancel->onClick.AddListener(std::move(onCancel));
    shade->SetActive(false);
    return wait;
}
