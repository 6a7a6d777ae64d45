// The screen side of a purchase command on the own user document.
#include "progression/user_charge.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "data/wallet.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"

namespace user_charge {

namespace {

// Sends a command down the command path and turns its answer into screen updates and caller
// callbacks. The public Run and Commit forms differ in whether the device check is still to be
// made and in whether they start from a planner, which Purchase wraps in a command. They all end
// in Post, which picks one outcome: refused, failed or written. Only a written answer touches the
// funds bar and the token log, and the caller's callback comes after both.
void Post(std::shared_ptr<const Command> command, Answered onWritten, Refused onRefused, std::string reason,
          Failed onFailed, CommandPath::DeviceCheck check) {
    // The callbacks and the reason are moved into the closure because the answer may arrive after
    // this call has returned.
    auto done = [onWritten = std::move(onWritten), onRefused = std::move(onRefused), reason = std::move(reason),
                 onFailed = std::move(onFailed)](const CommandResult& answer) {
        if (answer.status == CommandResult::Status::Refused) {
            if (onRefused) onRefused(answer.reason);
            return;
        }
        if (answer.status == CommandResult::Status::Failed) {
            if (onFailed) onFailed();
            return;
        }
        // A local copy of the written balances; the token pointer below points into it and is
        // valid only while this handler runs.
        const docdb::Document balances = UserChangeCommand::WrittenBalances(answer.result);
        const std::int64_t tokenChange = docdb::FieldOrNull(answer.result, UserChangeCommand::kTokenChange).ToInt64();
        const docdb::Value* token = docdb::FindField(balances, "token");
        // A balance the command did not write is absent here, and its display is then left as it
        // is.
        if (CanvasFunds* funds = CanvasFunds::Instance) {
            if (token) funds->SetToken(token->ToInt32());
            if (const docdb::Value* gold = docdb::FindField(balances, "gold")) funds->SetGoldText(gold->ToInt32());
        }
        // The token log entry follows the commit, so a refused or failed purchase leaves none.
        if (token && !reason.empty() && FirebaseManager::Instance &&
            std::llabs(tokenChange) > CanvasFunds::kLoggedTokenChange) {
            FirebaseManager::Instance->AddUserLog(reason, CanvasFunds::kTokenLogType, static_cast<int>(tokenChange),
                                                  token->ToInt32());
        }
        // Runs last, so a callback that opens another screen finds the funds bar already updated.
        if (onWritten) onWritten(answer);
    };
    CommandPath::Post(std::move(command), std::move(done), check);
}

Answered ByBalances(Written onWritten) {
    // An empty callback must stay empty: wrapped in the lambda it would pass Post's test and then
    // throw when called.
    if (!onWritten) return {};
    return [onWritten = std::move(onWritten)](const CommandResult& answer) {
        onWritten(UserChangeCommand::WrittenBalances(answer.result));
    };
}

std::shared_ptr<const Command> Purchase(Planner planner) {
    // The command is bound to the user id read at this moment, not to the one signed in when the
    // answer comes.
    return std::make_shared<const UserChangeCommand>(CommandKind::Purchase, FirebaseManager::OwnUserId(),
                                                     std::move(planner));
}

}  // namespace

void Commit(Planner planner, Written onWritten, Refused onRefused, std::string reason, Failed onFailed) {
    // MadeAlready tells the path that the caller has done the device check; the Run forms pass
    // ByKind instead.
    Post(Purchase(std::move(planner)), ByBalances(std::move(onWritten)), std::move(onRefused), std::move(reason), std::move(onFailed),
         CommandPath::DeviceCheck::MadeAlready);
}

void Commit(std::shared_ptr<const Command> command, Written onWritten, Refused onRefused, std::string reason,
            Failed onFailed) {
    Post(std::move(command), ByBalances(std::move(onWritten)), std::move(onRefused), std::move(reason), std::move(onFailed),
         CommandPath::DeviceCheck::MadeAlready);
}

void Run(std::shared_ptr<const Command> command, Written onWritten, Refused onRefused, std::string reason,
         Failed onFailed) {
    Post(std::move(command), ByBalances(std::move(onWritten)), std::move(onRefused), std::move(reason), std::move(onFailed),
         CommandPath::DeviceCheck::ByKind);
}

void Run(Planner planner, Written onWritten, Refused onRefused, std::string reason, Failed onFailed) {
    Post(Purchase(std::move(planner)), ByBalances(std::move(onWritten)), std::move(onRefused), std::move(reason), std::move(onFailed),
         CommandPath::DeviceCheck::ByKind);
}

void RunAnswered(std::shared_ptr<const Command> command, Answered onWritten, Refused onRefused, std::string reason,
                 Failed onFailed) {
    // Passes the callback on without ByBalances, so it receives the full answer. Funds bar and log
    // are still handled by Post.
    Post(std::move(command), std::move(onWritten), std::move(onRefused), std::move(reason), std::move(onFailed),
         CommandPath::DeviceCheck::ByKind);
}

void Notice(const std::string& message) {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
    ::Notice(message, NoticeTone::Error);
}

void Done(const std::string& message) {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
    ::Notice(message, NoticeTone::Success);
}

}  // namespace user_charge
