// The per-kind hook table: the common row stands in for a missing hook, a registered hook is
// the one a battle runs, and every kind the game plays has its rows after registration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_mode_hooks.h"
#include "battle_field.h"
#include "hub/game_features.h"

namespace {

using battle_test::Field;

// Puts the game's own rows back after a test that registered fakes.
class FakeRows : public ::testing::Test, public Field {
protected:
    FakeRows() { BattleModeHooks::Clear(); }
    ~FakeRows() override {
        BattleModeHooks::Clear();
        GameFeatures::RegisterAll();
    }
    // A result panel and a leaving step that record which row they came from.
    BattleModeHooks Row(const std::string& name) {
        BattleModeHooks h;
        h.resultPanel = [this, name](BattleSystem&) { ran.push_back(name + " panel"); };
        h.leaving = [this, name] { ran.push_back(name + " leaving"); };
        return h;
    }
    std::vector<std::string> ran;
};

TEST_F(FakeRows, AKindTakesItsOwnHookAndTheCommonRowsForTheRest) {
    BattleModeHooks::Register(BattleMode::Mission, Row("common"));
    BattleModeHooks guildWar;
    guildWar.result = BattleSystem::Result::GuildWar;
    guildWar.resultPanel = [this](BattleSystem&) { ran.push_back("war panel"); };
    BattleModeHooks::Register(BattleMode::GuildWar, guildWar);
    // Registering again replaces only the hooks it sets.
    BattleModeHooks again;
    again.resultPanel = [this](BattleSystem&) { ran.push_back("war panel, again"); };
    BattleModeHooks::Register(BattleMode::GuildWar, again);

    struct Case {
        BattleMode mode;
        BattleSystem::Result result;
        std::vector<std::string> ran;
    };
    const Case cases[] = {
        {BattleMode::Mission, BattleSystem::Result::Mission, {"common panel", "common leaving"}},
        {BattleMode::GuildWar, BattleSystem::Result::GuildWar, {"war panel, again", "common leaving"}},
        {BattleMode::VillageRaid, BattleSystem::Result::Mission, {"common panel", "common leaving"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        ran.clear();
        BattleData record;
        record.mode = c.mode;
        system->Begin(record);
        system->Enable({});
        system->BattleFinish();
        EXPECT_EQ(system->shownResult, c.result);
        system->BackToVillage();
        EXPECT_EQ(ran, c.ran);
    }
}

TEST_F(FakeRows, WithoutAnyRowTheBattleStillEnds) {
    BattleData record;
    record.mode = BattleMode::VillageInvasion;
    system->Begin(record);
    system->BattleFinish();
    EXPECT_EQ(system->shownResult, BattleSystem::Result::Mission);
}

TEST_F(FakeRows, AResultWaitsForItsRewardToBeWritten) {
    std::function<void()> written;
    BattleModeHooks row = Row("bandits");
    row.reward = [&written](BattleSystem&, std::function<void()> done) { written = std::move(done); };
    BattleModeHooks::Register(BattleMode::GuildBandits, row);
    BattleData record;
    record.mode = BattleMode::GuildBandits;
    system->Begin(record);
    system->BattleFinish();
    EXPECT_TRUE(ran.empty());
    ASSERT_TRUE(written);
    written();
    EXPECT_EQ(ran, std::vector<std::string>{"bandits panel"});
}

// What each kind must have of its own once the feature folders registered; a kind listed with
// nothing plays on the common row alone.
TEST(GameRows, EveryKindHasItsHooksAfterRegistration) {
    GameFeatures::RegisterAll();
    GameFeatures::RegisterAll();
    using H = BattleModeHooks;
    struct Case {
        BattleMode mode;
        std::vector<bool (*)(const H&)> own;
    };
    auto addFighters = [](const H& h) { return bool(h.addFighters); };
    auto placeFighter = [](const H& h) { return bool(h.placeFighter); };
    auto stage = [](const H& h) { return h.stageStarted && h.stageWon; };
    auto result = [](const H& h) { return h.result && h.resultPanel; };
    auto reward = [](const H& h) { return bool(h.reward); };
    auto wayIn = [](const H& h) { return bool(h.wayIn); };
    auto wayBack = [](const H& h) { return bool(h.wayBack); };
    auto common = [](const H& h) {
        return h.opened && h.closed && h.scaleEnemies && h.closing && h.opening && h.leaving && h.wayToMap;
    };
    const Case cases[] = {
        {BattleMode::Mission, {common, result, wayIn, wayBack}},
        {BattleMode::Expedition, {stage, result}},
        {BattleMode::OfflinePvp, {placeFighter, wayBack}},
        {BattleMode::OnlinePvp, {placeFighter, wayIn}},
        {BattleMode::OnlineRaid, {}},
        {BattleMode::GuildWar, {addFighters, result, wayBack}},
        {BattleMode::GuildBandits, {reward}},
        {BattleMode::GuildDungeon, {}},
        {BattleMode::VillageInvasion, {result, reward}},
        {BattleMode::VillageRaid, {result}},
        {BattleMode::NinjaTower, {wayBack}},
    };
    ASSERT_EQ(std::size(cases), kBattleModes.size());
    for (std::size_t i = 0; i < kBattleModes.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(kBattleModes[i].flag));
        ASSERT_EQ(c.mode, kBattleModes[i].mode);
        const H own = H::Own(c.mode);
        for (auto has : c.own) EXPECT_TRUE(has(own));
        // Whatever a kind lacks, the common row gives it: every kind can finish and leave.
        const H row = H::For(c.mode);
        EXPECT_TRUE(common(row) && row.result && row.resultPanel && row.wayIn && row.wayBack);
    }
}

}  // namespace
