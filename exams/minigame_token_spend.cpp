// A minigame's paid second chance.
#include "exams/minigame_token_spend.h"

#include <memory>
#include <string>
#include <utility>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "backend/user_change_command.h"
#include "data/wallet.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"

// Posts one token sale for the own user and turns the answer into a call of `paid` or `failed`.
// The loading overlay goes up before the post and comes down first in the answer, so it is gone
// before a notice or callback runs.
void SpendOnMinigame(const char* sale, const FixedSpend::Sale& price, const char* reason, const char* notEnough,
                     std::function<void()> paid, std::function<void()> failed) {
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    auto command = std::make_shared<const FixedSpend>(FirebaseManager::OwnUserId(), sale, price);
    const int amount = price.price;
    // Held as strings because the answer may arrive after the caller's text has gone.
    const std::string why = reason;
    const std::string refusedText = notEnough;
    CommandPath::Post(command, [paid = std::move(paid), failed = std::move(failed), amount, why,
                                refusedText](const CommandResult& answer) {
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        if (answer.status == CommandResult::Status::Refused) {
            if (!OverlayManager::Instance) return failed();
            OverlayManager::Instance->ShowConfirmation(answer.reason.empty() ? refusedText : answer.reason,
                                                       failed, {}, true);
            return;
        }
        if (answer.status == CommandResult::Status::Failed) return failed();
        const docdb::Document balances = UserChangeCommand::WrittenBalances(answer.result);
        // The new balance is read from what the sale wrote, not worked out here; a price of 5 is
        // logged as -5 beside it. Without a token field the bar and the log stay as they were, and
        // `paid` still runs.
        if (const docdb::Value* token = docdb::FindField(balances, "token")) {
            if (CanvasFunds::Instance) CanvasFunds::Instance->SetToken(token->ToInt32());
            if (FirebaseManager::Instance) {
                FirebaseManager::Instance->AddUserLog(why, CanvasFunds::kTokenLogType, -amount, token->ToInt32());
            }
        }
        paid();
    });
}
