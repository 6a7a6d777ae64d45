// One transaction for a spend and its grant.
#include "progression/paid_grant.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>

#include "backend/firebase_manager.h"
#include "data/raw_data.h"
#include "data/save_manager.h"
#include "data/user_document_codec.h"
#include "data/wallet.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"
#include "shell/error_code.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"

namespace {

using Request = PaidGrant::Request;
using Result = PaidGrant::Result;

void Notify(const std::string& message) {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
    if (!message.empty() && OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(message);
}

void Call(const PaidGrant::Done& done, Result result) {
    if (done) done(result);
}

struct Found {
    bool shortBalance = false;
    int balance = 0;
};

void Commit(std::shared_ptr<const Request> request, PaidGrant::Done done) {
    FirebaseManager* access = FirebaseManager::Instance;
    PlayerData* played = Played();
    if (!access || !access->firestoreDb || !played) {
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        engine::DebugLog::Error("The purchase \"" + request->reason + "\" is not made: no store or character");
        return Call(done, Result::Failed);
    }
    PlayerData after = *played;
    request->apply(after);
    docdb::Document grant = PaidGrant::MirrorChanges(*played, after);
    const std::string path = FirebaseManager::OwnUserPath();
    auto found = std::make_shared<Found>();
    // The body runs on a store thread and touches only what it captured; it may run again.
    auto body = [path, grant = std::move(grant), request, found](docdb::Transaction& t) -> docdb::Outcome {
        *found = {};
        docdb::Result<docdb::Snapshot> read = t.Get(path);
        if (!read.ok()) return read.outcome();
        if (!read.value.exists()) return {docdb::Status::NotFound, "the own user document is missing"};
        const std::int64_t stored = docdb::FieldOrNull(*read.value.data, request->currency).ToInt64();
        if (stored < request->price) {
            found->shortBalance = true;
            return {docdb::Status::Aborted, "the balance " + std::to_string(stored) + " does not cover " +
                                                std::to_string(request->price)};
        }
        found->balance = static_cast<int>(std::min<std::int64_t>(stored - request->price, std::numeric_limits<int>::max()));
        docdb::Document write = grant;
        write[request->currency] = found->balance;
        t.Merge(path, std::move(write));
        return {};
    };
    auto committed = [request, found, done = std::move(done), path](const docdb::Outcome& outcome) {
        if (!outcome.ok()) {
            if (found->shortBalance) {
                Notify(request->notEnough);
                return Call(done, Result::Short);
            }
            if (GameManager::Instance) GameManager::Instance->HideLoading();
            engine::DebugLog::Error("Purchase write of " + path + " failed: " + docdb::StatusName(outcome.status) +
                                    ": " + outcome.message);
            if (GameManager::Instance) GameManager::Instance->ShowError(ErrorCode::FBFS_CantUpdateUser, "", "");
            return Call(done, Result::Failed);
        }
        const bool token = request->currency == "token";
        if (CanvasFunds* wallet = CanvasFunds::Instance) {
            if (token) wallet->SetToken(found->balance);
            else wallet->SetGoldText(found->balance);
        }
        if (token && request->price > CanvasFunds::kLoggedTokenChange && FirebaseManager::Instance) {
            FirebaseManager::Instance->AddUserLog(request->reason, CanvasFunds::kTokenLogType, -request->price,
                                                  found->balance);
        }
        // Replayed on the character as it is now, so nothing changed meanwhile is lost.
        if (PlayerData* now = Played()) request->apply(*now);
        std::string notice = request->notice;
        if (SaveManager::Instance) {
            SaveManager::Instance->SaveGame([notice] { Notify(notice); });
        } else {
            Notify(notice);
        }
        Call(done, Result::Granted);
    };
    access->firestoreDb->RunTransactionAsync(std::move(body), std::move(committed));
}

}  // namespace

docdb::Document PaidGrant::MirrorChanges(const PlayerData& before, const PlayerData& after) {
    const docdb::Document old = UserDocumentCodec::Mirror(RawData(before));
    docdb::Document changed;
    for (auto& [field, value] : UserDocumentCodec::Mirror(RawData(after))) {
        const docdb::Value* was = docdb::FindField(old, field);
        if (!was || !(*was == value)) changed.emplace(field, value);
    }
    return changed;
}

void PaidGrant::SpendAndGrant(Request request, Done done) {
    if (!request.apply) {
        engine::DebugLog::Error("The purchase \"" + request.reason + "\" is not made: nothing to grant");
        engine::MainThread::Post([done = std::move(done)] { Call(done, Result::Failed); });
        return;
    }
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    Commit(std::make_shared<const Request>(std::move(request)), std::move(done));
}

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
        FirebaseManager* verified = FirebaseManager::Instance;
        if (!verified) return;
        // A failed read ends on the access layer's error screen and calls nothing back.
        verified->LoadUserDocument([shared, done](std::optional<docdb::Document> document) {
            const docdb::Document fresh = document.value_or(docdb::Document{});
            if (docdb::FieldOrNull(fresh, shared->currency).ToInt64() < shared->price) {
                Notify(shared->notEnough);
                return Call(done, Result::Short);
            }
            Commit(shared, done);
        });
    });
}
