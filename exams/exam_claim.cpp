// The end of an exam.
#include "exams/exam_claim.h"

#include <memory>
#include <string>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "data/player_data.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "engine/device.h"
#include "exams/canvas_division_selection.h"
#include "exams/exam_promotion_command.h"
#include "exams/promotion.h"
#include "exams/promotion_exam.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_navigation.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "world/village_screen.h"

namespace {

// Takes a finished exam from the claim control to a promoted character. Claim checks the local
// progress, then each step runs from the callback of the one before: division choice where the
// exam has one, confirmation, device check, promotion panel, and last GrantPromotion. The
// callbacks go through WhileOpen, so a step is skipped once the exam screen is gone. Nothing is
// changed before GrantPromotion, which posts the command and copies the grants to the played
// character only when it is done. Announce comes last, since it closes the screen the other steps
// depend on.
void Tell(const std::string& text, std::function<void()> onOk = {}) {
    if (!OverlayManager::Instance) return;
    if (onOk) OverlayManager::Instance->ShowConfirmation(text, std::move(onOk), {}, true);
    else OverlayManager::Instance->ShowConfirmation(text);
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// Runs `step` on the exam screen while it is still open.
template <class Step>
auto WhileOpen(PromotionExam& exam, Step step) {
    // Holds a reference that can turn null instead of a plain pointer, because the answer may
    // arrive after the screen is gone. The generic argument list lets one wrapper serve callbacks
    // with no argument, with a division or with a command result.
    return [self = exam.RefAs(&exam), step](auto&&... args) {
        if (PromotionExam* open = self.get()) step(*open, args...);
    };
}

void Announce(PromotionExam& exam, int tokenBalance) {
    // Copied before Close, so that nothing below has to read from the exam screen once it is
    // closed.
    const NinjaRank rank = exam.rank;
    exam.Close();
    HideLoading();
    // The game manager's funds display comes first; the shared instance is used only when the
    // manager or its display is missing.
    CanvasFunds* funds = GameManager::Instance && GameManager::Instance->canvasFunds ? GameManager::Instance->canvasFunds
                                                                                      : CanvasFunds::Instance;
    // Sets the balance the command answered with, not a local sum, so the display agrees with the
    // stored document even where the command capped the total.
    if (funds) funds->SetToken(tokenBalance);
    if (HubNavigation* navigation = HubNavigation::Instance; navigation && navigation->villageScreen)
        navigation->villageScreen->RefreshRankProgress();
    if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->LoadStatus();
    const PlayerData* played = Played();
    const std::string rankName(ToString(rank));
    if (GameManager::Instance) {
        GameManager::Instance->PostSystemChatMessage(TextFormat::Format(
            ExamClaim::kChatLine, played ? played->name : std::string(), GameUtility::SplitCamelCase(rankName)));
    }
    // The two messages are chained: the second opens from the OK of the first, so they don't
    // compete for the overlay.
    Tell(TextFormat::Format(ExamClaim::kPromoted, rankName) + ExamClaim::kLevelCap,
           [] { Tell(ExamClaim::kClaimed); });
}

}  // namespace

// The counts here, 5 for Chunin and Jounin and 6 for the other two, are the ones
// ExamPromotionCommand::CompletionOf demands of the stored document. Change them together, or this
// test lets a claim through that the command then refuses as incomplete. A rank without an exam is
// never complete.
bool ExamClaim::IsComplete(NinjaRank rank, const PlayerData& data) {
    switch (rank) {
        case NinjaRank::Chunin:
            return data.chuninExamStage == 5;
        case NinjaRank::Jounin:
            return data.joninExamStage == 5;
        case NinjaRank::SpecialJounin:
            return data.specialJoninExamStage == 6;
        case NinjaRank::NinjaTutor:
            return data.ninjaTutorExamStage == 6;
        default:
            return false;
    }
}

CanvasDivisionSelection* ExamClaim::DivisionPanel(PromotionExam& exam) {
    engine::GameObject* root = exam.gameObject();
    // Looks for a panel already under the exam's object before creating one, so a second claim on
    // the same screen reuses the hidden panel.
    if (engine::GameObject* built = root->FindChild(CanvasDivisionSelection::kTemplate))
        return built->GetComponent<CanvasDivisionSelection>();
    return CanvasDivisionSelection::Create(root);
}

Promotion* ExamClaim::PromotionPanel(PromotionExam& exam) {
    engine::GameObject* root = exam.gameObject();
    if (engine::GameObject* built = root->FindChild(Promotion::kTemplate)) return built->GetComponent<Promotion>();
    return Promotion::Create(root);
}

void ExamClaim::Claim(PromotionExam& exam) {
    const PlayerData* played = Played();
    // An early answer from the played character's own data. The binding check is made in the
    // command, against the stored document.
    if (!played || !IsComplete(exam.rank, *played)) {
        Tell(kNotFinished);
        return;
    }
    // Only Special Jounin grants a division. The other exams go straight to the confirmation with
    // no division set.
    if (exam.rank != NinjaRank::SpecialJounin) {
        ConfirmPromotion(exam, std::nullopt);
        return;
    }
    CanvasDivisionSelection* panel = DivisionPanel(exam);
    if (!panel) return;
    // Set before the panel is shown, so a choice always finds its handler, and set again on each
    // claim.
    panel->onConfirm = WhileOpen(exam, [](PromotionExam& open, DivisionType division) { OnDivisionChosen(open, division); });
    panel->gameObject()->SetActive(true);
}

void ExamClaim::OnDivisionChosen(PromotionExam& exam, DivisionType division) {
    // Hidden, not destroyed: if the player declines the confirmation, the next claim can show it
    // again.
    if (CanvasDivisionSelection* panel = DivisionPanel(exam)) panel->gameObject()->SetActive(false);
    ConfirmPromotion(exam, division);
}

void ExamClaim::ConfirmPromotion(PromotionExam& exam, std::optional<DivisionType> division) {
    // Without an overlay nobody can agree to the claim, so it stops here with nothing granted.
    if (!OverlayManager::Instance) return;
    const std::string question =
        kConfirmStart + GameUtility::SplitCamelCase(ToString(exam.rank)) + kConfirmEnd;
    // Declining runs an empty callback. No state has changed by then, so the claim can simply be
    // started again.
    OverlayManager::Instance->ShowConfirmation(
        question, WhileOpen(exam, [division](PromotionExam& open) { OnPromotionConfirmed(open, division); }), [] {});
}

void ExamClaim::OnPromotionConfirmed(PromotionExam& exam, std::optional<DivisionType> division) {
    if (!FirebaseManager::Instance) return;
    FirebaseManager::Instance->VerifyDeviceId(
        WhileOpen(exam, [division](PromotionExam& open) { ShowPromotionPanel(open, division); }));
}

void ExamClaim::ShowPromotionPanel(PromotionExam& exam, std::optional<DivisionType> division) {
    HideLoading();
    Promotion* panel = PromotionPanel(exam);
    if (!panel) return;
    // The grant waits for the panel's proceed callback; showing the panel changes no player data.
    // The division travels on inside the lambda, as no member keeps it.
    panel->OnProceed = WhileOpen(exam, [division](PromotionExam& open) { GrantPromotion(open, division); });
    panel->gameObject()->SetActive(true);
}

// The grant lands in the user document first, in one command that checks the stored progress
// and the claim mark; only then does the save model take the same grants, so a save never
// writes a promotion that the store refused, and the next save keeps what was granted.
void ExamClaim::GrantPromotion(PromotionExam& exam, std::optional<DivisionType> division) {
    const PlayerData* played = Played();
    if (!played) return;
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    ExamPromotionCommand::Request request;
    request.userId = played->id;
    request.playerName = played->name;
    request.deviceId = engine::Device::Identifier();
    request.exam = exam.rank;
    request.female = GameUtility::IsFemale();
    request.division = division;
    // Built from the same exam and gender as the request, so the local grants match those the
    // command plans for the store.
    const ExamReward reward = ExamReward::For(request.exam, request.female);
    CommandPath::Post(
        std::make_shared<const ExamPromotionCommand>(request),
        WhileOpen(exam, [reward, division](PromotionExam& open, const CommandResult& answer) {
            // Leaves before ApplyTo, so a claim that did not go through never reaches the save
            // model.
            if (answer.status != CommandResult::Status::Done) {
                HideLoading();
                if (answer.reason == ExamPromotionCommand::kIncomplete) Tell(kNotFinished);
                else if (answer.reason == ExamPromotionCommand::kClaimed) Tell(kClaimed);
                return;
            }
            // ApplyTo leaves tokens out, so the new balance has to be carried from here to
            // Announce.
            const int balance = docdb::FieldOrNull(answer.result, ExamPromotionCommand::kTokenField).ToInt32();
            PlayerData* player = Played();
            SaveManager* saves = SaveManager::Instance;
            // The store already holds the promotion at this point, so it is announced even when
            // there is no local character or save manager to update.
            if (!player || !saves) {
                Announce(open, balance);
                return;
            }
            reward.ApplyTo(*player, division);
            // Announced from the save's completion, because Announce closes the screen this
            // callback still needs.
            saves->SaveGame(WhileOpen(open, [balance](PromotionExam& saved) { Announce(saved, balance); }));
        }));
}
