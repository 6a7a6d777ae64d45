// The tavern interior.
#include "world/canvas_tavern.h"

#include <algorithm>

#include "content/template.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/wallet.h"
#include "shell/game_manager.h"
#include "ui/builder.h"
#include "world/tavern_recruit_entry.h"
#include "world/tavern_rumor.h"

namespace {

constexpr int kRumorLabels = 3;

// Prefers the bar held by the game manager and falls back to the wallet's own instance. Either may
// be missing, so callers check the result for null.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

}  // namespace

void CanvasTavern::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* tavern = Build<CanvasTavern>(root, "Tavern");
        // The list starts below the player status bar, which stays drawn over the buildings.
        build::Label(tavern->body, "MercenariesTitle", {-380, -275, 1000, 56}, "Mercenaries for hire", 38)->color =
            pal::kGold;
        auto* view = build::Panel(tavern->body, "Mercenaries", {-380, 90, 1060, 660}, pal::kInk);
        view->GetComponent<Image>()->cornerRadius = 16;
        auto* scroll = view->AddComponent<ScrollRect>();
        tavern->grid = build::Node(view, "Grid", {0, 0, 1020, 640}, {0.5f, 0});
        // The pivot sits on the top edge, so when ShowMercenaries changes the height the list
        // grows downward and its first row stays put.
        tavern->grid->GetComponent<RectTransform>()->pivot = {0.5f, 0};
        scroll->content = tavern->grid;

        // Short enough to stay clear of the close control in the corner below it.
        auto* board = build::Panel(tavern->body, "Rumors", {560, -60, 720, 700}, pal::kPanel);
        board->GetComponent<Image>()->cornerRadius = 16;
        build::Label(board, "Title", {0, -305, 640, 60}, "Rumours", 38)->color = pal::kGold;
        tavern->rumor = board->AddComponent<TavernRumor>();
        for (int i = 0; i < kRumorLabels; ++i) {
            // Labels sit 210 apart and are 190 high, at y -165, 45 and 255, which leaves 20
            // between neighbours. Each starts with the empty text until a rumour replaces it.
            Text* label = build::Label(board, "Rumor" + std::to_string(i), {0, -165.0f + 210.0f * i, 640, 190},
                                       TavernRumor::kEmpty, 28);
            label->color = pal::kText;
            label->autoSize = true;
            label->minSize = 16;
            tavern->rumor->rumors.push_back(label);
        }
    });
}

void CanvasTavern::Awake() {
    CanvasVillageInterior::Awake();
    engine::Ref<CanvasTavern> self = RefAs(this);
    bound_ = this;
    // The callback is static and can outlive this panel, so it holds a Ref instead of a raw
    // pointer. A hire reported while the tavern is switched off is ignored here, because the next
    // OnEnable rebuilds the list anyway.
    TavernRecruitEntry::OnRecruit = [self] {
        if (CanvasTavern* tavern = self.get(); tavern && tavern->gameObject()->activeInHierarchy()) {
            tavern->ShowMercenaries();
        }
    };
}

void CanvasTavern::OnEnable() {
    CanvasVillageInterior::OnEnable();
    TavernRecruitEntry::ForgetPendingHire();
    ShowMercenaries();
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(kFundsOrderOpen);
}

void CanvasTavern::OnDisable() {
    ClearRows();
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

void CanvasTavern::OnDestroy() {
    // A newer tavern may have bound the callback since; only this one's binding goes.
    if (bound_ != this) return;
    bound_ = nullptr;
    TavernRecruitEntry::OnRecruit = nullptr;
}

std::vector<TavernRecruitEntry*> CanvasTavern::Rows() const {
    std::vector<TavernRecruitEntry*> rows;
    if (!grid) return rows;
    for (std::size_t i = 0; i < grid->childCount(); ++i) {
        engine::GameObject* row = grid->child(i);
        // Rows given to Destroy can still be children here, so a rebuild may briefly leave old and
        // new rows side by side. Skipping the pending ones returns just the current list.
        if (row->destroyPending()) continue;
        if (auto* entry = row->GetComponent<TavernRecruitEntry>()) rows.push_back(entry);
    }
    return rows;
}

void CanvasTavern::ClearRows() {
    if (!grid) return;
    for (std::size_t i = 0; i < grid->childCount(); ++i) engine::Destroy(grid->child(i));
}

// Clears first, so without a resource manager the list ends up empty rather than stale. With no
// played character nobody is filtered out and the whole catalogue is listed.
void CanvasTavern::ShowMercenaries() {
    ClearRows();
    const ResourceManager* resources = ResourceManager::Instance;
    const PlayerData* played = Played();
    if (!resources || !grid) return;
    int shown = 0;
    for (const AllyNpcEntry& ally : resources->allyList) {
        if (played && std::find(played->recruits.begin(), played->recruits.end(), ally.id) != played->recruits.end()) {
            continue;
        }
        TavernRecruitEntry* row = TavernRecruitEntry::Create(grid);
        if (auto* rect = row->gameObject()->GetComponent<ui::RectTransform>()) {
            // Counts rows created, not catalogue positions, so a recruited ally leaves no hole.
            // With a height of 130 and a gap of 16, rows land at y 81, 227, 373 and so on.
            rect->position.y = kRowGap + kRowHeight / 2 + static_cast<float>(shown) * (kRowHeight + kRowGap);
        }
        row->SetData(ally);
        ++shown;
    }
    if (auto* rect = grid->GetComponent<ui::RectTransform>()) {
        // The content is never shorter than the 640 grid it was built with. Four rows need 16 + 4
        // * 146 = 600 and keep 640; five need 746, and the list gets longer than that.
        rect->size.y = std::max(640.0f, kRowGap + static_cast<float>(shown) * (kRowHeight + kRowGap));
    }
}
