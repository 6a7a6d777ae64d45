// Behaviour of the UI controls.
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/redraw.h"
#include "ui/press_sound.h"
#include "ui/rect_transform.h"
#include "ui/rich_text.h"

namespace ui {
namespace {
// The one field that holds the keyboard, or null. It is a plain pointer, so each way a field loses
// focus, is disabled or is destroyed has to clear it.
InputField* gFocused = nullptr;
std::function<void()> gPressSound;

// Byte index where the last code point begins, found by stepping back over UTF-8 continuation
// bytes (10xxxxxx). For the bytes 61 C3 A9 it goes from 2 to 1, so Backspace removes both bytes of
// the last character.
std::size_t LastCharStart(const std::string& s) {
    if (s.empty()) return 0;
    std::size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}
}  // namespace

void Image::SetFill(float amount) {
    // A control that changes through its own calls shows it in the next frame drawn.
    engine::Redraw::Mark();
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

// The walk starts at the object itself, so a CanvasGroup beside the control counts as well as
// those above. Disabled groups are ignored, and a null object gives false.
bool IsInteractable(const engine::GameObject* object, bool ownFlag) {
    if (!ownFlag || !object || !object->activeInHierarchy() || object->destroyPending()) return false;
    for (const engine::GameObject* o = object; o; o = o->parent()) {
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->IsActiveAndEnabled() && !g->interactable) return false;
    }
    return true;
}

// Alphas multiply: a group at 0.5 inside another at 0.5 gives 0.25. With no enabled group, or a
// null object, the result is 1.
float GroupAlpha(const engine::GameObject* object) {
    float a = 1;
    for (const engine::GameObject* o = object; o; o = o->parent()) {
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->IsActiveAndEnabled()) a *= g->alpha;
    }
    return a;
}

bool Button::CanClick() const { return IsActiveAndEnabled() && IsInteractable(gameObject(), interactable); }

bool DisablesLook(const engine::GameObject* o) {
    if (!o) return false;
    if (auto* b = o->GetComponent<Button>(); b && b->enabled() && !b->interactable) return true;
    if (auto* t = o->GetComponent<Toggle>(); t && t->enabled() && !t->interactable) return true;
    if (auto* d = o->GetComponent<Dropdown>(); d && d->enabled() && !d->interactable) return true;
    if (auto* f = o->GetComponent<InputField>(); f && f->enabled() && !f->interactable) return true;
    return false;
}

bool ShownDisabled(const engine::GameObject* object) {
    for (const engine::GameObject* o = object; o; o = o->parent()) {
        if (DisablesLook(o)) return true;
    }
    return false;
}

// White comes out as 0.78 grey and black as 0.18, and an opaque colour keeps 0.55 of its alpha.
Color DisabledColor(Color c) {
    float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    // Towards a mid grey, so light and dark controls both read as switched off.
    grey = grey * 0.6f + 0.18f;
    return {grey, grey, grey, c.a * 0.55f};
}

void SetPressSound(std::function<void()> play) { gPressSound = std::move(play); }

bool Button::Click() {
    // Passing true for the own flag asks whether that flag is the only obstacle. When a canvas
    // group blocks the button as well, the press falls through to the silent return below.
    if (IsActiveAndEnabled() && !interactable && IsInteractable(gameObject(), true)) {
        onClickRefused.Invoke();
        return false;
    }
    if (!CanClick()) return false;
    if (gPressSound) gPressSound();
    // Nothing of the button is read after this, since a listener may destroy it.
    onClick.Invoke();
    return true;
}

void Toggle::SetIsOn(bool on, bool notify) {
    engine::Redraw::Mark();
    // An unchanged value raises no event but still corrects the check mark, which may have been
    // assigned or switched since the last change.
    if (isOn_ == on) return SyncGraphic();
    isOn_ = on;
    // Value and check mark agree before listeners run, so a listener that reads either sees the
    // new state.
    SyncGraphic();
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::SyncGraphic() {
    if (graphic && graphic->activeSelf() != isOn_) graphic->SetActive(isOn_);
}

bool Toggle::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable(gameObject(), interactable)) return false;
    SetIsOn(!isOn_);
    return true;
}

