// Reading authored battle records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/battle_data_codec.h"

namespace {

// Reads one record that mixes set flags, a false flag and both ways to override a character's
// stats.
TEST(BattleRecord, ReadsKindFlagsStagesAndOverrides) {
    const auto json = Json::parse(R"({"battleBackId": 2, "restorePlayerStatsEveryStage": true, "effect": "Rain",
        "bgm": 1, "isGuildWar": false, "isNinjaTower": true, "expeditionRank": "Jounin",
        "stages": [{"overrideBattleBackId": -1, "characters": [
            {"assetRef": "objects/enemies/genin_0", "position": 3, "statsOverrideRef": "elite"},
            {"assetRef": "objects/enemies/genin_1", "position": 4,
             "statsOverride": {"hpMultiplier": 2, "damageMultiplier": 1.5}}]}]})");
    auto read = BattleDataCodec::Read(json, "test");
    ASSERT_TRUE(read) << read.message;
    const BattleData& b = read.value;
    EXPECT_TRUE(b.restorePlayerStatsEveryStage);
    EXPECT_EQ(b.effect, BattleBackEffect::Rain);
    // The kind flags fold into one mode; the false isGuildWar takes no part in the choice.
    EXPECT_EQ(b.mode, BattleMode::NinjaTower);
    EXPECT_EQ(b.expeditionRank, NinjaRank::Jounin);
    const auto& chars = b.stages.at(0).characters;
    // An override given by name is kept as a key, and statsOverride stays empty; one written out
    // as an object is read in place.
    EXPECT_EQ(chars[0].statsOverrideRef.key, "elite");
    EXPECT_FALSE(chars[0].statsOverride.has_value());
    ASSERT_TRUE(chars[1].statsOverride.has_value());
    // Members the JSON leaves out become 1, so hpMultiplier 2 and damageMultiplier 1.5 read as {2,
    // 1, 1, 1.5}.
    EXPECT_EQ(*chars[1].statsOverride, (SOStatsOverride{2, 1, 1, 1.5f}));
}

// A record is one kind of battle: two kind flags raised at once are refused.
TEST(BattleRecord, RefusesWhatABattleCannotUse) {
    // Each text holds one bad value or pair, so a failure points at one rule. Position 6 is the
    // first place past the field's 0 to 5.
    for (const char* text : {R"({"battleBackId": -1})", R"({"effect": "Snow"})",
                             R"({"stages": [{"characters": [{"assetRef": "x", "position": 6}]}]})",
                             R"({"stages": [{"characters": [{"assetRef": "x", "position": 3, "statsOverride": {"hpMultiplier": -1}}]}]})",
                             R"({"isGuildWar": true, "isVillageInvasion": true})"}) {
        EXPECT_FALSE(BattleDataCodec::Read(Json::parse(text), "bad")) << text;
    }
}

}  // namespace
