// The shared world's store endpoint and the remote store that speaks to it, on both stores.
#include "services/store_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "docdb/remote_protocol.h"
#include "docdb/remote_store.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"
#include "peer_processes.h"
#include "raw_web_socket.h"

namespace {

using namespace docdb;
using testing_support::RawWebSocket;
using testing_support::SharedKind;
using testing_support::SharedStore;

// A token names its account as "token:<account>"; characters are "<account>-<n>". Each
// character may write its own user document and anything under "open/"; "secret/" is
// nobody's to read.
class TablePolicy final : public services::StoreHostPolicy {
public:
    // Keeps a reference to the store, which therefore has to outlive the policy.
    explicit TablePolicy(Store& store) : store_(store) {}

    std::optional<std::string> VerifyToken(std::string_view token) override {
        // The size test refuses "token:" with nothing after it, which would otherwise name an
        // empty account. "token:amy" gives "amy".
        if (!token.starts_with("token:") || token.size() == 6) return std::nullopt;
        return std::string(token.substr(6));
    }
    Result<std::string> SignIn(const std::string& email, const std::string& password) override {
        if (password != "right") return Result<std::string>::Fail({Status::PermissionDenied, "wrong password"});
        return {Status::Ok, {}, "token:" + email};
    }
    Outcome MayActAs(const std::string& account, const std::string& userId) override {
        // The dash belongs to the comparison: without it, account "am" could act as "amy-1".
        if (userId.starts_with(account + "-")) return {};
        return {Status::PermissionDenied, "not a character of the account"};
    }
    Outcome MayRead(const services::StoreCaller&, const std::string& path) override {
        if (path.starts_with("secret/")) return {Status::PermissionDenied, "secret"};
        return {};
    }
    Outcome MayQuery(const services::StoreCaller&, const Query& query) override {
        // A query names a collection and not a document path, so the prefix test of MayRead can't
        // cover it and the rule is needed here again.
        if (query.collection == "secret") return {Status::PermissionDenied, "secret"};
        return {};
    }
    Outcome MayWrite(const services::StoreCaller& caller, const Write& write) override {
        if (write.path.starts_with("open/")) return {};
        // A caller without a character has an empty userId; without the first test, the path
        // "users/" would count as its own document.
        if (!caller.userId.empty() && write.path == "users/" + caller.userId) return {};
        return {Status::PermissionDenied, "not the caller's to write"};
    }
    // "echo" gives back its parameters with the caller; "refuse" refuses; "count" adds one to
    // the caller's counter in the store.
    RemoteCommandAnswer RunCommand(const services::StoreCaller& caller, const RemoteCommand& command) override {
        RemoteCommandAnswer answer;
        if (command.kind == "echo") {
            answer.status = RemoteCommandAnswer::Status::Done;
            answer.result = command.params;
            // The two added fields let a test see which character and which dry-run flag reached
            // the host.
            answer.result["caller"] = caller.userId;
            answer.result["dry"] = command.dryRun;
        } else if (command.kind == "refuse") {
            answer.status = RemoteCommandAnswer::Status::Refused;
            answer.reason = "not enough gold";
            answer.result = {{"short_by", 5}};
        } else if (command.kind == "count") {
            // Update fails when the document is missing, so a caller without a user document gets
            // Failed, with the store's own outcome attached.
            answer.outcome = store_.Update("users/" + caller.userId, {{"count", Increment(1)}});
            answer.status = answer.outcome.ok() ? RemoteCommandAnswer::Status::Done : RemoteCommandAnswer::Status::Failed;
        } else {
            answer.outcome = {Status::InvalidArgument, "unknown command"};
            answer.reason = answer.outcome.message;
        }
        return answer;
    }

private:
    Store& store_;
};

// Runs main-thread completions until the predicate holds or the time is up. The predicate is
// tested first, so one that already holds returns without draining. Given a predicate that stays
// false, it serves as a timed wait that keeps the queue moving.
bool PumpMainUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine::MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs a real host on the shared store for each test. Tests change the store directly through db()
// and look at it through a RemoteStore, so the two views can be compared.
class StoreHostTest : public ::testing::TestWithParam<SharedKind> {
protected:
    void SetUp() override {
        engine::MainThread::Clear();
        shared_.emplace(GetParam(), dir_.path());
        // Leaves SetUp before the policy and the host exist. googletest then skips the test body
        // but still calls TearDown, which is why that checks host_ first.
        if (!shared_->available()) GTEST_SKIP() << "no PostgreSQL test server";
        policy_ = std::make_unique<TablePolicy>(shared_->db());
        StartHost({});
    }
    void TearDown() override {
        if (host_) host_->Stop();
    }

