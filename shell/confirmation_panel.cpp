// Confirmation popup.
#include "shell/confirmation_panel.h"

#include "content/template.h"
#include "shell/overlay_manager.h"
#include "shell/window_pop_in.h"
#include "ui/builder.h"

namespace {
// Fills one reusable popup that serves as a question with two buttons or a notice with one.
// SetData replaces the text and both buttons' listeners, settles whether No is visible, and then
// has LayOutButtons derive the crest, the position of Yes and its caption from that visibility.
// Activating the object plays the pop-in, and a tap closes the popup through OverlayManager or the
// ClosePopUp callback.
constexpr float kButtonGap = 200;
}

void ConfirmationPanel::SetData(const std::string& text, std::function<void()> onYes, std::function<void()> onNo,
                                bool hideNo, NoticeTone tone) {
    tone_ = tone;
    if (message) message->text = text;
    // Tested before onYes is moved into the listener below, since a moved-from function no longer
    // tells whether there was an action.
    no->gameObject()->SetActive(static_cast<bool>(onYes));
    yes->onClick.RemoveAllListeners();
    if (onYes) yes->onClick.AddListener(std::move(onYes));
    // The panel is reused, so listeners left from the previous message would run again on this
    // one.
    no->onClick.RemoveAllListeners();
    if (onNo) no->onClick.AddListener(std::move(onNo));
    // ClosePopUp is looked up at the tap, so it may be bound after SetData.
    no->onClick.AddListener([this] {
        if (ClosePopUp) ClosePopUp();
    });
    if (hideNo) no->gameObject()->SetActive(false);
    yes->onClick.AddListener([] {
        if (OverlayManager::Instance) OverlayManager::Instance->Hide();
    });
    // Comes last because the layout reads whether No is active.
    LayOutButtons();
}

// Uses No's own active flag, which can be read while the whole popup is still hidden.
void ConfirmationPanel::LayOutButtons() {
    // A lone Yes is a plain acknowledgement: centred and captioned as one.
    bool pair = no->gameObject()->activeSelf();
    // A question is marked as one; a notice by what it reports, so a refusal never passes for
    // a thing done.
    struct Crest {
        ui::Color colour;
        const char* mark;
        ui::Color ink;
    };
    // The tone counts only for a lone button: a question passed with Error still shows "?", while
    // a Yes action with hideNo and Success shows the check mark and "OK".
    const Crest look = pair                            ? Crest{kQuestionColor, "?", ui::build::palette::kText}
                       : tone_ == NoticeTone::Success ? Crest{kSuccessColor, "\u2713", ui::build::palette::kText}
                       : tone_ == NoticeTone::Error   ? Crest{kErrorColor, "!", ui::build::palette::kText}
                                                      : Crest{kNoticeColor, "i", ui::build::palette::kInk};
    if (crest) crest->color = look.colour;
    if (crestMark) {
        crestMark->text = look.mark;
        crestMark->color = look.ink;
    }
    // The buttons are 340 wide with centres at 200 and -200, which leaves 60 between them.
    if (auto* rect = yes->GetComponent<ui::RectTransform>()) rect->position.x = pair ? kButtonGap : 0;
    if (auto* caption = yes->gameObject()->FindChild("Text")) {
        if (auto* label = caption->GetComponent<ui::Text>()) label->text = pair ? "Yes" : "OK";
    }
}

void ConfirmationPanel::OnEnable() { PopInWindow(mainPanel); }

void ConfirmationPanel::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();

        auto* main = build::Panel(&root, "MainPanel", {0, 0, 1040, 560}, pal::kPanel);
        main->GetComponent<Image>()->cornerRadius = 24;
        build::Panel(main, "Accent", {0, 6, 1040, 12}, pal::kAccent, {0.5f, 0});
        auto* crest = build::Panel(main, "Crest", {0, 0, 84, 84}, kNoticeColor, {0.5f, 0});
        // Half of the 84 side, which makes the square a circle.
        crest->GetComponent<Image>()->cornerRadius = 42;
        auto* mark = build::Label(crest, "Mark", {0, 0, 84, 84}, "i", 54);
        mark->bold = true;
        mark->color = pal::kInk;

        auto* text = build::Label(main, "Message", {0, -40, 940, 300}, "", 38);
        text->autoSize = true;
        text->color = pal::kText;

        auto* yesButton = build::TextButton(main, "Yes", {kButtonGap, -80, 340, 100}, "Yes", pal::kAccent, 38, {0.5f, 1});
        auto* noButton = build::TextButton(main, "No", {-kButtonGap, -80, 340, 100}, "No", pal::kButton, 38, {0.5f, 1});

        auto* panel = root.AddComponent<ConfirmationPanel>();
        panel->mainPanel = main;
        panel->message = text;
        panel->yes = yesButton;
        panel->no = noButton;
        panel->crest = crest->GetComponent<Image>();
        panel->crestMark = mark;
        root.SetActive(false);
    });
}
