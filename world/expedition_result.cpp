// The expedition result panel and its lines.
#include "world/expedition_result.h"

#include "battle/battle_system.h"
#include "content/template.h"
#include "data/text_format.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

// Builds the rows of the reward totals, fills the panel with them and leads the player back to the
// village. SetData clears the old rows, registers the row template if it is not found yet, makes
// one row per total and then calls the Show hook. BackToVillage sets a flag that OnEnable clears,
// so each enabling of the panel allows one way back.
void RewardResultItem::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        root.AddComponent<RectTransform>()->size = {600, 90};
        auto* line = root.AddComponent<RewardResultItem>();
        auto* icon = build::Panel(&root, "Icon", {-150, 0, 80, 80}, {1, 1, 1, 1});
        line->icon = icon->GetComponent<Image>();
        line->icon->raycastTarget = false;
        line->label = build::Label(&root, "Label", {60, 0, 260, 80}, "", 40, TextAlign::MiddleLeft);
        line->label->color = build::palette::kText;
    });
}

void RewardResultItem::SetData(const std::string& picture, int total) {
    if (icon) {
        icon->sprite = picture;
        icon->preserveAspect = true;
    }
    if (label) label->text = TextFormat::Format("x{0}", total);
}

void ExpeditionResult::OnEnable() {
    leaving_ = false;
    GameUtility::PopIn(gameObject());
}

std::vector<RewardResultItem*> ExpeditionResult::Lines() const {
    std::vector<RewardResultItem*> lines;
    if (!content) return lines;
    for (std::size_t i = 0; i < content->childCount(); ++i) {
        engine::GameObject* child = content->child(i);
        // SetData marks old rows for destruction, and they can still be children here; counting
        // them would mix the previous totals with the new ones.
        if (child->destroyPending()) continue;
        if (auto* line = child->GetComponent<RewardResultItem>()) lines.push_back(line);
    }
    return lines;
}

void ExpeditionResult::SetData(const std::map<std::string, int>& totals) {
    if (!content) return;
    for (std::size_t i = 0; i < content->childCount(); ++i) engine::Destroy(content->child(i));
    if (!content::Templates::Find(rewardResultItemPrefab)) RewardResultItem::RegisterTemplate();
    const content::Template* made = content::Templates::Find(rewardResultItemPrefab);
    // Rows follow the map's order, sorted by picture reference, at y -110, -15, 80 and so on. A
    // row that could not be made is skipped before y advances, so it leaves no gap.
    float y = -110;
    for (const auto& [picture, total] : totals) {
        engine::GameObject* line = made ? content::Instantiate(*made, content) : nullptr;
        auto* item = line ? line->GetComponent<RewardResultItem>() : nullptr;
        if (!item) continue;
        line->GetComponent<ui::RectTransform>()->position = {0, y};
        y += 95;
        item->SetData(picture, total);
    }
    if (auto show = Show) show();
}

void ExpeditionResult::BackToVillage() {
    // The button may be pressed again while the curtain closes: the way back is taken once.
    if (leaving_) return;
    leaving_ = true;
    // The battle is sent back before the hook runs. With no transition at hand, the same steps run
    // at once, so the button still works.
    auto covered = [] {
        if (BattleSystem::Instance) BattleSystem::Instance->BackToVillage();
        if (auto back = OnBackToVillage) back();
    };
    CanvasTransition* transition = GameManager::Instance ? GameManager::Instance->canvasTransition : nullptr;
    if (transition) {
        transition->ShowAndWaitForEvent(covered, {}, {}, 0.75, 2);
    } else {
        covered();
    }
}
