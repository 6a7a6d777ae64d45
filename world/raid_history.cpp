// The raid history's choice of an earlier boss and its leaderboard.
#include "world/raid_history.h"

#include <cctype>

#include <memory>

#include "backend/collection_names.h"
#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "engine/debug_log.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "social/leaderboard.h"
#include "world/raid_reward_claim.h"
#include "world/raid_window.h"

namespace {

// Lets the player look up a past raid's leaderboard and claim its reward. The drop-down's value,
// kept in chosenIndex, picks the raid for both. A claim passes through three asynchronous steps,
// the device check, the leaderboard query that finds the player's place, and the posted command,
// and claiming_ bars a second claim meanwhile. The command's verdict picks the notice shown at the
// end.
void ClaimNotice(const std::string& text, NoticeTone tone = NoticeTone::Info) {
    GameManager* manager = GameManager::Instance;
    if (manager && manager->overlayManager) manager->overlayManager->ShowConfirmation(text, {}, {}, false, tone);
}

}  // namespace

void RaidHistory::OnSeasonDropDownChanged(int index) {
    chosenIndex = index;
    // Cleared before the range test, so choosing entry 0 leaves an empty board and not the
    // previous raid's.
    if (leaderboard) leaderboard->ClearEntries();
    // The drop-down's value is outside the list when another caller sets it so.
    if (index <= 0 || index > static_cast<int>(raidBossDocNames.size())) return;
    // Entry 0 of the drop-down is no raid, so values are one ahead of the list: value 1 loads
    // raidBossDocNames[0].
    RaidWindow::LoadLeaderboard(raidBossDocNames[static_cast<std::size_t>(index - 1)], leaderboard);
}

// Turns underscores into spaces and raises the first letter of each word, so "fire_dragon" becomes
// "Fire Dragon". Other letters keep their case, and two underscores in a row give two spaces.
std::string RaidHistory::Label(const std::string& documentName) {
    std::string label;
    bool wordStart = true;
    for (char c : documentName) {
        if (c == '_') {
            label += ' ';
            wordStart = true;
            continue;
        }
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char may hold for bytes outside ASCII.
        label += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        wordStart = false;
    }
    return label;
}

void RaidHistory::OnDisable() {
    if (dropdown) dropdown->SetValue(0, false);
    chosenIndex = 0;
    claiming_ = false;
}

void RaidHistory::ClaimRewards() {
    if (chosenIndex <= 0 || chosenIndex > static_cast<int>(raidBossDocNames.size())) {
        return ClaimNotice("Choose a past raid first.", NoticeTone::Error);
    }
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access || !access->HasStore() || claiming_) return;
    claiming_ = true;
    // The name is copied now, so a change of the drop-down during the device check or the query
    // doesn't change which raid is claimed.
    const std::string raid = raidBossDocNames[static_cast<std::size_t>(chosenIndex - 1)];
    engine::Ref<RaidHistory> self = RefAs(this);
    auto fail = [self](const std::string& what, const docdb::Outcome& outcome) {
        // Frees the claim before reporting, so the player can try again after a failed leaderboard
        // read.
        if (self) self->claiming_ = false;
        engine::DebugLog::Error(what + " failed: " + outcome.message);
        if (GameManager::Instance) {
            GameManager::Instance->HideLoading();
            GameManager::Instance->ShowError(ErrorCode::FBFS_CantUpdateRaidDataLeaderboard, "", "");
        }
    };
    access->VerifyDeviceId([self, raid, fail] {
        FirebaseManager* layer = FirebaseManager::Instance;
        if (!self || !layer || !layer->HasStore()) return;
        if (GameManager::Instance) GameManager::Instance->ShowLoading();
        docdb::Query query(FirebaseManager::DocumentPath(CollectionNames::Raids, raid) + "/leaderboard");
        // Descending score makes the position in the result the place, and the limit keeps the
        // read to the places that are paid.
        query.OrderBy("score", docdb::Direction::Descending).Limit(RaidRewardClaim::kPaidPlaces);
        // A transaction reads documents, not queries: the place is taken from this read.
        layer->QueryAsync(std::move(query), [self, raid, fail](const docdb::Result<std::vector<docdb::Snapshot>>& found) {
            if (!self) return;
            if (!found.ok()) return fail("Leaderboard read of " + raid, found.outcome());
            auto claim = std::make_shared<RaidRewardClaim>();
            claim->raid = raid;
            claim->userId = FirebaseManager::OwnUserId();
            // Positions count from 0 and places from 1, so the first entry is place 1. A player
            // who isn't among the entries leaves place at the value the claim was created with,
            // and the claim is posted all the same.
            for (std::size_t i = 0; i < found.value.size(); ++i) {
                if (found.value[i].id == claim->userId) claim->place = static_cast<int>(i) + 1;
            }
            // The device was verified at the press, before the query.
            CommandPath::Post(
                std::move(claim),
                [self](const CommandResult& result) {
                    // Cleared whatever the status, before the early return below, so a failed
                    // command doesn't block the next claim.
                    if (self) self->claiming_ = false;
                    if (GameManager::Instance) GameManager::Instance->HideLoading();
                    // The path showed the failure's code already.
                    if (result.status != CommandResult::Status::Done) return;
                    const RaidRewardClaim::Answer answer = RaidRewardClaim::AnswerOf(result.result);
                    using V = RaidRewardClaim::Verdict;
                    switch (answer.verdict) {
                        case V::Claimed:
                            // Shows the balance the command answered with instead of adding the
                            // tokens to the number on the bar.
                            if (CanvasFunds::Instance) CanvasFunds::Instance->SetToken(answer.balance);
                            return ClaimNotice(TextFormat::Format(RaidRewardClaim::kClaimed, answer.tokens), NoticeTone::Success);
                        case V::AlreadyClaimed: return ClaimNotice(RaidRewardClaim::kAlreadyClaimed, NoticeTone::Error);
                        case V::NotInTop: return ClaimNotice(RaidRewardClaim::kNotInTop, NoticeTone::Error);
                        case V::StillRunning: return ClaimNotice(RaidRewardClaim::kStillRunning);
                        case V::NoRewards: return ClaimNotice(RaidRewardClaim::kNoRewards);
                    }
                },
                CommandPath::DeviceCheck::MadeAlready);
        });
    });
}
