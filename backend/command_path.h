// Posting a command: the device check, one store transaction that reads and plans, the
// commit, and the answer on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend/command.h"
#include "backend/command_wire.h"
#include "docdb/store.h"

struct CommandResult {
    enum class Status { Done, Refused, Failed };
    Status status = Status::Failed;
    // The refusal's reason, or the failed request's message.
    std::string reason;
    // What the plan told the caller (for a dry run, what it would tell), a refusal's included.
    docdb::Document result;
    // The store's outcome of a failed request.
    docdb::Outcome outcome;
};
using CommandDone = std::function<void(const CommandResult&)>;

// Only the access layer's store handle is used. Every answer runs on the main thread, never
// inside the call that started it. Main thread only.
class CommandPath {
public:
    enum class DeviceCheck {
        ByKind,
        // The caller verified the device in the same action just before (one overlay, one read).
        MadeAlready,
    };

    // A failed write is logged with the kind's log line and shows the kind's error code
    // before `done` runs; a failed device check shows its own error and answers nothing.
    // The loading overlay the device check shows is left to `done` to hide.
    static void Post(std::shared_ptr<const Command> command, CommandDone done,
                     DeviceCheck check = DeviceCheck::ByKind);

    // The dry run: reads and plans as Post would, writes nothing and shows nothing. Done says
    // the command would be carried out, Refused why not (a button greys with that reason).
    static void Check(std::shared_ptr<const Command> command, CommandDone done);

    // Post's transaction on `store` (an access layer's own handle: a second process's in a
    // test), the kind's device check left to the caller; none fails as a missing handle.
    static void PostOn(docdb::Store* store, std::shared_ptr<const Command> command, CommandDone done);

    // The transaction alone on `store`: no device check, nothing shown.
    static void Commit(docdb::Store& store, std::shared_ptr<const Command> command, CommandDone done);
    // Commit, answered in the calling thread once the transaction has ended: for a host that
    // serves peers on threads of its own and has no main thread to answer on.
    static CommandResult CommitNow(docdb::Store& store, const Command& command);

    // On the shared world's server: the command made again for `caller` (command_wire.h),
    // planned and committed (dry: only planned) in one transaction on `store`, answered in the
    // calling thread. An unknown kind or refused parameters answer Failed with
    // PermissionDenied or InvalidArgument.
    static docdb::RemoteCommandAnswer RunFor(docdb::Store& store, const CommandCaller& caller,
                                             const docdb::RemoteCommand& command);

    // Logs the failure with the kind's log line and shows the kind's error code (its missing
    // document's code for a NotFound outcome), as Post does for a failed write (for a caller
    // that treats a refusal as one).
    static void ReportFailure(const Command& command, const docdb::Outcome& outcome);

    // "collection/id" pairs of well-formed ids: a command naming anything else is not sent.
    static bool IsDocumentPath(const std::string& path);

    static constexpr int kMaxAttempts = 32;

private:
    // The access layer's store handle, which only it and this path hold.
    static docdb::Store* AccessStore();
};
