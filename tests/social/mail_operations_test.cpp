// Mail sent to a mailbox and removed from the own, through the real store.
#include <gtest/gtest.h>

#include <functional>

#include "operations_world.h"
#include "social/mail_operations.h"

using namespace testing_support;

namespace social_test {
namespace {

using docdb::Document;
using docdb::Map;

using MailOpsTest = OperationsWorld<MailOperations>;

// Drives sending and removing mail through the real store and judges the outcome by the mailbox
// lists in the user documents. The first test fails the transaction under each operation and
// expects its error code with no callback. The second sends two mails, then removes by comparing
// whole maps. Settle stands between a batch of requests and its checks, because the operations
// finish asynchronously.
TEST_F(MailOpsTest, FailedRequestsShowTheirErrorCodeAndCallNothingBack) {
    ExpectFailuresShowTheirCode({
        {"SendMail", docdb::kOpTransaction, "users", [](MailOperations& f, bool& c) { f.SendMail("user_you", "t", "b", [&c] { c = true; }); },
         ErrorCode::FBFS_CantUpdateUser},
        {"RemoveMail", docdb::kOpTransaction, "users", [](MailOperations& f, bool& c) { f.RemoveMail({{"title", "t"}}, [&c] { c = true; }); },
         ErrorCode::FBFS_CantUpdateUser},
    });
}

TEST_F(MailOpsTest, MailArrivesAndOnlyAnExactCopyIsRemoved) {
    ASSERT_TRUE(store->Set("users/user_you", {{"name", "Ren"}}).ok());
    bool sent = false;
    MakeOps().SendMail("user_me", "Welcome", "A gift", [&] { sent = true; });
    MakeOps().SendMail("user_you", "Hello", "Hi", {});
    Settle();
    EXPECT_TRUE(sent);
    const Map mail{{"title", "Welcome"}, {"body", "A gift"}};
    // The entry is compared as a whole map, so a field added to stored mail would break this check
    // and also the removal below, which passes the same two-field map.
    EXPECT_EQ(ListAt(*Get("users/user_me"), "mailbox"), (docdb::List{mail}));
    EXPECT_EQ(ListAt(*Get("users/user_you"), "mailbox").size(), 1u);

    bool removed = false;
    MakeOps().RemoveMail({{"title", "Welcome"}, {"body", "A gift!"}}, [&] { removed = true; });
    Settle();
    EXPECT_TRUE(removed) << "a map that differs removes nothing and still succeeds";
    EXPECT_EQ(ListAt(*Get("users/user_me"), "mailbox").size(), 1u);
    MakeOps().RemoveMail(mail, {});
    Settle();
    EXPECT_TRUE(ListAt(*Get("users/user_me"), "mailbox").empty());
}

}  // namespace
}  // namespace social_test
