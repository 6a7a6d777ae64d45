// The one place where commands meet the store.
#include "backend/command_path.h"

#include <optional>
#include <utility>

#include "backend/firebase_manager.h"
#include "engine/main_thread.h"

namespace {

// What one attempt planned; reset by every attempt, as the body may run again.
struct Attempt {
    std::optional<CommandRefusal> refusal;
    docdb::Document result;
};

// Reads the command's documents and plans; the plan's writes go into `t` only when `write`.
docdb::Outcome ReadAndPlan(docdb::Transaction& t, const Command& command, Attempt& attempt, bool write) {
    attempt = Attempt{};
    std::vector<docdb::Snapshot> read;
    for (const std::string& path : command.Reads()) {
        docdb::Result<docdb::Snapshot> snapshot = t.Get(path);
        if (!snapshot.ok()) return snapshot.outcome();
        read.push_back(std::move(snapshot.value));
    }
    CommandPlan plan = command.Plan(read);
    if (auto* refusal = std::get_if<CommandRefusal>(&plan)) {
        attempt.refusal = std::move(*refusal);
        attempt.result = std::move(attempt.refusal->result);
        return {docdb::Status::Aborted, "refused: " + attempt.refusal->reason};
    }
    if (auto* failure = std::get_if<docdb::Outcome>(&plan)) return *failure;
    CommandChange& change = std::get<CommandChange>(plan);
    attempt.result = std::move(change.result);
    if (!write) return {};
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

std::string What(const Command& command) {
    const std::vector<std::string> reads = command.Reads();
    return std::string(Describe(command.Kind()).logLine) + " " + (reads.empty() ? std::string() : reads.front());
}

// Why the command cannot be sent on `store` at all, or nothing.
std::optional<docdb::Outcome> Unsendable(const docdb::Store* store, const Command& command) {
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

void CommandPath::ReportFailure(const Command& command, const docdb::Outcome& outcome) {
    const CommandKindInfo& kind = Describe(command.Kind());
    const bool missing = outcome.status == docdb::Status::NotFound && kind.missingError;
    FirebaseManager::ReportFailure(missing ? *kind.missingError : kind.error, What(command), outcome);
}

bool CommandPath::IsDocumentPath(const std::string& path) {
    std::size_t segments = 0;
    for (std::size_t start = 0;; ++segments) {
        const std::size_t slash = path.find('/', start);
        const std::string_view segment = std::string_view(path).substr(start, slash - start);
        if (!FirebaseManager::IsDocumentId(segment)) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return segments % 2 == 1;
}

void CommandPath::Commit(docdb::Store& store, std::shared_ptr<const Command> command, CommandDone done) {
    auto attempt = std::make_shared<Attempt>();
    auto body = [command, attempt](docdb::Transaction& t) { return ReadAndPlan(t, *command, *attempt, true); };
    auto finish = [attempt, done = std::move(done)](const docdb::Outcome& outcome) {
        if (done) done(Answer(*attempt, outcome));
    };
    docdb::TransactionOptions options;
    options.max_attempts = kMaxAttempts;
    store.RunTransactionAsync(std::move(body), std::move(finish), options);
}

CommandResult CommandPath::CommitNow(docdb::Store& store, const Command& command) {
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
        if (answer.status == CommandResult::Status::Failed) CommandPath::ReportFailure(*command, answer.outcome);
        if (done) done(answer);
    });
}

void CommandPath::Post(std::shared_ptr<const Command> command, CommandDone done, DeviceCheck check) {
    if (std::optional<docdb::Outcome> unsendable = Unsendable(AccessStore(), *command)) {
        return Unsent(std::move(command), std::move(done), *unsendable);
    }
    auto commit = [command, done = std::move(done)] {
        if (docdb::Store* store = AccessStore()) PostOn(store, command, done);
    };
    if (check == DeviceCheck::ByKind && Describe(command->Kind()).deviceCheck) {
        FirebaseManager::Instance->VerifyDeviceId(std::move(commit));
    } else {
        commit();
    }
}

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
    auto attempt = std::make_shared<Attempt>();
    auto planned = std::make_shared<bool>(false);
    // The body always aborts, so the dry run cannot write even when the plan would.
    auto body = [command, attempt, planned](docdb::Transaction& t) -> docdb::Outcome {
        *planned = false;
        docdb::Outcome outcome = ReadAndPlan(t, *command, *attempt, false);
        if (!outcome.ok()) return outcome;
        *planned = true;
        return {docdb::Status::Aborted, "dry run"};
    };
    auto finish = [attempt, planned, done = std::move(done)](const docdb::Outcome& outcome) {
        if (done) done(Answer(*attempt, *planned ? docdb::Outcome{} : outcome));
    };
    FirebaseManager::Instance->firestoreDb->RunTransactionAsync(std::move(body), std::move(finish));
}
