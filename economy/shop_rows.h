// The rows the shop windows list their goods in: name, detail, price and the buy control.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace shop_rows {

struct Row {
    engine::GameObject* root = nullptr;
    ui::Text* detail = nullptr;
    ui::Text* price = nullptr;
    ui::Button* buy = nullptr;
};

// The price colours of the shops: tokens #39B7FF, gold #FFE639.
ui::Color PriceColor(bool token);
// "1,500 gold" or "45 tokens".
std::string PriceText(int price, bool token);

// A row named `name` (the good's name, so a player's path names what it buys) at `r` under
// `parent`, with its buy control "BtnBuy" captioned `buyCaption`.
Row Make(engine::GameObject* parent, const std::string& name, ui::Rect r, const std::string& detail, int price,
         bool token, const std::string& buyCaption = "Buy");
// The buy control greyed and captioned (an owned good's "Owned").
void Disable(const Row& row, const std::string& caption);
// A limited offer's window on a loaded panel's root: the shade, the frame "Window" below the
// status bar, its title and its close control "Window/BtnClose" (not bound).
struct Frame {
    engine::GameObject* window = nullptr;
    ui::Text* title = nullptr;
    ui::Button* close = nullptr;
};
Frame MakeFrame(engine::GameObject& root, const std::string& title);

// Destroys every row under the parent.
void Clear(engine::GameObject* parent);
// The place of row `index` in a grid of `columns` columns of rows `w` by `h` filling from the
// top-left of a parent `width` wide whose first row's centre is at `top`.
ui::Rect Cell(int index, int columns, float width, float top, float w, float h);

}  // namespace shop_rows
