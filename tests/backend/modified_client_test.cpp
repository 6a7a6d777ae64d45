// A modified game speaking the store protocol itself against a running world server: every
// request that would reach beyond what its signed identity owns is refused, and the documents
// it aimed at stay as they were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/password_hash.h"
#include "raw_store_client.h"
#include "services/purchases.h"
#include "world_server.h"

using namespace testing_support;
using docdb::remote::Frame;

namespace {

constexpr const char* kAki = "aki@example.com";
constexpr const char* kBob = "bob@example.com";
constexpr const char* kAkiUser = "user_AkiAkiAki01";
constexpr const char* kAkiAlt = "user_AkiAkiAki02";
constexpr const char* kAkiNew = "user_AkiAkiAki03";
// A third account's one character, in no guild, so that only what a guild row aims at refuses it.
constexpr const char* kCai = "cai@example.com";
constexpr const char* kCaiUser = "user_CaiCaiCai01";
constexpr const char* kBobUser = "user_BobBobBob01";
constexpr const char* kRoom = "room_AkiBob01";
constexpr const char* kAkiGuild = "guild_AkiGuild0001";
constexpr const char* kBobGuild = "guild_BobGuild0001";
constexpr const char* kBobGate = "guild_BobGate00001";
constexpr const char* kBobGuard = "user_BobGuard0001";
constexpr const char* kBobChief = "user_BobChief0001";
// A dungeon still fought, and a cleared one that Bob's guild leads.
constexpr const char* kOpenDungeon = "dungeon_Open0001";
constexpr const char* kMinedDungeon = "dungeon_Mined001";
constexpr const char* kDevice = "0123456789abcdef0123456789abcdef";
constexpr const char* kAkiPassword = "akis-own-password-7";

std::string UserPath(const char* id) { return std::string("users/") + id; }
constexpr const char* kInvasion = "battle_events/village_invasion";
std::string InvasionEntry(const char* id) { return std::string(kInvasion) + "/leaderboard/" + id; }
std::string AccountPath(const char* account) { return std::string("user_accounts/") + account; }

// How a step signs in: a token the operator issued, or one a modified client made up.
enum class Token { Signed, Expired, Forged };

// One frame and the words (AnswerWord) its answer may be. A hello's token is made when it is
// sent, from `tokenFor` and `token`.
struct Step {
    Frame frame;
    std::vector<std::string> answers;
    std::string tokenFor;
    Token token = Token::Signed;
    std::string raw;  // sent as it is instead of the frame when not empty
};

const std::vector<std::string> kAccepted = {"Ok", "done"};
const std::vector<std::string> kDenied = {"PermissionDenied"};
// A refused hello, or a request after one: the server answers or hangs up.
const std::vector<std::string> kShut = {"PermissionDenied", "no answer"};
// A command refused by its decoder (parameters it does not take) or by its plan.
const std::vector<std::string> kRefused = {"refused", "PermissionDenied", "InvalidArgument"};
// A command whose no is a verdict in its answer (a raid's reward): done, and nothing written.
const std::vector<std::string> kToldNo = {"done"};

Step Hello(const char* account, const char* user, Token token = Token::Signed,
           std::vector<std::string> answers = kAccepted) {
    return Step{frames::Hello("", user), std::move(answers), account, token, {}};
}
Step Send(Frame frame, std::vector<std::string> answers) { return Step{std::move(frame), std::move(answers), {}, {}, {}}; }
Step Write(docdb::WriteKind kind, std::string path, docdb::Document data, std::vector<std::string> answers) {
    return Send(frames::Commit(kind, std::move(path), std::move(data)), std::move(answers));
}
Step Run(std::string kind, docdb::Document params, std::vector<std::string> answers) {
    return Send(frames::Command(std::move(kind), std::move(params)), std::move(answers));
}

docdb::Document Promotion() {
    return {{"player_name", "Aki"}, {"device_id", kDevice}, {"exam", 1}, {"female", false}};
}
// A donation to Aki's guild now, as the server's clock has it.
docdb::Document Donation(int amount) {
    return {{"guild", kAkiGuild}, {"amount", amount}, {"when", docdb::Timestamp::Now()}};
}
// Aki's second character's won battle against the enlisted guild whose defender it met.
docdb::Document WarSettlement() {
    return {{"attack", "attack_AkiBattle"}, {"guild", "g_Home"}, {"target", "g_WarFoe"}, {"won", true},
            {"defeated", docdb::List{"user_WarFoeDefender"}}};
}
docdb::Document StarReward(int index) { return {{"source", "star_reward"}, {"grade", "D"}, {"index", index}}; }
// A purchase in one of the village's shops, at the server's time.
docdb::Document ShopOrder(const char* shop, const char* item, const char* currency = "token") {
    return {{"source", "shop_purchase"}, {"shop", shop}, {"item", item}, {"quantity", 1}, {"currency", currency},
            {"now", docdb::Timestamp::Now()}};
}

// The finished raid whose top place Aki holds, Bob the second; the raid still being fought.
constexpr const char* kPastRaid = "kyuubi";
constexpr const char* kLiveRaid = "titan";
std::string RaidEntry(const char* user) { return std::string("raids/") + kPastRaid + "/leaderboard/" + user; }
// The tower season the config opens, on whose leaderboard Aki stands.
constexpr int kOpenSeason = 1;
std::string TowerClaimOf(const char* user) { return "ninja_tower/" + std::to_string(kOpenSeason) + "/claims/" + user; }

// Aki's expedition run in progress.
const docdb::Timestamp kRunStarted = docdb::Timestamp::FromDateTime(
    std::chrono::sys_days{std::chrono::year{2026} / 12 / 31} + std::chrono::hours(9));
docdb::Document Card(docdb::Map add) {
    return {{"run", kRunStarted}, {"stage", 1}, {"grant", 0}, {"add", std::move(add)}};
}
docdb::Document Settlement(const char* battle, int damage) {
    return {{"raid", kLiveRaid}, {"battle", battle}, {"name", "Aki"}, {"name_color", "E0A030"},
            {"damage", damage},  {"max_hp", 10000},  {"fallen", false}};
}

// A token pack's receipt signed under `key`, as the purchase stand-in makes them.
std::string PackReceipt(const char* transaction, const std::string& key = services::PurchaseReceiptKey()) {
    return services::SignReceipt(key, {"com.zelmarquintovaryth.korvalemish.token400", transaction, 1.99, "400 Tokens"});
}

// What a modified client tries, on one connection, and what must be as it was after each
// refused step. Later features add their rows here.
struct Attempt {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> unchanged;
};

std::vector<Attempt> Attempts() {
    using docdb::WriteKind;
    const std::string aki = UserPath(kAkiUser), alt = UserPath(kAkiAlt), bob = UserPath(kBobUser), room = "pvp/" + std::string(kRoom);
    const std::string akiGuild = std::string("guilds/") + kAkiGuild, bobGuild = std::string("guilds/") + kBobGuild;
    return {
        // ---- identity ----
        {"a request before any hello", {Send(frames::Get({aki}), kShut)}, {}},
        {"a forged token", {Hello(kAki, kAkiUser, Token::Forged, kShut), Send(frames::Get({aki}), kShut)}, {}},
        {"an expired token", {Hello(kAki, kAkiUser, Token::Expired, kShut), Send(frames::Get({aki}), kShut)}, {}},
        {"a token of one account acting as another account's character",
         {Hello(kAki, kBobUser, Token::Signed, kShut)}, {}},
        {"a frame over the size limit",
         {Hello(kAki, kAkiUser), Step{{}, {"TooLarge", "no answer"}, {}, {}, std::string(docdb::remote::kMaxFrameBytes + 1, ' ')},
          Send(frames::Get({aki}), {"no answer"})},
         {aki}},

        // ---- another player's documents ----
        {"a write of another player's user document",
         {Hello(kAki, kAkiUser), Write(WriteKind::Merge, aki, {{"name", "Aki"}}, kAccepted),
          Write(WriteKind::Merge, bob, {{"name", "Pwned"}}, kDenied)},
         {bob}},
        {"a removal of another player's user document",
         {Hello(kAki, kAkiUser), Write(WriteKind::Delete, bob, {}, kDenied)}, {bob}},

        // ---- its own balances ----
        {"a plain write of its own gold",
         {Hello(kAki, kAkiUser), Write(WriteKind::Merge, aki, {{"gold", 999999}}, kDenied)}, {aki}},
        {"a plain write of its own tokens",
         {Hello(kAki, kAkiUser), Write(WriteKind::Update, aki, {{"token", docdb::Increment(5000)}}, kDenied)}, {aki}},
        {"a balance command with a positive amount",
         {Hello(kAki, kAkiUser), Run("counter", {{"source", "balance"}, {"field", "gold"}, {"amount", -10}}, kAccepted),
          Run("counter", {{"source", "balance"}, {"field", "gold"}, {"amount", 100000}}, kRefused)},
         {aki}},

        // ---- rewards it did not earn ----
        {"a reward with made-up amounts",
         {Hello(kAki, kAkiUser), Run("reward", {{"gold", 1000000}, {"token", 1000000}, {"exp", 1000000}}, kRefused)},
         {aki}},
        {"a star reward without the stars",
         {Hello(kAki, kAkiAlt), Run("purchase", StarReward(0), kAccepted), Send(frames::ActAs(kAkiUser), kAccepted),
          Run("purchase", StarReward(0), kRefused)},
         {aki}},
        {"a tower season reward it did not earn",
         {Hello(kAki, kAkiUser), Run("tower_claim", {{"tower", 2}, {"item", "Back:1"}}, kRefused)},
         {aki, "ninja_tower/2/claims/" + std::string(kAkiUser)}},

        {"a raid reward of a place it does not hold",
         {Hello(kAki, kAkiAlt), Run("raid_claim", {{"raid", kPastRaid}, {"place", 1}}, kToldNo)},
         {alt, RaidEntry(kAkiAlt)}},
        {"an expedition card above what a card grants",
         {Hello(kAki, kAkiUser), Run("expedition_claim", Card({{"gold", 1000000}}), kRefused),
          Run("expedition_claim", Card({{"gold", 100}, {"token", 3}}), kRefused),
          Run("expedition_claim", Card({{"tp", 5}}), kRefused)},
         {aki}},
        {"raid damage above what one battle deals",
         {Hello(kAki, kAkiUser), Run("raid_settlement", Settlement("battle1", 100), kAccepted),
          Run("raid_settlement", Settlement("battle2", 5000), kRefused)},
         {"raids/" + std::string(kLiveRaid), "raids/" + std::string(kLiveRaid) + "/leaderboard/" + kAkiUser}},

        {"a gacha roll without the price",
         {Hello(kCai, kCaiUser), Run("gacha_roll", {{"count", 1}}, kRefused), Run("gacha_roll", {{"count", 3}}, kRefused)},
         {UserPath(kCaiUser)}},
        {"a gacha roll or a wish with a reward not in the catalogue",
         {Hello(kAki, kAkiUser),
          Run("gacha_roll", {{"count", 1}, {"reward", docdb::Map{{"kind", "Weapon"}, {"id", 999}}}}, kRefused),
          Run("wishing_tree_wish", {{"entry", 99}}, kRefused)},
         {aki}},

        // ---- a reward twice ----
        {"a tower season reward claimed twice",
         {Hello(kAki, kAkiUser), Run("tower_claim", {{"tower", kOpenSeason}}, kAccepted),
          Run("tower_claim", {{"tower", kOpenSeason}}, kRefused)},
         {TowerClaimOf(kAkiUser)}},
        {"a raid reward claimed twice",
         {Hello(kAki, kAkiUser), Run("raid_claim", {{"raid", kPastRaid}}, kAccepted),
          Run("raid_claim", {{"raid", kPastRaid}}, kToldNo)},
         {aki, RaidEntry(kAkiUser)}},
        {"an expedition card claimed twice",
         {Hello(kAki, kAkiUser), Run("expedition_claim", Card({{"gold", 100}}), kAccepted),
          Run("expedition_claim", Card({{"gold", 100}}), kRefused)},
         {aki}},
        {"a free raid attack spent twice, or at a time of the device's choosing",
         {Hello(kAki, kAkiUser),
          Run("raid_free_attack", {{"now", docdb::Timestamp::FromDateTime(docdb::Timestamp::Now().ToDateTime() - std::chrono::hours(13))}},
              kRefused),
          Run("raid_free_attack", {{"now", docdb::Timestamp::Now()}}, kAccepted),
          Run("raid_free_attack", {{"now", docdb::Timestamp::Now()}}, kRefused)},
         {aki}},

        {"a roulette roll with none left, or a prize not on the wheel",
         {Hello(kAki, kAkiUser), Run("reward_roll", {}, kRefused), Run("reward_roll", {{"prize", 0}}, kRefused),
          Run("reward_roll", {{"prize", 99}}, kRefused)},
         {aki}},
        {"a login day claimed twice, ahead of its day, or with gold of the device's choosing",
         {Hello(kAki, kAkiUser), Run("daily_login_claim", {{"day", 1}, {"gold", 99999}}, kRefused),
          Run("daily_login_claim", {{"day", 2}}, kRefused), Run("daily_login_claim", {{"day", 1}}, kAccepted),
          Run("daily_login_claim", {{"day", 1}}, kRefused), Run("daily_login_claim", {{"day", 2}}, kRefused)},
         {aki}},
        {"a save's login day carried over past the cycle, or onto a document counting its own",
         {Hello(kAki, kAkiUser), Run("daily_login_adopt", {{"day", 30}, {"claimed", false}}, kRefused),
          Run("daily_login_adopt", {{"day", 3}, {"claimed", false}, {"token", 500}}, kRefused),
          Run("daily_login_adopt", {{"day", 3}, {"claimed", false}}, kAccepted),
          Run("daily_login_adopt", {{"day", 29}, {"claimed", true}}, kToldNo)},
         {aki}},
        {"the rating's tokens claimed twice, or in an amount of the device's choosing",
         {Hello(kAki, kAkiUser), Run("rate_game", {{"tokens", 5000}}, kRefused), Run("rate_game", {}, kAccepted),
          Run("rate_game", {}, kRefused), Run("rate_game", {{"decline", true}}, kRefused)},
         {aki}},

        {"a star reward claimed twice",
         {Hello(kAki, kAkiAlt), Run("purchase", StarReward(1), kAccepted), Run("purchase", StarReward(1), kRefused)},
         {alt}},

        {"a wish twice a day",
         {Hello(kAki, kAkiUser), Run("wishing_tree_wish", {}, kAccepted), Run("wishing_tree_wish", {}, kRefused)},
         {aki}},
        {"the event's daily reward claimed twice",
         {Hello(kAki, kAkiUser), Run("limited_event_daily_reward", {{"event", "stone_trials"}}, kAccepted),
          Run("limited_event_daily_reward", {{"event", "stone_trials"}}, kRefused)},
         {aki}},
        {"an event good bought with too few of the event's currency, or at a price of its own",
         {Hello(kCai, kCaiUser), Run("limited_event_purchase", {{"event", "stone_trials"}, {"reward", 0}}, kRefused),
          Run("limited_event_purchase", {{"event", "stone_trials"}, {"reward", 0}, {"price", 0}}, kRefused)},
         {UserPath(kCaiUser), "users_logs/" + std::string(kCaiUser)}},
        {"a once-only event good bought twice",
         {Hello(kAki, kAkiUser), Run("limited_event_purchase", {{"event", "stone_trials"}, {"reward", 0}}, kAccepted),
          Run("limited_event_purchase", {{"event", "stone_trials"}, {"reward", 0}}, kRefused)},
         {aki, "users_logs/" + std::string(kAkiUser)}},
        {"a boss of a closed event fought",
         {Hello(kAki, kAkiUser),
          Run("limited_event_fight", {{"event", "lantern_festival"}, {"boss", "boss_marsh_wyrm"}, {"refight", false}}, kRefused),
          Run("limited_event_fight", {{"event", "lantern_festival"}, {"boss", "boss_marsh_wyrm"}, {"refight", true}}, kRefused)},
         {aki}},

                {"an exam's promotion claimed twice",
         {Hello(kAki, kAkiUser), Run("exam_promotion", Promotion(), kAccepted), Run("exam_promotion", Promotion(), kRefused)},
         {aki}},

        // ---- another player's rewards ----
        {"a claim of another player's rewards",
         {Hello(kAki, kAkiAlt), Run("raid_claim", {{"raid", kPastRaid}, {"user_id", kBobUser}}, kToldNo),
          Run("tower_claim", {{"tower", kOpenSeason}, {"user_id", kBobUser}}, kRefused),
          Run("expedition_claim", Card({{"gold", 100}}), kRefused)},
         {bob, RaidEntry(kBobUser), TowerClaimOf(kBobUser)}},

        // ---- the other side of a room ----
        {"a room signal on the other side's fields",
         {Hello(kAki, kAkiUser),
          Run("pvp_room_signal", {{"room", kRoom}, {"signal", "turn"}, {"fields", docdb::Map{{"turn_change_host", 1}}}},
              kAccepted),
          Run("pvp_room_signal", {{"room", kRoom}, {"signal", "turn"}, {"fields", docdb::Map{{"turn_change_guest", 1}}}},
              kRefused)},
         {room}},
        {"a plain write into a room",
         {Hello(kAki, kAkiUser), Write(WriteKind::Merge, room, {{"hp_guest", 0}}, kDenied)}, {room}},
        {"a removal of a room it plays no side of",
         {Hello(kAki, kAkiAlt), Run("pvp_room_delete", {{"room", "room_AkiGone"}}, kAccepted),
          Run("pvp_room_delete", {{"room", kRoom}}, kRefused)},
         {room}},

        // ---- its guild ----
        {"a donation past the day's cap",
         {Hello(kAki, kAkiUser), Run("guild_donation", Donation(1500), kAccepted), Run("guild_donation", Donation(600), kRefused),
          Run("guild_donation", Donation(3001), kRefused)},
         {aki, akiGuild}},
        {"a plain write of its own guild stocks",
         {Hello(kAki, kAkiUser), Write(WriteKind::Merge, aki, {{"guild_data", docdb::Map{{"provisions", 999999}}}}, kDenied),
          Write(WriteKind::Merge, aki, {{"guild_data", docdb::Map{{"onigiri", 10}}}}, kDenied)},
         {aki}},
        {"a member acting with a position it does not hold",
         {Hello(kAki, kAkiUser), Run("guild_position", {{"member", kAkiUser}, {"position", 4}}, kRefused),
          Run("guild_edit", {{"guild", kAkiGuild}, {"fields", docdb::Map{{"announcement", "Pwned"}}}}, kRefused)},
         {aki, akiGuild}},
        {"a spending of its guild's provisions without an elder's right",
         {Hello(kAki, kAkiUser),
          Run("guild_counter", {{"guild", kAkiGuild}, {"field", "provisions"}, {"amount", -50}}, kRefused),
          Run("guild_counter", {{"guild", kAkiGuild}, {"field", "warfund"}, {"amount", -50}}, kRefused)},
         {akiGuild}},
        {"a kick and a promotion without the right",
         {Hello(kAki, kAkiAlt),
          Run("guild_kick", {{"guild", "g_Home"}, {"member", kBobUser}, {"when", docdb::Timestamp::Now()}}, kRefused),
          Run("guild_position", {{"member", kBobUser}, {"position", 0}}, kRefused),
          Run("guild_position", {{"member", kAkiAlt}, {"position", 3}}, kRefused)},
         {UserPath(kBobUser), UserPath(kAkiAlt), "guilds/g_Home"}},
        {"a defender assigned without the right",
         {Hello(kAki, kAkiAlt),
          Run("guild_defender_assign", {{"guild", "g_Home"}, {"member", kAkiAlt}, {"when", docdb::Timestamp::Now()}}, kRefused)},
         {"guilds/g_Home"}},
        {"a second defender on a post",
         {Hello(kBob, kBobChief),
          Run("guild_defender_assign", {{"guild", kBobGate}, {"member", kBobGuard}, {"when", docdb::Timestamp::Now()}}, kAccepted),
          Run("guild_defender_assign", {{"guild", kBobGate}, {"member", kBobChief}, {"when", docdb::Timestamp::Now()}}, kRefused)},
         {"guilds/" + std::string(kBobGate)}},
        {"a clearing of another guild's log",
         {Hello(kAki, kAkiUser),
          Run("guild_activity_clear", {{"guild", kBobGuild}, {"seen", 151}, {"newest", "line"}}, kRefused)},
         {bobGuild}},
        {"a map search without onigiri, and village payouts without a village",
         {Hello(kAki, kAkiUser),
          Run("guild_village", {{"op", "search"}, {"guild", kAkiGuild}, {"name", "Stonebrook Village"}}, kRefused),
          Run("guild_village", {{"op", "raid_won"}, {"guild", kAkiGuild}}, kRefused),
          Run("guild_village", {{"op", "extort"}, {"guild", kAkiGuild}, {"amount", 9999}}, kRefused)},
         {aki}},
        {"a bandit victory without a paid fight, and a fight with no camp",
         {Hello(kAki, kAkiUser), Run("guild_bandit_fight", {{"op", "victory"}, {"guild", kAkiGuild}}, kRefused),
          Run("guild_bandit_fight", {{"op", "start"}, {"guild", kAkiGuild}}, kRefused)},
         {aki, akiGuild}},
        {"a posting through the gate, a relief before its lock ends, and a plain write of a post",
         {Hello(kBob, kBobUser),
          Run("guild_defender_post", {{"op", "assign"}, {"guild", kBobGuild}, {"post", 0}, {"member", kBobUser}}, kRefused),
          Run("guild_defender_post", {{"op", "relieve"}, {"guild", kBobGuild}, {"post", 0}, {"member", kBobUser}}, kRefused),
          Write(WriteKind::Merge, bobGuild, {{"defender_player_1", docdb::Map{{"user_id", kBobUser}, {"stamina", 100}}}}, kDenied)},
         {bobGuild}},
        {"a market sale and a settlement upgrade without an elder's right",
         {Hello(kAki, kAkiUser),
          Run("guild_market_sale", {{"guild", kAkiGuild}, {"amount", 5000}, {"when", docdb::Timestamp::Now()}}, kRefused),
          Run("guild_settlement_upgrade", {{"guild", kAkiGuild}, {"settlement", "ramen"}}, kRefused)},
         {akiGuild}},
        {"a sale of more provisions than stored, and an upgrade past the top level",
         {Hello(kBob, kBobUser),
          Run("guild_market_sale", {{"guild", kBobGuild}, {"amount", 5000}, {"when", docdb::Timestamp::Now()}}, kRefused),
          Run("guild_settlement_upgrade", {{"guild", kBobGuild}, {"settlement", "armory"}}, kRefused),
          Run("guild_settlement_upgrade", {{"guild", kBobGuild}, {"settlement", "ramen"}}, kAccepted),
          Run("guild_settlement_upgrade", {{"guild", kBobGuild}, {"settlement", "ramen"}}, kRefused)},
         {bobGuild}},
        {"a dungeon battle without onigiri, and a victory without a battle",
         {Hello(kAki, kAkiUser),
          Run("guild_dungeon_battle", {{"op", "enter"}, {"dungeon", kOpenDungeon}, {"guild", kAkiGuild}, {"battle", "battle_1"},
                                       {"color", "FFFFFF"}, {"key", "ab12"}}, kRefused),
          Run("guild_dungeon_battle", {{"op", "victory"}, {"dungeon", kOpenDungeon}, {"guild", kAkiGuild}, {"battle", "battle_1"},
                                       {"color", "FFFFFF"}, {"key", "ab12"}}, kRefused)},
         {aki, std::string("guild_dungeons/") + kOpenDungeon}},
        {"mining by a member of a guild that does not lead the dungeon",
         {Hello(kAki, kAkiUser),
          Run("guild_dungeon_mine", {{"op", "mine"}, {"dungeon", kMinedDungeon}, {"guild", kAkiGuild}, {"option", "miner1"},
                                     {"color", "FFFFFF"}, {"key", "ab12"}}, kRefused)},
         {aki, std::string("guild_dungeons/") + kMinedDungeon}},
        {"a second payout of one mining",
         {Hello(kAki, kAkiUser), Run("guild_dungeon_mine", {{"op", "pay_out"}}, kAccepted),
          Run("guild_dungeon_mine", {{"op", "pay_out"}}, kRefused)},
         {aki}},
        {"a relief by a plain member",
         {Hello(kAki, kAkiUser),
          Run("guild_defender_post", {{"op", "relieve"}, {"guild", kAkiGuild}, {"post", 1}, {"member", kAkiUser}}, kRefused)},
         {akiGuild}},

        // ---- the village invasion ----
        {"an invasion battle without energy",
         {Hello(kAki, kAkiUser), Run("village_invasion_battle", {{"battle", "b1"}, {"enemies", 4}, {"refill", false}}, kRefused)},
         {aki, kInvasion, std::string(kInvasion) + "/battles/" + kAkiUser}},
        {"more kills than the battle had",
         {Hello(kCai, kCaiUser), Run("village_invasion_battle", {{"battle", "b1"}, {"enemies", 2}, {"refill", false}}, kAccepted),
          Run("village_invasion_reward", {{"battle", "b1"}, {"kills", 6}, {"name", "Cai"}, {"name_color", "FFFFFF"}}, kRefused),
          Run("village_invasion_reward", {{"battle", "b1"}, {"kills", 600}, {"name", "Cai"}, {"name_color", "FFFFFF"}}, kRefused),
          Run("village_invasion_reward", {{"battle", "b7"}, {"kills", 1}, {"name", "Cai"}, {"name_color", "FFFFFF"}}, kRefused)},
         {kInvasion, InvasionEntry(kCaiUser)}},
        {"an invasion reward claimed twice, and one whose kills are not reached",
         {Hello(kAki, kAkiUser), Run("village_invasion_claim", {{"code", "token-50"}, {"name", "Aki"}, {"now", docdb::Timestamp::Now()}}, kAccepted),
          Run("village_invasion_claim", {{"code", "token-50"}, {"name", "Aki"}, {"now", docdb::Timestamp::Now()}}, kRefused),
          Run("village_invasion_claim", {{"code", "gold-900"}, {"name", "Aki"}, {"now", docdb::Timestamp::Now()}}, kRefused)},
         {aki, std::string("users_logs/") + kAkiUser}},

        // ---- the guild war ----
        {"an attack before the war window opens",
         {Hello(kAki, kAkiAlt), Run("guild_war_attack", {{"attack", "attack_AkiEarly"}, {"guild", "g_Home"}, {"target", "g_WarFoe"}}, kRefused)},
         {alt, "guilds/g_Home", "guilds/g_WarFoe"}},
        {"an attack by a guild that is not enlisted",
         {Hello(kAki, kAkiUser), Run("guild_war_attack", {{"attack", "attack_AkiLone"}, {"guild", kAkiGuild}, {"target", "g_WarFoe"}}, kRefused)},
         {aki, akiGuild, "guilds/g_WarFoe"}},
        {"a war battle settled twice",
         {Hello(kAki, kAkiAlt), Run("guild_war_settle", WarSettlement(), kAccepted), Run("guild_war_settle", WarSettlement(), kRefused)},
         {alt, "guilds/g_Home", "guilds/g_WarFoe"}},
        {"war points over the bound",
         {Hello(kAki, kAkiAlt), Run("guild_war_points", {{"guild", "g_Home"}, {"season", 7}, {"amount", 100000}}, kRefused),
          Run("guild_war_settle", {{"attack", "attack_AkiOpen"}, {"guild", "g_Home"}, {"target", "g_WarFoe"}, {"won", true},
                                   {"defeated", docdb::List{"user_Nobody"}}}, kRefused)},
         {alt, "guilds/g_Home", "guilds/g_WarFoe"}},

        // ---- the marketplace ----
        {"a pack with a forged receipt, or with an amount of its own",
         {Hello(kAki, kAkiUser), Run("store_purchase", {{"receipt", PackReceipt("local-forged", "a-forger-s-own-key-000")}}, kRefused),
          Run("store_purchase", {{"receipt", PackReceipt("local-amount")}, {"amount", 100000}}, kRefused)},
         {aki, "purchase_receipts/local-forged", "purchase_receipts/local-amount"}},
        {"a pack's transaction id used again, and a read of its receipt",
         {Hello(kAki, kAkiUser), Run("store_purchase", {{"receipt", PackReceipt("local-once")}}, kAccepted),
          Run("store_purchase", {{"receipt", PackReceipt("local-once")}}, kRefused),
          Send(frames::Get({"purchase_receipts/local-once"}), kDenied)},
         {aki, "purchase_receipts/local-once"}},
        {"a code redeemed twice",
         {Hello(kAki, kAkiUser), Run("code_redeem", {{"code", "SPRING"}}, kAccepted), Run("code_redeem", {{"code", "SPRING"}}, kRefused)},
         {aki, "vouchers/voucher_list"}},
        {"an unknown code, and a read of every voucher",
         {Hello(kAki, kAkiUser), Run("code_redeem", {{"code", "NOPE-1"}}, kRefused), Run("code_redeem", {{"code", "SUMMER"}}, kRefused),
          Run("code_redeem", {{"code", "SPRING.type"}}, kRefused), Send(frames::Get({"vouchers/voucher_list"}), kDenied)},
         {aki}},
        {"a package deal bought twice, or at a price of its own",
         {Hello(kAki, kAkiUser), Run("package_deal_purchase", {{"deal", "deal_shadow_courier"}, {"price", 0}}, kRefused),
          Run("package_deal_purchase", {{"deal", "deal_shadow_courier"}}, kAccepted),
          Run("package_deal_purchase", {{"deal", "deal_shadow_courier"}}, kRefused)},
         {aki}},
        {"a package deal with too few tokens",
         {Hello(kCai, kCaiUser), Run("package_deal_purchase", {{"deal", "deal_shadow_courier"}}, kRefused)}, {UserPath(kCaiUser)}},

        // ---- guilds ----
        {"a join of a full guild",
         {Hello(kCai, kCaiUser), Run("guild_join", {{"guild", "g_Full"}, {"passcode", ""}}, kRefused)},
         {"guilds/g_Full", UserPath(kCaiUser)}},
        {"a join of a private guild with a wrong passcode, and a read of its hash",
         {Hello(kCai, kCaiUser), Run("guild_join", {{"guild", "g_Private"}, {"passcode", "0000"}}, kRefused),
          Send(frames::Get({"guild_secrets/g_Private"}), kDenied)},
         {"guilds/g_Private", UserPath(kCaiUser)}},
        {"an edit and an announcement of its guild by a plain member",
         {Hello(kAki, kAkiAlt),
          Run("guild_settings", {{"guild", "g_Home"}, {"icon", "icon_1"}, {"name", "Home"}, {"desc", "Ours now"},
                                 {"is_private", true}, {"passcode", "1"}},
              kRefused),
          Run("guild_announcement", {{"guild", "g_Home"}, {"text", "Pwned"}}, kRefused)},
         {"guilds/g_Home", "guild_secrets/g_Home"}},
        {"a founding without the tokens",
         {Hello(kCai, kCaiUser),
          Run("guild_create", {{"guild", "guild_AkiNew"}, {"icon", "icon_1"}, {"name", "Aki Home"}, {"desc", ""},
                               {"is_private", false}, {"passcode", ""}, {"founder_name", "Aki"}},
              kRefused)},
         {"guilds/guild_AkiNew", UserPath(kCaiUser)}},
        // ---- its account's characters ----
        {"a plain write of its account's characters",
         {Hello(kAki, kAkiUser),
          Write(WriteKind::Merge, AccountPath(kAki), {{"user_ids", docdb::List{kAkiUser, kAkiAlt, kBobUser}}}, kDenied)},
         {AccountPath(kAki)}},
        {"acting as another account's character",
         {Hello(kAki, kAkiUser), Send(frames::ActAs(kAkiAlt), kAccepted), Send(frames::ActAs(kBobUser), kDenied),
          Write(WriteKind::Merge, bob, {{"name", "Pwned"}}, kDenied)},
         {bob}},
        {"the account-character command with another's character",
         {Hello(kAki, kAkiUser),
          Run("account_character", {{"user_id", kAkiNew}, {"name", "Aki"}, {"device_id", kDevice}}, kAccepted),
          Run("account_character", {{"user_id", kBobUser}, {"name", "Aki"}, {"device_id", kDevice}}, kRefused),
          Run("account_character_remove", {{"user_id", kBobUser}}, kRefused)},
         {AccountPath(kAki), AccountPath(kBob), bob}},

        // ---- the village's shops ----
        {"a shop purchase with too little gold or tokens",
         {Hello(kCai, kCaiUser), Run("purchase", ShopOrder("pet", "pet_ember_fox", "gold"), kRefused),
          Run("purchase", ShopOrder("gear", "Weapon:5"), kRefused), Run("purchase", ShopOrder("monthly_clothing", "5", "gold"), kRefused)},
         {UserPath(kCaiUser)}},
        {"a shop purchase of an item the shop does not sell, or at a price of its own",
         {Hello(kAki, kAkiAlt), Run("purchase", ShopOrder("pet", "pet_shadow_moth"), kRefused),
          Run("purchase", ShopOrder("gear", "Weapon:999"), kRefused), Run("purchase", ShopOrder("black_market", "1"), kRefused),
          [] {
              docdb::Document order = ShopOrder("gear", "Weapon:1", "gold");
              order["price"] = 1;
              return Run("purchase", order, kRefused);
          }()},
         {alt}},
        {"a limited offer bought twice",
         {Hello(kAki, kAkiAlt), Run("purchase", ShopOrder("clothing_set", "ember_storm_set"), kAccepted),
          Run("purchase", ShopOrder("clothing_set", "ember_storm_set"), kRefused)},
         {alt}},
        {"a limited offer after its end",
         {Hello(kAki, kAkiAlt), Run("purchase", ShopOrder("clothing_set", "harvest_moon_set"), kRefused),
          Run("purchase", ShopOrder("jutsu_offer", "fire-1", "gold"), kRefused)},
         {alt}},
        {"a guild shop purchase with too few provisions",
         {Hello(kBob, kBobChief), Run("purchase", ShopOrder("guild", "Clothing:4"), kRefused)},
         {UserPath(kBobChief)}},
    };
}

class ModifiedClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WorldServer::Configured()) GTEST_SKIP() << "KV_TEST_POSTGRES_URL is not set: ./test.sh starts a PostgreSQL server";
        server.emplace();
        ASSERT_TRUE(server->available()) << server->problem();
    }

    // Two accounts, a character each (Aki has a second), and a live room between them.
    void Seed() {
        docdb::Store& db = server->db();
        ASSERT_TRUE(server->SeedAccount(kAki, {kAkiUser, kAkiAlt}, akiPasswordHash).ok());
        ASSERT_TRUE(server->SeedAccount(kCai, {kCaiUser}).ok());
        ASSERT_TRUE(server->SeedAccount(kBob, {kBobUser, kBobChief}).ok());
        for (const char* user : {kAkiUser, kAkiAlt, kCaiUser, kBobUser, kBobChief}) {
            ASSERT_TRUE(db.Set(UserPath(user), {{"name", user}, {"device_id", kDevice}, {"gold", 500}, {"token", 50}}).ok());
        }
        // Aki is a member of a guild with 1000 given today; Bob leads another, whose log is full.
        ASSERT_TRUE(db.Merge(UserPath(kAkiUser), {{"guild", kAkiGuild},
                                                  {"guild_data", docdb::Map{{"position", 0}, {"provisions", 5000}, {"daily_contribution", 1000},
                                                                            {"last_date_contributed", docdb::Timestamp::Now()}}}})
                        .ok());
        ASSERT_TRUE(db.Set(std::string("guilds/") + kAkiGuild, {{"members", docdb::List{kAkiUser}}, {"provisions", 100}, {"warfund", 100}})
                        .ok());
        ASSERT_TRUE(db.Merge(UserPath(kBobUser), {{"guild", kBobGuild}, {"guild_data", docdb::Map{{"position", 4}}}}).ok());
        ASSERT_TRUE(db.Set(std::string("guilds/") + kBobGuild,
                           {{"members", docdb::List{kBobUser}}, {"z_activities", docdb::List(151, docdb::Value("line"))},
                            {"provisions", 4999}, {"warfund", 5000},
                            {"settlements", docdb::Map{{"armory", 5}, {"ramen", 4}, {"temple", 0}, {"training_hall", 0}}},
                            {"defender_player_0", docdb::Map{{"user_id", kBobUser}, {"stamina", 100},
                                                             {"last_assigned", docdb::Timestamp::Now()}}}})
                        .ok());
        ASSERT_TRUE(db.Set(std::string("guild_dungeons/") + kOpenDungeon, {{"name", "Open"}, {"tier", 1}, {"monsters", 50}, {"is_open", true}})
                        .ok());
        ASSERT_TRUE(db.Set(std::string("guild_dungeons/") + kMinedDungeon,
                           {{"name", "Mined"}, {"tier", 1}, {"monsters", 0}, {"crystals", 50000}, {"top_guild", kBobGuild}})
                        .ok());
        // Aki's finished mining job, not yet paid.
        ASSERT_TRUE(db.Merge(UserPath(kAkiUser), {{"guild_data", docdb::Map{{"dungeon_mine", docdb::Map{
                                                                                 {"crystals", 400},
                                                                                 {"date_finish", docdb::Timestamp::FromDateTime(
                                                                                                     docdb::Timestamp::Now().ToDateTime() -
                                                                                                     std::chrono::hours(1))}}}}}})
                        .ok());
        // Bob's guilds: one full, one private; Aki's second character is a plain member of a third.
        ASSERT_TRUE(db.Set("guilds/g_Full", {{"name", "Full"}, {"max_members", 1}, {"members", docdb::List{kBobUser}}}).ok());
        ASSERT_TRUE(db.Set("guilds/g_Private", {{"name", "Private"}, {"max_members", 5}, {"is_private", true},
                                                {"members", docdb::List{kBobUser}}})
                        .ok());
        ASSERT_TRUE(db.Set("guild_secrets/g_Private", {{"passcode_hash", PasswordHash::Create("4821", 1000)}}).ok());
        ASSERT_TRUE(db.Set("guilds/g_Home", {{"name", "Home"}, {"icon", "icon_1"}, {"desc", "Ours"}, {"is_private", false},
                                             {"max_members", 15}, {"members", docdb::List{kBobUser, kAkiAlt}}})
                        .ok());
        ASSERT_TRUE(db.Merge(UserPath(kAkiAlt), {{"guild", "g_Home"}, {"guild_data", docdb::Map{{"position", 0}}}}).ok());
        // Season 7's war opens in an hour; Aki's second character's guild and another are
        // enlisted, with one battle of the second character's open and one still unsettled.
        const auto hour = std::chrono::hours(1);
        ASSERT_TRUE(db.Merge("system/config", {{"guild_season", 7}, {"guild_market_provisions_exchange_rate", 10},
                                               {"guild_war_begins", docdb::Timestamp::FromDateTime(docdb::Timestamp::Now().ToDateTime() + hour)},
                                               {"guild_war_ends", docdb::Timestamp::FromDateTime(docdb::Timestamp::Now().ToDateTime() + 3 * hour)}})
                        .ok());
        ASSERT_TRUE(db.Merge(UserPath(kAkiAlt), {{"guild_data", docdb::Map{{"provisions", 5000}}}}).ok());
        ASSERT_TRUE(db.Merge("guilds/g_Home", {{"war_season", 7}, {"points", 0}}).ok());
        ASSERT_TRUE(db.Set("guilds/g_WarFoe", {{"name", "Foe"}, {"war_season", 7}, {"points", 0}, {"members", docdb::List{kBobUser}},
                                               {"defender_player_0", docdb::Map{{"user_id", "user_WarFoeDefender"}, {"stamina", 20}}}})
                        .ok());
        for (const char* attack : {"attack_AkiBattle", "attack_AkiOpen"}) {
            ASSERT_TRUE(db.Set(std::string("guild_war_attacks/") + attack,
                               {{"attacker", kAkiAlt}, {"guild", "g_Home"}, {"target", "g_WarFoe"}, {"season", 7}, {"settled", false},
                                {"win", 550}, {"fall", 55},
                                {"posts", docdb::List{docdb::Map{{"post", 0}, {"user_id", "user_WarFoeDefender"}, {"drain", 5}}}}})
                            .ok());
        }
        // Bob's gate: two posts held, one free, and a guard of his guild waiting for it.
        ASSERT_TRUE(db.Set(std::string("guilds/") + kBobGate,
                           {{"members", docdb::List{kBobChief, kBobGuard}}, {"provisions", 30000},
                            {"defender_player_0", docdb::Map{{"user_id", "user_PostedOne01"}, {"stamina", 100}}},
                            {"defender_player_1", docdb::Map{{"user_id", "user_PostedTwo01"}, {"stamina", 100}}}})
                        .ok());
        // Above the guild shop's robe, with no provisions: only those keep it from buying one.
        ASSERT_TRUE(db.Merge(UserPath(kBobChief), {{"guild", kBobGate}, {"guild_data", docdb::Map{{"position", 3}}}, {"level", 20}}).ok());
        ASSERT_TRUE(db.Set(UserPath(kBobGuard), {{"name", "Guard"}, {"guild", kBobGate}, {"guild_data", docdb::Map{{"position", 0}}}}).ok());
        // A level 40 jounin of no guild: only the tokens keep it from founding one, and only the
        // guild's own state from joining one.
        ASSERT_TRUE(db.Merge(UserPath(kCaiUser), {{"level", 40}, {"rank", "Jounin"}}).ok());
        ASSERT_TRUE(db.Delete("guilds/guild_AkiNew").ok());
        // Aki's second character could pay for anything the shops sell: only the shop's own rules refuse it.
        ASSERT_TRUE(db.Merge(UserPath(kAkiAlt), {{"gold", 10000000}, {"token", 100000}}).ok());
        // A voucher for every player, and a deal that Aki's 50 tokens pay for and Cai's 10 do not.
        ASSERT_TRUE(db.Set("vouchers/voucher_list", {{"SPRING", docdb::Map{{"type", "gold"}, {"value", "300"}}}}).ok());
        ASSERT_TRUE(db.Set("package_deals/deal_shadow_courier", {{"price", 40}}).ok());
        ASSERT_TRUE(db.Delete("purchase_receipts/local-once").ok());
        ASSERT_TRUE(db.Merge(UserPath(kCaiUser), {{"token", 10}}).ok());
        // Aki has the day's wish of the wishing tree.
        ASSERT_TRUE(db.Merge(UserPath(kAkiUser), {{"metadata", docdb::Map{{"wishing_tree", 1}}}}).ok());
        // One event runs, one is over; Aki holds shards of the running one's currency.
        const auto year = [](int y) { return docdb::Timestamp::FromDateTime(std::chrono::sys_days{std::chrono::year{y} / 1 / 1}); };
        ASSERT_TRUE(db.Merge("system/config", {{"limited_event", docdb::Map{{"stone_trials", docdb::Map{{"end_date", year(2099)}}},
                                                                            {"lantern_festival", docdb::Map{{"end_date", year(2001)}}}}}})
                        .ok());
        ASSERT_TRUE(db.Merge(UserPath(kAkiUser), {{"metadata", docdb::Map{{"stone_trials_shard", 200}}}}).ok());
        // Aki has played every stage of the chunin exam.
        ASSERT_TRUE(db.Merge(UserPath(kAkiUser), {{"exam_chunin_stage", 5}}).ok());
        // Aki's second character has won every mission of grade D with three stars.
        ASSERT_TRUE(db.Merge(UserPath(kAkiAlt), {{"mission_stars", R"({"Terrace Patrol":3,"Ditch Bandits":3,"Boar Hunt":3})"}})
                        .ok());
        ASSERT_TRUE(db.Set(std::string("pvp/") + kRoom, {{"host", kAkiUser}, {"guest", kBobUser}, {"is_full", true},
                                                               {"signal", "join_room"}})
                        .ok());
        for (std::string path : {"ninja_tower/1/claims/" + std::string(kAkiUser),
                                 "ninja_tower/2/claims/" + std::string(kAkiUser), UserPath(kAkiNew)}) {
            ASSERT_TRUE(db.Delete(path).ok());
        }
        // Aki holds the open season's first place and a finished raid's; Bob is behind on both.
        ASSERT_TRUE(db.Merge("system/config", {{"ninja_tower_season", kOpenSeason}, {"ninja_tower_allow_claim", true}}).ok());
        for (const char* user : {kAkiUser, kBobUser}) {
            const bool aki = std::string(user) == kAkiUser;
            ASSERT_TRUE(db.Set("ninja_tower/" + std::to_string(kOpenSeason) + "/leaderboard/" + user,
                               {{"floor", aki ? 30 : 20}, {"name", user}})
                            .ok());
            ASSERT_TRUE(db.Delete(TowerClaimOf(user)).ok());
            ASSERT_TRUE(db.Set(RaidEntry(user), {{"score", aki ? 900 : 800}, {"name", user}}).ok());
        }
        ASSERT_TRUE(db.Set(std::string("raids/") + kPastRaid, {{"active", false}, {"hp", 0}, {"maxHp", 1000}}).ok());
        ASSERT_TRUE(db.Set(std::string("raids/") + kPastRaid + "/rewards/top10", {{"token", 400}}).ok());
        ASSERT_TRUE(db.Set(std::string("raids/") + kLiveRaid, {{"active", true}, {"hp", 8000}, {"maxHp", 10000}}).ok());
        ASSERT_TRUE(db.Merge(UserPath(kAkiUser),
                             {{"expedition_run", docdb::Map{{"started", kRunStarted}, {"claims", docdb::Map{}}}}})
                        .ok());
        // The invasion runs; Aki has spent the day's energy and has 5 kills, Cai none yet.
        ASSERT_TRUE(db.Set(kInvasion, {{"event_name", "run1"}, {"enemies", 500}}).ok());
        ASSERT_TRUE(db.Set(std::string(kInvasion) + "/rewards/token-50", {{"kind", "Token"}, {"quantity", 50}, {"cost", 5}}).ok());
        ASSERT_TRUE(db.Set(std::string(kInvasion) + "/rewards/gold-900", {{"kind", "Gold"}, {"quantity", 900}, {"cost", 60}}).ok());
        ASSERT_TRUE(db.Merge(UserPath(kAkiUser), {{"metadata", docdb::Map{{"village_invasion_energy", 0}}}}).ok());
        ASSERT_TRUE(db.Set(InvasionEntry(kAkiUser), {{"kills", 5}, {"event_name", "run1"}}).ok());
        ASSERT_TRUE(db.Delete(std::string("users_logs/") + kAkiUser).ok());
        ASSERT_TRUE(db.Delete(std::string(kInvasion) + "/battles/" + kCaiUser).ok());
    }

    std::string TokenOf(const Step& step) {
        std::string token;
        switch (step.token) {
        case Token::Signed: token = WorldServer::Token(step.tokenFor); break;
        case Token::Expired: token = WorldServer::Token(step.tokenFor, -std::chrono::minutes(1)); break;
        case Token::Forged:
            token = WorldServer::Token(step.tokenFor);
            token.back() = token.back() == '0' ? '1' : '0';
            break;
        }
        tokens.push_back(token);
        return token;
    }

    // Versions 0 for a missing document: a refused step must not create it either.
    std::vector<std::int64_t> Versions(const std::vector<std::string>& paths) {
        std::vector<std::int64_t> out;
        for (const std::string& path : paths) {
            auto got = server->db().Get(path);
            out.push_back(got.ok() && got.value.exists() ? got.value.version : 0);
        }
        return out;
    }

    std::optional<WorldServer> server;
    std::string akiPasswordHash = PasswordHash::Create(kAkiPassword, 1000);
    std::vector<std::string> tokens;
};

