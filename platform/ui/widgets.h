// The UI controls: image, button, toggle, slider, scroll bar, scroll view, input field,
// dropdown and canvas group. Tests and the window's input drive them through the same calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "ui/geometry.h"

namespace ui {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }
    void Invoke(Args... args) {
        // A listener may add listeners or destroy the control; run over a copy.
        auto copy = listeners_;
        for (auto& l : copy) l(args...);
    }

private:
    std::vector<Listener> listeners_;
};

class Image : public engine::Behaviour {
public:
    enum class Fill { None, Horizontal, Vertical, Radial };
    std::string sprite;  // a picture reference; empty draws a plain rectangle
    Color color{1, 1, 1, 1};
    Fill fillMethod = Fill::None;
    float fillAmount = 1;
    bool preserveAspect = false;
    bool raycastTarget = true;
    float cornerRadius = 0;

    void SetFill(float amount);
};

// Whether a control can take input now: its own flag, every canvas group above it, and
// active in the hierarchy.
bool IsInteractable(const engine::GameObject* object, bool ownFlag);
// Alpha through every canvas group above the object.
float GroupAlpha(const engine::GameObject* object);

// The disabled look: an object is drawn greyed and faded when it, or an object above it,
// holds a control (Button, Toggle, Dropdown, InputField) whose own interactable flag is off.
// A canvas group that only pauses input (a curtain, a fade) leaves the look alone. The window
// draws with these, and tests ask them what a player sees.
bool DisablesLook(const engine::GameObject* object);
bool ShownDisabled(const engine::GameObject* object);
// A colour as the disabled look draws it: its grey, at a share of its opacity.
Color DisabledColor(Color color);

class Button : public engine::Behaviour {
public:
    Event<> onClick;
    // A press on the button while its own flag is off: the screen says why it is refused.
    Event<> onClickRefused;
    bool interactable = true;
    // A press as a player makes it: nothing happens when the button cannot take input, but a
    // button switched off by its screen raises onClickRefused.
    bool Click();
    bool CanClick() const;
};

class Toggle : public engine::Behaviour {
public:
    Event<bool> onValueChanged;
    bool interactable = true;
    // The check mark: shown exactly while the toggle is on, whether the change came from a
    // click or from code (a restored setting sets the value without notifying).
    engine::GameObject* graphic = nullptr;
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on, bool notify = true);
    bool Click();
    // Puts the check mark in step with the value; SetIsOn does it on every change.
    void SyncGraphic();

protected:
    void Awake() override { SyncGraphic(); }

private:
    bool isOn_ = false;
};

class Slider : public engine::Behaviour {
public:
    Event<float> onValueChanged;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    float value() const { return value_; }
    void SetValue(float v, bool notify = true);
    float normalizedValue() const;
    // A drag or press at a share of the slider's width.
    void SetNormalized(float share);

private:
    float value_ = 0;
};

class Scrollbar : public engine::Behaviour {
public:
    Event<float> onValueChanged;
    float size = 0.2f;
    bool vertical = true;
    float value() const { return value_; }
    void SetValue(float v, bool notify = true);

private:
    float value_ = 0;
};

// The view clips `content` (a child with a RectTransform) and moves it. Normalized position
// 0 is the top (or left), 1 the bottom (or right).
class ScrollRect : public engine::Behaviour {
public:
    engine::GameObject* content = nullptr;
    bool vertical = true;
    bool horizontal = false;
    float wheelStep = 60;
    Event<float> onValueChanged;

    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float share);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float share);
    // A drag by (dx, dy) in canvas units, or a wheel step (positive scrolls down).
    void ScrollBy(float dx, float dy);
    void Wheel(float steps) { ScrollBy(0, steps * wheelStep); }

private:
    float Overflow(bool verticalAxis) const;
};

class InputField : public engine::Behaviour {
public:
    enum class Content { Standard, Password, Integer, Email };
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    std::string placeholder;
    int characterLimit = 0;  // 0: no limit (counted in code points)
    Content contentType = Content::Standard;
    bool interactable = true;
    bool multiLine = false;

    const std::string& text() const { return text_; }
    void SetText(const std::string& value, bool notify = true);
    // What is drawn: the text, or asterisks in password mode.
    std::string DisplayText() const;
    bool focused() const { return focused_; }
    void Focus();
    void Blur();
    // Gives up the keyboard without ending the edit: a dialog opened over the field takes
    // the keys, and the half-typed text is neither sent nor lost.
    void ReleaseFocus();
    // Typing as the keyboard does it.
    void Type(const std::string& utf8);
    void Backspace();
    void Submit();

    static InputField* Focused();

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::string text_;
    bool focused_ = false;
};

class Dropdown : public engine::Behaviour {
public:
    Event<int> onValueChanged;
    std::vector<std::string> options;
    bool interactable = true;
    bool expanded = false;
    int value() const { return value_; }
    void SetValue(int index, bool notify = true);
    std::string CaptionText() const;
    void Toggle() { expanded = !expanded; }
    void Choose(int index);

private:
    int value_ = 0;
};

class CanvasGroup : public engine::Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace ui
