// Names of the error codes.
#include "data/error_code.h"

#include <array>
#include <utility>

namespace {

#define KV_ERROR_CODE(member) std::pair{ErrorCode::member, std::string_view{#member}}

constexpr std::array kNames = {
    KV_ERROR_CODE(SYS_InternalError),
    KV_ERROR_CODE(SYS_PlayerBanned),
    KV_ERROR_CODE(SYS_GameVersionMismatch),
    KV_ERROR_CODE(SYS_ConnectionTimedout),
    KV_ERROR_CODE(SYS_SINGLE_SESSION_VIOLATION),
    KV_ERROR_CODE(SYS_NO_INTERNET),
    KV_ERROR_CODE(FBFS_CantCreateUser),
    KV_ERROR_CODE(FBFS_CantGetUser),
    KV_ERROR_CODE(FBFS_CantUpdateUser),
    KV_ERROR_CODE(FBFS_CantDeleteUser),
    KV_ERROR_CODE(FBFS_CantGetGuildData),
    KV_ERROR_CODE(FBFS_CantCreateGuild),
    KV_ERROR_CODE(FBFS_CantEditGuild),
    KV_ERROR_CODE(FBFS_CantDeleteGuild),
    KV_ERROR_CODE(FBFS_CantUpdateUserAccount),
    KV_ERROR_CODE(FBFS_CantGetUserAccount),
    KV_ERROR_CODE(FBFS_CantGetBossRaidData),
    KV_ERROR_CODE(FBFS_CantUpdateBossRaidData),
    KV_ERROR_CODE(FBFS_CantGetBossRaidDataLeaderboard),
    KV_ERROR_CODE(FBFS_CantUpdateRaidDataLeaderboard),
    KV_ERROR_CODE(FBFS_CantGetSystemConfig),
    KV_ERROR_CODE(FBFS_CantDeleteProduct),
    KV_ERROR_CODE(FBFS_CantGetEmailBlacklist),
    KV_ERROR_CODE(FBFS_CantGetPvpRoom),
    KV_ERROR_CODE(FBFS_CantGetTpShop),
    KV_ERROR_CODE(FBFS_CantGetNinjaTowerData),
    KV_ERROR_CODE(FBFS_CantAccessGuildDungeon),
    KV_ERROR_CODE(FBFS_CantGetPackageDealData),
    KV_ERROR_CODE(FBFS_CantGetBattleEventData),
    KV_ERROR_CODE(SYS_PVP_LOBBY_DISCONNECT),
    KV_ERROR_CODE(SYS_OFFLINE_PVP_BATTLE_DISCONNECT),
    KV_ERROR_CODE(SYS_ONLINE_PVP_BATTLE_DISCONNECT),
};

#undef KV_ERROR_CODE

constexpr std::array kCodes = [] {
    std::array<ErrorCode, kNames.size()> codes{};
    for (std::size_t i = 0; i < kNames.size(); ++i) codes[i] = kNames[i].first;
    return codes;
}();

}  // namespace

std::span<const ErrorCode> AllErrorCodes() { return kCodes; }

std::string_view ErrorCodeName(ErrorCode code) {
    for (const auto& [member, name] : kNames) {
        if (member == code) return name;
    }
    return {};
}

std::optional<ErrorCode> ErrorCodeFromName(std::string_view name) {
    for (const auto& [member, text] : kNames) {
        if (text == name) return member;
    }
    return std::nullopt;
}

std::string_view ErrorCodePrefix(ErrorCode code) {
    std::string_view name = ErrorCodeName(code);
    if (name.empty()) return "SYS";
    return name.substr(0, name.find('_'));
}
