// The command kinds' table and the plan's write helpers.
#include "backend/command.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::array kKinds{
    CommandKindInfo{CommandKind::Purchase, "purchase", ErrorCode::FBFS_CantUpdateUser, true, "Purchase write of"},
    CommandKindInfo{CommandKind::Reward, "reward", ErrorCode::FBFS_CantUpdateUser, true, "Reward write of"},
    CommandKindInfo{CommandKind::RaidSettlement, "raid_settlement", ErrorCode::FBFS_CantUpdateBossRaidData, true,
                    "Raid settlement of", ErrorCode::FBFS_CantGetBossRaidData},
    CommandKindInfo{CommandKind::RaidClaim, "raid_claim", ErrorCode::FBFS_CantUpdateRaidDataLeaderboard, true,
                    "Reward claim of"},
    CommandKindInfo{CommandKind::ExpeditionFirstVisit, "expedition_first_visit", ErrorCode::FBFS_CantUpdateUser, false,
                    "Expedition first visit write of"},
    CommandKindInfo{CommandKind::ExpeditionStart, "expedition_start", ErrorCode::FBFS_CantUpdateUser, true,
                    "Expedition start write of"},
    // The reward card says itself that it could not be saved and stays to be taken again.
    CommandKindInfo{CommandKind::ExpeditionClaim, "expedition_claim", std::nullopt, true, "Expedition claim write of"},
    // Reading a plain mail needs no device check; a gift's plan checks the device itself, in
    // the transaction, after the mail view's own check.
    CommandKindInfo{CommandKind::MailClaim, "mail_claim", ErrorCode::FBFS_CantUpdateUser, false, "Mail claim write of"},
    // The counters' callers bind the device themselves, each with the read of its own kind.
    CommandKindInfo{CommandKind::Counter, "counter", ErrorCode::FBFS_CantUpdateUser, false, "Balance write of"},
    // Entering the game writes the reset time with no device check of its own.
    CommandKindInfo{CommandKind::DailyResetFirst, "daily_reset_first", ErrorCode::FBFS_CantUpdateUser, false,
                    "Daily reset of"},
    CommandKindInfo{CommandKind::DailyResetClaim, "daily_reset_claim", ErrorCode::FBFS_CantUpdateUser, false,
                    "Daily reset claim of"},
    CommandKindInfo{CommandKind::TowerEnergy, "tower_energy", ErrorCode::FBFS_CantUpdateUser, false,
                    "Tower energy spend of"},
    CommandKindInfo{CommandKind::TowerClaim, "tower_claim", ErrorCode::FBFS_CantUpdateUser, false, "Tower reward claim"},
    // A failed join is only logged: the joining screen goes on as after a join, as it always did.
    CommandKindInfo{CommandKind::GuildJoin, "guild_join", std::nullopt, false, "Member update of"},
    CommandKindInfo{CommandKind::GuildPosition, "guild_position", ErrorCode::FBFS_CantUpdateUser, false,
                    "Position write of"},
    CommandKindInfo{CommandKind::GuildSettings, "guild_settings", ErrorCode::FBFS_CantEditGuild, false,
                    "Settings write of"},
    CommandKindInfo{CommandKind::GuildDungeonKills, "guild_dungeon_kills", ErrorCode::FBFS_CantAccessGuildDungeon,
                    false, "Kills at"},
    CommandKindInfo{CommandKind::GuildLeave, "guild_leave", ErrorCode::FBFS_CantEditGuild, false, "Leave of"},
    CommandKindInfo{CommandKind::GuildLeadHandover, "guild_lead_handover", ErrorCode::FBFS_CantEditGuild, false,
                    "Lead handover of"},
    CommandKindInfo{CommandKind::GuildEdit, "guild_edit", ErrorCode::FBFS_CantEditGuild, false, "Guild write of"},
    CommandKindInfo{CommandKind::GuildCreate, "guild_create", ErrorCode::FBFS_CantCreateGuild, false,
                    "Guild creation of"},
    // The attack goes on whatever the drain's outcome, so a failure is only logged.
    CommandKindInfo{CommandKind::GuildDefenderDrain, "guild_defender_drain", std::nullopt, false, "Defender drain of"},
    // A kick, like the member list's old update, tells the officer's screen every outcome
    // and is only logged when it fails.
    CommandKindInfo{CommandKind::GuildKick, "guild_kick", std::nullopt, false, "Kick of"},
    // Counters, war points and activity lines were awaited writes whose failure was logged.
    CommandKindInfo{CommandKind::GuildCounter, "guild_counter", std::nullopt, false, "Counter of"},
    CommandKindInfo{CommandKind::GuildDungeonCounter, "guild_dungeon_counter", std::nullopt, false, "Count of"},
    CommandKindInfo{CommandKind::GuildWarPoints, "guild_war_points", std::nullopt, false, "War points for"},
    CommandKindInfo{CommandKind::GuildActivity, "guild_activity", std::nullopt, false, "Activity of"},
    CommandKindInfo{CommandKind::GuildDelete, "guild_delete", ErrorCode::FBFS_CantDeleteGuild, false, "Delete of"},
    // The own guild counts were increments whose failure was logged; the crystals' caller
    // checked the device first, so every count does.
    CommandKindInfo{CommandKind::GuildOwnRecord, "guild_own_record", std::nullopt, true, "Guild record of"},
    CommandKindInfo{CommandKind::GuildMemberRecord, "guild_member_record", ErrorCode::FBFS_CantUpdateUser, false,
                    "Member record of"},
    // Assigning the defender goes on whatever the reset's outcome, so a failure is only logged.
    CommandKindInfo{CommandKind::GuildDefenselessReset, "guild_defenseless_reset", std::nullopt, false,
                    "Defenseless reset of"},
    CommandKindInfo{CommandKind::GuildDungeonLog, "guild_dungeon_log", ErrorCode::FBFS_CantAccessGuildDungeon, false,
                    "Dungeon log of"},
    CommandKindInfo{CommandKind::GuildUserLog, "guild_user_log", ErrorCode::FBFS_CantUpdateUser, false,
                    "Guild log of"},
    CommandKindInfo{CommandKind::VillageInvasionReward, "village_invasion_reward", ErrorCode::FBFS_CantUpdateUser,
                    false, "Invasion reward at", ErrorCode::FBFS_CantGetBattleEventData},
    // A lost post is only missing from the next snapshot: it is logged, never shown.
    CommandKindInfo{CommandKind::ChatLine, "chat_line", std::nullopt, false, "Chat line of"},
    CommandKindInfo{CommandKind::ChatClear, "chat_clear", ErrorCode::FBFS_CantGetPvpRoom, false, "Global chat clear of"},
    // The host answers the claiming peer, which tells its player; the host only logs.
    CommandKindInfo{CommandKind::OfflinePvpClaim, "offline_pvp_claim", std::nullopt, false, "Offline PvP claim of"},
    // A battle's record and coins were never shown when lost; the coins' caller binds the
    // device itself with its own read.
    CommandKindInfo{CommandKind::PvpRecord, "pvp_record", std::nullopt, false, "PvP record of"},
    // The result panel goes back to the village whatever the write did; a lost booking is logged.
    CommandKindInfo{CommandKind::PvpMatchResult, "pvp_match_result", std::nullopt, false, "Live match result of"},
    CommandKindInfo{CommandKind::PvpRoomDelete, "pvp_room_delete", ErrorCode::FBFS_CantDeleteUser, false,
                    "Delete of PvP room"},
    // A live match answers its own failed writes: one retry, then the match ends as a
    // disconnect of the side that could not write, so nothing is shown here.
    CommandKindInfo{CommandKind::PvpRoomCreate, "pvp_room_create", std::nullopt, false, "Creation of PvP room"},
    CommandKindInfo{CommandKind::PvpRoomJoin, "pvp_room_join", std::nullopt, false, "Join of PvP room"},
    CommandKindInfo{CommandKind::PvpRoomSignal, "pvp_room_signal", std::nullopt, false, "Signal into PvP room"},
    // A lobby whose reservation fails cannot go on searching: it shows why.
    CommandKindInfo{CommandKind::PvpRoomReserve, "pvp_room_reserve", ErrorCode::FBFS_CantGetPvpRoom, false,
                    "Reservation of PvP room"},
    CommandKindInfo{CommandKind::PvpRoomCleanUp, "pvp_room_clean_up", ErrorCode::FBFS_CantDeleteUser, false,
                    "Clean-up of PvP rooms from"},
    CommandKindInfo{CommandKind::ShopRecord, "shop_record", ErrorCode::FBFS_CantUpdateUser, false, "Shop record of"},
    // The redeem screen goes on after a lost code; the rolls' caller binds the device itself.
    CommandKindInfo{CommandKind::ShopGrant, "shop_grant", std::nullopt, false, "Shop grant of"},
    CommandKindInfo{CommandKind::ProductDelete, "product_delete", ErrorCode::FBFS_CantDeleteProduct, false,
                    "Delete of product"},
    CommandKindInfo{CommandKind::Mailbox, "mailbox", ErrorCode::FBFS_CantUpdateUser, false, "Mailbox write of"},
    CommandKindInfo{CommandKind::TowerFloor, "tower_floor", ErrorCode::FBFS_CantUpdateUser, false,
                    "Tower floors of"},
    CommandKindInfo{CommandKind::ExamPromotion, "exam_promotion", ErrorCode::FBFS_CantUpdateUser, true,
                    "Exam promotion of"},
    // A lost lobby chat line is only missing from the next snapshot.
    CommandKindInfo{CommandKind::PvpLobbyChatLine, "pvp_lobby_chat_line", std::nullopt, false,
                    "PvP lobby chat line into"},
    CommandKindInfo{CommandKind::PvpSeasonReward, "pvp_season_reward", ErrorCode::FBFS_CantUpdateUser, true,
                    "Season reward claim of"},
    CommandKindInfo{CommandKind::PvpShopPurchase, "pvp_shop_purchase", ErrorCode::FBFS_CantUpdateUser, true,
                    "PvP shop purchase of"},
    // The arena reports no failure of its win write to the player; the save before it bound
    // the device.
    CommandKindInfo{CommandKind::OfflinePvpWin, "offline_pvp_win", std::nullopt, false, "Arena win of"},
    // A character that does not exist yet has no device to check.
    CommandKindInfo{CommandKind::AccountCharacter, "account_character", ErrorCode::FBFS_CantCreateUser, false,
                    "Character creation of"},
    CommandKindInfo{CommandKind::AccountCharacterRemove, "account_character_remove", ErrorCode::FBFS_CantDeleteUser,
                    false, "Character removal from"},
    CommandKindInfo{CommandKind::AccountPassword, "account_password", ErrorCode::FBFS_CantUpdateUserAccount, false,
                    "Password of"},
    CommandKindInfo{CommandKind::GuildDonation, "guild_donation", ErrorCode::FBFS_CantUpdateUser, true,
                    "Donation of"},
    CommandKindInfo{CommandKind::GuildOnigiri, "guild_onigiri", ErrorCode::FBFS_CantUpdateUser, true, "Onigiri of"},
    // A log that could not be cleared is cleared by the next reader that finds it full.
    CommandKindInfo{CommandKind::GuildActivityClear, "guild_activity_clear", std::nullopt, false,
                    "Activity clearing of"},
    CommandKindInfo{CommandKind::GuildAnnouncement, "guild_announcement", ErrorCode::FBFS_CantEditGuild, false,
                    "Announcement of"},
    CommandKindInfo{CommandKind::GuildBandits, "guild_bandits", std::nullopt, false, "Bandits of"},
    CommandKindInfo{CommandKind::RaidFreeAttack, "raid_free_attack", ErrorCode::FBFS_CantUpdateBossRaidData, true,
                    "Raid attack of"},
    CommandKindInfo{CommandKind::GuildWarEnlist, "guild_war_enlist", ErrorCode::FBFS_CantEditGuild, false,
                    "War enlistment of"},
    CommandKindInfo{CommandKind::GuildWarAttack, "guild_war_attack", ErrorCode::FBFS_CantUpdateUser, true,
                    "War attack by"},
    // A settlement that could not be written is settled again when its battle's end comes back.
    CommandKindInfo{CommandKind::GuildWarSettle, "guild_war_settle", std::nullopt, false, "War settlement of"},
    CommandKindInfo{CommandKind::GuildDefenderAssign, "guild_defender_assign", ErrorCode::FBFS_CantEditGuild, false,
                    "Defender assignment of"},
    CommandKindInfo{CommandKind::GuildContributionReset, "guild_contribution_reset", ErrorCode::FBFS_CantUpdateUser, false,
                    "Contribution reset of"},
    CommandKindInfo{CommandKind::GachaRoll, "gacha_roll", ErrorCode::FBFS_CantUpdateUser, true, "Gacha roll of"},
    CommandKindInfo{CommandKind::WishingTreeWish, "wishing_tree_wish", ErrorCode::FBFS_CantUpdateUser, true,
                    "Wish of"},
    CommandKindInfo{CommandKind::GuildDefenderPost, "guild_defender_post", ErrorCode::FBFS_CantEditGuild, false,
                    "Defender post of"},
    CommandKindInfo{CommandKind::GuildBanditFight, "guild_bandit_fight", ErrorCode::FBFS_CantUpdateUser, true,
                    "Bandit fight of"},
    CommandKindInfo{CommandKind::GuildVillage, "guild_village", ErrorCode::FBFS_CantUpdateUser, true, "Village of"},
    CommandKindInfo{CommandKind::StorePurchase, "store_purchase", ErrorCode::FBFS_CantUpdateUser, true,
                    "Store purchase of"},
    CommandKindInfo{CommandKind::PackageDealPurchase, "package_deal_purchase", ErrorCode::FBFS_CantUpdateUser, true,
                    "Package deal purchase of", ErrorCode::FBFS_CantGetPackageDealData},
    CommandKindInfo{CommandKind::CodeRedeem, "code_redeem", ErrorCode::FBFS_CantUpdateUser, true, "Code redemption of"},
    CommandKindInfo{CommandKind::RewardRoll, "reward_roll", ErrorCode::FBFS_CantUpdateUser, true, "Reward roll of"},
    CommandKindInfo{CommandKind::DailyLoginClaim, "daily_login_claim", ErrorCode::FBFS_CantUpdateUser, true,
                    "Daily login reward of"},
    // Entering goes on without it: the save keeps its day and the next entry carries it over.
    CommandKindInfo{CommandKind::DailyLoginAdopt, "daily_login_adopt", std::nullopt, false, "Login day carried over of"},
    CommandKindInfo{CommandKind::RateGame, "rate_game", ErrorCode::FBFS_CantUpdateUser, true, "Rating of"},
    CommandKindInfo{CommandKind::LimitedEventDailyReward, "limited_event_daily_reward", ErrorCode::FBFS_CantUpdateUser,
                    true, "Event daily reward of"},
    CommandKindInfo{CommandKind::LimitedEventFight, "limited_event_fight", ErrorCode::FBFS_CantUpdateUser, true,
                    "Event fight of"},
    CommandKindInfo{CommandKind::LimitedEventPurchase, "limited_event_purchase", ErrorCode::FBFS_CantUpdateUser, true,
                    "Event purchase of"},
    CommandKindInfo{CommandKind::GuildDungeonBattle, "guild_dungeon_battle", ErrorCode::FBFS_CantAccessGuildDungeon, true,
                    "Dungeon battle of"},
    CommandKindInfo{CommandKind::GuildDungeonMine, "guild_dungeon_mine", ErrorCode::FBFS_CantAccessGuildDungeon, true,
                    "Dungeon mining of"},
    CommandKindInfo{CommandKind::VillageInvasionBattle, "village_invasion_battle", ErrorCode::FBFS_CantUpdateUser, true,
                    "Invasion battle of", ErrorCode::FBFS_CantGetBattleEventData},
    CommandKindInfo{CommandKind::VillageInvasionClaim, "village_invasion_claim", ErrorCode::FBFS_CantUpdateUser, true,
                    "Invasion claim of", ErrorCode::FBFS_CantGetBattleEventData},
    CommandKindInfo{CommandKind::GuildMarketSale, "guild_market_sale", ErrorCode::FBFS_CantEditGuild, true,
                    "Market sale of"},
    CommandKindInfo{CommandKind::GuildSettlementUpgrade, "guild_settlement_upgrade", ErrorCode::FBFS_CantEditGuild, false,
                    "Settlement upgrade of"},
};

