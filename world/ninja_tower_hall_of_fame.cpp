// The hall of fame's season picker.
#include "world/ninja_tower_hall_of_fame.h"

#include <algorithm>
#include <string>

#include "backend/firebase_manager.h"
#include "shell/game_manager.h"
#include "ui/builder.h"

// Lets the player step through the tower's seasons and hands the chosen one to OnShowLeaderboard.
// Each opening starts again at season 1 and asks the system config for the newest season, which
// limits the steps. SelectSeason keeps selected_ between 1 and latest_ and updates the number and
// the arrows from it. Create builds the window hidden, and activating it runs OnEnable.
void NinjaTowerHallOfFame::OnEnable() {
    selected_ = 1;
    if (season) season->SetText("1");
    if (btnPrev) btnPrev->SetActive(false);
    if (btnNext) btnNext->SetActive(true);
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    auto self = RefAs(this);
    access->FetchSystemConfig([self](std::optional<docdb::Document> config) {
        // Comes before the self test, so the loading display is taken down even if the picker was
        // destroyed while waiting.
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        if (!self) return;
        const int current = config ? docdb::FieldOrNull(*config, "ninja_tower_season").ToInt32() : 1;
        // Never below 1: std::clamp in SelectSeason requires an upper bound no smaller than its
        // lower one, so a stored 0 becomes 1.
        self->latest_ = std::max(current, 1);
    });
}

void NinjaTowerHallOfFame::SelectSeason(int step) {
    // With latest_ at 3, a step of 1 from season 2 gives 3 and hides Next; one more step would
    // give 4 and is held at 3.
    selected_ = std::clamp(selected_ + step, 1, latest_);
    if (season) season->SetText(std::to_string(selected_));
    if (btnNext) btnNext->SetActive(selected_ < latest_);
    if (btnPrev) btnPrev->SetActive(selected_ > 1);
}

void NinjaTowerHallOfFame::ShowLeaderboard() {
    // The handler gets the season while the window is still active; with no handler set, the press
    // only closes it.
    if (OnShowLeaderboard) OnShowLeaderboard(selected_);
    gameObject()->SetActive(false);
}

NinjaTowerHallOfFame* NinjaTowerHallOfFame::Create(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Fill(parent, "HallOfFame");
    auto* shade = build::Fill(root, "Shade");
    shade->AddComponent<Image>()->color = pal::kShade;
    shade->AddComponent<Button>();
    auto* window = build::Panel(root, "Window", {0, 0, 900, 560}, pal::kPanel);
    window->GetComponent<Image>()->cornerRadius = 28;
    auto* band = build::Panel(window, "TitleBand", {0, 55, 900, 110}, pal::kAccent, {0.5f, 0});
    band->GetComponent<Image>()->cornerRadius = 28;
    build::Label(band, "Title", {0, 0, 600, 100}, "HALL OF FAME", 52)->bold = true;
    auto* close = build::TextButton(band, "Close", {-70, 0, 84, 84}, "X", pal::kButton, 40, {1, 0.5f});
    build::Label(window, "Caption", {0, 170, 600, 50}, "Season", 34, TextAlign::MiddleCenter, {0.5f, 0})->color =
        pal::kMuted;
    auto* picker = root->AddComponent<NinjaTowerHallOfFame>();
    picker->season = build::Label(window, "Season", {0, 250, 240, 110}, "1", 80, TextAlign::MiddleCenter, {0.5f, 0});
    picker->season->color = pal::kGold;
    auto* prev = build::TextButton(window, "BtnPrev", {-260, 250, 120, 110}, "<", pal::kButton, 56, {0.5f, 0});
    auto* next = build::TextButton(window, "BtnNext", {260, 250, 120, 110}, ">", pal::kButton, 56, {0.5f, 0});
    auto* show = build::TextButton(window, "BtnShow", {0, -75, 420, 100}, "Leaderboard", pal::kAccent, 38, {0.5f, 1});
    picker->btnPrev = prev->gameObject();
    picker->btnNext = next->gameObject();
    // The listeners hold a plain pointer; the buttons sit under the same root object that carries
    // the picker.
    prev->onClick.AddListener([picker] { picker->SelectSeason(-1); });
    next->onClick.AddListener([picker] { picker->SelectSeason(1); });
    show->onClick.AddListener([picker] { picker->ShowLeaderboard(); });
    close->onClick.AddListener([picker] { picker->Close(); });
    root->SetActive(false);
    return picker;
}
