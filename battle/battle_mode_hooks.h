// The per-mode table of what a battle hands to the feature that owns its kind.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_system.h"
#include "data/battle_mode.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "world/mission_data.h"

class BattleScreen;
class BattleSetup;
class Character;
class HubNavigation;
struct EnemyScalingContext;

// The battle runs every kind through the same steps and asks this table at each step that
// differs by kind; the folders that own the kinds fill it (see GameFeatures), so the battle
// never reaches into their screens. A kind without a row, or a row without a given hook, takes
// the hook of the Mission row, which is the common behaviour. Main thread only.
struct BattleModeHooks {
    // ---- Set-up ----
    // Runs before the stage's entries are loaded: adds fighters the record does not name
    // (the defenders of an attacked guild) through the set-up's loaders.
    std::function<engine::Routine(BattleSetup&)> addFighters;
    // Each fighter as it is created, before it takes its stats: who an opponent stands for.
    std::function<void(BattleSetup&, Character&)> placeFighter;
    // What the kind adds to the scaling of each enemy (the chosen difficulty).
    std::function<void(EnemyScalingContext&)> scaleEnemies;

    // ---- Stages ----
    // The screen was opened for a battle of this kind.
    std::function<void(BattleSystem&)> opened;
    // A stage's fighters are in place and the controller is enabled.
    std::function<void(BattleSystem&)> stageStarted;
    // A stage was won; `next` says whether another stage follows.
    std::function<void(BattleSystem&, bool next)> stageWon;
    // The controller closes: what the battle's kind kept for the battle goes.
    std::function<void(BattleSystem&)> closed;

    // ---- The end ----
    // Between the last stage and the result (a mission's closing lines); calls `then` once.
    std::function<void(BattleSystem&, std::function<void()> then)> closing;
    // The kind of result shown, none for the Mission row's.
    std::optional<BattleSystem::Result> result;
    // The write the result makes; calls `written` once when the panel may show.
    std::function<void(BattleSystem&, std::function<void()> written)> reward;
    // The result panel.
    std::function<void(BattleSystem&)> resultPanel;
    // The app was left (paused or closed) mid-battle: the loss the kind books, where it books
    // one match once however often it is left or ended.
    std::function<void()> leftLoss;

    // ---- The ways in and back ----
    // Behind the covering transition, before the battle screen shows: what the player leaves.
    std::function<void(HubNavigation&)> wayIn;
    // What a mission starts with before its battle (the opening lines); calls `go` once.
    std::function<void(const MissionData&, std::function<void()> go)> opening;
    // Before the field is emptied on the way back (pending rewards paid).
    std::function<void()> leaving;
    // Where the player goes when leaving the battle, before the battle screen hides.
    std::function<void(HubNavigation&)> wayBack;
    // Before the field is emptied on the way to the exploration map: the map is put in front.
    std::function<void(HubNavigation&)> wayToMap;

    // Merges the set hooks of `hooks` into the row of `mode`, replacing those already there.
    static void Register(BattleMode mode, const BattleModeHooks& hooks);
    // Empties every row (a test that registers its own rows starts here).
    static void Clear();
    // The row of `mode` with each missing hook taken from the Mission row.
    static BattleModeHooks For(BattleMode mode);
    // The row as registered, without the Mission row's hooks; empty when it has none.
    static BattleModeHooks Own(BattleMode mode);

    // Parts that features add to the battle screen's template as it is built (the result
    // panels, the versus panel), in the order of their first registration; a name registered
    // again replaces its builder in place.
    using ScreenPart = std::function<void(engine::GameObject& root, BattleScreen& screen)>;
    static void RegisterScreenPart(const std::string& name, ScreenPart build);
    static void BuildScreenParts(engine::GameObject& root, BattleScreen& screen);
};