    void StartHost(services::StoreHost::Options options) {
        // A test may call this again to run with other options. The old host is stopped first; the
        // store and the policy stay, and with them the data.
        if (host_) host_->Stop();
        host_ = std::make_unique<services::StoreHost>(shared_->db(), *policy_);
        ASSERT_TRUE(host_->Start(options));
    }

    // Returns the result of opening, not a bare store, so that tests can check how an identity was
    // refused. The short reconnect delay keeps the tests that lose their connection quick.
    Result<std::unique_ptr<RemoteStore>> OpenAs(std::optional<std::string> token, std::string user = "") {
        RemoteOptions options;
        options.url = host_->Url();
        // Handed over as a function. An empty optional stands for having no token at all, which is
        // a different case from an empty token.
        options.token = [token] { return token; };
        options.userId = std::move(user);
        options.requestTimeout = std::chrono::seconds(5);
        options.reconnectDelay = std::chrono::milliseconds(20);
        return RemoteStore::Open(options);
    }
    // Gives null when the opening failed, so callers check the pointer before they use it.
    std::unique_ptr<RemoteStore> OpenAmy() {
        auto opened = OpenAs("token:amy", "amy-1");
        EXPECT_TRUE(opened.ok()) << opened.message;
        return std::move(opened.value);
    }
    Store& db() { return shared_->db(); }

