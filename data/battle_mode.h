// What kind of battle a battle record is, and the flag each kind is stored under.
#pragma once

#include <array>
#include <string_view>

// A battle is exactly one kind; Mission is any battle of no other kind (story missions, hunts,
// challenges, tavern hires, events).
enum class BattleMode {
    Mission,
    Expedition,
    OfflinePvp,
    OnlinePvp,
    OnlineRaid,
    GuildWar,
    GuildBandits,
    GuildDungeon,
    VillageInvasion,
    VillageRaid,
    NinjaTower,
};

struct BattleModeInfo {
    BattleMode mode;
    // The record's stored flag ("isExpedition"); empty for Mission, which has none.
    std::string_view flag;
};

inline constexpr std::array kBattleModes{
    BattleModeInfo{BattleMode::Mission, ""},
    BattleModeInfo{BattleMode::Expedition, "isExpedition"},
    BattleModeInfo{BattleMode::OfflinePvp, "isOfflinePvp"},
    BattleModeInfo{BattleMode::OnlinePvp, "isOnlinePvp"},
    BattleModeInfo{BattleMode::OnlineRaid, "isOnlineRaid"},
    BattleModeInfo{BattleMode::GuildWar, "isGuildWar"},
    BattleModeInfo{BattleMode::GuildBandits, "isGuildBandits"},
    BattleModeInfo{BattleMode::GuildDungeon, "isGuildDungeon"},
    BattleModeInfo{BattleMode::VillageInvasion, "isVillageInvasion"},
    BattleModeInfo{BattleMode::VillageRaid, "isVillageRaid"},
    BattleModeInfo{BattleMode::NinjaTower, "isNinjaTower"},
};
