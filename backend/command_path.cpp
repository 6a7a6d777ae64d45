// The one place where commands meet the store.
#include "backend/command_path.h"

#include <optional>
#include <utility>
#include <variant>

#include "backend/firebase_manager.h"
#include "engine/main_thread.h"

namespace {

// What one attempt planned; reset by every attempt, as the body may run again.
struct Attempt {
    // Set only when the plan refused. Answer looks at it before the outcome, because a refusal
    // also ends the transaction as Aborted and would otherwise read as a failed write.
    std::optional<CommandRefusal> refusal;
    docdb::Document result;
};

// Reads the command's documents and plans; the plan's writes go into `t` only when `write`.
docdb::Outcome ReadAndPlan(docdb::Transaction& t, const Command& command, Attempt& attempt, bool write) {
    // Without this, a first run that refused and a retry that planned its writes would leave the
    // old refusal in place, and Answer would call a committed change refused.
    attempt = Attempt{};
    std::vector<docdb::Snapshot> read;
    // Plan finds its snapshots by position, so they are pushed in the order of Reads(). All reads
    // come before the first write, and a read that fails ends the attempt with its own outcome
    // before the plan runs.
    for (const std::string& path : command.Reads()) {
        docdb::Result<docdb::Snapshot> snapshot = t.Get(path);
        if (!snapshot.ok()) return snapshot.outcome();
        read.push_back(std::move(snapshot.value));
    }
    CommandPlan plan = command.Plan(read);
    if (auto* refusal = std::get_if<CommandRefusal>(&plan)) {
        attempt.refusal = std::move(*refusal);
        // The result moves out of the refusal, so a refused and a planned attempt both keep it in
        // `attempt.result`, the one place Answer takes it from.
        attempt.result = std::move(attempt.refusal->result);
        return {docdb::Status::Aborted, "refused: " + attempt.refusal->reason};
    }
    // `attempt.refusal` stays empty here, so Answer reports this as Failed and not as Refused.
    if (auto* failure = std::get_if<docdb::Outcome>(&plan)) return *failure;
    CommandChange& change = std::get<CommandChange>(plan);
    // Taken before the `write` test, so a dry run hands back the same result a commit would.
    attempt.result = std::move(change.result);
    if (!write) return {};
    // The writes are queued in the plan's order. Moving out of them is fine, as `change` belongs
    // to this run and a retry plans its own.
    for (CommandChange::Write& w : change.writes) {
        switch (w.op) {
            case CommandChange::Write::Op::Set: t.Set(std::move(w.path), std::move(w.data)); break;
            case CommandChange::Write::Op::Merge: t.Merge(std::move(w.path), std::move(w.data)); break;
            case CommandChange::Write::Op::Update: t.Update(std::move(w.path), std::move(w.data)); break;
            case CommandChange::Write::Op::Delete: t.Delete(std::move(w.path)); break;
        }
    }
    return {};
}

// A refusal wins over the outcome. For a plan that refuses with "no gold", the transaction ends as
// Aborted with "refused: no gold", yet the caller gets Refused with the plain "no gold". A failure
// carries no result, only its message and outcome.
CommandResult Answer(const Attempt& attempt, const docdb::Outcome& outcome) {
    CommandResult answer;
    if (attempt.refusal) {
        answer.status = CommandResult::Status::Refused;
        answer.reason = attempt.refusal->reason;
        answer.result = attempt.result;
    } else if (!outcome.ok()) {
        answer.status = CommandResult::Status::Failed;
        answer.reason = outcome.message;
        answer.outcome = outcome;
    } else {
        answer.status = CommandResult::Status::Done;
        answer.result = attempt.result;
    }
    return answer;
}

// The dry run's body: it always aborts, so it cannot write even when the plan would.
docdb::Outcome DryRun(docdb::Transaction& t, const Command& command, Attempt& attempt, bool& planned) {
    // Cleared on every run: if an earlier run had planned and the retry fails on a read, a
    // leftover true would turn that failure into Done.
    planned = false;
    docdb::Outcome outcome = ReadAndPlan(t, command, attempt, false);
    if (!outcome.ok()) return outcome;
    planned = true;
    // Even the good case ends as Aborted, so the callers look at `planned` and pass Answer an ok
    // outcome when it is true.
    return {docdb::Status::Aborted, "dry run"};
}

// Gives a server's answer the shape a local transaction's answer has, so the callers of Commit,
// CommitNow and Check need not know where the command ran.
CommandResult FromRemote(docdb::RemoteCommandAnswer remote) {
    CommandResult answer;
    switch (remote.status) {
        case docdb::RemoteCommandAnswer::Status::Done: answer.status = CommandResult::Status::Done; break;
        case docdb::RemoteCommandAnswer::Status::Refused: answer.status = CommandResult::Status::Refused; break;
        case docdb::RemoteCommandAnswer::Status::Failed: answer.status = CommandResult::Status::Failed; break;
    }
    answer.reason = std::move(remote.reason);
    answer.result = std::move(remote.result);
    answer.outcome = std::move(remote.outcome);
    // A failure always carries why, even from a server that sent only the message.
    if (answer.status == CommandResult::Status::Failed && answer.outcome.ok()) {
        // PostOn hands `answer.outcome` to ReportFailure, so an ok outcome left here would lose
        // the server's message on the way to the log.
        answer.outcome = {docdb::Status::Unavailable, answer.reason};
    }
    return answer;
}

// The way back of FromRemote, for RunFor's answers. The answer comes by value so that its strings
// and document can be moved on.
docdb::RemoteCommandAnswer ToRemote(CommandResult answer) {
    docdb::RemoteCommandAnswer remote;
    switch (answer.status) {
        case CommandResult::Status::Done: remote.status = docdb::RemoteCommandAnswer::Status::Done; break;
        case CommandResult::Status::Refused: remote.status = docdb::RemoteCommandAnswer::Status::Refused; break;
        case CommandResult::Status::Failed: remote.status = docdb::RemoteCommandAnswer::Status::Failed; break;
    }
    remote.reason = std::move(answer.reason);
    remote.result = std::move(answer.result);
    remote.outcome = std::move(answer.outcome);
    return remote;
}

// Leaves `status` at CommandResult's default, so that default has to stay Failed. The message is
// copied before the outcome is moved away.
CommandResult FailedWith(docdb::Outcome outcome) {
    CommandResult answer;
    answer.reason = outcome.message;
    answer.outcome = std::move(outcome);
    return answer;
}

// The command as the shared world's server takes it, or why it cannot go there.
std::variant<docdb::RemoteCommand, docdb::Outcome> Remote(const Command& command, bool dryRun) {
    std::optional<docdb::RemoteCommand> remote = CommandWire::Encode(command, dryRun);
    if (!remote) return docdb::Outcome{docdb::Status::Unavailable, "not served by the shared world's server"};
    return std::move(*remote);
}

// Sends the command through the store's channel; `done` on the main thread, never inside
// this call.
void SendRemote(docdb::CommandChannel& channel, const Command& command, bool dryRun, CommandDone done) {
    auto remote = Remote(command, dryRun);
    if (auto* unserved = std::get_if<docdb::Outcome>(&remote)) {
        // The answer is built now and captured by value, since `unserved` points into the local
        // `remote`, which is gone when the main thread runs this.
        engine::MainThread::Post([done = std::move(done), answer = FailedWith(*unserved)] {
            if (done) done(answer);
        });
        return;
    }
    // The command is fully encoded by now, so the reply needs only `done`, and the caller's
    // command does not have to outlive this call.
    channel.RunCommandAsync(std::move(std::get<docdb::RemoteCommand>(remote)),
                            [done = std::move(done)](docdb::RemoteCommandAnswer answer) {
                                if (done) done(FromRemote(std::move(answer)));
                            });
}

std::string What(const Command& command) {
    const std::vector<std::string> reads = command.Reads();
    return std::string(Describe(command.Kind()).logLine) + " " + (reads.empty() ? std::string() : reads.front());
}

// Why the command cannot be sent on `store` at all, or nothing.
std::optional<docdb::Outcome> Unsendable(const docdb::Store* store, const Command& command) {
    // Only the paths of Reads() can be checked this early; those of the writes are known once Plan
    // has run.
    if (!store) return docdb::Outcome{docdb::Status::Unavailable, "no database handle"};
    for (const std::string& path : command.Reads()) {
        if (!CommandPath::IsDocumentPath(path))
            return docdb::Outcome{docdb::Status::InvalidArgument, "no document at \"" + path + "\""};
    }
    return std::nullopt;
}

// Answers an unsendable command as a failed write.
void Unsent(std::shared_ptr<const Command> command, CommandDone done, docdb::Outcome outcome) {
    engine::MainThread::Post([command = std::move(command), done = std::move(done), outcome = std::move(outcome)] {
        CommandPath::ReportFailure(*command, outcome);
        CommandResult answer;
        answer.reason = outcome.message;
        answer.outcome = outcome;
        if (done) done(answer);
    });
}

}  // namespace

