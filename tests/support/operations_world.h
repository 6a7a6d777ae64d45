// A world with the access layer and one signed-in character, for the tests of a feature's
// operations class (`Ops`, built on an access layer) through the real store.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_world.h"

namespace testing_support {

template <class Ops>
class OperationsWorld : public GameWorld {
protected:
    // One request that fails: the store operations and path prefix the failure is injected
    // for, and how to start the request (it sets the flag if it calls back).
    struct FailedRequest {
        const char* name;
        unsigned ops;
        const char* prefix;
        std::function<void(Ops&, bool&)> start;
        ErrorCode code;
    };

    OperationsWorld() : GameWorld(kAccess) {}
    void SetUp() override {
        PlayAs("user_me").name = "Aki";
        ASSERT_TRUE(store->Set("users/user_me", {{"name", "Aki"}, {"level", 4}}).ok());
    }
    Ops MakeOps() { return Ops(*access); }
    std::optional<docdb::Document> Get(const std::string& path) { return store->Get(path).value.data; }
    static const docdb::List& ListAt(const docdb::Document& document, const char* field) {
        static const docdb::List kEmpty;
        const docdb::List* list = docdb::FieldOrNull(document, field).if_list();
        return list ? *list : kEmpty;
    }

    // Each failed request shows its error code and calls nothing back.
    void ExpectFailuresShowTheirCode(const std::vector<FailedRequest>& cases) {
        for (const FailedRequest& c : cases) {
            SCOPED_TRACE(c.name);
            gameManager->canvasError->gameObject()->SetActive(false);
            if (c.ops) store->InjectFailure(FailNext(c.ops, c.prefix));
            bool called = false;
            Ops ops = MakeOps();
            c.start(ops, called);
            Settle();
            EXPECT_FALSE(called);
            EXPECT_EQ(ShownCode(), CodeOf(c.code));
            store->ClearInjectedFailures();
        }
    }
};

}  // namespace testing_support