docdb::Document At(std::string_view fieldPath, docdb::Value value) {
    docdb::Document data;
    PutPath(data, fieldPath, std::move(value));
    return data;
}

}  // namespace

std::span<const CommandKindInfo> CommandKinds() { return kKinds; }

const CommandKindInfo& Describe(CommandKind kind) {
    const auto it = std::find_if(kKinds.begin(), kKinds.end(), [kind](const auto& row) { return row.kind == kind; });
    return it != kKinds.end() ? *it : kKinds.front();
}

const docdb::Document* OwnUserRead(const std::vector<docdb::Snapshot>& read) {
    return read.size() == 1 && read.front().exists() ? &*read.front().data : nullptr;
}

docdb::Outcome MissingOwnUser() { return {docdb::Status::NotFound, "the own user document is missing"}; }

void PutPath(docdb::Document& write, std::string_view fieldPath, docdb::Value value) {
    const std::size_t dot = fieldPath.find('.');
    if (dot == std::string_view::npos) {
        write[std::string(fieldPath)] = std::move(value);
        return;
    }
    docdb::Value& parent = write[std::string(fieldPath.substr(0, dot))];
    if (!parent.if_map()) parent = docdb::Map{};
    PutPath(*parent.if_map(), fieldPath.substr(dot + 1), std::move(value));
}

void CommandChange::Set(std::string path, docdb::Document data) {
    writes.push_back({Write::Op::Set, std::move(path), std::move(data)});
}

void CommandChange::Merge(std::string path, docdb::Document data) {
    writes.push_back({Write::Op::Merge, std::move(path), std::move(data)});
}

void CommandChange::Update(std::string path, docdb::Document fields) {
    writes.push_back({Write::Op::Update, std::move(path), std::move(fields)});
}

void CommandChange::Delete(std::string path) { writes.push_back({Write::Op::Delete, std::move(path), {}}); }

void CommandChange::Increment(std::string path, const std::string& fieldPath, std::int64_t amount) {
    Merge(std::move(path), At(fieldPath, docdb::Increment(amount)));
}

void CommandChange::Union(std::string path, const std::string& fieldPath, docdb::List elements) {
    Merge(std::move(path), At(fieldPath, docdb::ArrayUnion(std::move(elements))));
}

void CommandChange::Mark(std::string path, const std::string& fieldPath, docdb::Value mark) {
    Merge(std::move(path), At(fieldPath, std::move(mark)));
}
