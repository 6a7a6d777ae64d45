// A learned-jutsu row: icon, name, description, cooldown, CP cost, damage range.
#include "progression/jutsu_equip_window.h"

#include "content/template.h"
#include "data/text_format.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

// Builds, fills and reports taps on the rows of learned jutsu. Create instantiates the row's
// template, handing over RegisterTemplate, which lays out the widgets and stores their pointers in
// the row. SetData then keeps a copy of the jutsu and writes it into those widgets, skipping any
// that is null. A tap runs from the button through OnClick to the shared Equip callback, which
// receives the row's own copy.
void JutsuEquipWindow::JutsuSlot::SetData(const SOJutsu& jutsu, bool isEquipped) {
    jutsu_ = jutsu;
    gameObject()->SetName(jutsu.name);
    if (icon) {
        icon->sprite = jutsu.icon.reference;
        icon->preserveAspect = true;
    }
    if (jutsuName) jutsuName->text = jutsu.name;
    if (jutsuDesc) jutsuDesc->text = jutsu.desc;
    if (cooldown) cooldown->text = std::to_string(jutsu.coolDown);
    if (chakra) chakra->text = std::to_string(jutsu.cpCost);
    // A jutsu with 120 minimum and 180 maximum damage reads "120~180".
    if (damage) damage->text = TextFormat::Format("{0}~{1}", jutsu.minDamage, jutsu.maxDamage);
    // Set in both directions, so a row filled a second time also loses a mark that no longer
    // applies.
    if (equipped) equipped->SetActive(isEquipped);
}

void JutsuEquipWindow::JutsuSlot::OnClick() {
    // One handler serves all rows and is told which one was tapped only by the jutsu passed;
    // without a handler a tap does nothing.
    if (Equip) Equip(jutsu_);
}

JutsuEquipWindow::JutsuSlot* JutsuEquipWindow::JutsuSlot::Create(engine::GameObject* parent) {
    return content::InstantiateAs<JutsuSlot>(kTemplate, parent, &RegisterTemplate);
}

void JutsuEquipWindow::JutsuSlot::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->At(0, 0, 860, 150);
        auto* frame = root.AddComponent<Image>();
        frame->color = pal::kPanelLight;
        frame->cornerRadius = 16;
        auto* row = root.AddComponent<JutsuSlot>();
        auto* iconObject = build::Node(&root, "Icon", {75, -8, 96, 96}, {0, 0.5f});
        row->icon = iconObject->AddComponent<Image>();
        // The icon takes no taps itself, which leaves them to the button on the root.
        row->icon->raycastTarget = false;
        // Name and description keep left of the CD, CP and DMG column (its captions start 290
        // from the right edge); a long description shrinks to fit, never below a readable size.
        row->jutsuName = build::Label(&root, "JutsuName", {355, 34, 390, 44}, "", 32, TextAlign::MiddleLeft, {0, 0});
        row->jutsuName->color = pal::kGold;
        row->jutsuName->autoSize = true;
        row->jutsuName->minSize = 20;
        row->jutsuDesc = build::Label(&root, "JutsuDesc", {355, 100, 390, 84}, "", 22, TextAlign::UpperLeft, {0, 0});
        row->jutsuDesc->color = pal::kMuted;
        row->jutsuDesc->autoSize = true;
        row->jutsuDesc->minSize = 16;
        const char* captions[] = {"CD", "CP", "DMG"};
        // Addresses of the row's fields, so that the loop can both build a value label and store
        // it. The order must match the captions.
        Text** values[] = {&row->cooldown, &row->chakra, &row->damage};
        for (int i = 0; i < 3; ++i) {
            // The three lines sit at 40, 76 and 112; with labels 34 high that leaves 2 between
            // them inside the 150 of the row.
            const float y = 40.0f + 36.0f * static_cast<float>(i);
            // Positions are centres: a caption at -250 and 80 wide starts 290 from the right edge,
            // which is 570 in a row of 860. The name ends at 355 + 195 = 550, so 20 stay free
            // between them.
            build::Label(&root, std::string("Caption") + captions[i], {-250, y, 80, 34}, captions[i], 24,
                         TextAlign::MiddleLeft, {1, 0});
            *values[i] = build::Label(&root, std::string("Value") + captions[i], {-110, y, 160, 34}, "", 24,
                                      TextAlign::MiddleLeft, {1, 0});
        }
        // The mark sits under the icon, not over it.
        auto* mark = build::Panel(&root, "Equipped", {75, -15, 120, 26}, pal::kAccent, {0, 1});
        mark->GetComponent<Image>()->raycastTarget = false;
        mark->GetComponent<Image>()->cornerRadius = 10;
        build::Label(mark, "Text", {0, 0, 120, 26}, "Equipped", 20);
        mark->SetActive(false);
        row->equipped = mark;
        root.AddComponent<Button>()->onClick.AddListener([row] { row->OnClick(); });
    });
}
