// The access layer through the real store: request shapes, error screens, listener registry.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/debug_log.h"
#include "game_world.h"

using namespace testing_support;

namespace backend_test {
namespace {

using docdb::Document;
using docdb::Map;

// A request started through one shape; `called` is set by its callback or action.
using Start = std::function<void(ShapeProbe&, bool& called)>;
// What a successful request must have left in the store and in what the callback saw.
using Check = std::function<void(docdb::Store&)>;

// One row drives both parameterised tests below: the success test uses start and check, the
// failure test uses start, failOps and code. The name becomes the last part of the test's name, so
// it must be unique and made of letters and digits.
struct ShapeCase {
    const char* name;
    Start start;
    // A bit mask of store operations for FailNext. It has to cover the operation that start
    // issues; otherwise the request succeeds and the failure test waits in vain for an error
    // screen.
    unsigned failOps;
    ErrorCode code;
    Check check;
};

// u1 and u2 share level 3 while u3 has level 9, so the query row must leave one out. The ASSERT
// macros return from Seed itself, not from the SetUp that calls it.
void Seed(docdb::Store& store) {
    ASSERT_TRUE(store.Set("users/u1", {{"name", "Aki"}, {"level", 3}, {"metadata", Map{{"pvp_coin", 5}}}}).ok());
    ASSERT_TRUE(store.Set("users/u2", {{"name", "Ren"}, {"level", 3}}).ok());
    ASSERT_TRUE(store.Set("users/u3", {{"name", "Kai"}, {"level", 9}}).ok());
}

Document Fields(docdb::Store& store, const std::string& path) {
    auto got = store.Get(path);
    // EXPECT and not ASSERT, because a fatal assertion needs a void function. When the document is
    // missing, the failure is recorded and the caller still gets a value, an empty Document.
    EXPECT_TRUE(got.ok() && got.value.exists()) << path;
    return got.value.data.value_or(Document{});
}

// Every seeded document, for checking that a failed request changed nothing.
std::vector<std::optional<Document>> Everything(docdb::Store& store) {
    std::vector<std::optional<Document>> all;
    for (const char* path : {"users/u1", "users/u2", "users/u3", "guilds/g1"}) all.push_back(store.Get(path).value.data);
    return all;
}

bool Missing(docdb::Store& store, const std::string& path) {
    auto got = store.Get(path);
    return got.ok() && !got.value.exists();
}

// In the read rows `called` becomes true only when the callback got the expected content, so a
// wrong result shows up as a wait that runs out. In the write rows the callback just reports
// completion, and check looks into the store.
std::vector<ShapeCase> ShapeCases() {
    return {
        {"DocumentRead",
         [](ShapeProbe& p, bool& called) {
             p.ReadDocument("users/u1", ErrorCode::FBFS_CantGetUser, [&called](const docdb::Snapshot& s) {
                 auto map = FirebaseManager::ToMap(s);
                 called = map && docdb::FieldOrNull(*map, "name").ToText() == "Aki";
             });
         },
         docdb::kOpGet, ErrorCode::FBFS_CantGetUser, nullptr},
        {"DocumentReadOfMissingGivesNoMap",
         [](ShapeProbe& p, bool& called) {
             p.ReadDocument("users/nobody", ErrorCode::FBFS_CantGetUser,
                            [&called](const docdb::Snapshot& s) { called = !FirebaseManager::ToMap(s).has_value(); });
         },
         docdb::kOpGet, ErrorCode::FBFS_CantGetUser, nullptr},
        {"QueryRead",
         [](ShapeProbe& p, bool& called) {
             // The filter keeps Aki (u1) and Ren (u2) and drops Kai at level 9. Descending by name
             // puts Ren first, so the ids come as u2, u1; plain id order would give the reverse.
             p.ReadQuery(docdb::Query("users").WhereEqual("level", 3).OrderBy("name", docdb::Direction::Descending),
                         ErrorCode::FBFS_CantGetGuildData, [&called](const std::vector<docdb::Snapshot>& docs) {
                             called = docs.size() == 2 && docs[0].id == "u2" && docs[1].id == "u1";
                         });
         },
         docdb::kOpQuery, ErrorCode::FBFS_CantGetGuildData, nullptr},
        {"MergeWrite",
         [](ShapeProbe& p, bool& called) {
             // The new value sits inside "metadata", next to the seeded pvp_coin of 5. Finding
             // both afterwards shows that merging goes down into nested maps and does not swap the
             // whole "metadata" value.
             p.MergeDocument("users/u1", {{"metadata", Map{{"reward_rolls", 5}}}}, ErrorCode::FBFS_CantUpdateUser,
                             [&called] { called = true; });
         },
         docdb::kOpMerge, ErrorCode::FBFS_CantUpdateUser,
         [](docdb::Store& s) {
             const auto doc = Fields(s, "users/u1");
             EXPECT_EQ(docdb::FindPath(doc, "metadata.reward_rolls")->ToInt32(), 5);
             EXPECT_EQ(docdb::FindPath(doc, "metadata.pvp_coin")->ToInt32(), 5) << "merge keeps other fields";
         }},
        {"SetWrite",
         [](ShapeProbe& p, bool& called) {
             p.SetDocument("users/u1", {{"name", "Aki"}}, ErrorCode::FBFS_CantCreateUser, [&called] { called = true; });
         },
         docdb::kOpSet, ErrorCode::FBFS_CantCreateUser,
         [](docdb::Store& s) { EXPECT_EQ(Fields(s, "users/u1").size(), 1u) << "set replaces the document"; }},
        {"UpdateWrite",
         [](ShapeProbe& p, bool& called) {
             // The dotted key is a path: it sets "forge" inside a "settlements" map that the
             // seeded guild does not have yet, so the update has to create the map as well.
             p.UpdateDocument("guilds/g1", {{"settlements.forge", 2}}, ErrorCode::FBFS_CantEditGuild,
                              [&called] { called = true; });
         },
         docdb::kOpUpdate, ErrorCode::FBFS_CantEditGuild,
         [](docdb::Store& s) { EXPECT_EQ(docdb::FindPath(Fields(s, "guilds/g1"), "settlements.forge")->ToInt32(), 2); }},
        {"DeleteWrite",
         [](ShapeProbe& p, bool& called) {
             p.DeleteDocument("users/u2", ErrorCode::FBFS_CantDeleteUser, [&called] { called = true; });
         },
         docdb::kOpDelete, ErrorCode::FBFS_CantDeleteUser, [](docdb::Store& s) { EXPECT_TRUE(Missing(s, "users/u2")); }},
    };
}

class ShapeTest : public GameWorld, public ::testing::WithParamInterface<ShapeCase> {
protected:
    ShapeTest() : GameWorld(kAccess) {}
    void SetUp() override {
        Seed(*store);
        // The update row needs this document in place, since updating a missing one is a failed
        // request.
        ASSERT_TRUE(store->Set("guilds/g1", {{"name", "Leaf"}}).ok());
    }
};

TEST_P(ShapeTest, SucceedsOnTheMainThreadAfterTheCall) {
    const ShapeCase& c = GetParam();
    bool called = false;
    c.start(*access, called);
    EXPECT_FALSE(called) << "never inside the call";
    EXPECT_TRUE(Until([&] { return called; }));
    EXPECT_FALSE(ErrorShown());
    if (c.check) c.check(*store);
}

TEST_P(ShapeTest, FailureShowsTheOperationsCodeAndCallsNothing) {
    const ShapeCase& c = GetParam();
    // Taken before the failure is injected: Everything reads through the same store, and its own
    // gets could otherwise use up the failure meant for a row with kOpGet.
    auto before = Everything(*store);
    store->InjectFailure(FailNext(c.failOps));
    bool called = false;
    c.start(*access, called);
    EXPECT_TRUE(Until([&] { return ErrorShown(); }));
    // The error screen alone does not prove that nothing follows it. Settling gives a late
    // callback or a repeated write the time to show up before the checks.
    Settle();
    EXPECT_EQ(ShownCode(), CodeOf(c.code));
    EXPECT_FALSE(called);
    EXPECT_EQ(Everything(*store), before) << "nothing written, nothing retried";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTest, ::testing::ValuesIn(ShapeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class AccessLayerTest : public GameWorld {
public:
    AccessLayerTest() : GameWorld(kAccess) {}
};

TEST_F(AccessLayerTest, RegistersOnceAndTakesTheDefaultHandle) {
    EXPECT_EQ(FirebaseManager::Instance, access);
    EXPECT_EQ(access->InstalledStore(), store.get());
    EXPECT_TRUE(access->gameObject()->persistent());
    EXPECT_EQ(FirebaseManager::Create(), access) << "Create keeps the registered one";

    auto* later = engine::GameObject::Create("Second")->AddComponent<ShapeProbe>();
    EXPECT_EQ(FirebaseManager::Instance, access) << "a later object leaves the registration";
    EXPECT_EQ(later->InstalledStore(), store.get()) << "but still takes the handle";
}

TEST_F(AccessLayerTest, UpdateOfAMissingDocumentIsAFailedRequest) {
    bool called = false;
    // No failure is injected here. The update fails because, unlike a merge, it requires an
    // existing document, and the last check shows that it did not create one.
    access->UpdateDocument("users/nobody", {{"level", 2}}, ErrorCode::FBFS_CantUpdateUser, [&] { called = true; });
    EXPECT_TRUE(Until([&] { return ErrorShown(); }));
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantUpdateUser));
    EXPECT_FALSE(called);
    EXPECT_TRUE(Missing("users/nobody"));
}

TEST_F(AccessLayerTest, WritesWithoutActionCompleteSilently) {
    // The delete between the two merges makes the order visible: run in the order started, the
    // document ends with the level alone. A delete that came last would leave nothing, and a
    // skipped one would leave the name too. The read's callback marks the end.
    access->MergeDocument("users/u9", {{"name", "Yui"}}, ErrorCode::FBFS_CantUpdateUser, nullptr);
    access->DeleteDocument("users/u9", ErrorCode::FBFS_CantDeleteUser, nullptr);
    access->MergeDocument("users/u9", {{"level", 1}}, ErrorCode::FBFS_CantUpdateUser, nullptr);
    bool last = false;
    access->ReadDocument("users/u9", ErrorCode::FBFS_CantGetUser, [&](const docdb::Snapshot&) { last = true; });
    EXPECT_TRUE(Until([&] { return last; }));
    EXPECT_FALSE(ErrorShown());
    EXPECT_EQ(Fields("users/u9"), (Document{{"level", 1}})) << "requests complete in the order started";
}

TEST_F(AccessLayerTest, RequestsWithoutFailureCheckOnlyLog) {
    // The mask covers the get and the merge, the prefix limits it to the "products" collection,
    // and the count of 2 gives each of the two requests its own failure.
    store->InjectFailure(FailNext(docdb::kOpGet | docdb::kOpMerge, "products", 2));
    bool called = false;
    access->ReadDocument("products/p1", ShapeProbe::NoFailureCheck, [&](const docdb::Snapshot&) { called = true; });
    access->MergeDocument("products/p1", {{"type", "gold"}}, ShapeProbe::NoFailureCheck, [&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_FALSE(ErrorShown());
    Settle();
    EXPECT_TRUE(engine::DebugLog::Contains("Read of products/p1 failed"));
    EXPECT_TRUE(engine::DebugLog::Contains("Write of products/p1 failed"));
}

TEST_F(AccessLayerTest, WithoutADatabaseEveryRequestTakesItsFailurePath) {
    // Has to happen before "Bare" is made, because a component takes the default handle when it is
    // added. The fixture's own access already has its store, so a new component is needed to get
    // one without any.
    FirebaseManager::SetDefaultDatabase(nullptr);
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<ShapeProbe>();
    ASSERT_EQ(bare->InstalledStore(), nullptr);
    bool called = false;
    bare->ReadDocument("users/u1", ErrorCode::FBFS_CantGetUser, [&](const docdb::Snapshot&) { called = true; });
    EXPECT_FALSE(ErrorShown()) << "not inside the call";
    EXPECT_TRUE(Until([&] { return ErrorShown(); }));
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantGetUser));
    EXPECT_FALSE(called);
}

TEST_F(AccessLayerTest, LoggedWriteLogsSuccessOrShowsCantUpdateUser) {
    access->MergeLogged("users/u1", {{"is_banned", true}});
    EXPECT_TRUE(Until([] { return engine::DebugLog::Contains("success"); }));
    EXPECT_TRUE(docdb::FieldOrNull(Fields("users/u1"), "is_banned").ToBool());
    EXPECT_FALSE(ErrorShown());

    store->InjectFailure(FailNext(docdb::kOpMerge, "users/u1"));
    access->MergeLogged("users/u1", {{"is_banned", false}});
    EXPECT_TRUE(Until([&] { return ErrorShown(); }));
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantUpdateUser));
}

