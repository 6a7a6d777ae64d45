// A spend and what it buys, written to the own user document in one store transaction.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend/command_path.h"
#include "backend/user_change_command.h"
#include "docdb/value.h"
#include "shell/confirmation_panel.h"

// The progression and village screens sell things whose grant lives in the same user
// document as the balance (talents, TP): each sale is a purchase command (UserChangeCommand)
// on the command path, and this is its screen side: the funds bar and the token log after
// the commit, and the notices. Main thread only; the plan runs on a store thread and must
// touch only what it captured.
namespace user_charge {

using Change = UserChangeCommand::Change;
// A change, or a refusal text (nothing is written).
using Plan = UserChangeCommand::Decision;
using Planner = UserChangeCommand::Planner;
// The written values of the added fields.
using Written = std::function<void(const docdb::Document& balances)>;
using Refused = std::function<void(const std::string& message)>;
using Failed = std::function<void()>;
// The whole answer of a done command, for a caller that reads more than the balances.
using Answered = std::function<void(const CommandResult& answer)>;

// The device check, then the transaction. `onWritten` runs after the commit with the new
// balances (the funds bar shows them and a token change of 50 or more is logged with
// `reason`); a refusal runs `onRefused` with its text; a failed write shows the error
// screen (FBFS_CantUpdateUser) and then `onFailed`. The loading overlay the device check
// shows is left to the callbacks to hide.
void Run(Planner planner, Written onWritten, Refused onRefused, std::string reason = {}, Failed onFailed = {});

// The transaction alone, for a caller that has made the device check already.
void Commit(Planner planner, Written onWritten, Refused onRefused, std::string reason = {}, Failed onFailed = {});

// The same for a typed command of the own user document (OwnUserCommand), which a shared
// world's server makes again from its parameters; a planner is served in-process only.
void Run(std::shared_ptr<const Command> command, Written onWritten, Refused onRefused, std::string reason = {},
         Failed onFailed = {});
void Commit(std::shared_ptr<const Command> command, Written onWritten, Refused onRefused, std::string reason = {},
            Failed onFailed = {});
// Run, handing the done command's whole answer on (a draw's result beside the balances).
void RunAnswered(std::shared_ptr<const Command> command, Answered onWritten, Refused onRefused, std::string reason = {},
                 Failed onFailed = {});

// The refusal path of the screens: hides the loading overlay and shows the one-button notice,
// marked as a refusal.
void Notice(const std::string& message);
// The same for a thing done, marked as one.
void Done(const std::string& message);

}  // namespace user_charge
