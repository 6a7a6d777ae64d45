// Mailbox row.
#include "social/mail.h"

#include "content/template.h"
#include "ui/builder.h"

// Keeps the whole map, not just the title, because OnClick later hands that map on. The object's
// name follows the title as well, even when no label is wired.
void Mail::SetData(const docdb::Map& shown) {
    mail = shown;
    const std::string text = docdb::FieldOrNull(mail, "title").ToText();
    if (title) title->SetText(text);
    gameObject()->SetName(text);
}

void Mail::OnClick() {
    // Click is shared by all rows, so the handler tells them apart only by the mail it is passed;
    // a tap made before it is set does nothing.
    if (Click) Click(mail);
}

void Mail::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->At(0, 0, 1240, 110, {0.5f, 0});
        root.GetComponent<RectTransform>()->pivot = {0.5f, 0};
        auto* face = root.AddComponent<Image>();
        face->color = pal::kPanelLight;
        face->cornerRadius = 14;
        auto* button = root.AddComponent<Button>();
        auto* stamp = build::Panel(&root, "Stamp", {60, 0, 72, 72}, pal::kAccent, {0, 0.5f});
        stamp->GetComponent<Image>()->cornerRadius = 10;
        build::Label(stamp, "Mark", {0, 0, 72, 72}, "@", 40)->bold = true;
        auto* label = build::Label(&root, "Title", {90, 0, 1000, 90}, "", 36, TextAlign::MiddleLeft, {0.5f, 0.5f});
        label->autoSize = true;
        auto* open = build::Label(&root, "Open", {-80, 0, 140, 90}, "Open", 28, TextAlign::MiddleRight, {1, 0.5f});
        open->color = pal::kGold;

        auto* row = root.AddComponent<Mail>();
        row->title = label;
        // The row sits on the same object as the button, so the listener captures the bare
        // pointer.
        button->onClick.AddListener([row] { row->OnClick(); });
    });
}
