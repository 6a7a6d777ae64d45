// One transaction for a spend and its grant.
#include "progression/paid_grant.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "backend/user_change_command.h"
#include "data/error_code.h"
#include "data/raw_data.h"
#include "data/save_manager.h"
#include "data/user_document_codec.h"
#include "data/wallet.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"

namespace {

using Request = PaidGrant::Request;
using Result = PaidGrant::Result;

// The loading overlay comes down even for an empty message, so a purchase without a notice still
// frees the screen.
void Notify(const std::string& message, NoticeTone tone) {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
    if (!message.empty() && OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(message, {}, {}, false, tone);
}

void Call(const PaidGrant::Done& done, Result result) {
    if (done) done(result);
}

// Plans the grant on a copy of the character, sends the price and the mirror fields as one change,
// and passes the outcome on through one of three callbacks. The request is shared and constant
// because those callbacks use it after this call has returned.
void Commit(std::shared_ptr<const Request> request, PaidGrant::Done done) {
    PlayerData* played = Played();
    // Tested here as well because SpendAndGrant arrives without these tests, and because in Run
    // the device check and the balance read lie between its own test and this point.
    if (!FirebaseManager::Instance || !FirebaseManager::Instance->HasStore() || !played) {
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        engine::DebugLog::Error("The purchase \"" + request->reason + "\" is not made: no store or character");
        return Call(done, Result::Failed);
    }
    // Working on a copy leaves the played character untouched when the commit is refused or fails.
    PlayerData after = *played;
    // This is the first of two runs of apply in a successful purchase, and it happens before the
    // outcome is known. Effects outside the PlayerData it is given would therefore come too early
    // and twice.
    request->apply(after);
    // The price and the server copy of what the grant changes, in one write.
    user_charge::Change change;
    // The price is widened before its sign is turned, so the negation cannot overflow an int; a
    // price of 120 becomes an add of -120.
    change.add = {{request->currency, -static_cast<std::int64_t>(request->price)}};
    change.merge = PaidGrant::MirrorChanges(*played, after);
    change.shortMessage = request->notEnough;
    // The plan does not look at the document it is given, so running it again yields the same
    // change.
    auto planner = [change = std::move(change)](const docdb::Document&) -> user_charge::Plan { return change; };
    auto written = [request, done](const docdb::Document& balances) {
        // Runs before the grant is replayed, so this callback still finds the played character
        // without it.
        if (request->written) request->written(balances);
        // Replayed on the character as it is now, so nothing changed meanwhile is lost.
        if (PlayerData* now = Played()) request->apply(*now);
        std::string notice = request->notice;
        if (SaveManager::Instance) {
            SaveManager::Instance->SaveGame([notice] { Notify(notice, NoticeTone::Success); });
        } else {
            Notify(notice, NoticeTone::Success);
        }
        // Outside the save callback: the caller hears Granted without waiting for the save, while
        // the notice does wait for it.
        Call(done, Result::Granted);
    };
    auto refused = [done](const std::string& message) {
        Notify(message, NoticeTone::Error);
        Call(done, Result::Short);
    };
    auto failed = [done] {
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        Call(done, Result::Failed);
    };
    user_charge::Commit(std::move(planner), std::move(written), std::move(refused), request->reason, std::move(failed));
}

}  // namespace

// Both characters are turned into their server form and compared there, so a change that has no
// mirror field does not show up in the result.
docdb::Document PaidGrant::MirrorChanges(const PlayerData& before, const PlayerData& after) {
    const docdb::Document old = UserDocumentCodec::Mirror(RawData(before));
    docdb::Document changed;
    for (auto& [field, value] : UserDocumentCodec::Mirror(RawData(after))) {
        // A field the old mirror lacks counts as changed. If one field goes from 3 to 4 and
        // another stays at 5, only the first is returned, with the value 4.
        const docdb::Value* was = docdb::FindField(old, field);
        if (!was || !(*was == value)) changed.emplace(field, value);
    }
    return changed;
}

void PaidGrant::SpendAndGrant(Request request, Done done) {
    if (!request.apply) {
        engine::DebugLog::Error("The purchase \"" + request.reason + "\" is not made: nothing to grant");
        // Posted instead of called here, so that the caller does not get its callback from inside
        // its own call.
        engine::MainThread::Post([done = std::move(done)] { Call(done, Result::Failed); });
        return;
    }
    // The overlay goes up before Commit, where each outcome has a step that takes it down again.
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    Commit(std::make_shared<const Request>(std::move(request)), std::move(done));
}

// Goes from the device check to a dry run of the price and on to Commit, each step started from
// the callback of the one before. The tests at the top come before the overlay, so a request
// turned away there never shows it.
void PaidGrant::Run(Request request, Done done) {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access || !request.apply || !Played()) {
        engine::DebugLog::Error("The purchase \"" + request.reason + "\" is not made: nothing to grant it with");
        engine::MainThread::Post([done = std::move(done)] { Call(done, Result::Failed); });
        return;
    }
    auto shared = std::make_shared<const Request>(std::move(request));
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    access->VerifyDeviceId([shared, done = std::move(done)] {
        // The dry run of the spend alone turns a short balance away before the grant is
        // planned on the character; the commit checks the balance again in its own plan.
        UserChangeCommand::Change spend;
        spend.add = {{shared->currency, -static_cast<std::int64_t>(shared->price)}};
        spend.shortMessage = shared->notEnough;
        auto command = std::make_shared<const UserChangeCommand>(
            CommandKind::Purchase, FirebaseManager::OwnUserId(),
            [spend](const docdb::Document&) -> UserChangeCommand::Decision { return spend; });
        CommandPath::Check(command, [shared, done](const CommandResult& answer) {
            switch (answer.status) {
                case CommandResult::Status::Refused:
                    Notify(answer.reason, NoticeTone::Error);
                    // At this point apply has not run at all, not even on a copy.
                    return Call(done, Result::Short);
                case CommandResult::Status::Failed:
                    // A failed read ends on the error screen and calls nothing back.
                    engine::DebugLog::Error("Read of " + FirebaseManager::OwnUserPath() + " failed: " +
                                            docdb::StatusName(answer.outcome.status) + ": " + answer.outcome.message);
                    if (GameManager::Instance) GameManager::Instance->ShowError(ErrorCode::FBFS_CantGetUser, "", "");
                    return;
                case CommandResult::Status::Done:
                    return Commit(shared, done);
            }
        });
    });
}
