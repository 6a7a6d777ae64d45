// Battle records: counts over the stages and the music choice.
#include <gtest/gtest.h>

#include "data/battle_data.h"

namespace {

// Characters on the west side are not enemies: stage 0 adds two enemies and stage 1 one, giving 3
// of 4 characters. A record without stages counts 0.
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
        // Index 4 falls back to the default music just as 0 does.
        b.bgm = index;
        EXPECT_EQ(b.Music(), music) << index;
    }
}

}  // namespace
