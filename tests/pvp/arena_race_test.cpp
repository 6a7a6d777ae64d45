// The arena's grants raced by several game processes on one store: the day's counted wins
// and the savings claim as the claim's host makes it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "backend/command_path.h"
#include "backend/offline_pvp_claim_command.h"
#include "game_world.h"
#include "pvp/pvp_operations.h"

using namespace testing_support;

namespace {

// Races four processes over one player document per round, first as winners and then as claimants.
// The parent test seeds the documents, passes "win" or "claim" to the peer test and compares the
// peers' reports with what the store holds afterwards. Winners post a command and wait for its
// answer; claimants call the shared claimer on a store handle they opened themselves. Noon and the
// day number are constants, so the outcome does not depend on the clock.
constexpr int kPeers = 4;
constexpr int kRounds = 6;
// Four peers with 3 wins each post 12 per round, well over the room that is left, so the cap must
// refuse 8 of them.
constexpr int kWinsEach = 3;
// Counted already that day: the posts of all peers together leave room for 4 more.
constexpr int kCountedBefore = OfflinePvpWin::kDailyCap - 4;
constexpr int kSavings = 7;
constexpr int kTokens = 10;
const auto kNoon = std::chrono::sys_days{std::chrono::year{2026} / 12 / 31} + std::chrono::hours{12};
// Derived from the same noon the claim is given, so the stored count and the claim fall on one
// day.
const int kDay = OfflinePvpDay(std::chrono::system_clock::time_point(kNoon));

// Each round is a player of its own, so the peers meet on every round's document at once.
std::string RoundUser(int round) { return "user_Arena" + std::to_string(round); }

class ArenaRacePeer : public GameWorld {
public:
    ArenaRacePeer() : GameWorld(kAccess) {}
    // Waits for the answer, so a peer's own wins follow one another and only different peers
    // overlap. A refused win is answered with another status than Done and returns false, as does
    // a post that was never answered.
    bool Win(const std::string& userId) {
        std::optional<bool> counted;
        access->PostCommand(std::make_shared<const OfflinePvpWin>(userId, kDay), [&](const CommandResult& answer) {
            counted = answer.status == CommandResult::Status::Done;
        });
        EXPECT_TRUE(UntilReal([&] { return counted.has_value(); }));
        return counted.value_or(false);
    }
};

TEST_F(ArenaRacePeer, PeerProcessWinsOrClaims) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of an arena race";
    // The claim's host holds a store handle of its own, as korvalemish-server does.
    std::unique_ptr<docdb::Store> hostStore = peer->OpenStore();
    ASSERT_NE(hostStore, nullptr);
    for (int round = 0; round < kRounds; ++round) {
        const std::string userId = RoundUser(round);
        PlayAs(userId);
        // Placed after PlayAs, so that changing the player is over before the raced part of the
        // round begins.
        peer->Ready();
        if (peer->script() == "win") {
            for (int i = 0; i < kWinsEach; ++i) {
                if (Win(userId)) peer->Report("won " + std::to_string(round));
            }
        } else {
            const services::ClaimAnswer answer =
                OfflinePvpClaimer::Shared().Claim(*hostStore, userId, std::chrono::system_clock::time_point(kNoon));
            // Refused claims answer 200 as well, and all four peers expect it; the response text
            // alone tells the paid one apart.
            EXPECT_EQ(answer.httpStatus, 200) << answer.response;
            // A success without an amount is reported as -1, which the parent's search for the
            // full savings does not match.
            if (answer.response == services::kClaimSuccess)
                peer->Report("paid " + std::to_string(round) + " " + std::to_string(answer.savings.value_or(-1)));
        }
        EXPECT_FALSE(ErrorShown()) << ShownTitle();
    }
}

class ArenaRace : public SharedStoreRace {};

TEST_P(ArenaRace, TheDaysCapAndTheDaysClaimHoldAcrossProcesses) {
    struct Case {
        const char* script;
        const char* report;
        int perRound;
        int savingsAfter;
        int tokensAfter;
    };
    // Wins: 4 are counted per round, so savings go from 7 to 7 + 4 = 11 and the tokens stay at 10.
    // Claim: one peer is paid, so savings go to 0 and the tokens to 10 + 7 = 17.
    const Case cases[] = {
        {"win", "won ", OfflinePvpWin::kDailyCap - kCountedBefore, kSavings + OfflinePvpWin::kDailyCap - kCountedBefore,
         kTokens},
        {"claim", "paid ", 1, 0, kTokens + kSavings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        for (int round = 0; round < kRounds; ++round) {
            // Written again for each script, so the claim starts from 7 savings and not from the
            // 11 that the wins left. The level is the lowest that counts.
            const docdb::Document user{
                {"device_id", Peer::kDeviceId},
                {"level", OfflinePvpWin::kMinLevel},
                {"token", kTokens},
                {"offline_pvp", docdb::Map{{"wins", 1}, {"savings", kSavings}}},
                {OfflinePvpWin::kTodayField, docdb::Map{{"day", kDay}, {"wins", kCountedBefore}}}};
            ASSERT_TRUE(db().Set("users/" + RoundUser(round), user).ok());
        }
        const auto peers = Race("ArenaRacePeer.PeerProcessWinsOrClaims", kPeers, c.script);
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const std::string r = std::to_string(round);
            // A claim's report carries its amount, so the match also proves that the full 7 were
            // paid; a win's report names only the round.
            if (std::string(c.script) == "claim") EXPECT_EQ(CountReports(peers, c.report + r + " " + std::to_string(kSavings)), 1);
            else EXPECT_EQ(CountReports(peers, c.report + r), c.perRound);
            const auto stored = db().Get("users/" + RoundUser(round));
            // Stops here if the document is missing, because the next line dereferences it.
            ASSERT_TRUE(stored.ok() && stored.value.exists());
            const docdb::Document& doc = *stored.value.data;
            EXPECT_EQ(docdb::FindPath(doc, "offline_pvp.savings")->ToInt32(), c.savingsAfter);
            EXPECT_EQ(docdb::FieldOrNull(doc, "token").ToInt32(), c.tokensAfter);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, ArenaRace, kBothStores, SharedKindParamName);

}  // namespace
