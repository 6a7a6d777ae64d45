// Donations of one member from two game processes at once: the day's cap holds however the
// two meet, and the provisions moved are exactly what was given.
#include <gtest/gtest.h>

#include <chrono>

#include "game_world.h"
#include "guild/guild_operations.h"
#include "guild/guild_storage_commands.h"

using namespace testing_support;

namespace {

// Both peers sign in as the same donor in a round and give the same gift, so they compete for one
// member's daily count. Each round has a fresh donor, which keeps an earlier round's count out of
// the next, while the guild is shared by all rounds and gathers their gifts. The peers report the
// rounds in which they were told done, and the parent checks those reports against the stored
// member and guild.
constexpr int kPeers = 2;
constexpr int kRounds = 6;
// Each peer gives this with 1000 given already: one fits under the cap of 3000, two do not.
constexpr int kGift = 2000;
constexpr const char* kGuild = "guild_RaceRaceRace";

std::string Donor(int round) { return "user_Donor" + std::to_string(round); }

docdb::Timestamp::DateTime Now() {
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

class GuildDonationRacePeer : public GameWorld {
public:
    GuildDonationRacePeer() : GameWorld(kAccess | kLoadingKeptUp) {}
};

// Started by the race below through its full name in a string; run in any other way, it finds no
// peer and skips itself.
TEST_F(GuildDonationRacePeer, PeerProcessDonatesEveryRound) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a donation race";
    for (int round = 0; round < kRounds; ++round) {
        PlayAs(Donor(round));
        peer->Ready();
        std::optional<CommandResult> answer;
        GuildStorageWrites::Donate(kGuild, kGift, Now(), [&](const CommandResult& r) { answer = r; });
        ASSERT_TRUE(UntilReal([&] { return answer.has_value(); })) << "round " << round;
        EXPECT_NE(answer->status, CommandResult::Status::Failed) << answer->reason;
        // The report names the round and not the peer, since either of the two may be the one that
        // gets through.
        if (answer->status == CommandResult::Status::Done) peer->Report("donated " + std::to_string(round));
        if (answer->status == CommandResult::Status::Refused) {
            // The loser must be stopped by the cap and by nothing else, or the test would pass
            // without trying it.
            EXPECT_EQ(answer->reason, guild_refusal::kDonationCap) << "round " << round;
        }
    }
}

class GuildDonationRace : public SharedStoreRace {
protected:
    // Gives -1 for a failed read, a missing document or a missing field, a value none of the
    // checks below expects.
    int IntAt(const std::string& path, const std::string& fieldPath) {
        const auto read = db().Get(path);
        if (!read.ok() || !read.value.exists()) return -1;
        const docdb::Value* v = docdb::FindPath(*read.value.data, fieldPath);
        return v ? v->ToInt32() : -1;
    }
};

// A donation that read the day's count and then wrote apart would let both of a round's
// donations pass the cap.
TEST_P(GuildDonationRace, TwoDonationsPastTheCapGiveOnce) {
    docdb::List members;
    for (int round = 0; round < kRounds; ++round) {
        members.push_back(Donor(round));
        // With 10000 provisions the donor could pay both gifts, 4000 in all, so only the daily cap
        // can turn one away.
        ASSERT_TRUE(db().Set("users/" + Donor(round),
                             {{"device_id", Peer::kDeviceId},
                              {"name", Donor(round)},
                              {"guild", kGuild},
                              {"guild_data", docdb::Map{{"provisions", 10000},
                                                        {"daily_contribution", 1000},
                                                        {"last_date_contributed",
                                                         docdb::Timestamp::FromDateTime(Now() - std::chrono::hours(1))}}}})
                        .ok());
    }
    ASSERT_TRUE(db().Set(std::string("guilds/") + kGuild, {{"members", members}, {"provisions", 0}}).ok());
    shared->AdoptCharacters();
    const auto peers = Race("GuildDonationRacePeer.PeerProcessDonatesEveryRound", kPeers);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string user = "users/" + Donor(round);
        EXPECT_EQ(CountReports(peers, "donated " + std::to_string(round)), 1);
        // One gift leaves 8000 provisions, a daily count of 3000 and a contribution of 2000. Had
        // both gone through, these would be 6000, 5000 and 4000.
        EXPECT_EQ(IntAt(user, "guild_data.provisions"), 10000 - kGift);
        EXPECT_EQ(IntAt(user, "guild_data.daily_contribution"), 1000 + kGift);
        EXPECT_EQ(IntAt(user, "guild_data.provisions_contribution"), kGift);
    }
    // Six rounds with one gift each make 12000. An addition lost or made twice in any round shows
    // up here, as all donors pay into this one field.
    EXPECT_EQ(IntAt(std::string("guilds/") + kGuild, "provisions"), kRounds * kGift);
}

INSTANTIATE_TEST_SUITE_P(AllStores, GuildDonationRace, kAllStores, SharedKindParamName);

}  // namespace
