// The store of a shared world, reached through its server: one WebSocket connection that
// carries reads, queries, listeners, plain writes and commands under the caller's identity.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "docdb/store.h"

namespace docdb {

struct RemoteOptions {
    // "ws://host:port" of the server's store endpoint.
    std::string url;
    // The signed identity of the signed-in account; asked again on every (re)connection, so a
    // renewed token is used. None: the connection is not made (requests fail Unavailable).
    std::function<std::optional<std::string>()> token;
    // The character the game plays ("" until one is chosen; see ActAs).
    std::string userId;
    // A request that has no answer by then fails with Unavailable.
    std::chrono::milliseconds requestTimeout{15000};
    // Between reconnection attempts (doubling up to 16 times this).
    std::chrono::milliseconds reconnectDelay{200};
};

// Requests are carried out in order. A dropped connection is made again; requests in flight
// when it dropped fail with Unavailable (a command's outcome is then unknown: the caller is
// told it failed), and every listener is registered again after the last version it
// delivered, so it still sees every version once, in order. RunTransaction is refused with
// InvalidArgument: a shared world's changes are commands, planned on the server.
class RemoteStore final : public Store, public CommandChannel {
public:
    // Connects and says hello; fails with the server's answer (PermissionDenied for a refused
    // identity) or Unavailable when it cannot be reached.
    static Result<std::unique_ptr<RemoteStore>> Open(RemoteOptions options);
    ~RemoteStore() override;

    // Acts as another of the account's characters from now on (the server checks it is one).
    Outcome ActAs(const std::string& userId);

    Result<Snapshot> Get(const std::string& path) override;
    Result<std::vector<Snapshot>> GetAll(const std::vector<std::string>& paths) override;
    Result<std::vector<Snapshot>> RunQuery(const Query& query) override;
    Outcome Commit(const std::vector<Write>& writes) override;
    Outcome RunTransaction(const TransactionBody& body, TransactionOptions options = {}) override;
    ListenerHandle Listen(const std::string& path, SnapshotCallback on_snapshot,
                          Delivery delivery = Delivery::MainThread) override;
    ListenerHandle ListenAfter(const std::string& path, std::int64_t afterVersion, SnapshotCallback on_snapshot,
                               Delivery delivery = Delivery::MainThread) override;
    CommandChannel* Commands() override { return this; }
    RemoteCommandAnswer RunCommand(const RemoteCommand& command) override;
    void RunCommandAsync(RemoteCommand command, std::function<void(RemoteCommandAnswer)> done) override;

    // Failure injection acts on this side, before a request is sent.
    void InjectFailure(FailureRule rule) override;
    void ClearInjectedFailures() override;

    // Tests: drops the connection as a network fault would (it is made again).
    void DropConnectionForTest();

    class Impl;

protected:
    void Dispatch(std::function<void()> job) override;

private:
    explicit RemoteStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Signs an account in at the server without a store: its identity token, or the server's
// refusal (PermissionDenied for a wrong password), or Unavailable.
Result<std::string> RemoteSignIn(const std::string& url, const std::string& email, const std::string& password,
                                 std::chrono::milliseconds timeout = std::chrono::milliseconds(15000));

}  // namespace docdb
