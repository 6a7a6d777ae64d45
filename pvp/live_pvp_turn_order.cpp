// The live match's turn queue: built the same on both devices, shown as a strip of cells.
#include "pvp/live_pvp_turn_order.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "battle/character.h"
#include "battle/player.h"
#include "data/text_format.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"

std::int64_t LivePvpTurnOrder::ScaledAgility(float agility) {
    const double a = static_cast<double>(agility);
    if (std::isnan(a)) return 1;
    const double bounded = std::clamp(a, 0.0, static_cast<double>(kMaxAgility));
    return std::max<std::int64_t>(1, std::llround(bounded * static_cast<double>(kAgilityScale)));
}

std::vector<int> LivePvpTurnOrder::BuildQueue(const std::vector<LiveTurnFighter>& fighters, int turns) {
    std::vector<int> queue;
    const int n = static_cast<int>(fighters.size());
    turns = std::clamp(turns, 0, kQueueLimit);
    if (n == 0 || turns == 0) return queue;
    // The host leads the canonical order, so the list order of either device never matters.
    std::vector<int> canon(n);
    for (int i = 0; i < n; ++i) canon[i] = i;
    std::stable_partition(canon.begin(), canon.end(), [&](int i) { return fighters[i].isHost; });
    std::vector<std::int64_t> agility(n), picks(n, 0);
    for (int i = 0; i < n; ++i) agility[i] = ScaledAgility(fighters[i].agility);
    const bool allEqual = std::all_of(agility.begin(), agility.end(), [&](std::int64_t a) { return a == agility[0]; });
    // picks_a / agility_a < picks_b / agility_b, multiplied out: at most
    // kQueueLimit * kMaxAgility * kAgilityScale, far inside 64 bits.
    auto before = [&](int a, int b) {
        const std::int64_t ra = picks[a] * agility[b], rb = picks[b] * agility[a];
        if (ra != rb) return ra < rb;
        return agility[a] > agility[b];
    };
    queue.reserve(turns);
    int toggle = 0;
    for (int t = 0; t < turns; ++t) {
        int pick = canon[0];
        if (allEqual) {
            pick = canon[toggle];
            toggle = (toggle + 1) % n;
        } else {
            for (int i : canon) {
                if (before(i, pick)) pick = i;
            }
        }
        ++picks[pick];
        queue.push_back(pick);
    }
    return queue;
}

void LivePvpTurnOrder::PrepareAgility(Player& local, Player& opponent, bool localIsHost) {
    for (Player* p : {&local, &opponent}) {
        const float raised = p->agi * p->GetTotalAgiUpPercent() + p->agi;
        p->agi = std::isfinite(raised) ? std::clamp(raised, 0.0f, static_cast<float>(kMaxAgility)) : 0.0f;
    }
    // Compared as the queue compares them, so a tie the queue would see is always broken.
    if (ScaledAgility(local.agi) == ScaledAgility(opponent.agi)) (localIsHost ? local : opponent).agi += 1.0f;
}

void LivePvpTurnOrder::SetTurnOrder(const std::vector<Character*>& fighters, int hostIndex) {
    turnOrder.clear();
    local_ = fighters.empty() ? nullptr : fighters[0];
    std::vector<LiveTurnFighter> seen;
    for (std::size_t i = 0; i < fighters.size(); ++i) {
        seen.push_back({fighters[i] ? fighters[i]->agi : 0.0f, static_cast<int>(i) == hostIndex});
    }
    for (int index : BuildQueue(seen, maxTurns)) {
        Character* picked = fighters[index];
        if (!picked) continue;
        ++picked->turnCount;
        turnOrder.push_back(picked);
        if (grid && turnSlot) turnSlot(grid);
    }
    ShowTurnSlots();
}

void LivePvpTurnOrder::ShowTurnSlots() {
    if (!grid) return;
    const std::size_t count = std::min(grid->childCount(), turnOrder.size());
    for (std::size_t i = 0; i < count; ++i) {
        engine::GameObject* cell = grid->child(i);
        const bool mine = turnOrder[i] == local_;
        if (auto* image = cell->GetComponent<ui::Image>()) image->color = mine ? yourTurnColor : enemyTurnColor;
        if (cell->childCount() > 0) {
            if (auto* label = cell->child(0)->GetComponent<ui::Text>()) label->text = mine ? "P" : "E";
        }
        cell->SetActive(true);
    }
    LayOutCells();
}

void LivePvpTurnOrder::LayOutCells() {
    if (!grid) return;
    auto* area = grid->GetComponent<ui::RectTransform>();
    const float left = area ? -area->size.x / 2 : 0;
    float x = left;
    // The shown cells side by side from the left, so the first is always the current turn;
    // the grid's view clips those beyond its width.
    for (std::size_t i = 0; i < grid->childCount(); ++i) {
        engine::GameObject* cell = grid->child(i);
        if (!cell->activeSelf()) continue;
        auto* rect = cell->GetComponent<ui::RectTransform>();
        if (!rect) continue;
        rect->position.x = x + rect->size.x / 2;
        x += rect->size.x + kCellGap;
    }
}

void LivePvpTurnOrder::IncrementTurnCount() {
    ++curTurnCount;
    if (turnCount) turnCount->text = TextFormat::Format(kTurnCountFormat, curTurnCount);
    const int previous = curTurnCount - 2;
    if (curTurnCount > 1 && grid && previous < static_cast<int>(grid->childCount())) {
        grid->child(static_cast<std::size_t>(previous))->SetActive(false);
    }
    LayOutCells();
}

void LivePvpTurnOrder::ClearTurnSlots() {
    if (!grid) return;
    for (std::size_t i = 0; i < grid->childCount(); ++i) {
        engine::GameObject* cell = grid->child(i);
        std::string name = cell->name();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name.find("clone") != std::string::npos) engine::Destroy(cell);
    }
}

LivePvpTurnOrder* LivePvpTurnOrder::Build(engine::GameObject* parent) {
    namespace build = ui::build;
    namespace pal = ui::build::palette;
    constexpr float kCell = 36;
    // Top left, clear of the turn timer above the field and of the command menu below it.
    auto* root = build::Panel(parent, "CanvasTurnOrder", {270, 125, 480, 90}, pal::kPanel, {0, 0});
    auto* order = root->AddComponent<LivePvpTurnOrder>();
    order->turnCount = build::Label(root, "TurnCount", {0, -28, 460, 28}, "", 20);
    // The row of cells is clipped to the strip: of forty turns it shows the next few.
    auto* view = build::Node(root, "View", {0, 16, 460, kCell});
    auto* clip = view->AddComponent<ui::ScrollRect>();
    clip->vertical = false;
    order->grid = build::Node(view, "Grid", {0, 0, 460, kCell});
    clip->content = order->grid;
    order->turnSlot = [](engine::GameObject* grid) {
        auto* cell = build::Panel(grid, "TurnSlot(Clone)", {0, 0, kCell, kCell}, pal::kPanelLight);
        build::Label(cell, "Text", {0, 0, kCell, kCell}, "", 20);
        cell->SetActive(false);
        return cell;
    };
    return order;
}