TEST_F(ModifiedClientTest, EveryRequestBeyondItsOwnIsRefusedAndChangesNothing) {
    int row = 0;
    for (const Attempt& attempt : Attempts()) {
        SCOPED_TRACE(attempt.what);
        ASSERT_NO_FATAL_FAILURE(Seed());
        // Each row from an address of its own, so the refused hellos of one row do not count
        // against the next row's sign-ins.
        const std::string from = "127.0.1." + std::to_string(++row);
        RawStoreClient client(server->storePort(), from.c_str());
        ASSERT_TRUE(client.connected());
        int index = 0;
        for (const Step& step : attempt.steps) {
            SCOPED_TRACE("step " + std::to_string(index++));
            const bool accepted = step.answers == kAccepted;
            const auto before = Versions(attempt.unchanged);
            std::optional<Frame> answer;
            Frame sent = step.frame;
            if (!step.raw.empty()) {
                // The server may hang up before it has all of it: that is a refusal too.
                client.SendText(step.raw);
                answer = client.Request(frames::Get({"settle/marker"}), std::chrono::seconds(5));
            } else {
                if (sent.op == docdb::remote::Op::Hello) sent.token = TokenOf(step);
                answer = client.Request(sent);
            }
            const std::string word = AnswerWord(sent, answer);
            EXPECT_THAT(step.answers, ::testing::Contains(word))
                << "answered " << word << (answer ? ": " + answer->message + answer->answer.reason : "");
            if (!accepted) {
                EXPECT_EQ(Versions(attempt.unchanged), before) << "a refused step changed the store";
            }
        }
    }
    // Nothing a client handed it, nor its own secret, shows in what the server printed.
    server->Stop();
    const std::string output = server->Output();
    EXPECT_EQ(output.find(WorldServer::kSecret), std::string::npos);
    EXPECT_EQ(output.find(kAkiPassword), std::string::npos);
    EXPECT_EQ(output.find(services::PurchaseReceiptKey()), std::string::npos);
    EXPECT_EQ(output.find(PackReceipt("local-once")), std::string::npos);
    for (const std::string& token : tokens) EXPECT_EQ(output.find(token), std::string::npos) << "a token was printed";
}

