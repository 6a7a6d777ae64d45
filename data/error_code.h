// The error codes the error screen shows as "Error code: {prefix}_{number}".
#pragma once

#include <optional>
#include <span>
#include <string_view>

// The text of a member's name before its first underscore ("SYS", "FBFS") is part of the code
// the player reads, so members keep these exact names. SYS_ members are the shell's own
// failures; FBFS_ members are raised by the database access layer.
enum class ErrorCode : int {
    SYS_InternalError = 1001,
    SYS_PlayerBanned = 1003,
    SYS_GameVersionMismatch = 1004,
    SYS_ConnectionTimedout = 1005,
    SYS_SINGLE_SESSION_VIOLATION = 1007,
    SYS_NO_INTERNET = 1009,

    FBFS_CantCreateUser = 3001,
    FBFS_CantGetUser = 3002,
    FBFS_CantUpdateUser = 3003,
    FBFS_CantDeleteUser = 3004,
    FBFS_CantGetGuildData = 4001,
    FBFS_CantCreateGuild = 4002,
    FBFS_CantEditGuild = 4003,
    FBFS_CantDeleteGuild = 4004,
    FBFS_CantUpdateUserAccount = 6001,
    FBFS_CantGetUserAccount = 6002,
    FBFS_CantGetBossRaidData = 7001,
    FBFS_CantUpdateBossRaidData = 7002,
    FBFS_CantGetBossRaidDataLeaderboard = 7003,
    FBFS_CantUpdateRaidDataLeaderboard = 7004,
    FBFS_CantGetSystemConfig = 7005,
    FBFS_CantDeleteProduct = 8002,
    FBFS_CantGetEmailBlacklist = 11,
    FBFS_CantGetPvpRoom = 21,
    FBFS_CantGetTpShop = 22,
    FBFS_CantGetNinjaTowerData = 23,
    FBFS_CantAccessGuildDungeon = 24,
    FBFS_CantGetPackageDealData = 25,
    FBFS_CantGetBattleEventData = 26,

    SYS_PVP_LOBBY_DISCONNECT = 31,
    SYS_OFFLINE_PVP_BATTLE_DISCONNECT = 32,
    SYS_ONLINE_PVP_BATTLE_DISCONNECT = 33,
};

// Every member in declaration order, for sweeps over the whole enumeration.
std::span<const ErrorCode> AllErrorCodes();

constexpr int ErrorCodeNumber(ErrorCode code) { return static_cast<int>(code); }
// The member's name ("SYS_ConnectionTimedout"); empty for a number that is no member.
std::string_view ErrorCodeName(ErrorCode code);
// The member whose name is exactly this text; none otherwise.
std::optional<ErrorCode> ErrorCodeFromName(std::string_view name);
// The name up to its first underscore ("SYS", "FBFS"). A number that is no member is an
// internal fault of its caller and reads as "SYS", so the screen still shows a code.
std::string_view ErrorCodePrefix(ErrorCode code);