void Slider::SetValue(float v, bool notify) {
    engine::Redraw::Mark();
    // The limits may be given in reverse, and std::clamp needs them ordered.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    // Rounded before the comparison, so dragging from 3.1 to 3.2 in whole numbers stays at 3 and
    // raises nothing.
    if (wholeNumbers) v = std::round(v);
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged.Invoke(v);
}

// Equal limits would divide by zero, so they give 0. Reversed limits work: from 10 to 0, a value
// of 7.5 gives 0.25.
float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return (value_ - minValue) / (maxValue - minValue);
}

// The player's path, so it respects interactable, which SetValue does not. A share of 0.25 on a 0
// to 8 slider sets 2.
void Slider::SetNormalized(float share) {
    if (!IsInteractable(gameObject(), interactable)) return;
    SetValue(minValue + std::clamp(share, 0.0f, 1.0f) * (maxValue - minValue));
}

void Scrollbar::SetValue(float v, bool notify) {
    engine::Redraw::Mark();
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged.Invoke(v);
}

// How far the content can travel: 900 units in a 600 unit view leave 300. Content smaller than the
// view gives 0, as does missing content or a missing RectTransform.
float ScrollRect::Overflow(bool verticalAxis) const {
    if (!content) return 0;
    auto* rt = content->GetComponent<RectTransform>();
    if (!rt) return 0;
    Rect view = WorldRectOf(gameObject());
    float contentSize = verticalAxis ? rt->size.y : rt->size.x;
    float viewSize = verticalAxis ? view.h : view.w;
    return std::max(0.0f, contentSize - viewSize);
}

// The content is anchored at the view's top-left; its position is the scrolled offset.
float ScrollRect::verticalNormalizedPosition() const {
    float over = Overflow(true);
    if (over <= 0 || !content) return 0;
    // Needs no null check: a positive overflow means Overflow already found this RectTransform.
    auto* rt = content->GetComponent<RectTransform>();
    return std::clamp(-rt->position.y / over, 0.0f, 1.0f);
}

// Scrolling down makes position.y negative: with an overflow of 300, a share of 0.5 puts it at
// -150, which verticalNormalizedPosition reads back as 0.5.
void ScrollRect::SetVerticalNormalizedPosition(float share) {
    engine::Redraw::Mark();
    if (!content) return;
    auto* rt = content->GetComponent<RectTransform>();
    if (!rt) return;
    rt->position.y = -std::clamp(share, 0.0f, 1.0f) * Overflow(true);
    onValueChanged.Invoke(share);
}

float ScrollRect::horizontalNormalizedPosition() const {
    float over = Overflow(false);
    if (over <= 0 || !content) return 0;
    auto* rt = content->GetComponent<RectTransform>();
    return std::clamp(-rt->position.x / over, 0.0f, 1.0f);
}

void ScrollRect::SetHorizontalNormalizedPosition(float share) {
    engine::Redraw::Mark();
    if (!content) return;
    auto* rt = content->GetComponent<RectTransform>();
    if (!rt) return;
    rt->position.x = -std::clamp(share, 0.0f, 1.0f) * Overflow(false);
    onValueChanged.Invoke(share);
}

void ScrollRect::ScrollBy(float dx, float dy) {
    engine::Redraw::Mark();
    if (!content) return;
    auto* rt = content->GetComponent<RectTransform>();
    if (!rt) return;
    // Keeps the position between -overflow and 0: from -280 with an overflow of 300, a step of 60
    // stops at -300. Overflow is never negative, so the bounds stay ordered.
    if (vertical) rt->position.y = std::clamp(rt->position.y - dy, -Overflow(true), 0.0f);
    if (horizontal) rt->position.x = std::clamp(rt->position.x - dx, -Overflow(false), 0.0f);
    // One event per call; with both axes on it carries the vertical position.
    onValueChanged.Invoke(vertical ? verticalNormalizedPosition() : horizontalNormalizedPosition());
}

