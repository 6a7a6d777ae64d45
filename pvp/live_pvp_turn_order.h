// The fixed turn queue of a live match and its strip of turn cells with the turn counter.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/game_object.h"
#include "ui/geometry.h"

namespace ui {
class Text;
}
class Character;
class Player;

// One fighter as the queue sees it. Agility comes from the other player's document for
// the opponent, so it is bounded before use.
struct LiveTurnFighter {
    float agility = 0;
    bool isHost = false;
};

// Both devices build the same queue from the same two fighters, whichever of them each
// device lists first: the agilities are compared as whole thousandths by cross
// multiplication (no division, so no rounding that could differ), and every tie that the
// ratio and the agility leave open goes to the host's fighter. Main thread only.
class LivePvpTurnOrder : public engine::Behaviour {
public:
    static constexpr int kMaxTurns = 40;
    // Agility is compared in thousandths, held within 1 (so zero or negative agility is the
    // slowest, never a division by zero) and kMaxAgility whole points.
    static constexpr std::int64_t kAgilityScale = 1000;
    static constexpr std::int64_t kMaxAgility = 1'000'000;
    // Longest queue one call builds, whatever maxTurns says.
    static constexpr int kQueueLimit = 1000;
    static constexpr const char* kTurnCountFormat = "Turn # {0}";

    ui::Color yourTurnColor{0.22f, 0.72f, 1, 1};
    ui::Color enemyTurnColor{1, 0.3f, 0.3f, 1};
    engine::GameObject* grid = nullptr;
    ui::Text* turnCount = nullptr;
    // Builds one cell under the grid: an image whose first child holds a text label. The
    // cell's name contains "Clone", which is how ClearTurnSlots knows it.
    std::function<engine::GameObject*(engine::GameObject* grid)> turnSlot;
    std::deque<Character*> turnOrder;
    int curTurnCount = 0;
    int maxTurns = kMaxTurns;

    // The agility the queue compares, in thousandths within 1..kMaxAgility * kAgilityScale.
    static std::int64_t ScaledAgility(float agility);
    // The queue as indices into `fighters`: `turns` picks (within 0..kQueueLimit), the
    // slower ratio of turns to agility first, then the higher agility, then the host, then
    // the earlier entry among non-hosts.
    static std::vector<int> BuildQueue(const std::vector<LiveTurnFighter>& fighters, int turns);
    // The versus intro's preparation: each fighter's agility-up percentage raises its
    // agility for the whole battle, and when the two then compare equal the host's fighter
    // gets 1.0 more.
    static void PrepareAgility(Player& local, Player& opponent, bool localIsHost);

    // In a live match `fighters` is [local player, opponent] and `hostIndex` names the host's
    // entry. Builds the queue, adds each fighter's picks to its turnCount and paints the cells.
    void SetTurnOrder(const std::vector<Character*>& fighters, int hostIndex);
    // At each turn start: the counter and, from the second turn on, the previous cell hidden.
    void IncrementTurnCount();
    // Removes every cell made from turnSlot.
    void ClearTurnSlots();
    // The cells coloured and labelled for the queue: "P" for the local player (the first
    // fighter handed to SetTurnOrder), "E" for the opponent.
    void ShowTurnSlots();

    // The least strip: a panel with a counter and a row of cells, the component on it.
    static LivePvpTurnOrder* Build(engine::GameObject* parent);

    static constexpr float kCellGap = 4;

private:
    void LayOutCells();
    Character* local_ = nullptr;
};