// ---- Awaited increment ------------------------------------------------------------------

TEST_F(AccessLayerTest, AwaitedIncrementsAddUpAndCreateAMissingField) {
    ASSERT_TRUE(store->Set("users/u1", {{"metadata", Map{{"pvp_coin", 5}}}}).ok());
    int actions = 0;
    // Even turns add 3 and odd turns take 1 away, five of each, so 5 + 15 - 5 = 15. The ten start
    // without waiting for one another, so an increment computed from an old value would lose some
    // of them.
    for (int i = 0; i < 10; ++i) access->StartIncrement("users/u1", "metadata.pvp_coin", i % 2 ? -1 : 3, [&] { ++actions; });
    access->StartIncrement("users/u1", "online_pvp.wins", 1, [&] { ++actions; });
    access->StartIncrement("users/u1", "metadata.reward_rolls", 2, nullptr);
    EXPECT_TRUE(Until([&] { return actions == 11; }));
    // Eleven increments report back; the twelfth was given no action and is not counted. Settling
    // lets it finish before reward_rolls is read.
    Settle();
    const auto doc = Fields("users/u1");
    EXPECT_EQ(docdb::FindPath(doc, "metadata.pvp_coin")->ToInt32(), 5 + 5 * 3 - 5);
    EXPECT_EQ(docdb::FindPath(doc, "online_pvp.wins")->ToInt32(), 1);
    EXPECT_EQ(docdb::FindPath(Fields("users/u1"), "metadata.reward_rolls")->ToInt32(), 2);
}

