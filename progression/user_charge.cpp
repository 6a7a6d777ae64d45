// The transaction of one purchase on the own user document.
#include "progression/user_charge.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

#include "backend/firebase_manager.h"
#include "data/wallet.h"
#include "docdb/store.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"
#include "shell/error_code.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"

namespace user_charge {

namespace {

// What one attempt wrote or why it stopped; reset by every attempt, as the body may run again.
struct Attempt {
    docdb::Document balances;
    std::int64_t tokenChange = 0;
    std::optional<std::string> refusal;
};

// A dotted balance ("guild_data.crystal") is written as nested maps, which the merge joins
// field by field, so the rest of the parent map stays as stored.
void Put(docdb::Document& write, const std::string& field, docdb::Value value) {
    const std::size_t dot = field.find('.');
    if (dot == std::string::npos) {
        write[field] = std::move(value);
        return;
    }
    docdb::Value& parent = write[field.substr(0, dot)];
    if (!parent.if_map()) parent = docdb::Map{};
    Put(*parent.if_map(), field.substr(dot + 1), std::move(value));
}

void ShowFailure(const std::string& what, const docdb::Outcome& outcome) {
    engine::DebugLog::Error(what + " failed: " + docdb::StatusName(outcome.status) + ": " + outcome.message);
    if (GameManager::Instance) GameManager::Instance->ShowError(ErrorCode::FBFS_CantUpdateUser, "", "");
}

}  // namespace

std::int64_t StoredBalance(const docdb::Document& stored, const std::string& field) {
    const docdb::Value* value = docdb::FindPath(stored, field);
    return value ? value->ToInt64() : 0;
}

void Commit(Planner planner, Written onWritten, Refused onRefused, std::string reason, Failed onFailed) {
    FirebaseManager* access = FirebaseManager::Instance;
    const std::string path = FirebaseManager::OwnUserPath();
    const std::string what = "Purchase write of " + path;
    if (!access || !access->firestoreDb || !FirebaseManager::IsDocumentId(FirebaseManager::OwnUserId())) {
        ShowFailure(what, {docdb::Status::Unavailable, "no database or no played character"});
        if (onFailed) onFailed();
        return;
    }
    auto attempt = std::make_shared<Attempt>();
    auto body = [path, planner = std::move(planner), attempt](docdb::Transaction& t) -> docdb::Outcome {
        *attempt = Attempt{};
        docdb::Result<docdb::Snapshot> read = t.Get(path);
        if (!read.ok()) return read.outcome();
        if (!read.value.exists()) return {docdb::Status::NotFound, "the own user document is missing"};
        const docdb::Document& stored = *read.value.data;
        Plan plan = planner(stored);
        if (auto* refusal = std::get_if<std::string>(&plan)) {
            attempt->refusal = *refusal;
            return {docdb::Status::Aborted, "refused: " + *refusal};
        }
        Change& change = std::get<Change>(plan);
        docdb::Document write = change.merge;
        for (const auto& [field, amount] : change.add) {
            std::int64_t sum = StoredBalance(stored, field) + amount;
            if (amount < 0 && sum < 0) {
                attempt->refusal = change.shortMessage;
                return {docdb::Status::Aborted, "the " + field + " balance does not cover the price"};
            }
            sum = std::min<std::int64_t>(sum, std::numeric_limits<int>::max());
            Put(write, field, static_cast<int>(sum));
            if (field == "token") attempt->tokenChange = amount;
            attempt->balances[field] = static_cast<int>(sum);
        }
        t.Merge(path, std::move(write));
        return {};
    };
    auto done = [what, attempt, onWritten = std::move(onWritten), onRefused = std::move(onRefused),
                 reason = std::move(reason), onFailed = std::move(onFailed)](const docdb::Outcome& outcome) {
        if (attempt->refusal) {
            if (onRefused) onRefused(*attempt->refusal);
            return;
        }
        if (!outcome.ok()) {
            ShowFailure(what, outcome);
            if (onFailed) onFailed();
            return;
        }
        if (CanvasFunds* funds = CanvasFunds::Instance) {
            if (auto it = attempt->balances.find("token"); it != attempt->balances.end()) {
                funds->SetToken(it->second.ToInt32());
            }
            if (auto it = attempt->balances.find("gold"); it != attempt->balances.end()) {
                funds->SetGoldText(it->second.ToInt32());
            }
        }
        auto token = attempt->balances.find("token");
        if (token != attempt->balances.end() && !reason.empty() && FirebaseManager::Instance &&
            std::llabs(attempt->tokenChange) > CanvasFunds::kLoggedTokenChange) {
            FirebaseManager::Instance->AddUserLog(reason, CanvasFunds::kTokenLogType,
                                                  static_cast<int>(attempt->tokenChange), token->second.ToInt32());
        }
        if (onWritten) onWritten(attempt->balances);
    };
    docdb::TransactionOptions options;
    options.max_attempts = 32;
    access->firestoreDb->RunTransactionAsync(std::move(body), std::move(done), options);
}

void Run(Planner planner, Written onWritten, Refused onRefused, std::string reason, Failed onFailed) {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) {
        engine::DebugLog::Error("No access layer: the purchase is not made");
        return;
    }
    // The token log entry follows the commit, so a refused or failed purchase leaves none.
    access->VerifyDeviceId([planner = std::move(planner), logged = std::move(onWritten),
                            onRefused = std::move(onRefused), reason = std::move(reason),
                            onFailed = std::move(onFailed)]() mutable {
        Commit(std::move(planner), std::move(logged), std::move(onRefused), std::move(reason), std::move(onFailed));
    });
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
