// The attachment kinds of a mail: one table names each kind and gives it its planner.
#include <gtest/gtest.h>

#include "data/player_data.h"
#include "social/mail_claim.h"

namespace {

using Kind = MailGrant::Kind;

TEST(MailGrantKinds, EveryKindHasItsTextAndItsPlanner) {
    for (int k = static_cast<int>(Kind::None) + 1; k <= static_cast<int>(Kind::Vip); ++k) {
        const Kind kind = static_cast<Kind>(k);
        const std::string_view text = MailGrant::KindText(kind);
        SCOPED_TRACE(std::string(text));
        ASSERT_FALSE(text.empty()) << "kind " << k << " has no entry";
        EXPECT_EQ(MailGrant::KindOf(text), kind);
        // Whatever the value, the kind is planned by its own rule, never refused as unknown.
        const MailGrant grant = MailGrant::Plan(std::string(text) + ":", PlayerData{});
        EXPECT_NE(grant.message, "Unknown item type.");
    }
    EXPECT_EQ(MailGrant::KindText(Kind::None), "");
    EXPECT_EQ(MailGrant::KindOf("Gold"), std::nullopt) << "matched exactly";
    EXPECT_EQ(MailGrant::KindOf(""), std::nullopt);
}

}  // namespace