TEST_F(AccessLayerTest, FailedAwaitedIncrementIsOnlyLogged) {
    bool called = false;
    access->StartIncrement("users/nobody", "metadata.pvp_coin", 1, [&] { called = true; });
    // Limited to users/u1, so the increment of users/nobody, already started, fails for its own
    // reason: there is no such document. Both end in the log, because StartIncrement takes no
    // error code to show.
    store->InjectFailure(FailNext(docdb::kOpUpdate, "users/u1"));
    access->StartIncrement("users/u1", "metadata.pvp_coin", 1, [&] { called = true; });
    Settle();
    EXPECT_TRUE(engine::DebugLog::Contains("Increment of users/u1"));
    EXPECT_TRUE(engine::DebugLog::Contains("Increment of users/nobody"));
    EXPECT_FALSE(called);
    EXPECT_FALSE(ErrorShown());
}

TEST_F(AccessLayerTest, AwaitedIncrementCanBeAwaitedInsideAnotherRoutine) {
    ASSERT_TRUE(store->Set("guilds/g1", {{"warfund", 10}}).ok());
    std::vector<std::string> order;
    // The probe and the list come in as parameters, which a coroutine copies into its frame.
    // Captures would stay in the lambda object and dangle if it were gone before the routine
    // resumed. The expected order shows that the action runs before the awaiting routine goes on.
    auto outer = [](ShapeProbe* p, std::vector<std::string>* out) -> engine::Routine {
        out->push_back("start");
        co_await p->IncrementAwaited("guilds/g1", "warfund", -4, [out] { out->push_back("action"); });
        out->push_back("after");
    };
    access->StartRoutine(outer(access, &order));
    EXPECT_TRUE(Until([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"start", "action", "after"}));
    EXPECT_EQ(docdb::FieldOrNull(Fields("guilds/g1"), "warfund").ToInt32(), 6);
}