docdb::Store* CommandPath::AccessStore() {
    FirebaseManager* access = FirebaseManager::Instance;
    return access ? access->firestoreDb : nullptr;
}

// `missingError` is used only for a NotFound outcome of a kind that has one. Every other case
// falls back to `error`, which may be none for a kind whose failure is only logged.
void CommandPath::ReportFailure(const Command& command, const docdb::Outcome& outcome) {
    const CommandKindInfo& kind = Describe(command.Kind());
    const bool missing = outcome.status == docdb::Status::NotFound && kind.missingError;
    FirebaseManager::ReportFailure(missing ? *kind.missingError : kind.error, What(command), outcome);
}

bool CommandPath::IsDocumentPath(const std::string& path) {
    std::size_t segments = 0;
    for (std::size_t start = 0;; ++segments) {
        const std::size_t slash = path.find('/', start);
        // For the last segment `slash` is npos, and substr cuts the huge length down to the end of
        // the path.
        const std::string_view segment = std::string_view(path).substr(start, slash - start);
        if (!FirebaseManager::IsDocumentId(segment)) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // The loop leaves before counting the last segment, so this is the number of slashes, and a
    // document path has an odd one: "users/abc" gives 1 and passes, while "users" (0) and
    // "users/abc/items" (2) name collections and fail.
    return segments % 2 == 1;
}

void CommandPath::Commit(docdb::Store& store, std::shared_ptr<const Command> command, CommandDone done) {
    if (docdb::CommandChannel* channel = store.Commands()) return SendRemote(*channel, *command, false, std::move(done));
    // Shared by both callbacks, which outlive this call: `body` fills it on every run, and
    // `finish` reads what the last run left.
    auto attempt = std::make_shared<Attempt>();
    auto body = [command, attempt](docdb::Transaction& t) { return ReadAndPlan(t, *command, *attempt, true); };
    auto finish = [attempt, done = std::move(done)](const docdb::Outcome& outcome) {
        if (done) done(Answer(*attempt, outcome));
    };
    docdb::TransactionOptions options;
    options.max_attempts = kMaxAttempts;
    store.RunTransactionAsync(std::move(body), std::move(finish), options);
}

// The blocking form of Commit. The transaction is over when RunTransaction returns, so the body
// may hold the locals by reference. It neither checks the paths nor reports a failure; that is
// left to the caller.
CommandResult CommandPath::CommitNow(docdb::Store& store, const Command& command) {
    if (docdb::CommandChannel* channel = store.Commands()) {
        auto remote = Remote(command, false);
        if (auto* unserved = std::get_if<docdb::Outcome>(&remote)) return FailedWith(*unserved);
        return FromRemote(channel->RunCommand(std::get<docdb::RemoteCommand>(remote)));
    }
    Attempt attempt;
    docdb::TransactionOptions options;
    options.max_attempts = kMaxAttempts;
    const docdb::Outcome outcome =
        store.RunTransaction([&](docdb::Transaction& t) { return ReadAndPlan(t, command, attempt, true); }, options);
    return Answer(attempt, outcome);
}

void CommandPath::PostOn(docdb::Store* store, std::shared_ptr<const Command> command, CommandDone done) {
    if (std::optional<docdb::Outcome> unsendable = Unsendable(store, *command)) {
        return Unsent(std::move(command), std::move(done), *unsendable);
    }
    Commit(*store, command, [command, done = std::move(done)](const CommandResult& answer) {
        // Only Failed is reported. A refusal goes to `done` alone, as the caller tells the player
        // the reason.
        if (answer.status == CommandResult::Status::Failed) CommandPath::ReportFailure(*command, answer.outcome);
        if (done) done(answer);
    });
}

void CommandPath::Post(std::shared_ptr<const Command> command, CommandDone done, DeviceCheck check) {
    if (std::optional<docdb::Outcome> unsendable = Unsendable(AccessStore(), *command)) {
        return Unsent(std::move(command), std::move(done), *unsendable);
    }
    // The store is looked up again when this runs, which may be after the device check, instead of
    // keeping a pointer from before it. PostOn then repeats the check of store and paths.
    auto commit = [command, done = std::move(done)] {
        if (docdb::Store* store = AccessStore()) PostOn(store, command, done);
    };
    if (check == DeviceCheck::ByKind && Describe(command->Kind()).deviceCheck) {
        // Instance cannot be null here: Unsendable got a store from AccessStore, which has one
        // only through Instance.
        FirebaseManager::Instance->VerifyDeviceId(std::move(commit));
    } else {
        commit();
    }
}

// Tells whether the command would go through now, without writing. Its failures go to `done` only
// and are not reported, unlike those of Post.
void CommandPath::Check(std::shared_ptr<const Command> command, CommandDone done) {
    if (std::optional<docdb::Outcome> unsendable = Unsendable(AccessStore(), *command)) {
        engine::MainThread::Post([done = std::move(done), outcome = *unsendable] {
            CommandResult answer;
            answer.reason = outcome.message;
            answer.outcome = outcome;
            if (done) done(answer);
        });
        return;
    }
    docdb::Store& store = *AccessStore();
    if (docdb::CommandChannel* channel = store.Commands()) return SendRemote(*channel, *command, true, std::move(done));
    auto attempt = std::make_shared<Attempt>();
    auto planned = std::make_shared<bool>(false);
    auto body = [command, attempt, planned](docdb::Transaction& t) { return DryRun(t, *command, *attempt, *planned); };
    auto finish = [attempt, planned, done = std::move(done)](const docdb::Outcome& outcome) {
        // A plan that passed arrives as Aborted "dry run" with `planned` true, and becomes Done. A
        // refusal leaves `planned` false but is found in the attempt, and a failed read keeps its
        // own outcome.
        if (done) done(Answer(*attempt, *planned ? docdb::Outcome{} : outcome));
    };
    store.RunTransactionAsync(std::move(body), std::move(finish));
}

// The server's end of SendRemote and CommitNow: the kind is checked first, then the command is
// rebuilt from its data, then its paths are checked, and only then does it run. Each step that
// fails answers as Failed, without a transaction.
docdb::RemoteCommandAnswer CommandPath::RunFor(docdb::Store& store, const CommandCaller& caller,
                                               const docdb::RemoteCommand& remote) {
    const std::optional<CommandKind> kind = CommandWire::KindNamed(remote.kind);
    if (!kind || !CommandWire::Serves(*kind)) {
        return ToRemote(FailedWith(
            {docdb::Status::PermissionDenied, "the shared world's server does not serve \"" + remote.kind + "\""}));
    }
    // A copy, so that a caller without a store gets this one for decoding while one it brought is
    // kept. The command itself runs on `store` either way.
    CommandCaller served = caller;
    if (!served.store) served.store = &store;
    CommandWire::Made made = CommandWire::Decode(remote, served);
    if (const std::string* refused = std::get_if<std::string>(&made)) {
        return ToRemote(FailedWith({docdb::Status::InvalidArgument, *refused}));
    }
    // Refers into `made`, which keeps the command alive until this function returns.
    const Command& command = *std::get<std::shared_ptr<const Command>>(made);
    if (std::optional<docdb::Outcome> unsendable = Unsendable(&store, command)) {
        return ToRemote(FailedWith(*unsendable));
    }
    if (!remote.dryRun) return ToRemote(CommitNow(store, command));
    Attempt attempt;
    bool planned = false;
    const docdb::Outcome outcome =
        store.RunTransaction([&](docdb::Transaction& t) { return DryRun(t, command, attempt, planned); });
    return ToRemote(Answer(attempt, planned ? docdb::Outcome{} : outcome));
}
