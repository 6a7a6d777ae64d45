// The form with which a signed-in player sets or replaces the account's password.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/game_object.h"
#include "ui/widgets.h"

// The password is handed to the access layer, which stores only its hash in
// "user_accounts"/{e-mail}; the form never reads it back, it only tests whether one is set.
// Shown by activating its object; the loading overlay and the popups are the game manager's.
class SetupPassword : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "SetupPassword";
    static constexpr int kMinLength = 8;
    static constexpr const char* kAlreadySetText =
        "You already registered a password. You can update it again by submitting a new one.";
    static constexpr const char* kTooShortText = "Password must at-least be 8 characters.";
    static constexpr const char* kMismatchText = "Password does not match.";
    static constexpr const char* kUpdatedText = "Password has been updated!";

    ui::InputField* password = nullptr;
    ui::InputField* confirmPassword = nullptr;

    void Submit();

    // The length of a UTF-8 text in 16-bit text units (a character beyond the basic plane
    // counts two).
    static std::size_t Utf16Length(std::string_view utf8);
    static void RegisterTemplate();

protected:
    void OnEnable() override;
};
