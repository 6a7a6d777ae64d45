// The confirmation popup: a message with a Yes button and an optional No button.
#pragma once

#include <functional>
#include <string>

#include "engine/game_object.h"
#include "ui/builder.h"
#include "ui/text.h"
#include "ui/widgets.h"

// What a one-button notice reports, which its crest shows: plain information, a thing done,
// or a thing refused or failed.
enum class NoticeTone { Info, Success, Error };

// Lives on the overlay layer; only `OverlayManager` fills and shows it. Used for every
// notice, question and non-fatal error message. Main thread only.
class ConfirmationPanel : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "ConfirmationPanel";

    // Closes the popup after a tap on No; the overlay manager binds it to its Hide.
    std::function<void()> ClosePopUp;
    engine::GameObject* mainPanel = nullptr;
    ui::Text* message = nullptr;
    ui::Button* yes = nullptr;
    ui::Button* no = nullptr;
    // The round mark above the message: "?" for a question, "i" for a notice.
    ui::Image* crest = nullptr;
    ui::Text* crestMark = nullptr;
    static inline const ui::Color kQuestionColor{0.22f, 0.45f, 0.78f, 1};
    static inline const ui::Color kNoticeColor{0.97f, 0.78f, 0.25f, 1};
    static inline const ui::Color kSuccessColor{0.30f, 0.72f, 0.36f, 1};
    static inline const ui::Color kErrorColor{0.86f, 0.24f, 0.20f, 1};

    // A tap on Yes runs `onYes` (if any) and closes the panel; a tap on No runs `onNo` (if
    // any) and closes it. No shows only beside a Yes action, and never with `hideNo`.
    void SetData(const std::string& text, std::function<void()> onYes, std::function<void()> onNo, bool hideNo,
                 NoticeTone tone = NoticeTone::Info);
    NoticeTone tone() const { return tone_; }

    static void RegisterTemplate();

protected:
    void OnEnable() override;

private:
    void LayOutButtons();
    NoticeTone tone_ = NoticeTone::Info;
};