void InputField::SetText(const std::string& value, bool notify) {
    engine::Redraw::Mark();
    std::string v = value;
    if (characterLimit > 0) {
        std::string cut;
        std::size_t n = 0;
        for (std::size_t i = 0; i < v.size() && n < static_cast<std::size_t>(characterLimit);) {
            // Copies whole code points, so the limit never splits one. With a limit of 2, the
            // bytes 61 C3 A9 62 are cut to 61 C3 A9.
            std::size_t start = i++;
            while (i < v.size() && (static_cast<unsigned char>(v[i]) & 0xC0) == 0x80) ++i;
            cut += v.substr(start, i - start);
            ++n;
        }
        v = cut;
    }
    // Compared after the cut, so text that differs only beyond the limit raises no event.
    if (v == text_) return;
    text_ = v;
    if (notify) onValueChanged.Invoke(text_);
}

std::string InputField::DisplayText() const {
    if (contentType == Content::Password) return std::string(Utf8Length(text_), '*');
    return text_;
}

void InputField::Focus() {
    engine::Redraw::Mark();
    if (!IsInteractable(gameObject(), interactable)) return;
    // The former field ends its edit first, so its onEndEdit listeners run before this one takes
    // the keyboard.
    if (gFocused && gFocused != this) gFocused->Blur();
    gFocused = this;
    focused_ = true;
}

void InputField::Blur() {
    engine::Redraw::Mark();
    if (!focused_) return;
    // Cleared before the event, so a listener that calls Blur again returns at the check above and
    // the edit ends once.
    focused_ = false;
    if (gFocused == this) gFocused = nullptr;
    onEndEdit.Invoke(text_);
}

void InputField::ReleaseFocus() {
    focused_ = false;
    if (gFocused == this) gFocused = nullptr;
}

void InputField::Type(const std::string& utf8) {
    engine::Redraw::Mark();
    if (!IsInteractable(gameObject(), interactable)) return;
    std::string add;
    for (char c : utf8) {
        if (c == '\n' && !multiLine) continue;
        // A minus passes only as the very first character: "-12-3" typed into an empty integer
        // field becomes "-123".
        if (contentType == Content::Integer && !(c >= '0' && c <= '9') && !(c == '-' && text_.empty() && add.empty())) continue;
        add.push_back(c);
    }
    // A full field stops here; one with some room left passes everything on and SetText cuts the
    // excess.
    if (characterLimit > 0 && Utf8Length(text_) >= static_cast<std::size_t>(characterLimit)) return;
    SetText(text_ + add);
}

void InputField::Backspace() {
    engine::Redraw::Mark();
    if (!IsInteractable(gameObject(), interactable) || text_.empty()) return;
    SetText(text_.substr(0, LastCharStart(text_)));
}

void InputField::Submit() {
    // onEndEdit is raised once either way: through Blur when focused, directly when not.
    if (focused_) {
        Blur();
    } else {
        onEndEdit.Invoke(text_);
    }
}

InputField* InputField::Focused() { return gFocused; }

// Drops the focus without raising onEndEdit, unlike Blur.
void InputField::OnDisable() {
    if (gFocused == this) {
        gFocused = nullptr;
        focused_ = false;
    }
}

void InputField::OnDestroy() {
    if (gFocused == this) gFocused = nullptr;
}

void Dropdown::SetValue(int index, bool notify) {
    engine::Redraw::Mark();
    // With no options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (options.empty()) index = 0;
    else index = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    if (index == value_) return;
    value_ = index;
    if (notify) onValueChanged.Invoke(index);
}

std::string Dropdown::CaptionText() const {
    // Checked again here because options is a public field and can shrink after value_ was set.
    if (value_ < 0 || value_ >= static_cast<int>(options.size())) return "";
    return options[value_];
}

void Dropdown::Choose(int index) {
    if (!IsInteractable(gameObject(), interactable)) return;
    // Closes the list even when the current entry is picked again, a case where SetValue raises no
    // event.
    expanded = false;
    SetValue(index);
}

}  // namespace ui