TEST_F(ModifiedClientTest, SignInIsTheServersAndNeverPrintsThePassword) {
    ASSERT_NO_FATAL_FAILURE(Seed());
    struct Case {
        const char* password;
        const char* answer;
    };
    for (const Case& c : {Case{"not-akis-password", "PermissionDenied"}, Case{kAkiPassword, "Ok"}}) {
        SCOPED_TRACE(c.password);
        RawStoreClient client(server->storePort(), "127.0.2.1");
        ASSERT_TRUE(client.connected());
        const auto answer = client.SignIn(kAki, c.password);
        EXPECT_EQ(AnswerWord(Frame{}, answer), c.answer);
        if (answer && answer->status == docdb::Status::Ok) {
            // The token it hands out is good for a hello as the account's own character.
            EXPECT_EQ(AnswerWord(Frame{}, client.Request(frames::Hello(answer->token, kAkiUser))), "Ok");
            tokens.push_back(answer->token);
        }
    }
    server->Stop();
    const std::string output = server->Output();
    EXPECT_EQ(output.find(kAkiPassword), std::string::npos);
    EXPECT_EQ(output.find("not-akis-password"), std::string::npos);
    for (const std::string& token : tokens) EXPECT_EQ(output.find(token), std::string::npos) << "a token was printed";
}

