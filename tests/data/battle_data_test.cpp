// Battle records: override arithmetic, counts, and reading authored records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/battle_data.h"
#include "data/battle_data_codec.h"
#include "data/so_stats_override.h"

namespace {

TEST(StatsOverride, MultipliersTruncateTowardZero) {
    const SOStatsOverride ones;
    EXPECT_EQ(ones.GetHp(999), 999);
    EXPECT_EQ(ones.GetDamage(10, 15), std::make_pair(10, 15));
    EXPECT_FLOAT_EQ(ones.GetAgi(3.5f), 3.5f);
    const SOStatsOverride o{1.5f, 0.5f, 2, 1.25f};
    EXPECT_EQ(o.GetHp(999), 1498);
    EXPECT_EQ(o.GetCp(7), 3);
    EXPECT_EQ(o.GetHp(-3), -4) << "toward zero, not down";
    EXPECT_EQ(o.GetDamage(10, 15), std::make_pair(12, 18));
    EXPECT_EQ(SOStatsOverride({3e9f, 1, 1, 1}).GetHp(1000), 2147483647);
}

TEST(StatsOverride, ReferenceKeysAreCheckedBeforeUse) {
    EXPECT_FALSE(AssetReferenceSoStatsOverride().RuntimeKeyIsValid());
    EXPECT_TRUE(AssetReferenceSoStatsOverride("elite_2").RuntimeKeyIsValid());
    EXPECT_FALSE(AssetReferenceSoStatsOverride("../elite").RuntimeKeyIsValid());
    EXPECT_FALSE(AssetReferenceSoStatsOverride("a b").RuntimeKeyIsValid());
}

TEST(BattleRecord, CountsEnemiesAndCharactersOverAllStages) {
    BattleData b;
    b.stages.resize(2);
    b.stages[0].characters = {{AssetRef{"p"}, WestMid}, {AssetRef{"e"}, EastMid}, {AssetRef{"e"}, EastTop}};
    b.stages[1].characters = {{AssetRef{"e"}, EastMid}};
    EXPECT_EQ(b.CountEnemies(), 3);
    EXPECT_EQ(b.CountCharacters(), 4);
    EXPECT_TRUE(IsWestPosition(WestBot));
    EXPECT_FALSE(IsWestPosition(EastMid));
    EXPECT_EQ(BattleData{}.CountEnemies(), 0);
}

TEST(BattleRecord, MusicIsIntenseOnlyForIndexOne) {
    BattleData b;
    for (auto [index, music] : {std::pair{0, BattleBgm::Default}, std::pair{1, BattleBgm::Intense1}, std::pair{4, BattleBgm::Default}}) {
        b.bgm = index;
        EXPECT_EQ(b.Music(), music) << index;
    }
}

TEST(BattleRecord, ReadsKindFlagsStagesAndOverrides) {
    const auto json = Json::parse(R"({"battleBackId": 2, "restorePlayerStatsEveryStage": true, "effect": "Rain",
        "bgm": 1, "isGuildWar": true, "isNinjaTower": true, "expeditionRank": "Jounin",
        "stages": [{"overrideBattleBackId": -1, "characters": [
            {"assetRef": "objects/enemies/genin_0", "position": 3, "statsOverrideRef": "elite"},
            {"assetRef": "objects/enemies/genin_1", "position": 4,
             "statsOverride": {"hpMultiplier": 2, "damageMultiplier": 1.5}}]}]})");
    auto read = BattleDataCodec::Read(json, "test");
    ASSERT_TRUE(read) << read.message;
    const BattleData& b = read.value;
    EXPECT_TRUE(b.restorePlayerStatsEveryStage);
    EXPECT_EQ(b.effect, BattleBackEffect::Rain);
    EXPECT_TRUE(b.isGuildWar && b.isNinjaTower);
    EXPECT_FALSE(b.isOnlineRaid || b.isVillageRaid || b.isGuildBandits);
    EXPECT_EQ(b.expeditionRank, NinjaRank::Jounin);
    const auto& chars = b.stages.at(0).characters;
    EXPECT_EQ(chars[0].statsOverrideRef.key, "elite");
    EXPECT_FALSE(chars[0].statsOverride.has_value());
    ASSERT_TRUE(chars[1].statsOverride.has_value());
    EXPECT_EQ(*chars[1].statsOverride, (SOStatsOverride{2, 1, 1, 1.5f}));
}

TEST(BattleRecord, RefusesWhatABattleCannotUse) {
    for (const char* text : {R"({"battleBackId": -1})", R"({"effect": "Snow"})",
                             R"({"stages": [{"characters": [{"assetRef": "x", "position": 6}]}]})",
                             R"({"stages": [{"characters": [{"assetRef": "x", "position": 3, "statsOverride": {"hpMultiplier": -1}}]}]})"}) {
        EXPECT_FALSE(BattleDataCodec::Read(Json::parse(text), "bad")) << text;
    }
}

}  // namespace
