// Two real game processes enter the game, meet in one room and play a whole match to each of
// its ends: both hold the same fighters whenever a turn completes, and the match ends on both
// sides as the other side sees it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game_processes.h"
#include "peer_processes.h"

using namespace testing_support;

namespace {

std::vector<std::string> Lines(const GameRun& run, const std::string& mark) {
    std::vector<std::string> out;
    for (const std::string& line : run.Said())
        if (line.rfind(mark + " ", 0) == 0) out.push_back(line.substr(mark.size() + 1));
    return out;
}

struct Ending {
    // Each side's own turns from this one on do the act; attacks before it.
    const char* hostPolicy;
    const char* guestPolicy;
    // The end each side shows; a side that dies shows none.
    std::vector<std::string> hostEnds;
    std::vector<std::string> guestEnds;
};

const char* kDeathWin = "You Win | You have proven your strength against your opponent!";
const char* kDeathLoss = "You Lose | Better luck next time!";

class LiveMatchPlay : public SharedStoreRace {
protected:
    std::vector<GameRun> Play(const Ending& e) {
        const std::string common = "enter\n";
        // Each game makes its own character on the account.
        shared->AdoptCharacters(std::vector<std::string>{});
        return RunGames(shared->spec(), dir.path(),
                        {"name Hana\n" + common + "match r_play\npolicy " + e.hostPolicy + "\nawait_end\n",
                         "name Goro\n" + common + "await_room r_play\nmatch r_play\npolicy " + e.guestPolicy + "\nawait_end\n"},
                        240);
    }
    void Check(const Ending& e);
};

void LiveMatchPlay::Check(const Ending& e) {
    const std::vector<GameRun> runs = Play(e);
    ASSERT_EQ(runs.size(), 2u);
    const GameRun& host = runs[0];
    const GameRun& guest = runs[1];
    EXPECT_EQ(host.exit, 0) << host.output;
    const bool guestLives = !e.guestEnds.empty() || e.hostEnds.empty();
    if (guestLives) {
        EXPECT_EQ(guest.exit, 0) << guest.output;
    }
    // An honest client entering and playing is never refused, by a shared world's server least
    // of all: a refusal there is a write the client should have made through a command.
    for (const GameRun* run : {&host, &guest}) {
        EXPECT_EQ(run->output.find("PermissionDenied"), std::string::npos) << run->output;
    }
    const std::vector<std::string> hostEnd = Lines(host, "end");
    const std::vector<std::string> guestEnd = Lines(guest, "end");
    if (e.hostEnds.empty()) {
        // Someone fell: one side won by it, the other lost by it.
        ASSERT_EQ(hostEnd.size(), 1u) << host.output;
        ASSERT_EQ(guestEnd.size(), 1u) << guest.output;
        EXPECT_TRUE((hostEnd[0] == kDeathWin && guestEnd[0] == kDeathLoss) ||
                    (hostEnd[0] == kDeathLoss && guestEnd[0] == kDeathWin))
            << hostEnd[0] << " / " << guestEnd[0];
    } else {
        EXPECT_EQ(hostEnd, e.hostEnds) << host.output;
        EXPECT_EQ(guestEnd, e.guestEnds) << guest.output;
    }

    // Both copies of the battle, turn by turn, as far as both sides saw the match.
    const std::vector<std::string> hostStates = Lines(host, "state");
    const std::vector<std::string> guestStates = Lines(guest, "state");
    EXPECT_FALSE(hostStates.empty());
    const std::size_t seen = std::min(hostStates.size(), guestStates.size());
    for (std::size_t i = 0; i < seen; ++i) EXPECT_EQ(hostStates[i], guestStates[i]) << "turn line " << i;
    if (guestLives) {
        EXPECT_EQ(hostStates.size(), guestStates.size());
    }

    // Each side that saw its end booked it once: one win or one loss, in its own record.
    for (const GameRun* run : {&host, &guest}) {
        const std::vector<std::string> me = Lines(*run, "me");
        const std::vector<std::string> end = Lines(*run, "end");
        if (me.size() != 1 || end.size() != 1) continue;
        const bool won = end[0].find("Win") != std::string::npos;
        const docdb::Result<docdb::Snapshot> user = db().Get("users/" + me[0]);
        ASSERT_TRUE(user.ok() && user.value.exists()) << me[0];
        const docdb::Value* record = docdb::FindField(*user.value.data, "online_pvp");
        const docdb::Map* map = record ? record->if_map() : nullptr;
        const auto count = [map](const char* key) -> std::int64_t {
            auto it = map ? map->find(key) : docdb::Map::const_iterator{};
            return map && it != map->end() && it->second.if_int() ? *it->second.if_int() : 0;
        };
        EXPECT_EQ(count("wins"), won ? 1 : 0) << end[0];
        EXPECT_EQ(count("losses"), won ? 0 : 1) << end[0];
    }

    const docdb::Result<docdb::Snapshot> room = db().Get("pvp/r_play");
    ASSERT_TRUE(room.ok());
    EXPECT_FALSE(room.value.exists()) << "the side that ended the match deleted its room";
}

TEST_P(LiveMatchPlay, ARunLosesForTheRunnerAndWinsForTheOther) {
    Check({"attack", "run 2", {"You Win | Your opponent disconnected"}, {"You Lose | You got disconnected"}});
}

TEST_P(LiveMatchPlay, AProcessThatDiesMidMatchLeavesTheOtherTheWinBySilence) {
    Check({"attack", "vanish 2", {"You Win | Your opponent disconnected"}, {}});
}

TEST_P(LiveMatchPlay, FortyTurnsWithoutABlowEndInATieOnBothSides) {
    const std::string tie = "TIE! (Counted as Win) | Your damage dealt: 0|Opponent damage dealt: 0";
    Check({"skip", "skip", {tie}, {tie}});
}

TEST_P(LiveMatchPlay, AFallenFighterLosesItsSideTheMatch) { Check({"attack", "attack", {}, {}}); }

INSTANTIATE_TEST_SUITE_P(GameStores, LiveMatchPlay, kGameStores, SharedKindParamName);

}  // namespace
