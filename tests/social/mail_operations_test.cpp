// Mail sent to a mailbox and removed from the own, through the real store.
#include <gtest/gtest.h>

#include <functional>

#include "game_world.h"
#include "social/mail_operations.h"

using namespace testing_support;

namespace social_test {
namespace {

using docdb::Document;
using docdb::Map;

constexpr const char* kOwn = "user_me";

class MailOpsTest : public GameWorld {
protected:
    MailOpsTest() : GameWorld(kAccess) {}
    void SetUp() override {
        PlayAs(kOwn).name = "Aki";
        ASSERT_TRUE(store->Set("users/user_me", {{"name", "Aki"}, {"level", 4}}).ok());
    }
    MailOperations Ops() { return MailOperations(*access); }
    std::optional<Document> Get(const std::string& path) { return store->Get(path).value.data; }
    const docdb::List& ListAt(const Document& document, const char* field) {
        static const docdb::List kEmpty;
        const docdb::List* list = docdb::FieldOrNull(document, field).if_list();
        return list ? *list : kEmpty;
    }
};

TEST_F(MailOpsTest, FailedRequestsShowTheirErrorCodeAndCallNothingBack) {
    struct Case {
        const char* name;
        unsigned ops;
        const char* prefix;
        std::function<void(MailOperations&, bool&)> start;
        ErrorCode code;
    };
    const Case cases[] = {
        {"SendMail", docdb::kOpTransaction, "users", [](MailOperations& f, bool& c) { f.SendMail("user_you", "t", "b", [&c] { c = true; }); },
         ErrorCode::FBFS_CantUpdateUser},
        {"RemoveMail", docdb::kOpTransaction, "users", [](MailOperations& f, bool& c) { f.RemoveMail({{"title", "t"}}, [&c] { c = true; }); },
         ErrorCode::FBFS_CantUpdateUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameManager->canvasError->gameObject()->SetActive(false);
        if (c.ops) store->InjectFailure(FailNext(c.ops, c.prefix));
        bool called = false;
        MailOperations ops = Ops();
        c.start(ops, called);
        Settle();
        EXPECT_FALSE(called);
        EXPECT_EQ(ShownCode(), CodeOf(c.code));
        store->ClearInjectedFailures();
    }
}

TEST_F(MailOpsTest, MailArrivesAndOnlyAnExactCopyIsRemoved) {
    ASSERT_TRUE(store->Set("users/user_you", {{"name", "Ren"}}).ok());
    bool sent = false;
    Ops().SendMail("user_me", "Welcome", "A gift", [&] { sent = true; });
    Ops().SendMail("user_you", "Hello", "Hi", {});
    Settle();
    EXPECT_TRUE(sent);
    const Map mail{{"title", "Welcome"}, {"body", "A gift"}};
    EXPECT_EQ(ListAt(*Get("users/user_me"), "mailbox"), (docdb::List{mail}));
    EXPECT_EQ(ListAt(*Get("users/user_you"), "mailbox").size(), 1u);

    bool removed = false;
    Ops().RemoveMail({{"title", "Welcome"}, {"body", "A gift!"}}, [&] { removed = true; });
    Settle();
    EXPECT_TRUE(removed) << "a map that differs removes nothing and still succeeds";
    EXPECT_EQ(ListAt(*Get("users/user_me"), "mailbox").size(), 1u);
    Ops().RemoveMail(mail, {});
    Settle();
    EXPECT_TRUE(ListAt(*Get("users/user_me"), "mailbox").empty());
}

}  // namespace
}  // namespace social_test
