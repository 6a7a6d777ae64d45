// Live PvP signals: their names, fields and keys, and who a fighter is in them.
#include <gtest/gtest.h>

#include <vector>

#include "battle/enemy_npc.h"
#include "pvp/live_pvp_system.h"
#include "test_world.h"

namespace {

TEST(LivePvpSystem, SignalsNameTheActingSideAndCarryAKey) {
    testing_support::TestWorld world;
    auto* pvp = engine::GameObject::Create("LivePvp")->AddComponent<LivePvpSystem>();
    EXPECT_EQ(LivePvpSystem::Instance, pvp);
    pvp->enemyId = "user_rival";
    auto* rival = engine::GameObject::Create("rival")->AddComponent<EnemyNPC>();
    auto* mine = engine::GameObject::Create("mine")->AddComponent<EnemyNPC>();
    pvp->opponent = rival;
    std::vector<std::pair<std::string, docdb::Map>> sent;
    pvp->writeSignal = [&](const std::string& name, docdb::Map fields) { sent.emplace_back(name, std::move(fields)); };

    pvp->SendDodgeSignal(rival);
    pvp->SendCastJutsuSignal(mine, "fire-0");
    pvp->SendTurnChangeSignal(mine, true, 3, 2);
    pvp->SendRunSignal(rival);
    ASSERT_EQ(sent.size(), 3u) << "the opponent's run is written on its own device";
    EXPECT_EQ(sent[0].first, "dodge");
    EXPECT_EQ(sent[0].second.at("dodger"), docdb::Value("user_rival"));
    EXPECT_EQ(sent[1].first, "cast_jutsu");
    EXPECT_EQ(sent[1].second.at("jutsu_id"), docdb::Value("fire-0"));
    EXPECT_EQ(sent[2].second.at("turn_change_host"), docdb::Value(3));
    EXPECT_EQ(sent[2].second.at("is_skip"), docdb::Value(true));
    for (const auto& [name, fields] : sent) EXPECT_EQ(fields.at("random_key").ToText().size(), 12u) << name;
}

}  // namespace
