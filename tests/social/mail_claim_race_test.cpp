// Mail claims raced by several game processes on one store.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "game_world.h"
#include "social/mail_claim.h"

using namespace testing_support;

namespace {

// Every peer tries every mail, so 4 times 24 makes 96 attempts, of which 24 may succeed.
constexpr int kPeers = 4;
constexpr int kMails = 24;
constexpr const char* kUser = "user_Mailbox";
constexpr const char* kUserPath = "users/user_Mailbox";

// Built from the number alone, so each process makes the same mail without passing it around. The
// title is what tells one mail from another.
docdb::Map MailNumber(int i) { return {{"title", "Gift " + std::to_string(i)}, {"item", "gold:10"}}; }

// The race starts its peers by this class and test name as a string, so renaming either means
// changing that string too.
class MailClaimRacePeer : public GameWorld {};

TEST_F(MailClaimRacePeer, PeerProcessClaimsEveryMail) {
    // Null in an ordinary test run, where no race has started this process.
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a mail claim race";
    PlayerData player;
    player.id = kUser;
    player.name = "Aki";
    peer->Ready();
    for (int i = 0; i < kMails; ++i) {
        const docdb::Map mail = MailNumber(i);
        const MailGrant grant = MailGrant::Plan("gold:10", player);
        ASSERT_EQ(grant.kind, MailGrant::Kind::Gold);
        // Fresh for each mail. The callback writes to it by reference, and waiting below until it
        // is filled keeps that reference valid and leaves one claim in flight per peer.
        std::optional<MailClaim::Outcome> outcome;
        CommandPath::Commit(*sharedStore,
                            std::make_shared<const MailClaim>(MailClaim::RequestFor(kUser, "Aki", Peer::kDeviceId, mail, grant)),
                            [&](const CommandResult& r) { outcome = MailClaim::OutcomeOf(r); });
        ASSERT_TRUE(UntilReal([&] { return outcome.has_value(); }));
        // Losing a mail to another peer is a normal outcome and goes unreported; only a failed
        // request ends the peer.
        ASSERT_NE(outcome->result, MailClaim::Result::Failed) << outcome->message;
        if (outcome->result == MailClaim::Result::Claimed) peer->Report("claimed " + std::to_string(i));
    }
}

class MailClaimRace : public SharedStoreRace {};

TEST_P(MailClaimRace, EveryMailIsClaimedOnceAndPaysOnce) {
    docdb::List box;
    for (int i = 0; i < kMails; ++i) box.emplace_back(MailNumber(i));
    ASSERT_TRUE(db().Set(kUserPath, {{"device_id", Peer::kDeviceId}, {"gold", 100}, {"mailbox", box}}).ok());
    const auto peers = Race("MailClaimRacePeer.PeerProcessClaimsEveryMail", kPeers);
    // Exactly one: 0 would be a mail nobody got, 2 a mail handed out twice.
    for (int i = 0; i < kMails; ++i) EXPECT_EQ(CountReports(peers, "claimed " + std::to_string(i)), 1) << "mail " << i;
    const docdb::Document user = *db().Get(kUserPath).value.data;
    // 100 to start with plus 24 gifts of 10 makes 340; a mail paid twice or not at all would
    // change the sum.
    EXPECT_EQ(docdb::FieldOrNull(user, "gold").ToInt32(), 100 + 10 * kMails);
    // An emptied mailbox must still be a list and not a missing field; this also guards the
    // dereference below.
    ASSERT_NE(docdb::FieldOrNull(user, "mailbox").if_list(), nullptr);
    EXPECT_TRUE(docdb::FieldOrNull(user, "mailbox").if_list()->empty());
}

INSTANTIATE_TEST_SUITE_P(BothStores, MailClaimRace, kBothStores, SharedKindParamName);

}  // namespace
