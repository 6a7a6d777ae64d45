// Template builder short-hands.
#include "ui/builder.h"

namespace ui::build {

engine::GameObject* Node(engine::GameObject* parent, const std::string& name, Rect r, Vec2 anchor) {
    auto* o = engine::GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->At(r.x, r.y, r.w, r.h, anchor);
    return o;
}

engine::GameObject* Fill(engine::GameObject* parent, const std::string& name, float margin) {
    auto* o = engine::GameObject::Create(name, parent);
    // One margin serves all four sides; 0 makes the object coincide with its parent.
    o->AddComponent<RectTransform>()->Stretch(margin, margin, margin, margin);
    return o;
}

engine::GameObject* Panel(engine::GameObject* parent, const std::string& name, Rect r, Color color, Vec2 anchor) {
    auto* o = Node(parent, name, r, anchor);
    o->AddComponent<Image>()->color = color;
    return o;
}

ScrollRect* ScrollList(engine::GameObject* parent, const std::string& name, Rect r, Color color, Vec2 anchor) {
    auto* view = Panel(parent, name, r, color, anchor);
    view->GetComponent<Image>()->cornerRadius = 16;
    // The view sits on the same object as the panel's image, so the visible background and the
    // rectangle that clips presses on the rows are the same.
    auto* scroll = view->AddComponent<ScrollRect>();
    auto* content = engine::GameObject::Create("Content", view);
    auto* rect = content->AddComponent<RectTransform>();
    // The anchors run from x 0 to 1 at y 0, which ties the content to the view's width and its
    // bottom edge. With the pivot also at y 0, added height goes upwards. The zero size adds
    // nothing to the width and starts the list empty.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 0};
    rect->pivot = {0.5f, 0};
    rect->size = {0, 0};
    // Rows belong under this object, not under the view itself, or they would not move when the
    // view scrolls.
    scroll->content = content;
    return scroll;
}

Text* Label(engine::GameObject* parent, const std::string& name, Rect r, const std::string& text, float size,
            TextAlign align, Vec2 anchor) {
    auto* o = Node(parent, name, r, anchor);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = align;
    t->color = palette::kText;
    return t;
}

Button* TextButton(engine::GameObject* parent, const std::string& name, Rect r, const std::string& caption,
                   Color background, float textSize, Vec2 anchor) {
    auto* o = Panel(parent, name, r, background, anchor);
    o->GetComponent<Image>()->cornerRadius = 12;
    // The caption is a child of the button's object. A press that lands on it still counts as the
    // button's, because ClickHandlerOf walks up from the hit object to the nearest click control.
    auto* label = engine::GameObject::Create("Text", o);
    label->AddComponent<RectTransform>()->Stretch(8, 4, 8, 4);
    auto* t = label->AddComponent<Text>();
    t->text = caption;
    t->fontSize = textSize;
    t->color = palette::kText;
    t->autoSize = true;
    return o->AddComponent<Button>();
}

Image* Bar(engine::GameObject* parent, const std::string& name, Rect r, Color background, Color fill, Vec2 anchor) {
    auto* o = Panel(parent, name, r, background, anchor);
    auto* f = engine::GameObject::Create("Fill", o);
    // The inset leaves the background visible as a frame 4 units wide around a full bar.
    f->AddComponent<RectTransform>()->Stretch(4, 4, 4, 4);
    auto* img = f->AddComponent<Image>();
    img->color = fill;
    img->fillMethod = Image::Fill::Horizontal;
    img->fillAmount = 0;
    // The caller gets the fill, not the background, so it can set the amount directly; the bar's
    // own object is the fill's parent, which ColorPicker::Build relies on.
    return img;
}

InputField* Input(engine::GameObject* parent, const std::string& name, Rect r, const std::string& placeholder,
                  Vec2 anchor) {
    auto* o = Panel(parent, name, r, palette::kPanelLight, anchor);
    auto* label = engine::GameObject::Create("Text", o);
    label->AddComponent<RectTransform>()->Stretch(16, 4, 16, 4);
    auto* t = label->AddComponent<Text>();
    t->alignment = TextAlign::MiddleLeft;
    t->color = palette::kText;
    // The font follows the box: a field 60 high gets size 30.
    t->fontSize = r.h * 0.5f;
    // Markup that a player types stays plain characters instead of changing the look of the text.
    t->richText = false;
    auto* field = o->AddComponent<InputField>();
    field->placeholder = placeholder;
    return field;
}

}  // namespace ui::build
