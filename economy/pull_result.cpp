// The result grid of a pull and the opening of its eggs.
#include "economy/pull_result.h"

#include "data/save_manager.h"
#include "data/text_format.h"
#include "economy/gacha_reward_slot_preview.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

engine::GameObject* Picture(engine::GameObject* parent, const std::string& name, ui::Rect r, const char* picture) {
    auto* node = ui::build::Node(parent, name, r);
    auto* image = node->AddComponent<ui::Image>();
    image->sprite = picture;
    image->preserveAspect = true;
    return node;
}

}  // namespace

// Puts the egg back into its closed state, so the same cell can serve one pull after another. The
// reward's icon and name are filled in now but lie under `eggOpen`, which stays hidden until Open.
void EggResult::SetReward(const SOGachaReward& drawn, int converted) {
    reward = drawn;
    convertedGold = converted;
    if (star) star->SetActive(drawn.isRare);
    const ItemDetails shown = GachaRewardSlotPreview::Describe(drawn, GameUtility::IsFemale());
    if (icon) icon->sprite = shown.icon;
    if (rewardName) rewardName->text = shown.name;
    if (eggWhole) eggWhole->SetActive(true);
    if (eggOpen) eggOpen->SetActive(false);
    if (button) button->interactable = true;
}

void EggResult::Open() {
    if (opened()) return;
    if (eggWhole) eggWhole->SetActive(false);
    if (eggOpen) eggOpen->SetActive(true);
    if (button) button->interactable = false;
    // Runs ahead of the early returns below, so the panel counts this egg whatever it held. The
    // opened() check above keeps an egg that is already open from being counted again.
    if (OnOpen) OnOpen();
    // A reward converted to gold shows its notice and ends here, so it is not announced in the
    // chat even when rare.
    if (convertedGold > 0) return Notice(TextFormat::Format(kConverted, convertedGold));
    if (!reward.isRare || !reward.permanent || !GameManager::Instance) return;
    const PlayerData* player = Played();
    const std::string who = player ? player->name : std::string();
    const std::string what = GachaRewardSlotPreview::Describe(reward, false).name;
    // Only rare permanent rewards get this far. Pets have their own wording, and kinds not listed
    // are opened without an announcement.
    switch (reward.permanent->kind) {
        case CatalogueKind::Weapon:
        case CatalogueKind::Back:
        case CatalogueKind::Accessory:
        case CatalogueKind::Jutsu:
            GameManager::Instance->PostSystemChatMessage(TextFormat::Format(kRareFind, who, what));
            return;
        case CatalogueKind::Pet:
            GameManager::Instance->PostSystemChatMessage(TextFormat::Format(kRarePet, who, what));
            return;
        default: return;
    }
}

PullResult* PullResult::Create(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Panel(parent, "PullResult", {0, 0, 1600, 780}, pal::kPanel);
    root->GetComponent<Image>()->cornerRadius = 28;
    auto* result = root->AddComponent<PullResult>();
    build::Label(root, "Title", {0, 60, 1000, 70}, "Open your eggs", 44, TextAlign::MiddleCenter, {0.5f, 0})->color =
        pal::kGold;
    result->grid = build::Node(root, "Grid", {0, -10, 1500, 500});
    for (int i = 0; i < kEggs; ++i) {
        // Five cells to a row, 300 apart: egg 7 is in column 2 of the second row, so x is -600 +
        // 600 = 0 and y is 130.
        const float x = -600.0f + 300.0f * static_cast<float>(i % 5);
        const float y = i < 5 ? -120.0f : 130.0f;
        auto* cell = build::Node(result->grid, "Egg" + std::to_string(i), {x, y, 240, 230});
        auto* egg = cell->AddComponent<EggResult>();
        egg->button = cell->AddComponent<Button>();
        cell->AddComponent<Image>()->color = {0, 0, 0, 0};
        egg->eggWhole = Picture(cell, "EggWhole", {0, -10, 140, 170}, "pictures/economy/egg.png");
        egg->eggOpen = build::Node(cell, "EggOpen", {0, 0, 240, 230});
        Picture(egg->eggOpen, "Shell", {0, 30, 130, 150}, "pictures/economy/egg_open.png");
        egg->icon = build::Node(egg->eggOpen, "Icon", {0, -50, 120, 120})->AddComponent<Image>();
        egg->icon->preserveAspect = true;
        egg->rewardName = build::Label(egg->eggOpen, "RewardName", {0, 100, 260, 50}, "", 26);
        egg->rewardName->color = pal::kText;
        egg->rewardName->autoSize = true;
        // The star hangs on the cell and not on `eggOpen`, so a rare egg is marked while it is
        // still closed.
        egg->star = build::Label(cell, "Star", {-16, 16, 56, 56}, "*", 40, TextAlign::MiddleCenter, {1, 0})->gameObject();
        egg->star->GetComponent<Text>()->color = pal::kGold;
        // The listener holds a Ref and asks it for the object on each click, so a click does
        // nothing once the egg is gone.
        engine::Ref<EggResult> self = egg->RefAs(egg);
        egg->button->onClick.AddListener([self] {
            if (EggResult* open = self.get()) open->Open();
        });
        // Cells start hidden; SetRewards shows as many as were drawn.
        cell->SetActive(false);
    }
    auto* close = build::TextButton(root, "BtnClose", {0, -60, 260, 80}, "Close", pal::kButton, 32, {0.5f, 1});
    result->btnClose = close->gameObject();
    engine::Ref<PullResult> self = result->RefAs(result);
    close->onClick.AddListener([self] {
        if (PullResult* open = self.get()) open->gameObject()->SetActive(false);
    });
    root->SetActive(false);
    return result;
}

// Null without a grid or for an index outside its cells, so callers have to check the answer.
EggResult* PullResult::EggAt(int index) const {
    if (!grid || index < 0 || static_cast<std::size_t>(index) >= grid->childCount()) return nullptr;
    return grid->child(static_cast<std::size_t>(index))->GetComponent<EggResult>();
}

void PullResult::SetRewards(const std::vector<Drawn>& drawn) {
    openedCount = 0;
    eggCount = static_cast<int>(drawn.size());
    engine::Ref<PullResult> self = RefAs(this);
    for (int i = 0; i < eggCount; ++i) {
        EggResult* egg = EggAt(i);
        if (!egg) continue;
        // Assigned anew for each pull, replacing the earlier handler, so one opening raises the
        // count by one. With ten eggs the tenth opening brings up the close button.
        egg->OnOpen = [self] {
            PullResult* result = self.get();
            if (!result) return;
            if (++result->openedCount >= result->eggCount && result->btnClose) result->btnClose->SetActive(true);
        };
        egg->SetReward(drawn[static_cast<std::size_t>(i)].reward, drawn[static_cast<std::size_t>(i)].convertedGold);
        egg->gameObject()->SetActive(true);
    }
    // The panel is shown last, with the eggs and counters ready. Activating it runs OnEnable,
    // which hides the close button until the eggs are opened.
    gameObject()->SetActive(true);
}

void PullResult::OnEnable() {
    if (btnClose) btnClose->SetActive(false);
}

// Hides the cells for the next pull: after ten eggs, a pull of one shows only cell 0 and none of
// the nine left over.
void PullResult::OnDisable() {
    if (!grid) return;
    for (std::size_t i = 0; i < grid->childCount(); ++i) grid->child(i)->SetActive(false);
}
