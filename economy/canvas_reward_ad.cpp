// The advertisement stand-in panel.
#include "economy/canvas_reward_ad.h"

#include <utility>

#include "shell/game_manager.h"
#include "ui/builder.h"

namespace {
// Shows one reusable panel in place of an advertisement and reports through a callback whether the
// reward was earned. Present builds the panel on first use, stores the callback and shows the
// panel; Close answers true, and any other way of hiding it answers false. Whoever answers first
// empties closed_, so a stored callback can't be answered twice.
engine::Ref<CanvasRewardAd> shown;

struct PlacementText {
    const char* rewardId;
    const char* text;
};
constexpr PlacementText kPlacements[] = {
    {"mission_complete_double", "Reward: double gold and XP for this mission"},
};
}  // namespace

std::string CanvasRewardAd::RewardText(const std::string& rewardId) {
    for (const PlacementText& placement : kPlacements) {
        // Compares the text, not the pointers, since the left side is a std::string.
        // "mission_complete_double" finds its line; an unknown id ends in an empty string, and
        // Present then hides the label.
        if (rewardId == placement.rewardId) return placement.text;
    }
    return {};
}

void CanvasRewardAd::Present(const std::string& rewardId, std::function<void(bool)> closed) {
    CanvasRewardAd* panel = shown.get();
    if (!panel) {
        GameManager* manager = GameManager::Instance;
        // With no manager there is nothing to hold the panel, so the caller is told at once that
        // no reward was earned.
        if (!manager) return closed(false);
        panel = Build(manager->gameObject());
        shown = panel->RefAs(panel);
    }
    panel->closed_ = std::move(closed);
    if (panel->rewardName) {
        panel->rewardName->text = RewardText(rewardId);
        panel->rewardName->gameObject()->SetActive(!panel->rewardName->text.empty());
    }
    // Above every screen the game has opened so far.
    panel->gameObject()->SetAsLastSibling();
    panel->gameObject()->SetActive(true);
}

void CanvasRewardAd::Close() {
    // Taken out before the panel is hidden, because hiding it runs OnDisable, which would
    // otherwise find the callback and answer false. It runs last, when the panel is already
    // closed, so it may call Present again.
    auto closed = std::exchange(closed_, nullptr);
    gameObject()->SetActive(false);
    if (closed) closed(true);
}

void CanvasRewardAd::OnDisable() {
    // Hidden without its close button (a scene change): no reward.
    if (auto closed = std::exchange(closed_, nullptr)) closed(false);
}

CanvasRewardAd* CanvasRewardAd::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Fill(parent, "CanvasRewardAd");
    root->AddComponent<Image>()->color = pal::kShade;
    auto* panel = root->AddComponent<CanvasRewardAd>();
    auto* box = build::Panel(root, "Box", {0, 0, 900, 520}, pal::kPanel);
    build::Label(box, "Title", {0, 60, 800, 80}, kTitle, 56, TextAlign::MiddleCenter, {0.5f, 0})->color = pal::kGold;
    build::Label(box, "Note", {0, -20, 820, 140}, kNote, 32);
    panel->rewardName = build::Label(box, "Reward", {0, 80, 820, 50}, "", 26);
    panel->rewardName->color = pal::kMuted;
    build::TextButton(box, "BtnCloseAd", {0, -70, 280, 84}, "Close", pal::kAccent, 36, {0.5f, 1})
        ->onClick.AddListener([panel] { panel->Close(); });
    root->SetActive(false);
    return panel;
}