// ---- Listener registry ------------------------------------------------------------------

TEST_F(AccessLayerTest, ListenerSeesEveryVersionUntilStopped) {
    std::vector<int> seen;
    access->ListenToDocument("rooms", "r1", [&](const docdb::Snapshot& s) {
        seen.push_back(s.exists() ? docdb::FieldOrNull(*s.data, "turn").ToInt32() : -1);
    });
    EXPECT_EQ(access->listeners.count("r1"), 1u) << "keyed by the document id";
    // Waiting here matters: had the writes begun earlier, the first snapshot could already carry a
    // turn, and the -1 for a missing document would not appear.
    EXPECT_TRUE(Until([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen.front(), -1) << "first snapshot at once, of a missing document";
    for (int turn = 1; turn <= 5; ++turn) ASSERT_TRUE(store->Merge("rooms/r1", {{"turn", turn}}).ok());
    EXPECT_TRUE(Until([&] { return seen.size() == 6; }));
    EXPECT_EQ(seen, (std::vector<int>{-1, 1, 2, 3, 4, 5})) << "every version, in order, once";

    access->StopDocumentListener("r1");
    EXPECT_TRUE(access->listeners.empty());
    // The sentinel listens to the same document as the stopped listener did. Once it has reported
    // the write, a listener still alive would be expected to have seen it too, so the unchanged
    // count is evidence that the first one was stopped.
    auto sentinel = Watch("rooms/r1");
    ASSERT_TRUE(store->Merge("rooms/r1", {{"turn", 6}}).ok());
    WaitFor(sentinel);
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(AccessLayerTest, StoppingUnknownKeysOrAnEmptyRegistryDoesNothing) {
    access->StopDocumentListener("never");
    access->StopAllListeners();
    int snapshots = 0;
    access->ListenToDocument("rooms", "r1", [&](const docdb::Snapshot&) { ++snapshots; });
    access->StopDocumentListener("r2");
    access->StopDocumentListener("");
    EXPECT_EQ(access->listeners.size(), 1u);
    EXPECT_TRUE(Until([&] { return snapshots == 1; }));
}

TEST_F(AccessLayerTest, StopAllListenersStopsEveryOne) {
    int snapshots = 0;
    for (const char* id : {"a", "b", "c"}) access->ListenToDocument("rooms", id, [&](const docdb::Snapshot&) { ++snapshots; });
    EXPECT_TRUE(Until([&] { return snapshots == 3; }));
    access->StopAllListeners();
    EXPECT_TRUE(access->listeners.empty());
    auto sentinel = Watch("rooms/c");
    for (const char* id : {"rooms/a", "rooms/b", "rooms/c"}) ASSERT_TRUE(store->Merge(id, {{"x", 1}}).ok());
    WaitFor(sentinel);
    EXPECT_EQ(snapshots, 3);
}

TEST_F(AccessLayerTest, ASecondListenOnOneKeyReplacesTheFirst) {
    int first = 0, second = 0;
    access->ListenToDocument("rooms", "r1", [&](const docdb::Snapshot&) { ++first; });
    EXPECT_TRUE(Until([&] { return first == 1; }));
    // The key is the document id without its collection, so rooms/r1 and lobbies/r1 compete for
    // one entry. At most one listener per id can be registered, whatever the collection.
    access->ListenToDocument("lobbies", "r1", [&](const docdb::Snapshot&) { ++second; });
    EXPECT_TRUE(Until([&] { return second == 1; }));
    auto sentinel = Watch("rooms/r1");
    ASSERT_TRUE(store->Merge("rooms/r1", {{"x", 1}}).ok());
    ASSERT_TRUE(store->Merge("lobbies/r1", {{"x", 1}}).ok());
    EXPECT_TRUE(Until([&] { return second == 2; }));
    WaitFor(sentinel);
    EXPECT_EQ(first, 1) << "the earlier listener was stopped, not leaked";
    access->StopDocumentListener("r1");
    EXPECT_TRUE(access->listeners.empty());
}

TEST_F(AccessLayerTest, AListenerEndedByTheStoreStaysRegisteredAndShowsNothing) {
    store->InjectFailure(FailNext(docdb::kOpListen, "rooms/r1"));
    int snapshots = 0;
    access->ListenToDocument("rooms", "r1", [&](const docdb::Snapshot&) { ++snapshots; });
    // The log line shows that the injected failure has been used up. Without this wait the
    // sentinel, which listens on the same path, might take the failure instead.
    EXPECT_TRUE(Until([] { return engine::DebugLog::Contains("Listener on rooms/r1 ended"); }));
    auto sentinel = Watch("rooms/r1");
    ASSERT_TRUE(store->Merge("rooms/r1", {{"x", 1}}).ok());
    WaitFor(sentinel);
    EXPECT_EQ(snapshots, 0);
    EXPECT_FALSE(ErrorShown());
    EXPECT_EQ(access->listeners.count("r1"), 1u);
    access->StopDocumentListener("r1");
}

TEST_F(AccessLayerTest, ListenersStopWhenTheAccessLayerIsDestroyed) {
    int snapshots = 0;
    access->ListenToDocument("rooms", "r1", [&](const docdb::Snapshot&) { ++snapshots; });
    EXPECT_TRUE(Until([&] { return snapshots == 1; }));
    // The store belongs to the fixture and outlives the access layer, so the sentinel can still
    // watch rooms/r1 after the destruction and show that the write itself was delivered.
    engine::Destroy(access->gameObject());
    Frames(1);
    EXPECT_EQ(FirebaseManager::Instance, nullptr);
    auto sentinel = Watch("rooms/r1");
    ASSERT_TRUE(store->Merge("rooms/r1", {{"x", 1}}).ok());
    WaitFor(sentinel);
    EXPECT_EQ(snapshots, 1);
}

}  // namespace
}  // namespace backend_test
