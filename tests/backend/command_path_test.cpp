// Every command kind on the command path: granted once when raced from several processes,
// refused and failed without a trace, and the dry run telling what the real run does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backend/account_commands.h"
#include "backend/command_path.h"
#include "backend/password_hash.h"
#include "backend/daily_reset_command.h"
#include "backend/offline_pvp_claim_command.h"
#include "backend/tower_commands.h"
#include "backend/user_change_command.h"
#include "battle/enemy_npc_raid_boss.h"
#include "economy/free_rewards.h"
#include "economy/gacha_commands.h"
#include "economy/market_commands.h"
#include "economy/rate_game.h"
#include "economy/shop_operations.h"
#include "exams/exam_promotion_command.h"
#include "game_world.h"
#include "guild/guild_action_rights.h"
#include "guild/guild_dungeon_commands.h"
#include "guild/guild_member_commands.h"
#include "guild/guild_gate_commands.h"
#include "guild/guild_market_commands.h"
#include "guild/guild_operations.h"
#include "guild/guild_record_commands.h"
#include "guild/guild_storage_commands.h"
#include "guild/guild_war_commands.h"
#include "guild/village_invasion_commands.h"
#include "guild/guild_store_names.h"
#include "economy/limited_event_commands.h"
#include "hub/game_features.h"
#include "pvp/live_pvp_room.h"
#include "pvp/pvp_lobby_commands.h"
#include "pvp/pvp_operations.h"
#include "pvp/pvp_season_reward_claim.h"
#include "pvp/pvp_shop_purchase.h"
#include "services/purchases.h"
#include "social/chat_commands.h"
#include "social/leaderboard_operations.h"
#include "social/mail_claim.h"
#include "social/mail_operations.h"
#include "world/expedition_ledger.h"
#include "world/ninja_tower_screen.h"
#include "world/raid_free_attack.h"
#include "world/raid_reward_claim.h"

using namespace testing_support;

