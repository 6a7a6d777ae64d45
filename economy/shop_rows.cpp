// The shop windows' rows.
#include "economy/shop_rows.h"

#include "data/text_format.h"
#include "ui/builder.h"

namespace shop_rows {

// One pair of colours for prices: blue for tokens, yellow for gold.
ui::Color PriceColor(bool token) {
    return token ? ui::Color::FromBytes(0x39, 0xB7, 0xFF) : ui::Color::FromBytes(0xFF, 0xE6, 0x39);
}

std::string PriceText(int price, bool token) {
    return TextFormat::Format("{0:N0}", price) + (token ? " tokens" : " gold");
}

// Positions are centres measured from the middle of the row. The texts take the width less 260,
// starting 20 from the left edge, and the price and button share the right side. At a width of 800
// the name runs from -380 to 160 and the price from 170 to 390, so a row must be well over 260
// wide.
Row Make(engine::GameObject* parent, const std::string& name, ui::Rect r, const std::string& detail, int price,
         bool token, const std::string& buyCaption) {
    using namespace ui;
    namespace pal = build::palette;
    Row row;
    row.root = build::Panel(parent, name, r, pal::kPanelLight);
    row.root->GetComponent<Image>()->cornerRadius = 14;
    const float w = r.w, h = r.h;
    build::Label(row.root, "Name", {-w / 2 + 20 + (w - 260) / 2, -h / 4, w - 260, h / 2 - 4}, name, 28, TextAlign::MiddleLeft)
        ->color = pal::kText;
    row.detail = build::Label(row.root, "Detail", {-w / 2 + 20 + (w - 260) / 2, h / 4, w - 260, h / 2 - 4}, detail, 22,
                              TextAlign::MiddleLeft);
    row.detail->color = pal::kMuted;
    row.price = build::Label(row.root, "Price", {w / 2 - 120, -h / 4, 220, h / 2 - 4}, PriceText(price, token), 24);
    row.price->color = PriceColor(token);
    row.buy = build::TextButton(row.root, "BtnBuy", {w / 2 - 120, h / 4, 200, h / 2 - 6}, buyCaption, pal::kAccent, 24);
    return row;
}

// The title and close button are children of the window, while the shade lies beside it under the
// root.
Frame MakeFrame(engine::GameObject& root, const std::string& title) {
    using namespace ui;
    namespace pal = build::palette;
    Frame frame;
    root.AddComponent<RectTransform>()->Stretch();
    build::Fill(&root, "Shade")->AddComponent<Image>()->color = pal::kShade;
    frame.window = build::Panel(&root, "Window", {0, 140, 1600, 780}, pal::kPanel);
    frame.window->GetComponent<Image>()->cornerRadius = 28;
    frame.title = build::Label(frame.window, "Title", {0, 60, 1200, 70}, title, 50, TextAlign::MiddleCenter, {0.5f, 0});
    frame.title->color = pal::kGold;
    frame.close = build::TextButton(frame.window, "BtnClose", {-70, 66, 90, 90}, "X", pal::kAccent, 44, {1, 0});
    return frame;
}

// The button stops reacting even if its "Text" child is missing; then only the caption stays.
void Disable(const Row& row, const std::string& caption) {
    if (!row.buy) return;
    row.buy->interactable = false;
    if (engine::GameObject* text = row.buy->gameObject()->FindChild("Text"))
        if (auto* label = text->GetComponent<ui::Text>()) label->text = caption;
}

void Clear(engine::GameObject* parent) {
    if (!parent) return;
    // Switched off first: a row rebuilt in the same frame must not be found under its old self.
    for (std::size_t i = 0; i < parent->childCount(); ++i) {
        // Walking by index relies on a destroyed child keeping its place in the parent until the
        // loop ends.
        engine::GameObject* child = parent->child(i);
        child->SetActive(false);
        engine::Destroy(child);
    }
}

// Spreads the columns so the outer cells touch the edges of `width`, with 12 between lines. For
// width 1000, w 300 and 3 columns, x is -350, 0 and 350; index 4 lands at x 0 on the second line.
// A single column uses step 0, which avoids a division by zero; `columns` must be at least 1.
ui::Rect Cell(int index, int columns, float width, float top, float w, float h) {
    const float column = static_cast<float>(index % columns), line = static_cast<float>(index / columns);
    const float left = -width / 2 + w / 2;
    const float step = columns > 1 ? (width - w) / static_cast<float>(columns - 1) : 0;
    return {left + column * step, top + line * (h + 12), w, h};
}

}  // namespace shop_rows
