// The account password form.
#include "entry/setup_password.h"

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {
// Takes a new account password, checks it and hands it to FirebaseManager. Opening the form looks
// the account up and tells the player if a password is already set; Submit checks the length, then
// the match, and closes the form once the password is stored. Each request raises the loading
// overlay first and lowers it in its callback.
void ShowLoading() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
}
void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}
}  // namespace

// Counts each character at its lead byte and expects well-formed UTF-8. For one ASCII letter, one
// two-byte letter and one four-byte emoji, the 7 bytes give 1 + 1 + 2 = 4 units.
std::size_t SetupPassword::Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto byte = static_cast<unsigned char>(utf8[i]);
        // Bytes of the form 10xxxxxx continue a character that was counted at its lead byte.
        if ((byte & 0xC0) == 0x80) continue;
        // A lead byte from 0xF0 up starts a four-byte sequence, which UTF-16 writes as a surrogate
        // pair.
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// The callback captures nothing from the form, so it can run after the form has gone.
void SetupPassword::OnEnable() {
    if (!FirebaseManager::Instance) return;
    ShowLoading();
    FirebaseManager::Instance->LoadUserAccount(GameUtility::GetPlayerEmail(), [](std::optional<docdb::Document> account) {
        if (account && account->count("password")) Notice(kAlreadySetText, NoticeTone::Error);
        HideLoading();
    });
}

// A text that is both too short and mismatched gets only the length message: 7 units are refused,
// 8 go on to the comparison. Both refusals return before the overlay is raised, so they have
// nothing to lower.
void SetupPassword::Submit() {
    if (!password || !confirmPassword || !FirebaseManager::Instance) return;
    const std::string& typed = password->text();
    if (Utf16Length(typed) < kMinLength) return Notice(kTooShortText, NoticeTone::Error);
    if (typed != confirmPassword->text()) return Notice(kMismatchText, NoticeTone::Error);
    ShowLoading();
    // The form may be gone when the answer comes, so the reference is tested before hiding it; the
    // overlay and the notice do not depend on it.
    auto self = RefAs(this);
    FirebaseManager::Instance->SetAccountPassword(GameUtility::GetPlayerEmail(), typed, [self] {
        if (self) self->gameObject()->SetActive(false);
        HideLoading();
        Notice(kUpdatedText, NoticeTone::Success);
    });
}

void SetupPassword::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        build::Fill(&root, "Shade")->AddComponent<Image>()->color = pal::kShade;
        auto* window = build::Panel(&root, "Window", {0, 0, 900, 560}, pal::kPanel);
        auto* title = build::Label(window, "Title", {0, 60, 800, 70}, "Account Password", 48, TextAlign::MiddleCenter, {0.5f, 0});
        title->color = pal::kGold;
        auto* form = root.AddComponent<SetupPassword>();
        form->password = build::Input(window, "Password", {0, -60, 700, 80}, "Password (8 characters or more)");
        form->password->contentType = InputField::Content::Password;
        form->confirmPassword = build::Input(window, "ConfirmPassword", {0, 50, 700, 80}, "Confirm password");
        form->confirmPassword->contentType = InputField::Content::Password;
        auto* submit = build::TextButton(window, "BtnSubmit", {130, -70, 240, 80}, "Submit", pal::kAccent, 32, {0.5f, 1});
        auto* close = build::TextButton(window, "BtnClose", {-130, -70, 240, 80}, "Close", pal::kButton, 32, {0.5f, 1});
        submit->onClick.AddListener([form] { form->Submit(); });
        // Closing only deactivates the object, so the next activation runs the account look-up
        // again.
        close->onClick.AddListener([form] { form->gameObject()->SetActive(false); });
    });
}
