// Error screen.
#include "shell/canvas_error.h"

#include "content/template.h"
#include "data/logger.h"
#include "data/text_format.h"
#include "engine/device.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

// Turns a failure into the text and buttons of the last screen the player sees. SetErrorCode takes
// its text from CodeText, puts it on the screen and in the log, and picks which of the two buttons
// is visible; showing the root is left to the caller. Both buttons quit the application, one of
// them after opening the store page. The builder starts with both buttons hidden, so SetErrorCode
// has to run before the root is shown, or the player gets a frame with no way out.
std::string CanvasError::CodeText(ErrorCode code, const std::string& title) {
    return TextFormat::Format("Error code: {0}_{1}\n\n{2}", ErrorCodePrefix(code), ErrorCodeNumber(code),
                              "<color=" + std::string(kTitleColor) + ">" + title + "</color>");
}

void CanvasError::SetErrorCode(ErrorCode code, const std::string& title, const std::string& message) {
    std::string text = CodeText(code, title);
    if (errorCode) errorCode->text = text;
    Logger::Write(text);
    // The panel follows the message on each call, and the text is written even when empty, so an
    // earlier message can't linger. The loading time-out, for one, passes an empty message and
    // gets no panel.
    if (spcMsgPanel) spcMsgPanel->SetActive(!message.empty());
    if (spcMsg) spcMsg->text = message;
    // Exactly one way out: a second error after a version error must not leave both up.
    bool outdated = code == ErrorCode::SYS_GameVersionMismatch;
    if (btnShowAppInStore) btnShowAppInStore->gameObject()->SetActive(outdated);
    if (btnClose) btnClose->gameObject()->SetActive(!outdated);
}

void CanvasError::CloseGame() { engine::Device::Quit(); }

void CanvasError::ShowAppInStore() {
    // The store page has to be requested while the application is still running, so the quit comes
    // second.
    GameUtility::OpenStorePage();
    engine::Device::Quit();
}

void CanvasError::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        // Swallows every tap: nothing under the error screen may be reached again.
        build::Fill(&root, "Shade")->AddComponent<Image>()->color = {0.02f, 0.01f, 0.03f, 0.92f};

        auto* frame = build::Panel(&root, "Frame", {0, 0, 1180, 700}, pal::kPanel);
        frame->GetComponent<Image>()->cornerRadius = 22;
        auto* header = build::Panel(frame, "Header", {0, 50, 1180, 100}, pal::kAccent, {0.5f, 0});
        header->GetComponent<Image>()->cornerRadius = 22;
        auto* heading = build::Label(header, "Heading", {0, 0, 1100, 90}, "SOMETHING WENT WRONG", 50);
        heading->bold = true;
        heading->color = pal::kText;

        auto* code = build::Label(frame, "ErrorCode", {0, -70, 1080, 250}, "", 40);
        code->autoSize = true;
        code->color = pal::kText;

        auto* panel = build::Panel(frame, "SpcMsgPanel", {0, 130, 1060, 150}, pal::kPanelLight);
        panel->GetComponent<Image>()->cornerRadius = 12;
        auto* message = build::Label(panel, "SpcMsg", {0, 0, 1000, 130}, "", 30);
        message->color = pal::kMuted;
        message->autoSize = true;

        auto* close = build::TextButton(frame, "BtnClose", {0, -70, 420, 96}, "Close Game", pal::kButton, 36, {0.5f, 1});
        auto* store = build::TextButton(frame, "BtnShowAppInStore", {0, -70, 420, 96}, "Update Now", pal::kAccent, 36,
                                        {0.5f, 1});
        // Hidden until SetErrorCode chooses one from the code: the store button for
        // SYS_GameVersionMismatch, the close button for any other.
        close->gameObject()->SetActive(false);
        store->gameObject()->SetActive(false);
        panel->SetActive(false);

        auto* screen = root.AddComponent<CanvasError>();
        screen->errorCode = code;
        screen->btnClose = close;
        screen->btnShowAppInStore = store;
        screen->spcMsgPanel = panel;
        screen->spcMsg = message;
        close->onClick.AddListener([screen] { screen->CloseGame(); });
        store->onClick.AddListener([screen] { screen->ShowAppInStore(); });
        root.SetActive(false);
    });
}
