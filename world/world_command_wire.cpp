// The expedition's first visit, start and card grants, the tower season's reward and the raid
// boss's settlement and reward by name, for the caller at the server's time. The reward item,
// the paid place and tier and a card's top roll are the server's own, found here or in the
// plan; a battle's damage, which only the device saw, is held to a share of the boss.
#include "world/world_command_wire.h"

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "backend/command_wire.h"
#include "backend/collection_names.h"
#include "backend/firebase_manager.h"
#include "backend/tower_commands.h"
#include "battle/enemy_npc_raid_boss.h"
#include "world/canvas_expedition.h"
#include "world/expedition_ledger.h"
#include "world/ninja_tower_screen.h"
#include "world/raid_free_attack.h"
#include "world/raid_reward_claim.h"

namespace {

std::string OwnPath(const CommandCaller& caller) {
    return FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, caller.userId);
}

constexpr int kMaxTower = 1'000'000;
constexpr std::size_t kMaxBattleKey = 64;
constexpr std::size_t kMaxPlayerName = 64;
constexpr std::size_t kColorDigits = 6;
constexpr std::int64_t kMostInt = std::numeric_limits<int>::max();

// The caller's place (1 based) among the first `limit` entries of a leaderboard, highest
// `field` first as the screens read it: 0 off those places, none when it cannot be read here.
std::optional<int> PlaceOn(const CommandCaller& caller, const std::string& board, const char* field, int limit) {
    if (!caller.store) return std::nullopt;
    docdb::Query query(board);
    query.OrderBy(field, docdb::Direction::Descending).Limit(static_cast<std::size_t>(limit));
    const auto found = caller.store->RunQuery(query);
    if (!found.ok()) return std::nullopt;
    for (std::size_t i = 0; i < found.value.size(); ++i) {
        if (found.value[i].id == caller.userId) return static_cast<int>(i) + 1;
    }
    return 0;
}

}  // namespace

std::optional<docdb::Document> ExpeditionFirstVisit::Params() const {
    return docdb::Document{{"now", WireParams::TimeValue(now_)}};
}

std::optional<docdb::Document> ExpeditionStart::Params() const {
    return docdb::Document{{"now", WireParams::TimeValue(now_)}};
}

std::optional<docdb::Document> RaidFreeAttack::Params() const {
    return docdb::Document{{"now", WireParams::TimeValue(now_)}};
}

void RegisterWorldCommandWire() {
    using Made = CommandWire::Made;
    // An attack at a time of the device's choosing would bring the next free one early.
    CommandWire::Register(CommandKind::RaidFreeAttack, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const auto now = p.Time("now", caller.now);
        return p.Make(std::make_shared<const RaidFreeAttack>(OwnPath(caller), now));
    });
    CommandWire::Register(CommandKind::ExpeditionFirstVisit, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const auto now = p.Time("now", caller.now);
        return p.Make(std::make_shared<const ExpeditionFirstVisit>(OwnPath(caller), now));
    });
    // A start at a time of the device's choosing would spend the cooldown early.
    CommandWire::Register(CommandKind::ExpeditionStart, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const auto now = p.Time("now", caller.now);
        return p.Make(std::make_shared<const ExpeditionStart>(OwnPath(caller), now));
    });
    // A scroll card adds no balance; a gold or token card's roll is held to the stored rank's
    // top in the plan.
    CommandWire::Register(CommandKind::ExpeditionClaim, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const auto run = p.Stamp("run");
        const int stage = static_cast<int>(p.Int("stage", 1, CanvasExpedition::stages));
        const int grant = static_cast<int>(p.Int("grant", 0, ExpeditionLedger::kGrantsPerStage - 1));
        ExpeditionClaim::Balances add;
        for (const auto& [field, amount] : p.Map("add")) {
            if (field != "gold" && field != "token") p.Refuse("the parameter \"add\" holds " + field + ", which no card grants");
            else if (!amount.if_int() || *amount.if_int() < 0 || *amount.if_int() > kMostInt)
                p.Refuse("the parameter \"add\" holds " + field + " out of range");
            else add.emplace_back(field, static_cast<int>(*amount.if_int()));
        }
        return p.Make(std::make_shared<const ExpeditionClaim>(OwnPath(caller), run, stage, grant, std::move(add), true));
    });
    // Only the season the world's config opens, and only for its top 50; the item is the
    // season's whatever the device names.
    CommandWire::Register(CommandKind::TowerClaim, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const int tower = static_cast<int>(p.Int("tower", 0, kMaxTower));
        if (!p.ok()) return p.Error();
        const std::string board = "ninja_tower/" + std::to_string(tower) + "/leaderboard";
        const std::optional<int> place = PlaceOn(caller, board, "floor", NinjaTowerScreen::kClaimRanks);
        if (!place) return std::string("the season's leaderboard cannot be read");
        return std::make_shared<const TowerRewardClaim>(tower, caller.userId, NinjaTowerScreen::kSeasonReward.Key(),
                                                        TowerRewardClaim::Earned{*place > 0});
    });
    // The place, and so the tier, is the one the server finds.
    CommandWire::Register(CommandKind::RaidClaim, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string raid = p.Id("raid");
        if (!p.ok()) return p.Error();
        const std::string board = FirebaseManager::DocumentPath(CollectionNames::Raids, raid) + "/leaderboard";
        const std::optional<int> place = PlaceOn(caller, board, "score", RaidRewardClaim::kPaidPlaces);
        if (!place) return std::string("the raid's leaderboard cannot be read");
        auto claim = std::make_shared<RaidRewardClaim>();
        claim->raid = raid;
        claim->userId = caller.userId;
        claim->place = *place;
        return std::shared_ptr<const Command>(std::move(claim));
    });
    // The battle's damage is the device's: the plan holds it to a share of the boss.
    CommandWire::Register(CommandKind::RaidSettlement, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        auto settlement = std::make_shared<RaidSettlement>();
        settlement->raid = p.Id("raid");
        settlement->battleKey = p.Id("battle");
        if (settlement->battleKey.size() > kMaxBattleKey) p.Refuse("the parameter \"battle\" is too long");
        settlement->userId = caller.userId;
        settlement->name = p.Text("name", kMaxPlayerName);
        settlement->nameColor = p.Text("name_color", kColorDigits);
        settlement->damage = p.Int("damage", 0, kMostInt);
        settlement->maxHp = static_cast<int>(p.Int("max_hp", 1, kMostInt));
        settlement->bossFallenLocally = p.Bool("fallen");
        settlement->bounded = true;
        return p.Make(std::move(settlement));
    });
}
