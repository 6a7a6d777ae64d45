// The per-mode hook rows and the battle screen's added parts.
#include "battle/battle_mode_hooks.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {
// Keeps two process-wide lists, the hook rows by battle mode and the named screen part builders,
// and answers lookups from them. Features register into both; a lookup copies the mode's row and
// fills its gaps from the Mission row. Both lists are function-local statics, built on first use,
// so registration does not depend on initialization order between source files.
std::map<BattleMode, BattleModeHooks>& Rows() {
    static std::map<BattleMode, BattleModeHooks> rows;
    return rows;
}

std::vector<std::pair<std::string, BattleModeHooks::ScreenPart>>& Parts() {
    static std::vector<std::pair<std::string, BattleModeHooks::ScreenPart>> parts;
    return parts;
}

template <typename T>
void Take(T& into, const T& from) {
    // An empty hook leaves the registered one alone, so several features can each fill part of a
    // row, but registering cannot unset a hook.
    if (from) into = from;
}

// Every hook of the row, so merging and falling back cannot miss one.
template <typename F>
void EachHook(BattleModeHooks& into, const BattleModeHooks& from, F&& take) {
    // A hook added to the struct needs its line here, or Register and For both drop it silently.
    take(into.addFighters, from.addFighters);
    take(into.placeFighter, from.placeFighter);
    take(into.scaleEnemies, from.scaleEnemies);
    take(into.opened, from.opened);
    take(into.stageStarted, from.stageStarted);
    take(into.stageWon, from.stageWon);
    take(into.closed, from.closed);
    take(into.closing, from.closing);
    take(into.result, from.result);
    take(into.reward, from.reward);
    take(into.resultPanel, from.resultPanel);
    take(into.leftLoss, from.leftLoss);
    take(into.wayIn, from.wayIn);
    take(into.opening, from.opening);
    take(into.leaving, from.leaving);
    take(into.wayBack, from.wayBack);
    take(into.wayToMap, from.wayToMap);
}
}  // namespace

void BattleModeHooks::Register(BattleMode mode, const BattleModeHooks& hooks) {
    EachHook(Rows()[mode], hooks, [](auto& into, const auto& from) { Take(into, from); });
}

void BattleModeHooks::Clear() {
    Rows().clear();
    Parts().clear();
}

BattleModeHooks BattleModeHooks::Own(BattleMode mode) {
    // Uses find, since operator[] would insert an empty row for every mode asked about.
    auto found = Rows().find(mode);
    return found == Rows().end() ? BattleModeHooks{} : found->second;
}

BattleModeHooks BattleModeHooks::For(BattleMode mode) {
    // This is a copy, so the Mission hooks filled in below never enter the table.
    BattleModeHooks row = Own(mode);
    if (mode == BattleMode::Mission) return row;
    EachHook(row, Own(BattleMode::Mission), [](auto& into, const auto& from) {
        if (!into) into = from;
    });
    return row;
}

void BattleModeHooks::RegisterScreenPart(const std::string& name, ScreenPart build) {
    auto& parts = Parts();
    // A linear search over a vector keeps the order of registration, which is the order the parts
    // are built in.
    auto found = std::find_if(parts.begin(), parts.end(), [&name](const auto& p) { return p.first == name; });
    if (found != parts.end()) {
        found->second = std::move(build);
    } else {
        parts.emplace_back(name, std::move(build));
    }
}

void BattleModeHooks::BuildScreenParts(engine::GameObject& root, BattleScreen& screen) {
    // A copy, so a builder that registers a part does not move the list under the loop.
    const auto parts = Parts();
    for (const auto& [name, build] : parts) {
        if (build) build(root, screen);
    }
}
