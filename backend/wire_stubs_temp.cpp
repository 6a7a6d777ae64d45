// Temporary: commands by name and the server's run of them, weak so that the real ones win.
#include <map>
#include <mutex>

#include "backend/command_path.h"
#include "backend/command_wire.h"

namespace {

// A local static is built on first use, so a registration made while other static objects are
// being initialised finds a ready map. The reference itself is unguarded: hold DecodersLock() for
// as long as it is used.
std::map<CommandKind, CommandWire::Decoder>& Decoders() {
    static std::map<CommandKind, CommandWire::Decoder> decoders;
    return decoders;
}

std::mutex& DecodersLock() {
    static std::mutex lock;
    return lock;
}

// Failed, and a value outside the three, leave the switch and reach the last return, so nothing
// unexpected is reported as Done.
docdb::RemoteCommandAnswer::Status Converted(CommandResult::Status status) {
    switch (status) {
        case CommandResult::Status::Done: return docdb::RemoteCommandAnswer::Status::Done;
        case CommandResult::Status::Refused: return docdb::RemoteCommandAnswer::Status::Refused;
        case CommandResult::Status::Failed: break;
    }
    return docdb::RemoteCommandAnswer::Status::Failed;
}

}  // namespace

// A second registration of a kind replaces the first, so registering the same decoder again
// changes nothing.
__attribute__((weak)) void CommandWire::Register(CommandKind kind, Decoder decoder) {
    std::lock_guard lock(DecodersLock());
    Decoders()[kind] = std::move(decoder);
}

__attribute__((weak)) bool CommandWire::Serves(CommandKind kind) {
    std::lock_guard lock(DecodersLock());
    return Decoders().count(kind) > 0;
}

// Answers none when the command gives no params or when this process has no decoder registered for
// its kind. The name sent comes from Describe, and KindNamed must find that same name on the other
// side.
__attribute__((weak)) std::optional<docdb::RemoteCommand> CommandWire::Encode(const Command& command, bool dryRun) {
    std::optional<docdb::Document> params = command.Params();
    if (!params || !Serves(command.Kind())) return std::nullopt;
    return docdb::RemoteCommand{std::string(Describe(command.Kind()).name), std::move(*params), dryRun};
}

__attribute__((weak)) CommandWire::Made CommandWire::Decode(const docdb::RemoteCommand& command,
                                                            const CommandCaller& caller) {
    const std::optional<CommandKind> kind = KindNamed(command.kind);
    Decoder decoder;
    if (kind) {
        // The decoder is copied out under the lock and called after its release. The mutex is not
        // recursive, so a decoder that called Register or Serves while it was held would block
        // itself.
        std::lock_guard lock(DecodersLock());
        if (auto it = Decoders().find(*kind); it != Decoders().end()) decoder = it->second;
    }
    // A name that is not in the table and a known kind without a decoder end here alike, with the
    // same text.
    if (!decoder) return std::string("no such command: " + command.kind);
    return decoder(command.params, caller);
}

__attribute__((weak)) std::optional<CommandKind> CommandWire::KindNamed(const std::string& name) {
    for (const CommandKindInfo& row : CommandKinds())
        if (row.name == name) return row.kind;
    return std::nullopt;
}

// Turns a command received by name into an answer. The caller's identity is passed in beside the
// command and handed to the decoder, so it is separate from the params that were sent.
__attribute__((weak)) docdb::RemoteCommandAnswer CommandPath::RunFor(docdb::Store& store, const CommandCaller& caller,
                                                                     const docdb::RemoteCommand& remote) {
    docdb::RemoteCommandAnswer answer;
    CommandWire::Made made = CommandWire::Decode(remote, caller);
    if (const std::string* refused = std::get_if<std::string>(&made)) {
        answer.outcome = {docdb::Status::InvalidArgument, *refused};
        answer.reason = *refused;
        return answer;
    }
    const Command& command = *std::get<std::shared_ptr<const Command>>(made);
    if (remote.dryRun) {
        // A dry run plans from a plain read outside any transaction and writes nothing. The
        // documents may change afterwards, so a later real run can still be refused.
        auto read = store.GetAll(command.Reads());
        if (!read.ok()) {
            answer.outcome = read.outcome();
            return answer;
        }
        CommandPlan plan = command.Plan(read.value);
        if (auto* change = std::get_if<CommandChange>(&plan)) {
            answer.status = docdb::RemoteCommandAnswer::Status::Done;
            answer.result = change->result;
        } else if (auto* no = std::get_if<CommandRefusal>(&plan)) {
            answer.status = docdb::RemoteCommandAnswer::Status::Refused;
            answer.reason = no->reason;
            answer.result = no->result;
        } else {
            // The plan's third form is an error rather than a refusal: only the outcome is filled
            // in, and the status keeps its default.
            answer.outcome = std::get<docdb::Outcome>(plan);
        }
        return answer;
    }
    // The real run reads and plans anew inside CommitNow; no plan from an earlier dry run is
    // reused.
    CommandResult result = CommandPath::CommitNow(store, command);
    answer.status = Converted(result.status);
    answer.reason = result.reason;
    answer.result = result.result;
    answer.outcome = result.outcome;
    return answer;
}
