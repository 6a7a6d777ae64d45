// Maintenance notice.
#include "shell/canvas_maintenance.h"

#include "content/template.h"
#include "engine/device.h"
#include "ui/builder.h"

// Puts a notice over the whole screen, with a text the caller supplies. Show writes the text
// before it activates the root, so the notice comes up with its message in place. The one button
// leads through CloseGame to quitting the application. The builder leaves the root inactive, and
// Show is what brings it up.
void CanvasMaintenance::Show(const std::string& text) {
    if (message) message->text = text;
    gameObject()->SetActive(true);
}

void CanvasMaintenance::CloseGame() { engine::Device::Quit(); }

void CanvasMaintenance::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        build::Fill(&root, "Shade")->AddComponent<Image>()->color = {0.02f, 0.01f, 0.03f, 0.9f};

        auto* frame = build::Panel(&root, "Frame", {0, 0, 1120, 620}, pal::kPanel);
        frame->GetComponent<Image>()->cornerRadius = 22;
        build::Panel(frame, "Accent", {0, 6, 1120, 12}, pal::kGold, {0.5f, 0});
        auto* heading = build::Label(frame, "Heading", {0, 90, 1040, 90}, "UNDER MAINTENANCE", 56, TextAlign::MiddleCenter,
                                     {0.5f, 0});
        heading->bold = true;
        heading->color = pal::kGold;
        auto* subtitle = build::Label(frame, "Subtitle", {0, 160, 1040, 50}, "The village gates are closed for a while.",
                                      30, TextAlign::MiddleCenter, {0.5f, 0});
        subtitle->color = pal::kMuted;
        // Left empty here: the wording comes from Show, while the heading and subtitle above are
        // fixed.
        auto* text = build::Label(frame, "Message", {0, 20, 1000, 200}, "", 36);
        text->autoSize = true;
        text->color = pal::kText;
        auto* close = build::TextButton(frame, "BtnClose", {0, -70, 420, 96}, "Close Game", pal::kButton, 36, {0.5f, 1});

        auto* screen = root.AddComponent<CanvasMaintenance>();
        screen->message = text;
        screen->btnClose = close;
        close->onClick.AddListener([screen] { screen->CloseGame(); });
        // The last step, once the fields and the listener are in place; the notice stays down
        // until Show.
        root.SetActive(false);
    });
}
