// Layout checks of the texts of a built screen.
#include "layout_check.h"

#include <algorithm>

#include "ui/pointer.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace testing_support {

namespace {

using engine::GameObject;
using ui::Live;

// Parents come before their children and siblings in child order, so a higher index in `out` is
// drawn over a lower one. An inactive object drops its whole subtree.
void InDrawingOrder(const GameObject* o, std::vector<const GameObject*>& out) {
    if (!o->activeInHierarchy()) return;
    out.push_back(o);
    for (std::size_t i = 0; i < o->childCount(); ++i) InDrawingOrder(o->child(i), out);
}

// The walk starts at `o` itself, so an object counts as its own ancestor.
bool IsAncestorOf(const GameObject* a, const GameObject* o) {
    for (const GameObject* p = o; p; p = p->parent()) {
        if (p == a) return true;
    }
    return false;
}

std::string PathOf(const GameObject* o) {
    std::string path = o->name();
    for (const GameObject* p = o->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// More than one unit must be shared in both directions, so touching edges and rounding pass: a
// shared strip of 40 by 0.8 is no overlap.
bool Overlap(const ui::Rect& a, const ui::Rect& b) {
    const ui::Rect i = a.Intersect(b);
    return i.w > 1 && i.h > 1;
}

// A picture between the two that hides the first where they meet: the second lies on a window
// over the first, which is covered, not crossed.
bool OnAWindowOver(const GameObject* later, const GameObject* earlier, const ui::Rect& where) {
    // Climbs from the later text only as far as the first ancestor both share, as a picture there
    // or higher lies beneath both.
    for (const GameObject* p = later->parent(); p; p = p->parent()) {
        if (IsAncestorOf(p, earlier)) return false;
        const ui::Image* image = Live<ui::Image>(p);
        if (!image || image->color.a < 0.9f) continue;
        const ui::Rect r = ui::WorldRectOf(p);
        const ui::Rect hidden = r.Intersect(where);
        // The picture must hide the whole meeting area, give or take one unit; hiding part of it
        // leaves the texts crossed.
        if (hidden.w >= where.w - 1 && hidden.h >= where.h - 1) return true;
    }
    return false;
}

bool Read(const ui::Text* t) { return t && t->PlainText().find_first_not_of(" \t\r\n") != std::string::npos; }

}  // namespace

// The box is often larger than its text, so overlaps are judged by the widest line and the summed
// line heights, placed by the alignment. In a box at x 100 and 200 wide, a text 80 wide starts at
// 100 when left, 220 when right and 160 when centred.
ui::Rect InkRect(const ui::Text& text) {
    const ui::Rect box = ui::WorldRectOf(text.gameObject());
    float w = 0, h = 0;
    for (const ui::TextLine& line : text.Lines()) {
        w = std::max(w, line.width);
        h += line.height;
    }
    using A = ui::TextAlign;
    const A a = text.alignment;
    const bool left = a == A::UpperLeft || a == A::MiddleLeft || a == A::LowerLeft;
    const bool right = a == A::UpperRight || a == A::MiddleRight || a == A::LowerRight;
    const bool top = a == A::UpperLeft || a == A::UpperCenter || a == A::UpperRight;
    const bool bottom = a == A::LowerLeft || a == A::LowerCenter || a == A::LowerRight;
    const float x = left ? box.x : right ? box.x + box.w - w : box.x + (box.w - w) / 2;
    const float y = top ? box.y : bottom ? box.y + box.h - h : box.y + (box.h - h) / 2;
    return {x, y, w, h};
}

// Tests each readable text against every other active object under the root; the position in
// `order` tells which of two is on top.
std::vector<std::string> TextFaults(const GameObject* root, TextCheck check) {
    std::vector<std::string> faults;
    std::vector<const GameObject*> order;
    InDrawingOrder(root, order);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ui::Text* t = Live<ui::Text>(order[i]);
        if (!Read(t)) continue;
        const std::string what = PathOf(order[i]) + ": \"" + t->PlainText() + "\"";
        if (check.fits && t->IsOverflowing()) faults.push_back(what + " does not fit its box");
        if (t->EffectiveFontSize() < kMinReadableSize) {
            faults.push_back(what + " is drawn " + std::to_string(static_cast<int>(t->EffectiveFontSize())) + " high");
        }
        const ui::Rect ink = InkRect(*t);
        for (std::size_t j = 0; j < order.size(); ++j) {
            const GameObject* o = order[j];
            // A text is not held against its own parents or children, so a label may lie on its
            // button's picture.
            if (j == i || IsAncestorOf(o, order[i]) || IsAncestorOf(order[i], o)) continue;
            // Requiring j > i reports each crossing pair once, from the text drawn first.
            if (const ui::Text* other = Live<ui::Text>(o);
                j > i && Read(other) && Overlap(ink, InkRect(*other)) &&
                !OnAWindowOver(o, order[i], ink.Intersect(InkRect(*other)))) {
                faults.push_back(what + " and " + PathOf(o) + ": \"" + other->PlainText() + "\" are drawn over each other");
            }
            const ui::Image* image = Live<ui::Image>(o);
            if (!image || !Overlap(ink, ui::WorldRectOf(o))) continue;
            const ui::Rect r = ui::WorldRectOf(o);
            // A later, nearly opaque picture is a fault even when it covers the text only partly.
            // An earlier one counts only up to 160 by 160, so a 64 by 64 icon is reported while a
            // 400 by 64 panel passes as background.
            if (j > i && check.coveredByPictures && image->color.a >= 0.9f) {
                faults.push_back(what + " is covered by " + PathOf(o));
            } else if (j < i && check.overIcons && image->color.a >= 0.5f && r.w <= 160 && r.h <= 160) {
                faults.push_back(what + " is drawn over the picture " + PathOf(o));
            }
        }
    }
    return faults;
}

}  // namespace testing_support
