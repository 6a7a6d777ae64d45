// The turn timer's count, its skip and its abort.
#include "pvp/canvas_pvp_timer.h"

#include <string>

#include "battle/canvas_battle_player_menu.h"
#include "engine/time.h"
#include "pvp/live_pvp_system.h"
#include "ui/builder.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Counts a live turn down and ends it when time runs out. Show resets the count for one turn,
// Update lowers it about once a second, and both the time-out and the skip button end in
// RunTimesUp, which calls onTimesUp once per turn. RefreshText also aborts the match at kAbortAt.
void CanvasPvpTimer::Start() {
    if (!onTimesUp) {
        onTimesUp = [] {
            if (CanvasBattlePlayerMenu::Instance) CanvasBattlePlayerMenu::Instance->Skip();
        };
    }
}

void CanvasPvpTimer::Show(bool myTurn) {
    // Returns before any reset, so a finished match leaves the timer as it was.
    if (LivePvpSystem* pvp = LivePvpSystem::Instance; pvp && pvp->isBattleFinish) {
        pvp->ShowSomethingWentWrong();
        return;
    }
    isMyTurn = myTurn;
    secondsLeft = kTurnSeconds;
    tickTimer = 0;
    skipped_ = false;
    gameObject()->SetActive(true);
    if (btnSkip) btnSkip->gameObject()->SetActive(false);
    RefreshText();
}

void CanvasPvpTimer::Hide() { gameObject()->SetActive(false); }

void CanvasPvpTimer::Skip() {
    if (isMyTurn) RunTimesUp();
}

void CanvasPvpTimer::RunTimesUp() {
    if (skipped_) return;
    // Set before the callback, so a call that comes back here finds the skip already used.
    skipped_ = true;
    if (btnSkip) btnSkip->gameObject()->SetActive(false);
    if (onTimesUp) onTimesUp();
}

void CanvasPvpTimer::Update() {
    if (tickTimer > 1.0) {
        --secondsLeft;
        RefreshText();
        tickTimer = 0;
        // The abort closed the match and hid the timer: nothing of this turn is left to do.
        if (!gameObject()->activeSelf()) return;
        if (btnSkip) {
            // With a start of 15 the button appears on the second tick, at 13, and goes at 2.
            btnSkip->gameObject()->SetActive(isMyTurn && !skipped_ && secondsLeft >= kSkipUntil &&
                                             secondsLeft <= kSkipFrom);
        }
        // The count still shows 0 for a full second; the own turn runs out at -1.
        if (secondsLeft < 0 && isMyTurn) RunTimesUp();
    }
    tickTimer += engine::Time::deltaTime();
}

void CanvasPvpTimer::RefreshText() {
    if (secText) secText->text = std::to_string(secondsLeft);
    // Tested on either side's turn, so an own turn whose skip led nowhere ends here too.
    if (secondsLeft <= kAbortAt && LivePvpSystem::Instance) LivePvpSystem::Instance->ShowSomethingWentWrong();
}

CanvasPvpTimer* CanvasPvpTimer::Build(engine::GameObject* parent) {
    namespace build = ui::build;
    namespace pal = ui::build::palette;
    // Top centre, under the battle's title and info lines, far from the command menu along
    // the bottom; "-10" and "Skip" fit with room to spare.
    auto* root = build::Panel(parent, "CanvasPvpTimer", {0, 215, 240, 150}, pal::kPanel, {0.5f, 0});
    auto* timer = root->AddComponent<CanvasPvpTimer>();
    timer->secText = build::Label(root, "SecText", {0, -32, 220, 72}, std::to_string(kTurnSeconds), 56);
    timer->secText->color = pal::kGold;
    timer->btnSkip = build::TextButton(root, "BtnSkip", {0, 40, 200, 56}, "Skip", pal::kButton, 28);
    auto self = timer->RefAs(timer);
    timer->btnSkip->onClick.AddListener([self] {
        if (self) self->Skip();
    });
    timer->btnSkip->gameObject()->SetActive(false);
    root->SetActive(false);
    return timer;
}
