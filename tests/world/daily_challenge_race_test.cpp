// The daily challenges' starts raced by several game processes on one store.
#include <gtest/gtest.h>

#include <algorithm>

#include "game_world.h"
#include "world/canvas_daily_challenge.h"

using namespace testing_support;

namespace {

// Several processes press the same challenges on one shared store, and each challenge must be
// started by exactly one of them. The race test seeds the user, launches the peer test by name in
// other processes and then counts their "started" reports and the ids in the stored claimed list.
// Four peers on twelve challenges make 48 presses and 12 starts; through a server it is 20 presses
// and 5 starts.
constexpr int kPeers = 4;
constexpr int kChallenges = 12;
// A world server starts only the challenges its content holds (ids 1 to 5).
constexpr int kServedChallenges = 5;
const std::string kClaimedPath = std::string("metadata.") + ChallengeSlot::kClaimedField;

class DailyChallengeRacePeer : public GameWorld {
public:
    DailyChallengeRacePeer() : GameWorld(kServices | kWallet) {}
};

TEST_F(DailyChallengeRacePeer, PeerProcessStartsEveryChallenge) {
    Peer* peer = JoinPeers();
    // JoinPeers() gives null in an ordinary run of the test binary, where this test has no race to
    // take part in.
    if (!peer) GTEST_SKIP() << "only run as a peer of a daily challenge race";
    const int challenges = ThroughServer(peer->storeSpec()) ? kServedChallenges : kChallenges;
    Play().level = 50;
    Played()->completedChallengeIds.clear();
    auto* board = CanvasDailyChallenge::Create(engine::GameObject::Create("Root"));
    for (int id = 1; id <= challenges; ++id) {
        SOChallenge c;
        c.id = id;
        c.enemyBaseLevel = 5;
        c.title = "Challenge " + std::to_string(id);
        c.battleData.stages.push_back({});
        board->challenges.push_back(c);
    }
    board->Show(true);
    std::vector<int> started;
    for (ChallengeSlot* row : board->Rows()) {
        // The start callback is replaced by one that notes the id, so winning a challenge leaves a
        // record to check. It holds started by reference, so the list must live as long as the
        // rows are pressed.
        row->SetData(row->challenge, [&started](const SOChallenge& c) { started.push_back(c.id); });
    }
    // The board and its callbacks are built before this call, which keeps the set-up out of the
    // contest.
    peer->Ready();
    for (ChallengeSlot* row : board->Rows()) {
        const int id = row->challenge.id;
        row->Click();
        ASSERT_TRUE(Answer(true)) << "the question for challenge " << id;
        // A press ends in one of two ways: this process won and its callback ran, or another did
        // and the notice says so.
        ASSERT_TRUE(UntilReal([&] {
            return std::count(started.begin(), started.end(), id) > 0 || Popup() == ChallengeSlot::kAlreadyDone;
        }));
        EXPECT_FALSE(ErrorShown()) << ShownTitle();
        if (std::count(started.begin(), started.end(), id) > 0) peer->Report("started " + std::to_string(id));
        // An "already done" notice left up would satisfy the next row's wait before its own result
        // came.
        DismissPopup();
    }
}

class DailyChallengeRace : public SharedStoreRace {};

TEST_P(DailyChallengeRace, EachChallengeIsStartedByOneProcessAndStoredOnce) {
    docdb::Document user = UserDocumentCodec::NewDocument(FilledRecord(), Peer::kDeviceId, docdb::Timestamp::Now());
    ASSERT_TRUE(db().Set(std::string("users/") + kUserId, user).ok());
    // The string must match the peer fixture and test names above, or the launched processes would
    // run nothing.
    const auto peers = Race("DailyChallengeRacePeer.PeerProcessStartsEveryChallenge", kPeers);
    const docdb::Document stored = *db().Get(std::string("users/") + kUserId).value.data;
    const docdb::Value* claimed = docdb::FindPath(stored, kClaimedPath);
    ASSERT_TRUE(claimed && claimed->if_list());
    const int challenges = GetParam() == SharedKind::Server ? kServedChallenges : kChallenges;
    for (int id = 1; id <= challenges; ++id) {
        EXPECT_EQ(CountReports(peers, "started " + std::to_string(id)), 1) << "challenge " << id;
        // The reports alone could hide a double write, so the stored list must hold the id once
        // too.
        EXPECT_EQ(std::count(claimed->if_list()->begin(), claimed->if_list()->end(), docdb::Value(id)), 1) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(AllStores, DailyChallengeRace, kAllStores, SharedKindParamName);

}  // namespace