namespace {

using Make = std::function<std::shared_ptr<const Command>(const std::string& userId)>;

// One row per kind. `once` is granted on the seeded documents and only once: the same
// command again grants nothing. `refused` (none for a kind whose plan never refuses) is
// turned away on the seeded documents with `why`; a kind whose no is a verdict in its result
// leaves `why` empty, and `refused` is then answered without a grant.
// Seeded paths, seeded top-level texts and `doc` name the round's user as "{user}" (a member
// record naming its guild); the user document also gets the
// device. A grant is an answer `grants` accepts (by default one whose balances hold `field`);
// `doc` then holds `granted` at `field`.
struct KindCase {
    CommandKind kind;
    std::vector<std::pair<std::string, docdb::Document>> seed;
    Make once;
    Make refused;
    std::string why;
    std::string field;
    int granted;
    std::string doc = "users/{user}";
    std::function<bool(const CommandResult&)> grants = {};
};

std::string ForUser(std::string path, const std::string& userId) {
    const std::string mark = "{user}";
    for (std::size_t at = path.find(mark); at != std::string::npos; at = path.find(mark, at + userId.size()))
        path.replace(at, mark.size(), userId);
    return path;
}

docdb::Value ForUser(docdb::Value value, const std::string& userId) {
    if (const std::string* text = value.if_text()) return ForUser(*text, userId);
    if (docdb::List* list = value.if_list()) {
        for (docdb::Value& element : *list) element = ForUser(std::move(element), userId);
    }
    if (docdb::Map* map = value.if_map()) {
        for (auto& [field, element] : *map) element = ForUser(std::move(element), userId);
    }
    return value;
}

docdb::Document ForUser(docdb::Document doc, const std::string& userId) {
    for (auto& [field, value] : doc) value = ForUser(std::move(value), userId);
    return doc;
}

// A once-a-day reward records its day beside the balance and pays nothing more that day.
void OncePerDay(const docdb::Document& stored, UserChangeCommand::Balances& add, docdb::Document& set) {
    if (docdb::FindPath(stored, "paid.drill")) {
        add.clear();
        return;
    }
    set["paid"] = docdb::Map{{"drill", "2026-12-31"}};
}

// A token pack's receipt of the round's own transaction, signed under `key`.
std::string PackReceipt(const std::string& userId, const std::string& key) {
    return services::SignReceipt(key, {std::string(kStoreProductPrefix) + "token400", "local-" + userId, 1.99, "400 Tokens"});
}

std::shared_ptr<const Command> Purchase(const std::string& userId, int price) {
    return std::make_shared<const UserChangeCommand>(
        CommandKind::Purchase, userId, [price](const docdb::Document&) -> UserChangeCommand::Decision {
            UserChangeCommand::Change change;
            change.add = {{"gold", -price}};
            change.merge = {{"talent_extreme", "Storm"}};
            change.shortMessage = "Insufficient gold.";
            return change;
        });
}

// One battle of 100 damage on the round's own raid; a maximum HP other than the stored one
// is turned away.
std::shared_ptr<const Command> Settlement(const std::string& userId, int maxHp) {
    auto s = std::make_shared<RaidSettlement>();
    s->raid = "r_" + userId;
    s->userId = userId;
    s->battleKey = "b1";
    s->name = "Aki";
    s->nameColor = "E0A030";
    s->damage = 100;
    s->maxHp = maxHp;
    return s;
}

// A claim of the round's own finished raid from a place; 51 is outside the paid places.
std::shared_ptr<const Command> Claim(const std::string& userId, int place) {
    auto claim = std::make_shared<RaidRewardClaim>();
    claim->raid = "c_" + userId;
    claim->userId = userId;
    claim->place = place;
    return claim;
}

std::shared_ptr<const Command> ExamPromotionOf(const std::string& userId, NinjaRank exam) {
    ExamPromotionCommand::Request request{userId, "Aki", engine::Device::Identifier(), exam, false, std::nullopt};
    return std::make_shared<const ExamPromotionCommand>(std::move(request));
}

const GameUtility::DateTime kNoon = Utc(2026, 12, 31, 12);
// Season 3's war window of two hours, opening `hours` after noon.
docdb::Document WarConfig(int hours) {
    return {{"guild_season", 3},
            {"guild_war_begins", docdb::Timestamp::FromDateTime(kNoon + std::chrono::hours(hours))},
            {"guild_war_ends", docdb::Timestamp::FromDateTime(kNoon + std::chrono::hours(hours + 2))}};
}

// "correct horse" under a fixed salt, the same in every process of a race.
constexpr const char* kSomeHash = "pbkdf2_sha256$100000$AAECAwQFBgcICQoLDA0ODw$V/LC8HOXSNUWQZsGKohGZjI8WD6krhZVBKgfe1PGKgk";

// A character made for the round's own account ("{user}@example.com").
std::shared_ptr<const Command> NewCharacter(const std::string& userId, const std::string& newId) {
    return std::make_shared<const AccountCharacterAdd>(userId + "@example.com", newId, "Newt", engine::Device::Identifier(),
                                                       docdb::Timestamp::FromDateTime(kNoon));
}

docdb::Timestamp At(GameUtility::DateTime when) { return docdb::Timestamp::FromDateTime(when); }

std::shared_ptr<const Command> ExpeditionCard(const std::string& userId, GameUtility::DateTime run) {
    return std::make_shared<const ExpeditionClaim>("users/" + userId, run, 1, 0, ExpeditionClaim::Balances{{"gold", 10}});
}

constexpr int kTowerDay = 20817;

docdb::Map Gift(const std::string& title) { return {{"title", title}, {"item", "gold:10"}}; }

std::shared_ptr<const Command> GoldMail(const std::string& userId, const std::string& title) {
    MailClaim::Request request{userId, "Aki", engine::Device::Identifier(), Gift(title), MailGrant::Kind::Gold, 10, {}};
    return std::make_shared<const MailClaim>(std::move(request));
}

// The chat line's key, one per poster: every round's poster adds a line of its own to the one
// shared log, so each round has its grant to count.
std::string ChatKeyOf(const std::string& id) {
    std::string key;
    for (auto it = id.rbegin(); it != id.rend() && key.size() < 4; ++it)
        if (std::isalnum(static_cast<unsigned char>(*it))) key.insert(key.begin(), *it);
    while (key.size() < 4) key.insert(key.begin(), 'k');
    return key;
}

// A reward table of one gold entry: whatever a seed draws, the grant is the same.
GachaTerms GoldPool(int gold) {
    SOGachaReward entry;
    entry.probability = 1;
    entry.type = GachaRewardType::Gold;
    entry.intValue = gold;
    return GachaTerms{{entry}, {}};
}

// The sample event of the limited event cases, open long past any clock a run sees, and one
// long over; the server's catalogue holds it too (CommandWireTest).
LimitedEventTerms CaseEvent() {
    LimitedEventTerms event;
    event.id = "ev_open";
    event.eventName = "ev_open";
    event.bosses = {"boss_ev"};
    event.bossLevels = {{"boss_ev", 10}};
    event.dailyConsumable = 2;
    event.rewards = {{CatalogueRef{CatalogueKind::Weapon, 5, {}}, 40}, {CatalogueRef{CatalogueKind::Consumable, 2, {}}, 50}};
    return event;
}
docdb::Document EventConfig() {
    const auto at = [](int year) {
        return docdb::Timestamp::FromDateTime(std::chrono::sys_days{std::chrono::year{year} / 1 / 1});
    };
    return {{"limited_event", docdb::Map{{"ev_open", docdb::Map{{"end_date", at(2099)}}},
                                         {"ev_closed", docdb::Map{{"end_date", at(2001)}}}}}};
}

const KindCase kCases[] = {
    {CommandKind::Purchase, {{"users/{user}", {{"gold", 100}, {"tp", 7}}}}, [](const std::string& id) { return Purchase(id, 100); },
     [](const std::string& id) { return Purchase(id, 101); }, "Insufficient gold.", "gold", 0},
    {CommandKind::Reward, {{"users/{user}", {{"gold", 100}, {"tp", 7}}}},
     [](const std::string& id) { return UserChangeCommand::Reward(id, {{"tp", 3}}, {}, OncePerDay); },
     [](const std::string& id) { return UserChangeCommand::Reward(id, {{"tp", 3}, {"gold", -101}}, {}); },
     "the gold balance does not cover the price", "tp", 10},
    {CommandKind::RaidSettlement, {{"users/{user}", {{"token", 0}}}, {"raids/r_{user}", {{"hp", 1000}, {"maxHp", 5000}}}},
     [](const std::string& id) { return Settlement(id, 5000); }, [](const std::string& id) { return Settlement(id, 4999); }, "",
     "hp", 900, "raids/r_{user}",
     [](const CommandResult& r) { return RaidSettlement::AnswerOf(r.result).verdict == RaidSettlement::Verdict::Settled; }},
    {CommandKind::RaidClaim,
     {{"users/{user}", {{"token", 10}}},
      {"raids/c_{user}", {{"active", false}}},
      {"raids/c_{user}/leaderboard/{user}", {{"score", 5}}},
      {"raids/c_{user}/rewards/top10", {{"token", 250}}}},
     [](const std::string& id) { return Claim(id, 1); }, [](const std::string& id) { return Claim(id, 51); }, "", "token", 260,
     "users/{user}",
     [](const CommandResult& r) { return RaidRewardClaim::AnswerOf(r.result).verdict == RaidRewardClaim::Verdict::Claimed; }},
    // A first visit keeps the rest of the metadata beside the start it writes.
    {CommandKind::ExpeditionFirstVisit, {{"users/{user}", {{"gold", 100}, {"metadata", docdb::Map{{"ninja_tower_energy", 3}}}}}},
     [](const std::string& id) { return std::make_shared<const ExpeditionFirstVisit>("users/" + id, kNoon); }, {}, "",
     "metadata.ninja_tower_energy", 3, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, ExpeditionLedger::kWrittenField).ToBool(); }},
    // The old run's claims go with the run the start replaces.
    {CommandKind::ExpeditionStart,
     {{"users/{user}",
       {{"gold", 100},
        {"metadata", docdb::Map{{"last_expedition", At(kNoon - std::chrono::hours(20))}}},
        {"expedition_run", docdb::Map{{"started", At(kNoon - std::chrono::hours(20))}, {"claims", docdb::Map{{"1", 2}}}}}}}},
     [](const std::string& id) { return std::make_shared<const ExpeditionStart>("users/" + id, kNoon); },
     [](const std::string& id) { return std::make_shared<const ExpeditionStart>("users/" + id, kNoon - std::chrono::hours(10)); },
     "the last expedition started less than 18 hours ago", "expedition_run.claims.1", -1, "users/{user}",
     [](const CommandResult&) { return true; }},
    {CommandKind::ExpeditionClaim,
     {{"users/{user}", {{"gold", 100}, {"expedition_run", docdb::Map{{"started", At(kNoon)}, {"claims", docdb::Map{}}}}}}},
     [](const std::string& id) { return ExpeditionCard(id, kNoon); },
     [](const std::string& id) { return ExpeditionCard(id, kNoon - std::chrono::hours(1)); },
     "the expedition is no longer the one in progress", "gold", 110},
    {CommandKind::MailClaim, {{"users/{user}", {{"gold", 100}, {"mailbox", docdb::List{Gift("Gift")}}}}},
     [](const std::string& id) { return GoldMail(id, "Gift"); }, [](const std::string& id) { return GoldMail(id, "Other"); },
     MailClaim::kGone, "gold", 110},
    {CommandKind::Counter, {{"users/{user}", {{"gold", 100}}}},
     [](const std::string& id) { return UserChangeCommand::Balance(id, "gold", -100); },
     [](const std::string& id) { return UserChangeCommand::Balance(id, "gold", -101); }, UserChangeCommand::kUncovered, "gold", 0,
     "users/{user}", [](const CommandResult& r) { return docdb::FieldOrNull(r.result, UserChangeCommand::kCount).ToInt32() == 0; }},
    {CommandKind::DailyResetFirst, {{"users/{user}", {{"gold", 100}}}},
     [](const std::string& id) { return std::make_shared<const DailyResetFirst>("users/" + id, kNoon); }, {}, "", "gold", 100,
     "users/{user}", daily_reset::Written},
    // A claim made from a reset time another client has replaced writes nothing.
    {CommandKind::DailyResetClaim, {{"users/{user}", {{"gold", 100}, {daily_reset::kField, At(kNoon - std::chrono::hours(24))}}}},
     [](const std::string& id) {
         return std::make_shared<const DailyResetClaim>("users/" + id, kNoon - std::chrono::hours(24), kNoon);
     },
     [](const std::string& id) {
         return std::make_shared<const DailyResetClaim>("users/" + id, kNoon - std::chrono::hours(48), kNoon);
     },
     "", "gold", 100, "users/{user}", daily_reset::Written},
    {CommandKind::TowerEnergy,
     {{"users/{user}", {{"metadata", docdb::Map{{FirebaseManager::kNinjaTowerEnergyField, 1},
                                                {FirebaseManager::kNinjaTowerEnergyDayField, kTowerDay}}}}}},
     [](const std::string& id) { return std::make_shared<const TowerEnergySpend>("users/" + id, kTowerDay); }, {}, "",
     "metadata.ninja_tower_energy", 0, "users/{user}", [](const CommandResult&) { return true; }},
    // The claim the server makes: the season's item, for a player of the season's top 50
    // while the config opens it. The item is a text, which the claim's document shows as 0.
    {CommandKind::TowerClaim,
     {{"users/{user}", {{"token", 0}}},
      {"system/config", {{"ninja_tower_season", 3}, {"ninja_tower_allow_claim", true}}},
      {"ninja_tower/3/leaderboard/{user}", {{"floor", 4}}}},
     [](const std::string& id) {
         return std::make_shared<const TowerRewardClaim>(3, id, NinjaTowerScreen::kSeasonReward.Key(),
                                                         TowerRewardClaim::Earned{true});
     },
     {}, "", "item", 0, "ninja_tower/3/claims/{user}", [](const CommandResult&) { return true; }},
    // A join takes a seat of the guild's stored capacity once; a full guild takes nobody. The
    // capacity itself stays as stored.
    {CommandKind::GuildJoin,
     {{"users/{user}", {{"name", "Joiner"}}},
      {"guilds/g_{user}", {{"max_members", 3}, {"members", docdb::List{"user_Other"}}}},
      {"guilds/full_{user}", {{"max_members", 1}, {"members", docdb::List{"user_Other"}}}}},
     [](const std::string& id) { return std::make_shared<const GuildJoin>("g_" + id, id); },
     [](const std::string& id) { return std::make_shared<const GuildJoin>("full_" + id, id); },
     guild_refusal::kGuildFull, "max_members", 3, "guilds/g_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // The played one leads g1: a member of g1 is made an elder once, and a member of another
    // guild is out of reach.
    {CommandKind::GuildPosition,
     {{"users/{user}", {{"guild", "g1"}, {"guild_data", docdb::Map{{"position", 4}}}}},
      {"users/m_{user}", {{"guild", "g1"}, {"guild_data", docdb::Map{{"position", 0}, {"crystal", 4}}}}},
      {"users/x_{user}", {{"guild", "g2"}, {"guild_data", docdb::Map{{"position", 0}}}}}},
     [](const std::string& id) { return std::make_shared<const GuildPositionChange>("m_" + id, 2); },
     [](const std::string& id) { return std::make_shared<const GuildPositionChange>("x_" + id, 2); },
     guild_refusal::kNotYourGuild, "guild_data.position", 2, "users/m_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // The played one leads the guild its record names; settings already stored change nothing,
    // and another guild's settings are not the player's to edit.
    {CommandKind::GuildSettings,
     {{"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"position", 4}}}}},
      {"guilds/g_{user}", {{"name", "Leaf"}, {"icon", "icon_1"}, {"is_private", false}, {"members", docdb::List{"user_Other"}}}},
      {"guilds/o_{user}", {{"name", "Oak"}, {"is_private", false}}}},
     [](const std::string& id) {
         return std::make_shared<const GuildSettingsChange>("g_" + id, GuildSettingsFields{"icon_2", "Leaf", "", true, ""});
     },
     [](const std::string& id) {
         return std::make_shared<const GuildSettingsChange>("o_" + id, GuildSettingsFields{"icon_2", "Oak", "", true, ""});
     },
     guild_refusal::kNotInGuild, "is_private", 1, "guilds/g_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // Only the first kills name the entry (a name reads as 0 here); every kill counts.
    {CommandKind::GuildDungeonKills, {{"guild_dungeons/d_{user}", {{"name", "Cavern"}}}},
     [](const std::string& id) { return std::make_shared<const GuildDungeonKills>("d_" + id, "g1", "Leaf", 5); }, {}, "",
     "guild_name", 0, "guild_dungeons/d_{user}/leaderboard/g1",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildNamedField).ToBool(); }},
    // The played one, an elite of the guild, leaves it once; from another guild they cannot.
    {CommandKind::GuildLeave,
     {{"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"position", 1}}}}},
      {"guilds/g_{user}", {{"members", docdb::List{"{user}", "user_Other"}}}}},
     [](const std::string& id) { return std::make_shared<const GuildLeave>("g_" + id, kNoon); },
     [](const std::string& id) { return std::make_shared<const GuildLeave>("o_" + id, kNoon); },
     guild_refusal::kNotInGuild, "guild_data.position", 0, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // The played one leads: the lead goes to a member once (the old leader is no longer one to
    // hand it again), and never to a player of another guild.
    {CommandKind::GuildLeadHandover,
     {{"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"position", 4}}}}},
      {"users/m_{user}", {{"name", "Ren"}, {"guild", "g_{user}"}, {"guild_data", docdb::Map{{"position", 0}}}}},
      {"users/x_{user}", {{"name", "Oda"}, {"guild", "g2"}, {"guild_data", docdb::Map{{"position", 0}}}}},
      {"guilds/g_{user}", {{"leader", "Aki"}, {"members", docdb::List{"{user}", "m_{user}"}}}}},
     [](const std::string& id) { return std::make_shared<const GuildLeadHandover>("g_" + id, "m_" + id); },
     [](const std::string& id) { return std::make_shared<const GuildLeadHandover>("g_" + id, "x_" + id); },
     guild_refusal::kNotYourGuild, "guild_data.position", 4, "users/m_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // A co-leader resets the settlements once; a guild's points are no edit's to change.
    {CommandKind::GuildEdit,
     {{"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"position", 3}}}}},
      {"guilds/g_{user}", {{"points", 40}, {"settlements", docdb::Map{{"ramen", 2}, {"armory", 0}}}}}},
     [](const std::string& id) {
         return std::make_shared<const GuildEdit>("g_" + id,
                                                  docdb::Document{{"settlements", docdb::Map{{"ramen", 0}, {"armory", 0}}}});
     },
     [](const std::string& id) { return std::make_shared<const GuildEdit>("g_" + id, docdb::Document{{"points", 999}}); },
     guild_refusal::kNotEditable, "settlements.ramen", 0, "guilds/g_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // A guild is founded under its id once; an id taken already founds nothing.
    {CommandKind::GuildCreate,
     {{"users/{user}", {{"name", "Aki"}, {"level", 40}, {"rank", "Jounin"}, {"token", 1000}}},
      {"guilds/t_{user}", {{"name", "Oak"}}}},
     // Names are the world's one each: every player founds a name of their own.
     [](const std::string& id) {
         return std::make_shared<const GuildCreate>("n_" + id, GuildSettingsFields{"icon_1", "Leaf " + id.substr(5), "", false, ""},
                                                    "Aki");
     },
     [](const std::string& id) {
         return std::make_shared<const GuildCreate>("t_" + id, GuildSettingsFields{"icon_1", "Leaf", "", false, ""}, "Aki");
     },
     guild_refusal::kGuildExists, "max_members", GuildStore::kGuildMaxMembers, "guilds/n_{user}",
     [](const CommandResult&) { return true; }},
    // A drain of all the post's stamina takes it once; an empty post loses nothing more.
    {CommandKind::GuildDefenderDrain,
     {{"guilds/g_{user}", {{"defender_player_1", docdb::Map{{"user_id", "user_Defender"}, {"stamina", 5}}}}}},
     [](const std::string& id) { return std::make_shared<const GuildDefenderDrain>("g_" + id, "user_Defender", 7); }, {},
     "", "defender_player_1.stamina", 0, "guilds/g_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // A co-leader removes a member once, their contribution with them (then the member is no
    // longer in the guild); the leader is nobody's to remove.
    {CommandKind::GuildKick,
     {{"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"position", 3}}}}},
      {"users/m_{user}", {{"name", "Mo"}, {"guild", "g_{user}"},
                          {"guild_data", docdb::Map{{"position", 0}, {"provisions_contribution", 5}, {"crystal", 4}}}}},
      {"users/l_{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"position", 4}}}}},
      {"guilds/g_{user}", {{"members", docdb::List{"l_{user}", "{user}", "m_{user}"}}}}},
     [](const std::string& id) { return std::make_shared<const GuildKick>("g_" + id, "m_" + id, kNoon); },
     [](const std::string& id) { return std::make_shared<const GuildKick>("g_" + id, "l_" + id, kNoon); },
     guild_refusal::kKickPrivilege, "guild_data.provisions_contribution", 0, "users/m_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // Bandits worn down to 0 stay there; another guild's counters are not the player's.
    {CommandKind::GuildCounter,
     {{"users/{user}", {{"guild", "g_{user}"}}},
      {"guilds/g_{user}", {{"bandits", docdb::Map{{"stamina", 5}}}}},
      {"guilds/o_{user}", {{"bandits", docdb::Map{{"stamina", 5}}}}}},
     [](const std::string& id) { return std::make_shared<const GuildCounter>("g_" + id, "bandits.stamina", -5); },
     [](const std::string& id) { return std::make_shared<const GuildCounter>("o_" + id, "bandits.stamina", -5); },
     guild_refusal::kNotInGuild, "bandits.stamina", 0, "guilds/g_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // A dungeon's monsters killed to the last stay at none; crystals it does not hold are not
    // mined.
    {CommandKind::GuildDungeonCounter,
     {{"users/{user}", {{"guild", "g1"}}}, {"guild_dungeons/d_{user}", {{"monsters", 3}}}},
     [](const std::string& id) { return std::make_shared<const GuildDungeonCounter>("d_" + id, "monsters", -3); },
     [](const std::string& id) { return std::make_shared<const GuildDungeonCounter>("d_" + id, "crystals", -1); },
     guild_refusal::kUncovered, "monsters", 0, "guild_dungeons/d_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // All of the member's war points taken back go once, from the guild's points too; a second
    // take-back is not covered. Points are the player's own guild's only.
    {CommandKind::GuildWarPoints,
     {{"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"war_points", 8}}}}},
      {"guilds/g_{user}", {{"points", 8}}},
      {"guilds/o_{user}", {{"points", 0}}}},
     [](const std::string& id) { return std::make_shared<const GuildWarPoints>("g_" + id, 2, -8); },
     [](const std::string& id) { return std::make_shared<const GuildWarPoints>("o_" + id, 2, 5); },
     guild_refusal::kNotInGuild, "guild_data.war_points", 0, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // The activity log keeps one copy of a line (a list: the stored check reads 0).
    {CommandKind::GuildActivity,
     {{"users/{user}", {{"guild", "g_{user}"}}},
      {"guilds/g_{user}", {{"z_activities", docdb::List{"a"}}}},
      {"guilds/o_{user}", {{"name", "Oak"}}}},
     [](const std::string& id) { return std::make_shared<const GuildActivity>("g_" + id, "b"); },
     [](const std::string& id) { return std::make_shared<const GuildActivity>("o_" + id, "b"); },
     guild_refusal::kNotInGuild, "z_activities", 0, "guilds/g_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // The leader disbands their guild once (then it is gone); another guild is not theirs to
    // disband. The leader's record stays as it was.
    {CommandKind::GuildDelete,
     {{"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"position", 4}}}}},
      {"guilds/g_{user}", {{"name", "Leaf"}}},
      {"guilds/o_{user}", {{"name", "Oak"}}}},
     [](const std::string& id) { return std::make_shared<const GuildDelete>("g_" + id); },
     [](const std::string& id) { return std::make_shared<const GuildDelete>("o_" + id); },
     guild_refusal::kDisbandIsTheLeaders, "guild_data.position", 4, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // All the record's provisions spent go once; onigiri it does not hold are not spent.
    {CommandKind::GuildOwnRecord, {{"users/{user}", {{"guild_data", docdb::Map{{"provisions", 3}}}}}},
     [](const std::string&) { return GuildOwnRecord::Add("guild_data.provisions", -3); },
     [](const std::string&) { return GuildOwnRecord::Add("guild_data.onigiri", -1); },
     guild_refusal::kRecordUncovered, "guild_data.provisions", 0},
    // A finished mining job pays its crystals out once; no new job starts over one recorded.
    {CommandKind::GuildMemberRecord,
     {{"users/{user}",
       {{"guild", "g1"},
        {"guild_data", docdb::Map{{"crystal", 2},
                                  {"dungeon_mine", docdb::Map{{"crystals", 5}, {"date_finish", At(kNoon - std::chrono::hours(1))}}}}}}}},
     [](const std::string&) { return GuildMemberRecord::PayOutMine(kNoon); },
     [](const std::string&) {
         return GuildMemberRecord::StartMine({"d1", "miner1", 400, kNoon, kNoon + std::chrono::hours(4)});
     },
     guild_refusal::kMineRunning, "guild_data.crystal", 7, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // A co-leader sets the counter back once; another guild's is not theirs to reset.
    {CommandKind::GuildDefenselessReset,
     {{"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"position", 3}}}}},
      {"guilds/g_{user}", {{"defenseless", 40}}},
      {"guilds/o_{user}", {{"defenseless", 40}}}},
     [](const std::string& id) { return std::make_shared<const GuildDefenselessReset>("g_" + id); },
     [](const std::string& id) { return std::make_shared<const GuildDefenselessReset>("o_" + id); },
     guild_refusal::kNotInGuild, "defenseless", 0, "guilds/g_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // A line is added once (the log is a list, so the stored check reads 0).
    {CommandKind::GuildDungeonLog, {{"users/{user}", {{"guild", "g1"}}}, {"guild_dungeons/d_{user}", {{"z_logs", docdb::List{"a|@|k0"}}}}},
     [](const std::string& id) { return std::make_shared<const GuildDungeonLog>("d_" + id, "b|@|k1"); }, {}, "", "z_logs", 0,
     "guild_dungeons/d_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // An entry of one moment is logged once.
    {CommandKind::GuildUserLog, {{"users/{user}", {{"guild", "g1"}}}},
     [](const std::string&) { return std::make_shared<const GuildUserLog>("Ramen", "provision_activity", -30, 70, kNoon); },
     {}, "", "logs_guild", 0, "users_logs/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // A begun battle's kills are taken once; more than it was begun with are refused.
    {CommandKind::VillageInvasionReward,
     {{"battle_events/e_{user}", {{"enemies", 5}}}, {"battle_events/e_{user}/battles/{user}", {{"battle", "b1"}, {"enemies", 6}}}},
     [](const std::string& id) { return std::make_shared<const VillageInvasionReward>(id, "Aki", "FFFFFF", "b1", 5, "e_" + id); },
     [](const std::string& id) { return std::make_shared<const VillageInvasionReward>(id, "Aki", "FFFFFF", "b1", 7, "e_" + id); },
     invasion_text::kTooManyKills, "kills", 5, "battle_events/e_{user}/leaderboard/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kInvasionChangedField).ToBool(); }},
    // A line is added once, however many clients post it; the log is a list, so the stored
    // check reads 0 and the grant is the plan's "added".
    {CommandKind::ChatLine, {{"system/chat_{user}", {{"chat_log", docdb::List{"a|@|k0"}}}}},
     [](const std::string& id) { return std::make_shared<const ChatPost>("system/chat_" + id, "hi|@|k1"); }, {}, "",
     "chat_log", 0, "system/chat_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kChatAddedField).ToBool(); }},
    // A log past its limit is cleared once; the clients that read it too find it cleared.
    {CommandKind::ChatClear, {{"system/clear_{user}", {{"chat_log", docdb::List{"a|@|k0", "b|@|k1", "c|@|k2"}}}}},
     [](const std::string& id) { return std::make_shared<const ChatClear>("system/clear_" + id, 2); },
     [](const std::string& id) { return std::make_shared<const ChatClear>("system/clear_" + id, 5); },
     ChatClear::kWithinLimit, "chat_log", 0, "system/clear_{user}", [](const CommandResult&) { return true; }},
    // The savings are paid once; the claims after it find none, and nobody claims for a user
    // that is not there.
    {CommandKind::OfflinePvpClaim, {{"users/{user}", {{"token", 10}, {"offline_pvp", docdb::Map{{"wins", 7}, {"savings", 5}}}}}},
     [](const std::string& id) { return std::make_shared<const OfflinePvpSavingsClaim>(id, kTowerDay); },
     [](const std::string& id) { return std::make_shared<const OfflinePvpSavingsClaim>("gone_" + id, kTowerDay); },
     services::kClaimNoUser, "token", 15, "users/{user}", [](const CommandResult&) { return true; }},
    // Every win counts, so one poster only sees the first; the gold beside it stays as stored.
    {CommandKind::PvpRecord, {{"users/{user}", {{"gold", 100}}}},
     [](const std::string& id) { return std::make_shared<const PvpRecord>(id, PvpRecord::Counts{{"online_pvp.wins", 1}}); },
     {}, "", "gold", 100, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, UserChangeCommand::kCount).ToInt32() == 1; }},
    // A match is booked once per room, its coins with it; coins past the bound are refused.
    {CommandKind::PvpMatchResult, {{"users/{user}", {{"metadata", docdb::Map{{"pvp_coin", 5}}}}}},
     [](const std::string& id) { return std::make_shared<const PvpMatchResult>(id, "room_" + id, true, 40); },
     [](const std::string& id) { return std::make_shared<const PvpMatchResult>(id, "room_" + id, true, 61); },
     PvpMatchResult::kCoinsOutOfRange, "metadata.pvp_coin", 45, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kPvpBookedField).ToBool(); }},
    // Only one remover finds the room; the others remove nothing, and succeed.
    {CommandKind::PvpRoomDelete,
     {{"users/{user}", {{"gold", 100}}}, {"pvp/room_{user}", {{"host", "{user}"}}},
      {"pvp/room_other_{user}", {{"host", "user_Other"}, {"guest", "user_Third"}}}},
     [](const std::string& id) { return std::make_shared<const PvpRoomDelete>("room_" + id, id); },
     [](const std::string& id) { return std::make_shared<const PvpRoomDelete>("room_other_" + id, id); },
     PvpRoomDelete::kNotASide, "gold", 100,
     "users/{user}", [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kPvpRoomDeletedField).ToBool(); }},
    // One creator makes the room; the others find it taken, as a room under another's id.
    {CommandKind::PvpRoomCreate, {{"users/{user}", {{"gold", 100}}}, {"pvp/taken_{user}", {{"host", "user_Other"}}}},
     [](const std::string& id) { return std::make_shared<const PvpRoomCreate>("new_" + id, id, 3, std::nullopt); },
     [](const std::string& id) { return std::make_shared<const PvpRoomCreate>("taken_" + id, id, 3, std::nullopt); },
     PvpRoomCreate::kRoomTaken, "battleback_id", 3, "pvp/new_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kPvpRoomCreatedField).ToBool(); }},
    // The guest takes the room once; its host cannot take its own room.
    {CommandKind::PvpRoomJoin,
     {{"users/{user}", {{"gold", 100}}}, {"pvp/open_{user}", {{"host", "host_{user}"}, {"signal", "join_room"}, {"turn_change_guest", 0}}}},
     [](const std::string& id) { return std::make_shared<const PvpRoomJoin>("open_" + id, id); },
     [](const std::string& id) { return std::make_shared<const PvpRoomJoin>("open_" + id, "host_" + id); },
     PvpRoomJoin::kOwnRoom, "turn_change_guest", 0, "pvp/open_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kPvpRoomJoinedField).ToBool(); }},
    // A signal with its key lands once however often it is sent; the host never sets the
    // guest's flag.
    {CommandKind::PvpRoomSignal,
     {{"users/{user}", {{"gold", 100}}},
      {"pvp/live_{user}", {{"host", "{user}"}, {"guest", "guest_{user}"}, {"signal", "join_room"}, {"turn_change_host", 0}}}},
     [](const std::string& id) {
         return std::make_shared<const PvpRoomSignal>(
             "live_" + id, id, "turn_change",
             docdb::Map{{"turn_change", docdb::Map{{"is_skip", false}, {"random_key", "abcdefghijkl"}}}, {"turn_change_host", 1}});
     },
     [](const std::string& id) {
         return std::make_shared<const PvpRoomSignal>(
             "live_" + id, id, "turn_change",
             docdb::Map{{"turn_change", docdb::Map{{"is_skip", false}, {"random_key", "abcdefghijkl"}}}, {"turn_change_guest", 1}});
     },
     PvpRoomSignal::kNotOwnField, "turn_change_host", 1, "pvp/live_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kPvpRoomWrittenField).ToBool(); }},
    // An open room is reserved once; its host cannot reserve it.
    {CommandKind::PvpRoomReserve,
     {{"users/{user}", {{"gold", 100}}},
      {"pvp/open_{user}",
       {{"host", "host_{user}"}, {"is_full", false}, {"battleback_id", 3}, {"date_created", At(kNoon - std::chrono::minutes(29))}}}},
     [](const std::string& id) { return std::make_shared<const PvpRoomReserve>("open_" + id, id, At(kNoon)); },
     [](const std::string& id) { return std::make_shared<const PvpRoomReserve>("open_" + id, "host_" + id, At(kNoon)); },
     PvpRoomReserve::kOwnRoom, "battleback_id", 3, "pvp/open_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kPvpRoomReservedField).ToBool(); }},
    // A stale room goes once; a fresh room of another player stays.
    {CommandKind::PvpRoomCleanUp,
     {{"users/{user}", {{"gold", 100}}},
      {"pvp/old_{user}", {{"host", "host_{user}"}, {"date_created", At(kNoon - std::chrono::minutes(30))}}},
      {"pvp/fresh_{user}", {{"host", "host_{user}"}, {"date_created", At(kNoon - std::chrono::minutes(29))}, {"battleback_id", 3}}}},
     [](const std::string& id) {
         return std::make_shared<const PvpRoomCleanUp>(id, At(kNoon), std::vector<std::string>{"old_" + id, "fresh_" + id});
     },
     {}, "", "battleback_id", 3, "pvp/fresh_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kPvpRoomsDeletedField).ToInt32() > 0; }},
    // A card the list holds already is not added again.
    {CommandKind::ShopRecord, {{"users/{user}", {{"gold", 100}, {"vip_cards", docdb::List{"Genin"}}}}},
     [](const std::string& id) {
         return std::make_shared<const ShopListEntry>(CommandKind::ShopRecord, id, "vip_cards", docdb::Value("Chunin"));
     },
     {}, "", "gold", 100, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kShopChangedField).ToBool(); }},
    {CommandKind::ShopGrant, {{"users/{user}", {{"gold", 100}}}},
     [](const std::string& id) {
         return std::make_shared<const ShopListEntry>(CommandKind::ShopGrant, id, "redeemed_codes", docdb::Value("SPRING"), true);
     },
     {}, "", "gold", 100, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kShopChangedField).ToBool(); }},
    {CommandKind::ProductDelete, {{"users/{user}", {{"gold", 100}}}, {"products/p_{user}", {{"type", "token"}, {"value", 50}}}},
     [](const std::string& id) { return std::make_shared<const ProductDelete>("p_" + id); }, {}, "", "gold", 100,
     "users/{user}", [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kShopChangedField).ToBool(); }},
    // The mailbox is a set: the same mail sent again lands once.
    {CommandKind::Mailbox, {{"users/{user}", {{"gold", 100}}}},
     [](const std::string& id) {
         return std::make_shared<const MailboxChange>(MailboxChange::Op::Add, id, docdb::Map{{"title", "Hi"}, {"body", "Gift"}});
     },
     {}, "", "gold", 100, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kMailChangedField).ToBool(); }},
    // Every floor counts; only the first names the entry, with the stored character's name (a
    // name reads as 0 here).
    {CommandKind::TowerFloor, {{"users/{user}", {{"gold", 100}, {"name", "Aki"}}}},
     [](const std::string& id) { return std::make_shared<const TowerFloorGain>(1, id, 1); }, {}, "", "name", 0,
     "ninja_tower/1/leaderboard/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kTowerEntryNamedField).ToBool(); }},
    // A promotion is paid once; an exam whose stages are not all stored pays nothing.
    {CommandKind::ExamPromotion, {{"users/{user}", {{"token", 20}, {"exam_chunin_stage", 5}, {"exam_jounin_stage", 4}}}},
     [](const std::string& id) { return ExamPromotionOf(id, NinjaRank::Chunin); },
     [](const std::string& id) { return ExamPromotionOf(id, NinjaRank::Jounin); }, ExamPromotionCommand::kIncomplete, "token",
     270, "users/{user}", [](const CommandResult& r) { return r.status == CommandResult::Status::Done; }},
    // A line is added once under its key, in the poster's own name; an empty one is refused.
    {CommandKind::PvpLobbyChatLine,
     {{"users/{user}", {{"name", "Aki"}, {"name_color_active", "FF0000"}}},
      {"pvp/lobby_chat", {{"chat_log", docdb::List{}}, {"kept", 3}}}},
     [](const std::string& id) { return PvpLobbyChatPost::Player(id, "hi", ChatKeyOf(id)); },
     [](const std::string& id) { return PvpLobbyChatPost::Player(id, " |@|x", ChatKeyOf(id)); },
     PvpLobbyChatPost::kEmpty, "kept", 3, "pvp/lobby_chat",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kPvpLobbyChatAddedField).ToBool(); }},
    // A season reward pays once; one the wins do not reach is refused.
    {CommandKind::PvpSeasonReward,
     {{"users/{user}", {{"gold", 100}, {"online_pvp", docdb::Map{{"wins", 7}}}}},
      {"pvp/seasonal_rewards",
       {{"season", 3},
        {"rewards", docdb::List{docdb::Map{{"wins", 5}, {"reward", "gold:500"}}, docdb::Map{{"wins", 10}, {"reward", "token:5"}}}}}},
      {"system/config", {{"pvp_season", 3}}}},
     [](const std::string& id) {
         return std::make_shared<const PvpSeasonRewardClaim>(PvpSeasonRewardClaim::Request{id, "Aki", 5, "gold:500", {}});
     },
     [](const std::string& id) {
         return std::make_shared<const PvpSeasonRewardClaim>(PvpSeasonRewardClaim::Request{id, "Aki", 10, "token:5", {}});
     },
     PvpSeasonRewardClaim::kLocked, "gold", 600},
    // A good is bought once; one the coins do not cover is refused.
    {CommandKind::PvpShopPurchase, {{"users/{user}", {{"metadata", docdb::Map{{"pvp_coin", 50}}}}}},
     [](const std::string& id) { return std::make_shared<const PvpShopPurchase>(PvpShopPurchase::NameColor(id, "#F8FF92", 40)); },
     [](const std::string& id) { return std::make_shared<const PvpShopPurchase>(PvpShopPurchase::Callout(id, 1, 60)); },
     PvpShopPurchase::kInsufficient, "metadata.pvp_coin", 10, "users/{user}",
     [](const CommandResult& r) { return docdb::FindField(r.result, PvpShopPurchase::kBalance) != nullptr; }},
    // The day's last counted win counts once, its saving with it.
    {CommandKind::OfflinePvpWin,
     {{"users/{user}", {{"level", 20}, {OfflinePvpWin::kTodayField, docdb::Map{{"day", kTowerDay}, {"wins", 23}}}}}},
     [](const std::string& id) { return std::make_shared<const OfflinePvpWin>(id, kTowerDay); },
     {}, "", "offline_pvp.savings", 1, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, OfflinePvpWin::kCountedField).ToBool(); }},
    // A new character is made once; an id that names a user document already is not taken over.
    {CommandKind::AccountCharacter, {{"users/{user}", {{"gold", 100}}}},
     [](const std::string& id) { return NewCharacter(id, "new_" + id); },
     [](const std::string& id) { return NewCharacter(id, id); }, AccountCharacterAdd::kTaken, "gold", 0, "users/new_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, AccountCharacterAdd::kCreatedField).ToBool(); }},
    // A listed character goes once, its document with it; one the account does not list stays.
    {CommandKind::AccountCharacterRemove,
     {{"users/{user}", {{"gold", 100}}}, {"users/old_{user}", {{"gold", 5}}},
      {"user_accounts/{user}@example.com", {{"user_ids", docdb::List{"old_{user}"}}, {"kept", 1}}}},
     [](const std::string& id) { return std::make_shared<const AccountCharacterRemove>(id + "@example.com", "old_" + id); },
     [](const std::string& id) { return std::make_shared<const AccountCharacterRemove>(id + "@example.com", id); },
     AccountCharacterRemove::kNotListed, "kept", 1, "user_accounts/{user}@example.com",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, AccountCharacterRemove::kRemovedField).ToBool(); }},
    // A new hash is kept once; the same hash again changes nothing.
    {CommandKind::AccountPassword,
     {{"users/{user}", {{"gold", 100}}}, {"user_accounts/{user}@example.com", {{"password", "old"}, {"kept", 1}}}},
     [](const std::string& id) { return std::make_shared<const AccountPasswordChange>(id + "@example.com", kSomeHash); },
     {}, "", "kept", 1, "user_accounts/{user}@example.com",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, AccountPasswordChange::kChangedField).ToBool(); }},
    // The day's last 2000 go once; what would pass the cap is refused.
    {CommandKind::GuildDonation,
     {{"users/{user}",
       {{"guild", "g_{user}"},
        {"name", "Aki"},
        {"guild_data", docdb::Map{{"provisions", 5000}, {"daily_contribution", 1000},
                                  {"last_date_contributed", At(kNoon - std::chrono::hours(1))}}}}},
      {"guilds/g_{user}", {{"members", docdb::List{"{user}"}}, {"provisions", 0}}}},
     [](const std::string& id) { return std::make_shared<const GuildDonation>("g_" + id, 2000, kNoon); },
     [](const std::string& id) { return std::make_shared<const GuildDonation>("g_" + id, 2001, kNoon); },
     guild_refusal::kDonationCap, "guild_data.daily_contribution", 3000, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // A due refill fills once, then waits for the next; a purchase the tokens do not cover is refused.
    {CommandKind::GuildOnigiri,
     {{"users/{user}",
       {{"token", 99},
        {"guild_data", docdb::Map{{"onigiri", 3}}},
        {"metadata", docdb::Map{{"last_onigiri_refresh", At(kNoon - std::chrono::minutes(1))}}}}}},
     [](const std::string&) { return std::make_shared<const GuildOnigiri>(GuildOnigiri::Op::Refill, kNoon); },
     [](const std::string&) { return std::make_shared<const GuildOnigiri>(GuildOnigiri::Op::Buy, kNoon); },
     "Insufficient tokens. Your tokens: 99.", "guild_data.onigiri", 10, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kRefilledField).ToBool(); }},
    // A full log is cleared once; another guild's is not the member's to clear.
    {CommandKind::GuildActivityClear,
     {{"users/{user}", {{"guild", "g_{user}"}}},
      {"guilds/g_{user}", {{"z_activities", docdb::List(151, docdb::Value("line"))}, {"seen", 151}}},
      {"guilds/o_{user}", {{"z_activities", docdb::List(151, docdb::Value("line"))}}}},
     [](const std::string& id) { return std::make_shared<const GuildActivityClear>("g_" + id, 151, "line"); },
     [](const std::string& id) { return std::make_shared<const GuildActivityClear>("o_" + id, 151, "line"); },
     guild_refusal::kNotInGuild, "seen", 151, "guilds/g_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // An elder posts once (the same text again changes nothing); another guild's is not theirs.
    {CommandKind::GuildAnnouncement,
     {{"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"position", 2}}}}},
      {"guilds/g_{user}", {{"members", docdb::List{"{user}"}}}},
      {"guilds/o_{user}", {{"members", docdb::List{}}}}},
     [](const std::string& id) { return std::make_shared<const GuildAnnouncement>("g_" + id, "Raid at dusk"); },
     [](const std::string& id) { return std::make_shared<const GuildAnnouncement>("o_" + id, "Raid at dusk"); },
     guild_refusal::kNotInGuild, "announcement", 0, "guilds/g_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // A guild without bandits gets a group once (the new one looms on); another guild's are
    // not the player's to stir.
    {CommandKind::GuildBandits,
     {{"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"position", 0}}}}},
      {"guilds/g_{user}", {{"members", docdb::List{"{user}"}}, {"provisions", 50}}},
      {"guilds/o_{user}", {{"members", docdb::List{}}}}},
     [](const std::string& id) { return std::make_shared<const GuildBandits>("g_" + id, kNoon); },
     [](const std::string& id) { return std::make_shared<const GuildBandits>("o_" + id, kNoon); },
     guild_refusal::kNotInGuild, "bandits.stamina", 10, "guilds/g_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // A first raider's free attack writes its time beside the rest of the metadata; a second
    // spend in the same twelve hours is refused.
    {CommandKind::RaidFreeAttack, {{"users/{user}", {{"metadata", docdb::Map{{"ninja_tower_energy", 3}}}}}},
     [](const std::string& id) { return std::make_shared<const RaidFreeAttack>("users/" + id, kNoon); }, {}, "",
     "metadata.ninja_tower_energy", 3, "users/{user}", [](const CommandResult&) { return true; }},
    // A leader enlists a guild that meets the checklist once before the window; once it has
    // opened, enlisting is refused.
    {CommandKind::GuildWarEnlist,
     {{"system/config", WarConfig(1)},
      {"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"position", 4}}}}},
      {"guilds/g_{user}", {{"members", docdb::List{"{user}", "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "m10", "m11"}},
                           {"provisions", 150000},
                           {"settlements", docdb::Map{{"armory", 1}, {"temple", 1}, {"ramen", 1}, {"training_hall", 1}}}}}},
     [](const std::string& id) { return std::make_shared<const GuildWarEnlist>("g_" + id, kNoon, id); },
     [](const std::string& id) { return std::make_shared<const GuildWarEnlist>("g_" + id, kNoon + std::chrono::hours(2), id); },
     GuildWarRules::kAlreadyStarted, "war_season", 3, "guilds/g_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, "season").ToInt32() == 3; }},
    // An attack on a guild without defenders pays its 1000 provisions once; after the window
    // it is refused.
    {CommandKind::GuildWarAttack,
     {{"system/config", WarConfig(-1)},
      {"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"provisions", 1000}}}}},
      {"guilds/g_{user}", {{"war_season", 3}, {"name", "Leaf"}}},
      {"guilds/t_{user}", {{"war_season", 3}, {"name", "Oak"}}}},
     [](const std::string& id) {
         return std::make_shared<const GuildWarAttack>("a_" + id, "g_" + id, "t_" + id, kNoon, GuildWarDraws::For("a_" + id), id);
     },
     [](const std::string& id) {
         return std::make_shared<const GuildWarAttack>("a_" + id, "g_" + id, "t_" + id, kNoon + std::chrono::hours(2),
                                                       GuildWarDraws::For("a_" + id), id);
     },
     GuildWarRules::kEnded, "guild_data.provisions", 0, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, GuildWarRules::kPointsField).ToInt32() >= 500; }},
    // A won battle settles once with the award its attack recorded; a defender who was not in
    // it is refused.
    {CommandKind::GuildWarSettle,
     {{"guild_war_attacks/a_{user}", {{"attacker", "{user}"}, {"guild", "g_{user}"}, {"target", "t_{user}"}, {"season", 3},
                                      {"settled", false}, {"win", 550}, {"fall", 55},
                                      {"posts", docdb::List{docdb::Map{{"post", 0}, {"user_id", "user_Def"}, {"drain", 5}}}}}},
      {"users/{user}", {{"guild", "g_{user}"}}},
      {"guilds/g_{user}", {{"points", 0}}},
      {"guilds/t_{user}", {{"defender_player_0", docdb::Map{{"user_id", "user_Def"}, {"stamina", 20}}}}}},
     [](const std::string& id) {
         return std::make_shared<const GuildWarSettle>("a_" + id, "g_" + id, "t_" + id, true,
                                                       std::vector<std::string>{"user_Def"}, id);
     },
     [](const std::string& id) {
         return std::make_shared<const GuildWarSettle>("a_" + id, "g_" + id, "t_" + id, true,
                                                       std::vector<std::string>{"user_Other"}, id);
     },
     GuildWarRules::kNotAPost, "points", 550, "guilds/g_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, GuildWarRules::kPointsField).ToInt32() == 550; }},
    // A co-leader puts a member on a post once, for all the guild's provisions (again, the
    // member holds it already); another guild's posts are not theirs to fill.
    {CommandKind::GuildDefenderAssign,
     {{"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"position", 3}}}}},
      {"users/m_{user}", {{"name", "Ren"}, {"guild", "g_{user}"}}},
      {"guilds/g_{user}", {{"members", docdb::List{"{user}", "m_{user}"}}, {"provisions", 10000}}},
      {"guilds/o_{user}", {{"members", docdb::List{"m_{user}"}}, {"provisions", 10000}}}},
     [](const std::string& id) { return std::make_shared<const GuildDefenderAssign>("g_" + id, "m_" + id, kNoon); },
     [](const std::string& id) { return std::make_shared<const GuildDefenderAssign>("o_" + id, "m_" + id, kNoon); },
     guild_refusal::kNotInGuild, "provisions", 0, "guilds/g_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // The leader sets a member's contribution back once (then it is 0 already); another
    // guild's members are not theirs to reset.
    {CommandKind::GuildContributionReset,
     {{"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"position", 4}}}}},
      {"users/m_{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"provisions_contribution", 20}}}}},
      {"guilds/g_{user}", {{"members", docdb::List{"{user}", "m_{user}"}}}},
      {"guilds/o_{user}", {{"members", docdb::List{"m_{user}"}}}}},
     [](const std::string& id) {
         return std::make_shared<const GuildContributionReset>("g_" + id, std::vector<std::string>{"m_" + id});
     },
     [](const std::string& id) {
         return std::make_shared<const GuildContributionReset>("o_" + id, std::vector<std::string>{"m_" + id});
     },
     guild_refusal::kNotInGuild, "guild_data.provisions_contribution", 0, "users/m_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // A roll's price buys its egg once; ten the tokens do not cover are refused.
    {CommandKind::GachaRoll, {{"users/{user}", {{"level", 10}, {"token", 100}, {"gold", 0}}}},
     [](const std::string& id) { return std::make_shared<const GachaRoll>(id, 1, GoldPool(250), 1); },
     [](const std::string& id) { return std::make_shared<const GachaRoll>(id, 10, GoldPool(250), 1); }, GachaRoll::kInsufficient,
     "gold", 250},
    // The day's wish grants once; a table with nothing to draw keeps it.
    {CommandKind::WishingTreeWish, {{"users/{user}", {{"gold", 0}, {"metadata", docdb::Map{{"wishing_tree", 1}}}}}},
     [](const std::string& id) { return std::make_shared<const WishingTreeWish>(id, GoldPool(500), 1); },
     [](const std::string& id) { return std::make_shared<const WishingTreeWish>(id, GachaTerms{}, 1); },
     "Invalid probability distribution.", "gold", 500},
    // A co-leader relieves a posted member once (the post is empty after), as an empty post has
    // no one to relieve.
    {CommandKind::GuildDefenderPost,
     {{"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"position", 3}}}}},
      {"users/m_{user}", {{"guild", "g_{user}"}, {"name", "Aki"}}},
      {"guilds/g_{user}",
       {{"members", docdb::List{"{user}", "m_{user}"}},
        {"defender_player_0", docdb::Map{{"user_id", "m_{user}"},
                                         {"stamina", 80},
                                         {"last_assigned", docdb::Timestamp::FromDateTime(kNoon - std::chrono::hours(1))}}}}}},
     [](const std::string& id) { return std::make_shared<const GuildDefenderPost>("g_" + id, 0, "m_" + id, kNoon); },
     [](const std::string& id) { return std::make_shared<const GuildDefenderPost>("g_" + id, 1, "m_" + id, kNoon); },
     guild_refusal::kPostEmpty, "defender_player_0.stamina", -1, "guilds/g_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // The fight's price is paid once from 200 provisions; another guild's camp is not the member's.
    {CommandKind::GuildBanditFight,
     {{"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"provisions", 200}}}}},
      {"guilds/g_{user}",
       {{"members", docdb::List{"{user}"}},
        {"bandits", docdb::Map{{"stamina", 40}, {"date_expired", At(kNoon + std::chrono::hours(5))}}}}},
      {"guilds/o_{user}", {{"members", docdb::List{}}}}},
     [](const std::string& id) {
         return std::make_shared<const GuildBanditFight>(GuildBanditFight::Op::Start, "g_" + id, kNoon);
     },
     [](const std::string& id) {
         return std::make_shared<const GuildBanditFight>(GuildBanditFight::Op::Start, "o_" + id, kNoon);
     },
     guild_refusal::kNotInGuild, "guild_data.provisions", 0, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // The last onigiri finds a village once; nothing is extorted before a search.
    {CommandKind::GuildVillage,
     {{"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"onigiri", 1}}}}},
      {"guilds/g_{user}", {{"members", docdb::List{"{user}"}}}}},
     [](const std::string& id) {
         return std::make_shared<const GuildVillage>(GuildVillage::Op::Search, "g_" + id, "Stonebrook Village");
     },
     [](const std::string& id) { return std::make_shared<const GuildVillage>(GuildVillage::Op::Extort, "g_" + id, "", 40); },
     guild_refusal::kNoVillage, "guild_data.onigiri", 0, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // A pack's receipt grants once, whichever device sends it; a receipt under another key none.
    {CommandKind::StorePurchase, {{"users/{user}", {{"token", 0}}}},
     [](const std::string& id) { return std::make_shared<const StorePurchase>(id, PackReceipt(id, services::PurchaseReceiptKey()), MarketTerms{}, services::PurchaseReceiptKey()); },
     [](const std::string& id) { return std::make_shared<const StorePurchase>(id, PackReceipt(id, "a-forger-s-own-key-000"), MarketTerms{}, services::PurchaseReceiptKey()); },
     market_refusal::kPurchaseFailed, "token", 400},
    // A deal is bought once at its stored price; a deal the game does not sell is not.
    {CommandKind::PackageDealPurchase, {{"users/{user}", {{"token", 1000}}}, {"package_deals/deal_shadow_courier", {{"price", 1000}}}},
     [](const std::string& id) { return std::make_shared<const PackageDealPurchase>(id, "deal_shadow_courier", MarketTerms{}, kNoon); },
     [](const std::string& id) { return std::make_shared<const PackageDealPurchase>(id, "deal_unknown", MarketTerms{}, kNoon); },
     market_refusal::kPurchaseFailed, "token", 0},
    // A product code is redeemed once (and removed); one that does not exist is invalid.
    {CommandKind::CodeRedeem, {{"users/{user}", {{"token", 0}}}, {"products/GIFT-{user}", {{"type", "token"}, {"value", "250"}}}},
     [](const std::string& id) { return std::make_shared<const CodeRedeem>(id, "GIFT-" + id, MarketTerms{}); },
     [](const std::string& id) { return std::make_shared<const CodeRedeem>(id, "GIFT-none", MarketTerms{}); },
     market_refusal::kInvalidProduct, "token", 250},
    // The last roll of the day is spent once, whatever the prize it draws.
    {CommandKind::RewardRoll, {{"users/{user}", {{"token", 0}, {"metadata", docdb::Map{{"reward_rolls", 1}}}}}},
     [](const std::string& id) { return std::make_shared<const RewardRoll>("users/" + id, 7); }, {}, "",
     "metadata.reward_rolls", 0, "users/{user}", [](const CommandResult&) { return true; }},
    // Day 1 (five tokens in the calendar) is claimed once; day 2 waits for the next reset.
    {CommandKind::DailyLoginClaim, {{"users/{user}", {{"token", 0}, {"metadata", docdb::Map{{"reward_rolls", 5}}}}}},
     [](const std::string& id) { return std::make_shared<const DailyLoginClaim>("users/" + id, 1, 7); },
     [](const std::string& id) { return std::make_shared<const DailyLoginClaim>("users/" + id, 2, 7); },
     DailyLoginClaim::kLater, "token", 5, "users/{user}",
     [](const CommandResult&) { return true; }},
    // A save's day 4 is carried over once (then the document counts its own); a day past the
    // cycle is refused.
    {CommandKind::DailyLoginAdopt, {{"users/{user}", {{"metadata", docdb::Map{{"reward_rolls", 5}}}}}},
     [](const std::string& id) { return std::make_shared<const DailyLoginAdopt>("users/" + id, 4, true); },
     [](const std::string& id) { return std::make_shared<const DailyLoginAdopt>("users/" + id, 30, false); },
     DailyLoginAdopt::kOutOfCycle, "metadata.daily_login_day", 4, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, DailyLoginAdopt::kAdoptedField).ToBool(); }},
    // The rating pays its 200 tokens once; after the mark it is refused.
    {CommandKind::RateGame, {{"users/{user}", {{"token", 0}}}},
     [](const std::string& id) { return std::make_shared<const RateGame>(id, false); }, {}, "", "token", 200},
    // The day's event reward grants once; a closed event's is never claimed.
    {CommandKind::LimitedEventDailyReward, {{"users/{user}", {{"gold", 0}, {"token", 0}}}, {"system/config", EventConfig()}},
     [](const std::string& id) { return std::make_shared<const LimitedEventDailyReward>(id, "ev_open", 2, kNoon); },
     [](const std::string& id) { return std::make_shared<const LimitedEventDailyReward>(id, "ev_closed", 2, kNoon); },
     "This event has ended.", "gold", LimitedEventDailyReward::kGold},
    // A refight's 150 tokens are paid once; a closed event's boss is not fought.
    {CommandKind::LimitedEventFight, {{"users/{user}", {{"level", 10}, {"token", 150}}}, {"system/config", EventConfig()}},
     [](const std::string& id) { return std::make_shared<const LimitedEventFight>(id, "ev_open", "boss_ev", 10, 150, kNoon); },
     [](const std::string& id) { return std::make_shared<const LimitedEventFight>(id, "ev_closed", "boss_ev", 10, 0, kNoon); },
     "This event has ended.", "token", 0},
    // A once-only good is bought once; coins short of a price buy nothing.
    {CommandKind::LimitedEventPurchase,
     {{"users/{user}", {{"metadata", docdb::Map{{"limited_event_coin", docdb::Map{{"event_name", "ev_open"}, {"amount", 90}}}}}}}},
     [](const std::string& id) { return std::make_shared<const LimitedEventPurchase>(id, CaseEvent(), 0, kNoon); },
     [](const std::string& id) {
         LimitedEventTerms dear = CaseEvent();
         dear.rewards[1].price = 91;
         return std::make_shared<const LimitedEventPurchase>(id, dear, 1, kNoon);
     },
     LimitedEventPurchase::kInsufficient, "metadata.limited_event_coin.amount", 50, "users/{user}",
     [](const CommandResult& r) { return docdb::FindField(r.result, LimitedEventPurchase::kBalance) != nullptr; }},
    // Five onigiri pay one dungeon battle; a closed dungeon takes none.
    {CommandKind::GuildDungeonBattle,
     {{"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"onigiri", 5}}}}},
      {"guilds/g_{user}", {{"name", "Leaf"}, {"members", docdb::List{"{user}"}}}},
      {"guild_dungeons/d_{user}", {{"tier", 1}, {"monsters", 9}, {"is_open", true}}},
      {"guild_dungeons/c_{user}", {{"tier", 1}, {"monsters", 9}, {"is_open", false}}}},
     [](const std::string& id) {
         return std::make_shared<const GuildDungeonBattle>(GuildDungeonBattle::Op::Enter, "d_" + id, "g_" + id, "battle_1", kNoon);
     },
     [](const std::string& id) {
         return std::make_shared<const GuildDungeonBattle>(GuildDungeonBattle::Op::Enter, "c_" + id, "g_" + id, "battle_1", kNoon);
     },
     guild_refusal::kDungeonClosed, "guild_data.onigiri", 0, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // Dynamite's tokens blow up crystals once; a miner waits for the recorded job to be paid.
    {CommandKind::GuildDungeonMine,
     {{"users/{user}",
       {{"guild", "g_{user}"}, {"token", 1000},
        {"guild_data", docdb::Map{{"provisions", 5000}, {"dungeon_mine", docdb::Map{{"crystals", 400}}}}}}},
      {"guilds/g_{user}", {{"name", "Leaf"}, {"members", docdb::List{"{user}"}}}},
      {"guild_dungeons/d_{user}", {{"tier", 1}, {"monsters", 0}, {"crystals", 9000}, {"top_guild", "g_{user}"}}}},
     [](const std::string& id) { return std::make_shared<const GuildDungeonMine>("d_" + id, "g_" + id, "dynamite", kNoon); },
     [](const std::string& id) { return std::make_shared<const GuildDungeonMine>("d_" + id, "g_" + id, "miner1", kNoon); },
     guild_refusal::kMineRunning, "token", 0, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // The last energy begins the battle once; a refill without its tokens buys nothing.
    {CommandKind::VillageInvasionBattle,
     {{"users/{user}", {{"token", 10}, {"metadata", docdb::Map{{"village_invasion_energy", 1}}}}}, {"battle_events/e_{user}", {{"enemies", 5}}}},
     [](const std::string& id) { return std::make_shared<const VillageInvasionBattle>(id, "n1", 4, false, kNoon, "e_" + id); },
     [](const std::string& id) { return std::make_shared<const VillageInvasionBattle>(id, "n2", 4, true, kNoon, "e_" + id); },
     invasion_text::kInsufficientTokens, "metadata.village_invasion_energy", 0, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kInvasionChangedField).ToBool(); }},
    // A reward is claimed once at its kills; one above them is refused.
    {CommandKind::VillageInvasionClaim,
     {{"users/{user}", {{"token", 10}}},
      {"battle_events/e_{user}", {{"event_name", "r1"}}},
      {"battle_events/e_{user}/rewards/token-50", {{"kind", "Token"}, {"quantity", 50}, {"cost", 3}}},
      {"battle_events/e_{user}/rewards/gold-9", {{"kind", "Gold"}, {"quantity", 9}, {"cost", 30}}},
      {"battle_events/e_{user}/leaderboard/{user}", {{"kills", 4}, {"event_name", "r1"}}}},
     [](const std::string& id) { return std::make_shared<const VillageInvasionClaim>(id, "Aki", "token-50", 0, kNoon, "e_" + id); },
     [](const std::string& id) { return std::make_shared<const VillageInvasionClaim>(id, "Aki", "gold-9", 0, kNoon, "e_" + id); },
     invasion_text::kNotEnoughKills, "token", 60, "users/{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kInvasionChangedField).ToBool(); }},
    // An elder sells the guild's 5000 once at 3:1 (then nothing is left to sell); a sale below
    // the minimum is refused.
    {CommandKind::GuildMarketSale,
     {{"users/{user}", {{"guild", "g_{user}"}, {"name", "Aki"}, {"guild_data", docdb::Map{{"position", 2}}}}},
      {"guilds/g_{user}", {{"members", docdb::List{"{user}"}}, {"provisions", 5000}, {"warfund", 0}}},
      {"system/config", {{"guild_market_provisions_exchange_rate", 3}}}},
     [](const std::string& id) { return std::make_shared<const GuildMarketSale>("g_" + id, 5000, kNoon); },
     [](const std::string& id) { return std::make_shared<const GuildMarketSale>("g_" + id, 4999, kNoon); },
     guild_refusal::kSaleMinimum, "warfund", 1667, "guilds/g_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
    // An elder raises the ramen shop to the top once (then it is maxed); another guild's
    // buildings are not theirs.
    {CommandKind::GuildSettlementUpgrade,
     {{"users/{user}", {{"guild", "g_{user}"}, {"guild_data", docdb::Map{{"position", 2}}}}},
      {"guilds/g_{user}", {{"members", docdb::List{"{user}"}}, {"warfund", 6000}, {"settlements", docdb::Map{{"ramen", 4}}}}},
      {"guilds/o_{user}", {{"members", docdb::List{}}, {"warfund", 6000}}}},
     [](const std::string& id) { return std::make_shared<const GuildSettlementUpgrade>("g_" + id, "ramen"); },
     [](const std::string& id) { return std::make_shared<const GuildSettlementUpgrade>("o_" + id, "ramen"); },
     guild_refusal::kNotInGuild, "settlements.ramen", 5, "guilds/g_{user}",
     [](const CommandResult& r) { return docdb::FieldOrNull(r.result, kGuildChangedField).ToBool(); }},
};

const KindCase* CaseOf(CommandKind kind) {
    const auto it = std::find_if(std::begin(kCases), std::end(kCases), [kind](const KindCase& c) { return c.kind == kind; });
    return it == std::end(kCases) ? nullptr : &*it;
}

const KindCase* CaseNamed(const std::string& name) {
    for (const CommandKindInfo& row : CommandKinds()) {
        if (row.name == name) return CaseOf(row.kind);
    }
    return nullptr;
}

bool Granted(const KindCase& c, const CommandResult& answer) {
    if (answer.status != CommandResult::Status::Done) return false;
    if (c.grants) return c.grants(answer);
    return docdb::FindField(UserChangeCommand::WrittenBalances(answer.result), c.field);
}

int GrantedField(const docdb::Document& stored, const KindCase& c) {
    const docdb::Value* value = docdb::FindPath(stored, c.field);
    return value ? value->ToInt32() : -1;
}

class CommandWorld : public GameWorld {
public:
    // The device checks leave their overlay up for the caller to hide; on a loaded machine
    // the rounds run long enough in virtual time for its time-out to fire.
    CommandWorld() : GameWorld(kAccess | kLoadingKeptUp) {}

    void Seed(const std::string& userId, const KindCase& c, const std::string& device) {
        for (const auto& [path, seeded] : c.seed) {
            docdb::Document doc = ForUser(seeded, userId);
            if (path == "users/{user}") doc["device_id"] = device;
            ASSERT_TRUE(store->Set(ForUser(path, userId), doc).ok());
        }
    }
    // Every seeded document as it is stored now (empty once a command removed it).
    std::vector<docdb::Document> Seeded(const std::string& userId, const KindCase& c) {
        std::vector<docdb::Document> docs;
        for (const auto& seeded : c.seed) docs.push_back(Doc(ForUser(seeded.first, userId)).value_or(docdb::Document{}));
        return docs;
    }
    CommandResult Await(const std::function<void(CommandDone)>& start) {
        std::optional<CommandResult> answer;
        start([&](const CommandResult& r) { answer = r; });
        EXPECT_TRUE(UntilReal([&] { return answer.has_value(); }));
        return answer.value_or(CommandResult{});
    }
    CommandResult Post(std::shared_ptr<const Command> command) {
        return Await([&](CommandDone done) { CommandPath::Post(command, std::move(done)); });
    }
    CommandResult Check(std::shared_ptr<const Command> command) {
        return Await([&](CommandDone done) { CommandPath::Check(command, std::move(done)); });
    }
    void ExpectSame(const CommandResult& dry, const CommandResult& real) {
        EXPECT_EQ(dry.status, real.status);
        EXPECT_EQ(dry.reason, real.reason);
        EXPECT_EQ(dry.result, real.result);
    }
};

class CommandPathTest : public CommandWorld {};

TEST_F(CommandPathTest, EveryKindHasOneRowAndACase) {
    for (const CommandKindInfo& row : CommandKinds()) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(&Describe(row.kind), &row);
        EXPECT_FALSE(row.logLine.empty());
        EXPECT_EQ(std::count_if(CommandKinds().begin(), CommandKinds().end(),
                                [&](const CommandKindInfo& other) { return other.name == row.name; }),
                  1);
        EXPECT_TRUE(CaseOf(row.kind)) << "no case in this test's table";
    }
}

// For every kind: the dry run answers as the real run then does (a grant, a second grant
// that grants nothing, a refusal) and writes nothing; a refusal and a failed write leave
// the document as it was and say why, the failure on the error screen with the kind's code.
TEST_F(CommandPathTest, DryRunAgreesAndRefusedOrFailedWritesLeaveTheDocument) {
    const std::string userId = "user_Command";
    for (const KindCase& c : kCases) {
        const CommandKindInfo& row = Describe(c.kind);
        SCOPED_TRACE(std::string(row.name));
        const std::string path = ForUser(c.doc, userId);
        PlayAs(userId);
        // A device check's overlay is its caller's to hide: no case inherits one near its time-out.
        gameManager->HideLoading();
        Seed(userId, c, engine::Device::Identifier());
        const std::vector<docdb::Document> seeded = Seeded(userId, c);

        if (c.refused) {
            const CommandResult refusedDry = Check(c.refused(userId));
            const CommandResult refused = Post(c.refused(userId));
            if (c.why.empty()) {
                EXPECT_EQ(refused.status, CommandResult::Status::Done);
                EXPECT_FALSE(Granted(c, refused));
            } else {
                EXPECT_EQ(refused.status, CommandResult::Status::Refused);
                EXPECT_EQ(refused.reason, c.why);
            }
            ExpectSame(refusedDry, refused);
            EXPECT_EQ(Seeded(userId, c), seeded);
            EXPECT_FALSE(ErrorShown()) << ShownTitle();
        }

        store->InjectFailure(FailNext(docdb::kOpTransaction));
        const CommandResult failed = Post(c.once(userId));
        EXPECT_EQ(failed.status, CommandResult::Status::Failed);
        EXPECT_NE(failed.reason.find("injected failure"), std::string::npos) << failed.reason;
        EXPECT_EQ(Seeded(userId, c), seeded);
        if (row.error) EXPECT_EQ(ShownCode(), CodeOf(*row.error));
        else EXPECT_FALSE(ErrorShown()) << "the caller tells the player itself";
        gameManager->canvasError->gameObject()->SetActive(false);

        for (int time = 0; time < 2; ++time) {
            SCOPED_TRACE(time == 0 ? "first" : "again");
            const std::vector<docdb::Document> before = Seeded(userId, c);
            const CommandResult dry = Check(c.once(userId));
            EXPECT_EQ(Seeded(userId, c), before) << "the dry run writes nothing";
            const CommandResult real = Post(c.once(userId));
            ExpectSame(dry, real);
            EXPECT_EQ(Granted(c, real), time == 0);
            EXPECT_EQ(GrantedField(Fields(path), c), c.granted);
        }
        EXPECT_FALSE(ErrorShown()) << ShownTitle();
    }
}

// A plan of its own writing each form of change the path offers, on fields that exist and
// fields that do not, dotted paths included.
class EveryWriteForm : public Command {
public:
    explicit EveryWriteForm(std::string path) : path_(std::move(path)) {}
    CommandKind Kind() const override { return CommandKind::Reward; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>&) const override {
        CommandChange change;
        change.Increment(path_, "tp", 3);
        change.Increment(path_, "guild_data.crystal", -2);
        change.Union(path_, "titles", {"Genin", "Chunin"});
        change.Mark(path_, "claimed.raid_7", true);
        change.Set("claims/" + path_.substr(path_.find('/') + 1), {{"raid_7", true}});
        return change;
    }

private:
    std::string path_;
};

TEST_F(CommandPathTest, EveryWriteFormLandsInOneCommitAndPathsAreChecked) {
    const std::string userId = "user_Forms";
    PlayAs(userId);
    ASSERT_TRUE(store->Set("users/" + userId, {{"device_id", engine::Device::Identifier()}, {"tp", 7},
                                               {"guild_data", docdb::Map{{"crystal", 5}, {"rank", 2}}},
                                               {"titles", docdb::List{"Genin"}}})
                    .ok());
    EXPECT_EQ(Post(std::make_shared<const EveryWriteForm>("users/" + userId)).status, CommandResult::Status::Done);
    const docdb::Document stored = Fields("users/" + userId);
    EXPECT_EQ(docdb::FieldOrNull(stored, "tp").ToInt32(), 10);
    EXPECT_EQ(docdb::FindPath(stored, "guild_data.crystal")->ToInt32(), 3);
    EXPECT_EQ(docdb::FindPath(stored, "guild_data.rank")->ToInt32(), 2) << "a dotted write keeps its siblings";
    EXPECT_EQ(docdb::FieldOrNull(stored, "titles"), (docdb::Value{docdb::List{"Genin", "Chunin"}}));
    EXPECT_TRUE(docdb::FindPath(stored, "claimed.raid_7")->ToBool());
    EXPECT_TRUE(docdb::FieldOrNull(Fields("claims/" + userId), "raid_7").ToBool());

    const struct {
        const char* path;
        bool document;
    } paths[] = {{"users/a", true}, {"guilds/g/members/m", true}, {"users", false}, {"users/", false},
                 {"/a", false},     {"users/a/b", false},         {"", false},      {"users//a", false}};
    for (const auto& p : paths) EXPECT_EQ(CommandPath::IsDocumentPath(p.path), p.document) << p.path;
    // A command naming no document is not sent, and fails as a write would.
    const CommandResult unsent = Post(std::make_shared<const EveryWriteForm>("users/"));
    EXPECT_EQ(unsent.status, CommandResult::Status::Failed);
    EXPECT_EQ(ShownCode(), CodeOf(*Describe(CommandKind::Reward).error));
}

constexpr int kPeers = 4;
// Each round is a player of its own, so the peers meet on every round's document at once.
constexpr int kRounds = 12;

std::string RoundUser(int round) { return "user_Cmd" + std::to_string(round); }

class CommandRacePeer : public CommandWorld {};

TEST_F(CommandRacePeer, PeerProcessPostsEveryRoundsCommand) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a command race";
    const KindCase* c = CaseNamed(peer->script());
    ASSERT_TRUE(c) << peer->script();
    peer->Ready();
    for (int round = 0; round < kRounds; ++round) {
        PlayAs(RoundUser(round));
        const CommandResult answer = Post(c->once(RoundUser(round)));
        EXPECT_NE(answer.status, CommandResult::Status::Failed) << answer.reason;
        EXPECT_FALSE(ErrorShown()) << ShownTitle();
        if (Granted(*c, answer)) peer->Report("granted " + std::to_string(round));
    }
}

class CommandRace : public SharedStoreRace {};

TEST_P(CommandRace, EveryKindRacedFromSeveralProcessesGrantsOnce) {
    for (const CommandKindInfo& row : CommandKinds()) {
        SCOPED_TRACE(std::string(row.name));
        const KindCase* c = CaseOf(row.kind);
        ASSERT_TRUE(c);
        for (int round = 0; round < kRounds; ++round) {
            for (const auto& [path, seeded] : c->seed) {
                docdb::Document doc = ForUser(seeded, RoundUser(round));
                if (path == "users/{user}") doc["device_id"] = Peer::kDeviceId;
                ASSERT_TRUE(db().Set(ForUser(path, RoundUser(round)), doc).ok());
            }
        }
        const auto peers = Race("CommandRacePeer.PeerProcessPostsEveryRoundsCommand", kPeers, std::string(row.name));
        for (int round = 0; round < kRounds; ++round) {
            EXPECT_EQ(CountReports(peers, "granted " + std::to_string(round)), 1) << "round " << round;
            const docdb::Result<docdb::Snapshot> stored = db().Get(ForUser(c->doc, RoundUser(round)));
            ASSERT_TRUE(stored.ok() && stored.value.exists());
            EXPECT_EQ(GrantedField(*stored.value.data, *c), c->granted) << "round " << round;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, CommandRace, kBothStores, SharedKindParamName);

// ---- Commands by name ------------------------------------------------------------------

constexpr const char* kOtherCaller = "user_Caller";

// The server's clock for a case's command: the cases' noon, and for the kinds of a server
// day the noon of the cases' day.
GameUtility::DateTime ServerNowFor(CommandKind kind) {
    if (kind == CommandKind::TowerEnergy || kind == CommandKind::OfflinePvpWin) {
        return std::chrono::sys_days{std::chrono::days{kTowerDay}} + std::chrono::hours(12);
    }
    return kNoon;
}

// The account is the one the account commands of kCases name: the e-mail of the character.
// A decoder that looks a leaderboard up reads it from `store`, as the server's own does.
CommandCaller CallerOf(const std::string& userId, CommandKind kind, docdb::Store* store = nullptr) {
    return {userId + "@example.com", userId, ServerNowFor(kind), store};
}

// The paths with every segment naming `from` named `to`: a command made for another caller
// reads that caller's own documents where the first read its poster's, and the same others.
std::vector<std::string> AsCaller(std::vector<std::string> paths, const std::string& from, const std::string& to) {
    for (std::string& path : paths) {
        std::string renamed;
        for (std::size_t start = 0;;) {
            const std::size_t slash = path.find('/', start);
            const std::string segment = path.substr(start, slash - start);
            // An account is named by its character's e-mail (CallerOf).
            renamed += segment == from ? to : segment == from + "@example.com" ? to + "@example.com" : segment;
            if (slash == std::string::npos) break;
            renamed += '/';
            start = slash + 1;
        }
        path = renamed;
    }
    return paths;
}

std::shared_ptr<const Command> Made(const CommandWire::Made& made) {
    const auto* command = std::get_if<std::shared_ptr<const Command>>(&made);
    EXPECT_TRUE(command) << std::get<std::string>(made);
    return command ? *command : nullptr;
}

// A value with the times a plan stamps itself when it runs (a claim's date) and the salts of
// the hashes it makes (a guild's passcode) left out.
docdb::Value Unstamped(const docdb::Value& value) {
    if (value.if_timestamp()) return docdb::Value("<stamped>");
    if (const std::string* text = value.if_text(); text && PasswordHash::IsWellFormed(*text, 1)) return docdb::Value("<hashed>");
    if (const docdb::Map* map = value.if_map()) {
        docdb::Map out;
        for (const auto& [field, inner] : *map) out[field] = Unstamped(inner);
        return out;
    }
    if (const docdb::List* list = value.if_list()) {
        docdb::List out;
        for (const docdb::Value& inner : *list) out.push_back(Unstamped(inner));
        return out;
    }
    if (const docdb::Transform* transform = value.if_transform()) {
        docdb::Transform out = *transform;
        for (docdb::Value& element : out.elements) element = Unstamped(element);
        return docdb::MakeTransform(std::move(out));
    }
    return value;
}

void ExpectSamePlan(const CommandPlan& a, const CommandPlan& b) {
    ASSERT_EQ(a.index(), b.index());
    if (const auto* change = std::get_if<CommandChange>(&a)) {
        const CommandChange& other = std::get<CommandChange>(b);
        ASSERT_EQ(change->writes.size(), other.writes.size());
        for (std::size_t i = 0; i < change->writes.size(); ++i) {
            EXPECT_EQ(change->writes[i].op, other.writes[i].op);
            EXPECT_EQ(change->writes[i].path, other.writes[i].path);
            EXPECT_EQ(Unstamped(change->writes[i].data), Unstamped(other.writes[i].data)) << change->writes[i].path;
        }
        EXPECT_EQ(change->result, other.result);
    } else if (const auto* refusal = std::get_if<CommandRefusal>(&a)) {
        EXPECT_EQ(refusal->reason, std::get<CommandRefusal>(b).reason);
    } else {
        EXPECT_EQ(std::get<docdb::Outcome>(a).message, std::get<docdb::Outcome>(b).message);
    }
}

bool SamePlan(const CommandPlan& a, const CommandPlan& b) {
    if (a.index() != b.index()) return false;
    if (const auto* refusal = std::get_if<CommandRefusal>(&a)) return refusal->reason == std::get<CommandRefusal>(b).reason;
    if (const auto* change = std::get_if<CommandChange>(&a)) {
        const CommandChange& other = std::get<CommandChange>(b);
        if (change->writes.size() != other.writes.size() || change->result != other.result) return false;
        for (std::size_t i = 0; i < change->writes.size(); ++i) {
            if (change->writes[i].op != other.writes[i].op || change->writes[i].path != other.writes[i].path ||
                Unstamped(change->writes[i].data) != Unstamped(other.writes[i].data))
                return false;
        }
    }
    return true;
}

// Whether `command`, sent and made again for `userId`, is the same command on `read`.
bool SameForCaller(const Command& command, const std::string& userId, const std::vector<docdb::Snapshot>& read,
                   docdb::Store& store) {
    const std::optional<docdb::RemoteCommand> remote = CommandWire::Encode(command);
    if (!remote) return false;
    const CommandWire::Made made = CommandWire::Decode(*remote, CallerOf(userId, command.Kind(), &store));
    const auto* again = std::get_if<std::shared_ptr<const Command>>(&made);
    return again && (*again)->Reads() == command.Reads() && SamePlan((*again)->Plan(read), command.Plan(read));
}

class CommandWireTest : public CommandWorld {
public:
    // The server's reward tables are the cases' own, so its draws grant what the cases expect.
    CommandWireTest() {
        GameFeatures::RegisterCommandWire();
        InstallGachaCommandTables({{GachaRoll::kPoolId, GoldPool(250)}, {WishingTreeWish::kPoolId, GoldPool(500)}});
        InstallMarketCommandTables(MarketTerms{});
        std::string calendar;
        for (int day = 0; day < free_rewards::kCycleDays; ++day) calendar += std::string(day ? "," : "") + "\"Foo5\"";
        EXPECT_TRUE(free_rewards::LoadCatalogue(R"({"wheel":[{"name":"Token","Qty":5}],"calendar":[)" + calendar + "]}"));
        LimitedEventCatalogue::Install({CaseEvent()});
    }
    ~CommandWireTest() override { free_rewards::LoadAuthoredCatalogue(); }

    std::vector<docdb::Snapshot> Read(const Command& command) {
        std::vector<docdb::Snapshot> read;
        for (const std::string& path : command.Reads()) read.push_back(store->Get(path).value);
        return read;
    }
};

// Every served kind goes by name and comes back as the same command for its poster, and as
// the other caller's own command for anyone else; a kind not served sends nothing.
TEST_F(CommandWireTest, EveryServedKindIsMadeAgainForItsCaller) {
    const std::string userId = "user_Wire";
    int served = 0;
    for (const KindCase& c : kCases) {
        SCOPED_TRACE(std::string(Describe(c.kind).name));
        PlayAs(userId);
        Seed(userId, c, engine::Device::Identifier());
        const std::shared_ptr<const Command> command = c.once(userId);
        const std::optional<docdb::RemoteCommand> remote = CommandWire::Encode(*command);
        EXPECT_EQ(CommandWire::KindNamed(std::string(Describe(c.kind).name)), c.kind);
        // A kind served source by source has sources left unserved (its lambda-built commands).
        const bool bySource = c.kind == CommandKind::Purchase || c.kind == CommandKind::Reward ||
                              c.kind == CommandKind::Counter || c.kind == CommandKind::GuildOwnRecord;
        if (remote || !bySource) {
            EXPECT_EQ(remote.has_value(), CommandWire::Serves(c.kind)) << "a served kind sends its parameters";
        }
        if (!remote) continue;
        ++served;
        EXPECT_EQ(remote->kind, Describe(c.kind).name);
        EXPECT_FALSE(remote->dryRun);
        EXPECT_TRUE(CommandWire::Encode(*command, true)->dryRun);

        const std::shared_ptr<const Command> again = Made(CommandWire::Decode(*remote, CallerOf(userId, c.kind, store.get())));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->Kind(), c.kind);
        EXPECT_EQ(again->Reads(), command->Reads());
        EXPECT_EQ(again->Params(), command->Params());
        ExpectSamePlan(again->Plan(Read(*again)), command->Plan(Read(*command)));

        // The poster the server puts in is the caller, whoever the parameters were sent for.
        PlayAs("user_Bystander");
        const std::shared_ptr<const Command> other =
            Made(CommandWire::Decode(*remote, CallerOf(kOtherCaller, c.kind, store.get())));
        ASSERT_TRUE(other);
        // A mail goes to whom it names, the poster too.
        const bool namesItsPlayer = c.kind == CommandKind::Mailbox;
        std::vector<std::string> expected = namesItsPlayer ? command->Reads() : AsCaller(command->Reads(), userId, kOtherCaller);
        // A raid's claim reads the tier of the place the server finds, and the other has none.
        if (c.kind == CommandKind::RaidClaim) expected.pop_back();
        EXPECT_EQ(other->Reads(), expected);
    }
    EXPECT_GT(served, 0);
    EXPECT_FALSE(CommandWire::KindNamed("no_such_kind"));
}

// What the server answers parameters it cannot trust: each row changes one field of a
// served case's parameters (none: the field removed).
TEST_F(CommandWireTest, RefusedParametersAreAnsweredAsInvalid) {
    const GameUtility::DateTime late = kNoon + CommandWire::kClockSkew + std::chrono::minutes(1);
    const struct {
        CommandKind kind;
        const char* field;
        std::optional<docdb::Value> value;
        const char* why;
    } rows[] = {
        {CommandKind::PvpRoomJoin, "room", std::nullopt, "is missing"},
        {CommandKind::PvpRoomJoin, "room", docdb::Value(7), "is not a text"},
        {CommandKind::PvpRoomJoin, "room", docdb::Value("a/b"), "names no document"},
        {CommandKind::PvpRoomJoin, "room", docdb::Value("lobby_chat"), "names no room"},
        {CommandKind::PvpMatchResult, "coins", docdb::Value(PvpMatchResult::kMaxCoins + 1), "out of range"},
        {CommandKind::PvpMatchResult, "coins", docdb::Value(-1), "out of range"},
        {CommandKind::PvpMatchResult, "coins", docdb::Value(40.0), "not a whole number"},
        {CommandKind::PvpMatchResult, "win", docdb::Value(1), "not true or false"},
        {CommandKind::PvpRoomSignal, "fields", docdb::Value("x"), "not a map"},
        {CommandKind::PvpRoomCleanUp, "rooms", docdb::Value(docdb::List{docdb::Value(1)}), "names no room"},
        {CommandKind::PvpLobbyChatLine, "message", docdb::Value(std::string(1001, 'a')), "too long"},
        {CommandKind::DailyResetFirst, "now", At(late), "not the server's time"},
        {CommandKind::DailyResetFirst, "now", docdb::Value("2026-12-31"), "not a time"},
        {CommandKind::TowerEnergy, "day", docdb::Value(kTowerDay + 1), "out of range"},
        {CommandKind::GuildDonation, "amount", docdb::Value(3001), "out of range"},
        {CommandKind::GuildDonation, "amount", docdb::Value(0), "out of range"},
        {CommandKind::GuildOnigiri, "op", docdb::Value("steal"), "names no onigiri change"},
        {CommandKind::GuildActivityClear, "seen", docdb::Value(150), "out of range"},
        {CommandKind::GuildWarSettle, "defeated", docdb::Value(docdb::List{"d1", "d2", "d3", "d4"}), "too long"},
        {CommandKind::GuildWarSettle, "defeated", docdb::Value(docdb::List{docdb::Value(7)}), "holds no defender id"},
        {CommandKind::GuildWarAttack, "target", std::nullopt, "is missing"},
        {CommandKind::OfflinePvpWin, "day", docdb::Value(kTowerDay - 1), "out of range"},
        {CommandKind::Mailbox, "mail", docdb::Value(docdb::Map{{"title", "Hi"}, {"body", "Gift"}, {"item", "gold:9999"}}),
         "more than a title and a body"},
        {CommandKind::Mailbox, "mail", docdb::Value(docdb::Map{{"title", "Hi"}}), "\"body\" is missing"},
        {CommandKind::Mailbox, "to", docdb::Value(""), "names no document"},
        {CommandKind::MailClaim, "mail", docdb::Value(docdb::Map{{"title", "Gift"}, {"item", "wpn:3"}}), "claimed on the device"},
        {CommandKind::MailClaim, "mail", docdb::Value(docdb::Map{{"title", "Gift"}, {"item", "gold:lots"}}), "attachment"},
        {CommandKind::TowerFloor, "floors", docdb::Value(2), "out of range"},
        {CommandKind::GuildCounter, "amount", docdb::Value(5), "out of range"},
        {CommandKind::GuildDefenderDrain, "drain", docdb::Value(8), "out of range"},
        {CommandKind::GuildDefenderPost, "post", docdb::Value(3), "out of range"},
        {CommandKind::GuildDefenderPost, "op", docdb::Value("steal"), "names no post change"},
        {CommandKind::GuildBanditFight, "op", docdb::Value("win"), "names no bandit fight step"},
        {CommandKind::GuildDungeonBattle, "op", docdb::Value("win"), "names no dungeon battle step"},
        {CommandKind::GuildDungeonMine, "option", docdb::Value("shovel"), "names no way to mine"},
        {CommandKind::GuildDungeonMine, "key", docdb::Value("<b>"), "not four letters or digits"},
        {CommandKind::GuildVillage, "op", docdb::Value("loot"), "names no village step"},
        {CommandKind::GuildVillage, "name", docdb::Value(std::string(41, 'a')), "too long"},
        {CommandKind::GuildPosition, "position", docdb::Value(5), "out of range"},
        {CommandKind::GuildEdit, "fields", docdb::Value(docdb::Map{{"settlements", docdb::Map{{"ramen", 9}}}}), "raises a settlement"},
        {CommandKind::GuildJoin, "guild", docdb::Value("g/1"), "names no document"},
        {CommandKind::GuildKick, "when", At(late), "not the server's time"},
        {CommandKind::GuildDefenderAssign, "when", At(late), "not the server's time"},
        {CommandKind::GuildContributionReset, "members", docdb::Value(docdb::List{docdb::Value(1)}), "names no document"},
        {CommandKind::GuildContributionReset, "members", docdb::Value(docdb::List(16, docdb::Value("user_M"))), "too long"},
        {CommandKind::ExpeditionStart, "now", At(kNoon - CommandWire::kClockSkew - std::chrono::minutes(1)), "not the server's time"},
        {CommandKind::ExamPromotion, "exam", docdb::Value(static_cast<int>(NinjaRank::Genin)), "out of range"},
        {CommandKind::ExamPromotion, "exam", docdb::Value(9), "out of range"},
        {CommandKind::PvpSeasonReward, "reward", docdb::Value("back:3"), "claimed on the device"},
        {CommandKind::PvpSeasonReward, "wins", docdb::Value(-1), "out of range"},
        {CommandKind::TowerClaim, "tower", docdb::Value(-1), "out of range"},
        {CommandKind::RaidClaim, "raid", docdb::Value("a/b"), "names no document"},
        {CommandKind::RaidSettlement, "damage", docdb::Value(-1), "out of range"},
        {CommandKind::RaidSettlement, "battle", docdb::Value("a/b"), "names no document"},
        {CommandKind::RaidSettlement, "name_color", docdb::Value("E0A0301"), "too long"},
        {CommandKind::RaidSettlement, "fallen", std::nullopt, "is missing"},
        {CommandKind::ExpeditionClaim, "stage", docdb::Value(0), "out of range"},
        {CommandKind::ExpeditionClaim, "grant", docdb::Value(ExpeditionLedger::kGrantsPerStage), "out of range"},
        {CommandKind::ExpeditionClaim, "run", docdb::Value("2026-12-31"), "not a time"},
        {CommandKind::ExpeditionClaim, "add", docdb::Value(docdb::Map{{"tp", 5}}), "which no card grants"},
        {CommandKind::ExpeditionClaim, "add", docdb::Value(docdb::Map{{"gold", -5}}), "out of range"},
        {CommandKind::GachaRoll, "count", docdb::Value(5), "out of range"},
        {CommandKind::GachaRoll, "count", docdb::Value(11), "out of range"},
        {CommandKind::StorePurchase, "receipt", docdb::Value(7), "not a text"},
        {CommandKind::PackageDealPurchase, "deal", docdb::Value("deal_unknown"), "no such package deal"},
        {CommandKind::CodeRedeem, "code", docdb::Value("SPRING.type"), "is not a code"},
        {CommandKind::DailyLoginClaim, "day", docdb::Value(31), "out of range"},
        {CommandKind::DailyLoginAdopt, "day", docdb::Value(30), "out of range"},
        {CommandKind::LimitedEventPurchase, "reward", docdb::Value(2), "out of range"},
        {CommandKind::GuildMarketSale, "amount", docdb::Value(4999), "out of range"},
        {CommandKind::GuildMarketSale, "when", At(late), "not the server's time"},
        {CommandKind::GuildSettlementUpgrade, "settlement", docdb::Value("forge"), "names no settlement"},
    };
    const std::string userId = "user_Wire";
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(Describe(row.kind).name) + "." + row.field);
        std::optional<docdb::RemoteCommand> remote = CommandWire::Encode(*CaseOf(row.kind)->once(userId));
        ASSERT_TRUE(remote);
        ASSERT_TRUE(docdb::FindField(remote->params, row.field));
        if (row.value) remote->params[row.field] = *row.value;
        else remote->params.erase(row.field);
        const docdb::RemoteCommandAnswer answer = CommandPath::RunFor(*store, CallerOf(userId, row.kind), *remote);
        EXPECT_EQ(answer.status, docdb::RemoteCommandAnswer::Status::Failed);
        EXPECT_EQ(answer.outcome.status, docdb::Status::InvalidArgument);
        EXPECT_NE(answer.reason.find(row.why), std::string::npos) << answer.reason;
        EXPECT_NE(answer.reason.find(row.field), std::string::npos) << answer.reason;
    }
    const docdb::RemoteCommandAnswer unknown = CommandPath::RunFor(*store, CallerOf(userId, CommandKind::Reward), {"no_such_kind", {}, false});
    EXPECT_EQ(unknown.outcome.status, docdb::Status::PermissionDenied);
    const docdb::RemoteCommandAnswer unserved =
        CommandPath::RunFor(*store, CallerOf(userId, CommandKind::OfflinePvpClaim), {"offline_pvp_claim", {{"day", kTowerDay}}, false});
    EXPECT_EQ(unserved.outcome.status, docdb::Status::PermissionDenied) << "the claim is its host's alone";
}

// The server's side of a test: a channel that makes each command again for its caller and
// runs it on an in-process store.
class LoopbackChannel : public docdb::CommandChannel {
public:
    LoopbackChannel(docdb::Store& store, std::string userId) : store_(store), userId_(std::move(userId)) {}
    ~LoopbackChannel() override {
        for (std::thread& t : threads_) t.join();
    }
    docdb::RemoteCommandAnswer RunCommand(const docdb::RemoteCommand& command) override {
        return CommandPath::RunFor(store_, CallerOf(userId_, CommandWire::KindNamed(command.kind).value_or(CommandKind::Reward)),
                                   command);
    }
    void RunCommandAsync(docdb::RemoteCommand command, std::function<void(docdb::RemoteCommandAnswer)> done) override {
        threads_.emplace_back([this, command = std::move(command), done = std::move(done)] {
            engine::MainThread::Post([answer = RunCommand(command), done] { done(answer); });
        });
    }

private:
    docdb::Store& store_;
    std::string userId_;
    std::vector<std::thread> threads_;
};

// A store whose commands go through a channel; reads and writes are the in-process store's.
class ChannelStore : public docdb::Store {
public:
    ChannelStore(docdb::Store& inner, docdb::CommandChannel& channel) : inner_(inner), channel_(channel) {}
    docdb::Result<docdb::Snapshot> Get(const std::string& path) override { return inner_.Get(path); }
    docdb::Result<std::vector<docdb::Snapshot>> RunQuery(const docdb::Query& query) override { return inner_.RunQuery(query); }
    docdb::Outcome Commit(const std::vector<docdb::Write>& writes) override { return inner_.Commit(writes); }
    docdb::Outcome RunTransaction(const docdb::TransactionBody& body, docdb::TransactionOptions options) override {
        return inner_.RunTransaction(body, options);
    }
    docdb::ListenerHandle Listen(const std::string& path, docdb::SnapshotCallback on_snapshot, docdb::Delivery delivery) override {
        return inner_.Listen(path, std::move(on_snapshot), delivery);
    }
    docdb::CommandChannel* Commands() override { return &channel_; }
    void InjectFailure(docdb::FailureRule rule) override { inner_.InjectFailure(std::move(rule)); }
    void ClearInjectedFailures() override { inner_.ClearInjectedFailures(); }

protected:
    void Dispatch(std::function<void()> job) override { job(); }

private:
    docdb::Store& inner_;
    docdb::CommandChannel& channel_;
};

// Through the channel each served kind answers as in-process: granted once, refused with the
// case's reason, a failed transaction failed, the dry run as the real run; a kind the server
// does not serve fails at once without reaching it.
TEST_F(CommandWireTest, ThroughTheChannelEveryServedKindAnswersAsInProcess) {
    const std::string userId = "user_Remote";
    LoopbackChannel channel(*store, userId);
    ChannelStore remote(*store, channel);
    // The access layer's handle is the remote one: Post's device check reads through it, and
    // Post and Check send their commands through its channel.
    FirebaseManager::Instance->UseStore(&remote);
    struct Restore {
        docdb::Store* local;
        ~Restore() { FirebaseManager::Instance->UseStore(local); }
    } restore{store.get()};
    for (const KindCase& c : kCases) {
        if (!CommandWire::Encode(*c.once(userId))) continue;
        SCOPED_TRACE(std::string(Describe(c.kind).name));
        PlayAs(userId);
        Seed(userId, c, engine::Device::Identifier());
        const std::vector<docdb::Document> seeded = Seeded(userId, c);
        // A refusal of another player's command is the case's: made for this caller it is
        // another command, which the first test covers.
        if (c.refused && SameForCaller(*c.refused(userId), userId, Read(*c.refused(userId)), *store)) {
            const CommandResult refused = CommandPath::CommitNow(remote, *c.refused(userId));
            EXPECT_EQ(refused.status, c.why.empty() ? CommandResult::Status::Done : CommandResult::Status::Refused);
            EXPECT_EQ(refused.reason, c.why);
            EXPECT_EQ(Seeded(userId, c), seeded);
        }
        store->InjectFailure(FailNext(docdb::kOpTransaction));
        const CommandResult failed = CommandPath::CommitNow(remote, *c.once(userId));
        EXPECT_EQ(failed.status, CommandResult::Status::Failed);
        EXPECT_NE(failed.reason.find("injected failure"), std::string::npos) << failed.reason;
        EXPECT_EQ(Seeded(userId, c), seeded);
        for (int time = 0; time < 2; ++time) {
            SCOPED_TRACE(time == 0 ? "first" : "again");
            const std::vector<docdb::Document> before = Seeded(userId, c);
            gameManager->HideLoading();
            const CommandResult dry = Check(c.once(userId));
            EXPECT_EQ(Seeded(userId, c), before) << "the dry run writes nothing";
            const CommandResult real = Post(c.once(userId));
            ExpectSame(dry, real);
            EXPECT_EQ(Granted(c, real), time == 0);
            EXPECT_EQ(GrantedField(Fields(ForUser(c.doc, userId)), c), c.granted);
        }
        EXPECT_FALSE(ErrorShown()) << ShownTitle();
    }
    const std::shared_ptr<const Command> unserved = std::make_shared<const OfflinePvpSavingsClaim>(userId, kTowerDay);
    const CommandResult answer = Await([&](CommandDone done) { CommandPath::Commit(remote, unserved, std::move(done)); });
    EXPECT_EQ(answer.status, CommandResult::Status::Failed);
    EXPECT_EQ(answer.outcome.status, docdb::Status::Unavailable);
    EXPECT_EQ(answer.reason, "not served by the shared world's server");
}

// The server runs each posted command in a transaction of its own: callers racing with one
// command on one store are granted it once.
TEST_F(CommandWireTest, CallersRacingOnTheServerAreGrantedOnce) {
    constexpr int kCallers = 6;
    const std::string userId = "user_Race";
    for (const KindCase& c : kCases) {
        if (!CommandWire::Encode(*c.once(userId))) continue;
        SCOPED_TRACE(std::string(Describe(c.kind).name));
        PlayAs(userId);
        Seed(userId, c, engine::Device::Identifier());
        const docdb::RemoteCommand remote = *CommandWire::Encode(*c.once(userId));
        std::vector<docdb::RemoteCommandAnswer> answers(kCallers);
        {
            std::vector<std::jthread> callers;
            for (int i = 0; i < kCallers; ++i) {
                callers.emplace_back([&, i] { answers[i] = CommandPath::RunFor(*store, CallerOf(userId, c.kind), remote); });
            }
        }
        int granted = 0;
        for (const docdb::RemoteCommandAnswer& answer : answers) {
            EXPECT_NE(answer.status, docdb::RemoteCommandAnswer::Status::Failed) << answer.reason;
            CommandResult result;
            result.status = answer.status == docdb::RemoteCommandAnswer::Status::Done ? CommandResult::Status::Done
                                                                                      : CommandResult::Status::Refused;
            result.reason = answer.reason;
            result.result = answer.result;
            if (Granted(c, result)) ++granted;
        }
        EXPECT_EQ(granted, 1);
        EXPECT_EQ(GrantedField(Fields(ForUser(c.doc, userId)), c), c.granted);
    }
}

}  // namespace