    testing_support::TempDir dir_;
    std::optional<SharedStore> shared_;
    std::unique_ptr<TablePolicy> policy_;
    // Declared last and so destroyed first, before the policy and the store that it refers to.
    std::unique_ptr<services::StoreHost> host_;
};

// Every TEST_P below runs once for each kind of store in kBothStores.
INSTANTIATE_TEST_SUITE_P(Stores, StoreHostTest, testing_support::kBothStores, testing_support::SharedKindParamName);

TEST_P(StoreHostTest, ReadsKeepEveryKindAndVersion) {
    // Chosen for what a text encoding easily loses: 3 against 3.0, a number beyond the range of
    // 64-bit integers, a timestamp with its small part, and a map key that begins with a dollar
    // sign.
    const Document doc = {{"i", 3}, {"d", 3.0}, {"big", 2.5e20}, {"t", Timestamp{1700000000, 5}},
                          {"l", List{1, 1.0, Map{{"$k", "v"}}}}};
    for (int n = 0; n < 5; ++n) ASSERT_TRUE(db().Set("open/" + std::to_string(n), {{"n", n}, {"doc", doc}}).ok());
    auto remote = OpenAmy();
    ASSERT_TRUE(remote);

    auto got = remote->Get("open/2");
    ASSERT_TRUE(got.ok()) << got.message;
    // The direct read from the store is the yardstick; the remote answer has to match it in data
    // and version.
    auto direct = db().Get("open/2");
    EXPECT_EQ(got.value.data, direct.value.data);
    EXPECT_EQ(got.value.version, direct.value.version);
    EXPECT_EQ(got.value.id, "2");
    EXPECT_FALSE(remote->Get("open/none").value.exists());

    auto all = remote->GetAll({"open/1", "open/none", "open/1"});
    ASSERT_TRUE(all.ok()) << all.message;
    // One answer for each path asked, in the order asked. The missing document keeps its place and
    // the repeated path is answered twice.
    ASSERT_EQ(all.value.size(), 3u);
    EXPECT_EQ(all.value[0].data, db().Get("open/1").value.data);
    EXPECT_FALSE(all.value[1].exists());

    // Of n = 0 to 4, descending and after 3, there remain 2, 1 and 0, and the limit keeps 2 and 1.
    // The cursor is the double 3.0 although the field holds integers, so numbers must compare by
    // value across the two kinds.
    const Query query = Query("open").OrderBy("n", Direction::Descending).StartAfter(3.0).Limit(2);
    auto remoteRows = remote->RunQuery(query);
    auto directRows = db().RunQuery(query);
    ASSERT_TRUE(remoteRows.ok()) << remoteRows.message;
    ASSERT_EQ(remoteRows.value.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(remoteRows.value[i].path, directRows.value[i].path);
        EXPECT_EQ(remoteRows.value[i].data, directRows.value[i].data);
    }
    EXPECT_EQ(remote->RunQuery(Query("open").WhereEqual("n", 4.0)).value.size(), 1u);
    EXPECT_EQ(remote->Get("bad path").status, Status::InvalidArgument);

    // Asked from its own thread, the store refuses at once rather than wait on itself.
    std::atomic<int> inner{-1};
    auto h = remote->Listen("open/1", [&](const Result<Snapshot>&) {
        if (inner == -1) inner = static_cast<int>(remote->Get("open/1").status);
    }, Delivery::StoreThread);
    // 3 seconds is less than the request timeout of 5 set in OpenAs, so a nested Get that waited
    // for its own thread until the timeout would fail here.
    EXPECT_TRUE(PumpMainUntil([&] { return inner != -1; }, std::chrono::seconds(3)));
    EXPECT_EQ(inner, static_cast<int>(Status::InvalidArgument));
    h.Remove();
}

// Opening the store performs the hello, so each case shows up as the status of the open. A token
// or character the policy refuses gives PermissionDenied; having no token to send gives
// Unavailable.
TEST_P(StoreHostTest, IdentityIsCheckedAtTheHello) {
    const struct {
        const char* name;
        std::optional<std::string> token;
        // Empty means that no character is chosen yet. TablePolicy would refuse an empty name, as
        // it lacks the "amy-" prefix, so the Ok expected for it relies on the host not holding
        // that check against it.
        std::string user;
        Status want;
    } cases[] = {
        {"a good token", "token:amy", "amy-1", Status::Ok},
        {"no character yet", "token:amy", "", Status::Ok},
        {"a forged token", "forged:amy", "amy-1", Status::PermissionDenied},
        {"an empty token", "", "", Status::PermissionDenied},
        {"another account's character", "token:amy", "bob-1", Status::PermissionDenied},
        {"no token at all", std::nullopt, "", Status::Unavailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = OpenAs(c.token, c.user);
        EXPECT_EQ(opened.status, c.want) << opened.message;
    }
}

TEST_P(StoreHostTest, WritesFollowTheRulesAllOrNothing) {
    auto remote = OpenAmy();
    ASSERT_TRUE(remote);
    EXPECT_TRUE(remote->Set("users/amy-1", {{"gold", 1}}).ok());
    EXPECT_EQ(remote->Set("users/bob-1", {{"gold", 1}}).status, Status::PermissionDenied);
    // The first write is allowed and the second is not. The refusal must cover both, so gold stays
    // 1 where the merge alone would have made it 6.
    const Outcome mixed = remote->Commit({{WriteKind::Merge, "users/amy-1", {{"gold", Increment(5)}}},
                                          {WriteKind::Set, "users/bob-1", {{"gold", 0}}}});
    EXPECT_EQ(mixed.status, Status::PermissionDenied);
    EXPECT_EQ(db().Get("users/amy-1").value.data, (Document{{"gold", 1}}));
    // Read directly from the store, where the policy doesn't apply; through the remote store a
    // refusal could hide what was written.
    EXPECT_FALSE(db().Get("users/bob-1").value.exists());

    // The rules follow the character acted as.
    EXPECT_EQ(remote->ActAs("bob-1").status, Status::PermissionDenied);
    ASSERT_TRUE(remote->ActAs("amy-2").ok());
    // Allowed a moment ago as amy-1 and refused now, although the account is the same: the switch
    // takes the old character's rights away.
    EXPECT_EQ(remote->Set("users/amy-1", {{"gold", 9}}).status, Status::PermissionDenied);
    EXPECT_TRUE(remote->Set("users/amy-2", {{"gold", 9}}).ok());

    EXPECT_EQ(remote->Get("secret/x").status, Status::PermissionDenied);
    // One forbidden path refuses the whole request, the readable one included.
    EXPECT_EQ(remote->GetAll({"open/x", "secret/x"}).status, Status::PermissionDenied);
    EXPECT_EQ(remote->RunQuery(Query("secret")).status, Status::PermissionDenied);
    std::atomic<int> refused{0};
    // Listen has no status to return, so the refusal arrives through the callback as a failed
    // result.
    remote->Listen("secret/x", [&](const Result<Snapshot>& s) {
        if (s.status == Status::PermissionDenied) ++refused;
    }, Delivery::StoreThread);
    EXPECT_TRUE(PumpMainUntil([&] { return refused == 1; }));
    // A transaction body is local code, which the remote store doesn't run; it answers
    // InvalidArgument even for an empty one.
    EXPECT_EQ(remote->RunTransaction([](Transaction&) { return Outcome{}; }).status, Status::InvalidArgument);
}

TEST_P(StoreHostTest, CommandsCarryTheirAnswersBothWays) {
    auto remote = OpenAmy();
    ASSERT_TRUE(remote);
    // The remote store is its own command interface, so code that holds a store can ask it whether
    // commands are possible.
    ASSERT_EQ(remote->Commands(), remote.get());
    const Document params = {{"amount", 3}, {"rate", 0.5}, {"at", Timestamp{1700000000, 0}}};
    auto echoed = remote->RunCommand({"echo", params, true});
    EXPECT_EQ(echoed.status, RemoteCommandAnswer::Status::Done);
    // The answer must be the parameters with their kinds kept, plus the two fields that
    // TablePolicy adds.
    Document want = params;
    want["caller"] = "amy-1";
    want["dry"] = true;
    EXPECT_EQ(echoed.result, want);

    // A refusal is an answer and not an error: it carries a reason and a result document that the
    // caller can use.
    auto refused = remote->RunCommand({"refuse", {}, false});
    EXPECT_EQ(refused.status, RemoteCommandAnswer::Status::Refused);
    EXPECT_EQ(refused.reason, "not enough gold");
    EXPECT_EQ(refused.result, (Document{{"short_by", 5}}));

    auto failed = remote->RunCommand({"count", {}, false});  // no user document yet
    EXPECT_EQ(failed.status, RemoteCommandAnswer::Status::Failed);
    EXPECT_EQ(failed.outcome.status, Status::NotFound);

    ASSERT_TRUE(db().Set("users/amy-1", {{"count", 0}}).ok());
    std::optional<RemoteCommandAnswer> async;
    remote->RunCommandAsync({"count", {}, false}, [&](RemoteCommandAnswer a) { async = std::move(a); });
    // The callback has to wait for the main-thread queue, which hasn't been drained since the
    // call. The plain optional relies on this too, since a callback from another thread would race
    // with this read.
    EXPECT_FALSE(async);
    ASSERT_TRUE(PumpMainUntil([&] { return async.has_value(); }));
    EXPECT_EQ(async->status, RemoteCommandAnswer::Status::Done);
    EXPECT_EQ(FieldOrNull(*db().Get("users/amy-1").value.data, "count"), Value(1));

    // Fails the next command once. The counter checked below is still 1, so the command did not
    // reach the store.
    remote->InjectFailure({kOpTransaction, "", Status::Unavailable, "offline", 1});
    auto injected = remote->RunCommand({"count", {}, false});
    EXPECT_EQ(injected.status, RemoteCommandAnswer::Status::Failed);
    EXPECT_EQ(injected.outcome.status, Status::Unavailable);
    EXPECT_EQ(FieldOrNull(*db().Get("users/amy-1").value.data, "count"), Value(1));
}

// Collects a listener's turns from the store's thread.
struct Turns {
    std::mutex mutex;
    std::vector<std::int64_t> turns;
    std::vector<std::int64_t> versions;
    SnapshotCallback Callback() {
        // The callback holds a pointer to this object, which therefore has to stay alive for as
        // long as the listener can be called.
        return [this](const Result<Snapshot>& s) {
            std::lock_guard lock(mutex);
            // A failure is recorded as -2 and a missing document as -1. Real turns start at 1, so
            // neither can be mistaken for one.
            turns.push_back(!s.ok() ? -2 : !s.value.exists() ? -1 : FieldOrNull(*s.value.data, "turn").ToInt64());
            versions.push_back(s.value.version);
        };
    }
    std::size_t size() {
        std::lock_guard lock(mutex);
        return turns.size();
    }
};

TEST_P(StoreHostTest, AListenerResumedAfterADropMissesNothingAndRepeatsNothing) {
    auto remote = OpenAmy();
    ASSERT_TRUE(remote);
    Turns got;
    auto h = remote->Listen("open/room", got.Callback(), Delivery::StoreThread);
    // Waits for the first snapshot, of the missing document, before anything is written. Otherwise
    // the first write could come before it and the expected -1 would not appear.
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 1; }));
    std::vector<std::int64_t> want{-1};
    int turn = 0;
    // Writes before and after each drop. The first drop comes while the listener has seen only
    // the missing document, which must resume as surely as a version that exists.
    const struct {
        int before, after;
    } rounds[] = {{0, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}};
    // The five rounds write 10 + 4 * 20 = 90 turns, so with the leading -1 the listener must be
    // called 91 times, in order.
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < rounds[round].before; ++i) {
            // Written directly to the shared store, so the writes succeed whether or not the
            // remote connection is up.
            ASSERT_TRUE(db().Set("open/room", {{"turn", ++turn}}).ok());
            want.push_back(turn);
        }
        // The writes after the drop happen while the listener is away.
        remote->DropConnectionForTest();
        for (int i = 0; i < rounds[round].after; ++i) {
            ASSERT_TRUE(db().Set("open/room", {{"turn", ++turn}}).ok());
            want.push_back(turn);
        }
        // Each round waits until it has caught up, so that the next drop starts from a known state
        // and a gap is reported with its round.
        ASSERT_TRUE(PumpMainUntil([&] { return got.size() == want.size(); }))
            << "round " << round << ": " << got.size() << " of " << want.size();
    }
    // A wait of 100 ms in which a repeated snapshot would still arrive and spoil the comparison.
    PumpMainUntil([] { return false; }, std::chrono::milliseconds(100));
    // The listener is still registered, so its thread could add to the vectors while they are
    // compared.
    std::lock_guard lock(got.mutex);
    EXPECT_EQ(got.turns, want);
    // Strictly rising versions show that no snapshot was delivered twice, even one with the same
    // turn.
    for (std::size_t i = 1; i < got.versions.size(); ++i) EXPECT_GT(got.versions[i], got.versions[i - 1]);
    EXPECT_TRUE(remote->Get("open/room").ok()) << "requests work again after the reconnect";
    h.Remove();
}

