// The rate prompt.
#include "economy/canvas_rate_us.h"

#include <memory>

#include "backend/firebase_manager.h"
#include "economy/rate_game.h"
#include "progression/user_charge.h"
#include "services/store_page.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

// Runs a prompt with three answers: rate, never, or close. Each showing clears the request flag
// and pops the frame in. Rate sends a command and opens the store page only after it succeeds,
// while RateNever sends its mark and hides without waiting for the answer. Close just hides the
// prompt and sends nothing.
void CanvasRateUs::OnEnable() {
    rateRequested = false;
    GameUtility::PopIn(bg);
}

void CanvasRateUs::Hide() { gameObject()->SetActive(false); }

void CanvasRateUs::Rate() {
    if (rateRequested) return user_charge::Notice(RateGame::kAlreadyRated);
    // Set before the command is sent, so a second press while it is under way gets the notice
    // above instead of sending another one.
    rateRequested = true;
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    engine::Ref<CanvasRateUs> self = RefAs(this);
    user_charge::Run(
        std::make_shared<const RateGame>(FirebaseManager::OwnUserId(), false),
        [self](const docdb::Document&) {
            // The loading cover comes down first, so it isn't left over the notice. The notice and
            // the store page don't depend on the prompt, so they run even when it is gone; only
            // Hide needs it.
            if (GameManager::Instance) GameManager::Instance->HideLoading();
            user_charge::Done(kRewarded);
            services::StorePage::Installed().Open(std::string(GameUtility::ApplicationId));
            if (self) self->Hide();
        },
        [self](const std::string& message) {
            user_charge::Notice(message);
            // A failed rating closes the prompt too, leaving the message as the player's answer.
            if (self) self->Hide();
        },
        RateGame::kTokenReason,
        [self] {
            if (GameManager::Instance) GameManager::Instance->HideLoading();
            // Lets a later press send the command again; without it, Rate would keep answering
            // that the game is already rated until the prompt is next shown.
            if (self) self->rateRequested = false;
        });
}

void CanvasRateUs::RateNever() {
    // Nothing waits for the mark: a refusal means the document holds one already.
    CommandPath::Post(std::make_shared<const RateGame>(FirebaseManager::OwnUserId(), true), [](const CommandResult&) {
        if (GameManager::Instance) GameManager::Instance->HideLoading();
    });
    Hide();
}

CanvasRateUs* CanvasRateUs::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    // The controls sit on the shade itself, so their paths stay short ("RateUs/BtnRate").
    auto* root = build::Fill(parent, "RateUs");
    root->AddComponent<Image>()->color = pal::kShade;
    auto* prompt = root->AddComponent<CanvasRateUs>();
    // Clear of the player status bar, which covers the top of the screen.
    prompt->bg = build::Panel(root, "Frame", {0, 20, 900, 460}, pal::kPanel);
    prompt->bg->GetComponent<Image>()->cornerRadius = 18;
    build::Label(root, "Title", {0, -150, 800, 80}, "Enjoying the game?", 48)->color = pal::kGold;
    build::Label(root, "Note", {0, -40, 840, 60}, "A rating helps other ninjas find the village.", 25)->color = pal::kMuted;
    // The amount is plain text here and again in kRewarded, so a change to the reward must reach
    // both as well as the command that pays it.
    build::Label(root, "Reward", {0, 40, 840, 60}, "Rate it in the store and receive 200 tokens.", 25);
    engine::Ref<CanvasRateUs> self = prompt->RefAs(prompt);
    prompt->btnRate = build::TextButton(root, "BtnRate", {-290, 160, 260, 80}, "Rate", pal::kAccent, 32);
    prompt->btnRate->onClick.AddListener([self] {
        if (self) self->Rate();
    });
    prompt->btnNever = build::TextButton(root, "BtnNever", {0, 160, 260, 80}, "Never", pal::kButton, 32);
    prompt->btnNever->onClick.AddListener([self] {
        if (self) self->RateNever();
    });
    // Asked again on a later visit to the village: closing is neither a rating nor a refusal.
    auto* close = build::TextButton(root, "BtnClose", {290, 160, 260, 80}, "Close", pal::kButton, 32);
    close->onClick.AddListener([self] {
        if (self) self->Hide();
    });
    // Built hidden, so the prompt appears only when its object is switched on, which also runs
    // OnEnable.
    root->SetActive(false);
    return prompt;
}