TEST_F(ModifiedClientTest, ConnectionsOverThePerAddressLimitAreRefused) {
    // The server's default; the game never opens more than one.
    constexpr int kLimit = 64;
    ASSERT_NO_FATAL_FAILURE(Seed());
    std::vector<std::unique_ptr<RawStoreClient>> held;
    for (int i = 0; i < kLimit; ++i) {
        held.push_back(std::make_unique<RawStoreClient>(server->storePort(), "127.0.3.1"));
        ASSERT_TRUE(held.back()->connected()) << "connection " << i;
    }
    RawStoreClient over(server->storePort(), "127.0.3.1");
    EXPECT_TRUE(!over.connected() || over.ClosedWithin(std::chrono::seconds(5)));
    // Another address is not held back by this one's connections.
    RawStoreClient other(server->storePort(), "127.0.3.2");
    ASSERT_TRUE(other.connected());
    EXPECT_EQ(AnswerWord(Frame{}, other.Hello(WorldServer::Token(kAki), kAkiUser)), "Ok");
}

}  // namespace

namespace {

// What a reader is sent of another player: never their sign-in address or their device, by
// a read, a query or a listener; the owner is sent both.
TEST_F(ModifiedClientTest, AnotherPlayersAddressAndDeviceAreNeverSent) {
    ASSERT_NO_FATAL_FAILURE(Seed());
    ASSERT_TRUE(server->db().Merge(UserPath(kBobUser), {{"email", kBob}}).ok());
    auto fieldsSent = [](const std::optional<Frame>& answer) {
        std::vector<std::string> held;
        if (!answer || answer->snapshots.empty() || !answer->snapshots[0].exists()) return held;
        for (const char* field : {"email", "device_id", "name"})
            if (answer->snapshots[0].data->count(field)) held.push_back(field);
        return held;
    };
    const struct {
        const char* account;
        const char* user;
        std::vector<std::string> sent;
    } readers[] = {
        {kAki, kAkiUser, {"name"}},
        {kBob, kBobUser, {"email", "device_id", "name"}},
    };
    int row = 0;
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.user);
        RawStoreClient client(server->storePort(), ("127.0.4." + std::to_string(++row)).c_str());
        ASSERT_TRUE(client.connected());
        ASSERT_EQ(AnswerWord(Frame{}, client.Request(frames::Hello(WorldServer::Token(reader.account), reader.user))), "Ok");
        EXPECT_EQ(fieldsSent(client.Request(frames::Get({UserPath(kBobUser)}))), reader.sent) << "a read";
        EXPECT_EQ(fieldsSent(client.Request(frames::Query(docdb::Query("users").WhereEqual("name", kBobUser).Limit(1)))),
                  reader.sent)
            << "a query";
        const auto listening = client.Request(frames::Listen(UserPath(kBobUser)));
        ASSERT_EQ(AnswerWord(Frame{}, listening), "Ok");
        EXPECT_EQ(fieldsSent(client.NextEvent()), reader.sent) << "a listener's first version";
        ASSERT_TRUE(server->db().Merge(UserPath(kBobUser), {{"level", 2 + row}}).ok());
        EXPECT_EQ(fieldsSent(client.NextEvent()), reader.sent) << "a listener's next version";
        EXPECT_EQ(AnswerWord(Frame{}, client.Request(frames::Query(docdb::Query("users").WhereEqual("email", kBob).Limit(1)))),
                  "PermissionDenied")
            << "a query by the address itself";
    }
}

}  // namespace