TEST_P(StoreHostTest, AListenerGoesWithItsConnection) {
    auto remote = OpenAmy();
    ASSERT_TRUE(remote);
    Turns got;
    auto h = remote->Listen("open/room", got.Callback(), Delivery::StoreThread);
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 1; }));
    // Ends the connection while the handle is still held, so the listener has to go with the store
    // and not with the handle.
    remote.reset();
    // A write after the connection ended reaches nobody, and the host stops cleanly.
    ASSERT_TRUE(db().Set("open/room", {{"turn", 1}}).ok());
    PumpMainUntil([] { return false; }, std::chrono::milliseconds(100));
    // The count is still the first snapshot alone.
    EXPECT_EQ(got.size(), 1u);
    // The handle has outlived its store by now, and Remove has to cope with that.
    h.Remove();
}

TEST_P(StoreHostTest, LimitsOfTheEndpoint) {
    services::StoreHost::Options options;
    options.maxFrameBytes = 4096;
    options.maxConnectionsPerAddress = 2;
    options.maxListenersPerConnection = 2;
    options.helloTimeout = std::chrono::milliseconds(1500);
    // Replaces the host that SetUp started, so the store opened below connects under these small
    // limits.
    StartHost(options);

    // A frame over the limit is refused and its connection closed; the store connects again.
    auto remote = OpenAmy();
    ASSERT_TRUE(remote);
    // The string alone is twice the limit of 4096 bytes, whatever the rest of the frame adds.
    const Outcome big = remote->Set("users/amy-1", {{"blob", std::string(8192, 'x')}});
    EXPECT_FALSE(big.ok());
    EXPECT_FALSE(db().Get("users/amy-1").value.exists());
    // Tries again until the store has reconnected; writes made while it has no connection may
    // fail.
    EXPECT_TRUE(PumpMainUntil([&] { return remote->Set("users/amy-1", {{"gold", 1}}).ok(); }, std::chrono::seconds(5)));

    // Listeners per connection.
    std::atomic<int> refusedListeners{0};
    std::vector<ListenerHandle> handles;
    // Three listeners against a limit of two: exactly one must be told Unavailable, and the
    // connection with the other two goes on.
    for (int i = 0; i < 3; ++i) {
        handles.push_back(remote->Listen("open/l" + std::to_string(i), [&](const Result<Snapshot>& s) {
            if (s.status == Status::Unavailable) ++refusedListeners;
        }, Delivery::StoreThread));
    }
    EXPECT_TRUE(PumpMainUntil([&] { return refusedListeners == 1; }));

    // Connections per address, from an address of their own (the store's are elsewhere).
    RawWebSocket first(host_->Port(), "127.0.0.3");
    ASSERT_TRUE(first.Upgrade());
    RawWebSocket second(host_->Port(), "127.0.0.3");
    ASSERT_TRUE(second.Upgrade());
    RawWebSocket third(host_->Port(), "127.0.0.3");
    EXPECT_FALSE(third.Upgrade());
    // A different address gets through while the other one is full, so the limit is counted per
    // address and not for the host as a whole.
    RawWebSocket elsewhere(host_->Port(), "127.0.0.2");
    EXPECT_TRUE(elsewhere.Upgrade());

    // No hello in time: closed.
    EXPECT_TRUE(elsewhere.ClosedWithin(std::chrono::seconds(5)));
}

