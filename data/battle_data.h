// The record of a battle to start: background, music, stages with their fighters, kind flags.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "data/asset_ref.h"
#include "data/battle_mode.h"
#include "data/ninja_rank.h"
#include "data/so_stats_override.h"

// The six places of the field; the first three are the player's (west) side.
enum SpawnPosition : int { WestMid = 0, WestTop = 1, WestBot = 2, EastMid = 3, EastTop = 4, EastBot = 5 };

inline bool IsWestPosition(int position) { return position >= WestMid && position <= WestBot; }
inline bool IsEastPosition(int position) { return position >= EastMid && position <= EastBot; }

enum class BattleBackEffect : int { None = 0, Rain = 1 };
enum class BattleBgm : int { Default = 0, Intense1 = 1 };

// One fighter of a stage.
struct Characters {
    Characters() = default;
    Characters(AssetRef ref, int place) : assetRef(std::move(ref)), position(place) {}

    // The fighter's object template.
    AssetRef assetRef;
    // A SpawnPosition.
    int position = WestMid;
    // Optional; an empty or malformed key counts as none.
    AssetReferenceSoStatsOverride statsOverrideRef;
    // The override in force: loaded from the reference by the set-up, or authored here.
    std::optional<SOStatsOverride> statsOverride;

    friend bool operator==(const Characters&, const Characters&) = default;
};

struct BattleStage {
    // Negative keeps the battle's own background; 0 and above is a background index (0 is a
    // real background, so a generated stage on background 0 keeps it).
    int overrideBattleBackId = -1;
    // In spawn order.
    std::vector<Characters> characters;

    friend bool operator==(const BattleStage&, const BattleStage&) = default;
};

// Catalogue entries carry one without reading it; the battle set-up reads a copy, so nothing
// a battle changes reaches the record it came from.
struct BattleData {
    int battleBackId = 0;
    // When set, the player's side is healed and cleared between stages.
    bool restorePlayerStatsEveryStage = false;
    BattleBackEffect effect = BattleBackEffect::None;
    // The music index as authored: 1 is the intense track, any other value the default one.
    int bgm = 0;
    std::vector<BattleStage> stages;
    BattleMode mode = BattleMode::Mission;
    NinjaRank expeditionRank = NinjaRank::Genin;

    bool Is(BattleMode kind) const { return mode == kind; }

    BattleBgm Music() const { return bgm == static_cast<int>(BattleBgm::Intense1) ? BattleBgm::Intense1 : BattleBgm::Default; }
    // Entries on the east side over all stages (a village invasion's kill count).
    int CountEnemies() const;
    // Entries over all stages.
    int CountCharacters() const;

    friend bool operator==(const BattleData&, const BattleData&) = default;
};