TEST_P(StoreHostTest, RawFramesOutOfTurnAreRefusedAndClosed) {
    const struct {
        const char* name;
        std::vector<std::string> frames;
        // A case may get more than one answer: the event sent as a request follows a good hello,
        // which is answered first.
        Status want;  // of the last answer before the close
    } cases[] = {
        {"a read before the hello", {R"({"op":"get","id":1,"paths":["open/a"]})"}, Status::PermissionDenied},
        {"no JSON", {"hello?"}, Status::InvalidArgument},
        {"an unknown op", {R"({"op":"drop","id":1})"}, Status::InvalidArgument},
        {"a forged hello", {R"({"op":"hello","id":1,"token":"forged","user":""})"}, Status::PermissionDenied},
        {"an event sent as a request",
         {R"({"op":"hello","id":1,"token":"token:amy","user":""})", R"({"op":"listen_failed","listen":1,"status":"Ok","message":""})"},
         Status::InvalidArgument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawWebSocket ws(host_->Port());
        ASSERT_TRUE(ws.Upgrade());
        for (const std::string& f : c.frames) ASSERT_TRUE(ws.SendText(f));
        std::optional<remote::Frame> last;
        // Reads until no more text comes and keeps the last frame, so the wanted status is the one
        // sent just before the close.
        while (auto text = ws.ReadText(std::chrono::seconds(3))) {
            auto frame = remote::Decode(*text);
            ASSERT_TRUE(frame.ok()) << *text;
            last = frame.value;
        }
        // A connection closed without a word would leave this empty; the host has to say why
        // before it closes.
        ASSERT_TRUE(last);
        EXPECT_EQ(last->status, c.want) << last->message;
        EXPECT_TRUE(ws.ClosedWithin(std::chrono::seconds(3)));
    }
}

TEST_P(StoreHostTest, SignInAnswersWithATokenAndIsRateLimited) {
    services::StoreHost::Options options;
    // The budget is used up by a good sign-in, a wrong password and a forged hello, one each. What
    // follows is refused even with the right password or a valid token.
    options.signInsPerAddressPerMinute = 3;
    StartHost(options);
    auto token = RemoteSignIn(host_->Url(), "amy", "right");
    ASSERT_TRUE(token.ok()) << token.message;
    EXPECT_EQ(token.value, "token:amy");
    EXPECT_EQ(RemoteSignIn(host_->Url(), "amy", "wrong").status, Status::PermissionDenied);
    // Failed hellos count against the same budget as sign-ins.
    EXPECT_EQ(OpenAs("forged").status, Status::PermissionDenied);
    // Unavailable and not PermissionDenied, so a caller can tell "try later" from "wrong
    // password".
    EXPECT_EQ(RemoteSignIn(host_->Url(), "amy", "right").status, Status::Unavailable);
    EXPECT_EQ(OpenAs("token:amy").status, Status::Unavailable);
    // A different cause with the same status: no host is expected to answer at this address, and
    // the sign-in must report that within its own time limit.
    EXPECT_EQ(RemoteSignIn("ws://127.0.0.1:1", "amy", "right", std::chrono::seconds(2)).status, Status::Unavailable);
}

TEST_P(StoreHostTest, NothingLogsATokenOrAPasswordOrADocument) {
    // Taken before the first call, so the search covers the lines written from here on and skips
    // those of earlier tests.
    const std::uint64_t before = engine::DebugLog::Written();
    (void)RemoteSignIn(host_->Url(), "amy", "hunter2-secret");
    (void)OpenAs("forged-token-zzz");
    auto remote = OpenAmy();
    ASSERT_TRUE(remote);
    (void)remote->Set("users/bob-1", {{"note", "private-content-qqq"}});
    (void)remote->Set("users/amy-1", {{"note", std::string(3 * 1024 * 1024, 'q')}});
    // Each search text is a piece of something sent above: the password, the forged token, the
    // valid token and the contents of both documents. The second document is 3145728 times the
    // letter q, so even a short excerpt of it in a log line would contain "qqq".
    for (const auto& line : engine::DebugLog::Since(before)) {
        EXPECT_EQ(line.message.find("hunter2"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("forged-token"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("token:amy"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("qqq"), std::string::npos) << line.message;
    }
}

}  // namespace
