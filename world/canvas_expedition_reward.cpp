// The expedition's reward choice on the battle screen.
#include "world/canvas_expedition_reward.h"

#include <set>

#include "battle/battle_questions.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/battle_state.h"
#include "content/template.h"
#include "data/save_manager.h"
#include "economy/ad_manager.h"
#include "engine/routine.h"
#include "hub/hub_navigation.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

// Runs the card choice that follows an expedition stage and adds up what the run has earned.
// ShowRewards clears the table and starts Deal, which lays out the cards one by one; a taken card
// reports back through static hooks and lands in the totals. The claim then raises the doubling
// question, whose answers lead to DoubleReward, by way of the advertisement, or straight to
// FinishChoice. These paths share the finished_ flag: ShowRewards lowers it, FinishChoice and
// OnDisable raise it, and a late callback that finds it raised does nothing.
CanvasExpeditionReward* CanvasExpeditionReward::Create(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    // Deal finds the card templates by name, so they are registered here unless that has been done
    // before.
    if (!content::Templates::Find(ExpeditionReward::kGoldTemplate)) ExpeditionReward::RegisterTemplates();
    if (!content::Templates::Find(RewardResultItem::kTemplate)) RewardResultItem::RegisterTemplate();
    auto* root = build::Fill(parent, "CanvasExpeditionReward");
    auto* panel = root->AddComponent<CanvasExpeditionReward>();
    panel->bg = build::Fill(root, "Bg");
    panel->bg->AddComponent<Image>()->color = pal::kShade;
    panel->chooseReward = build::Node(root, "ChooseReward", {0, 0, 1200, 640});
    build::Label(panel->chooseReward, "Title", {0, -270, 1100, 80}, "Choose your reward", 52)->color = pal::kGold;
    panel->rewardGrid = build::Node(panel->chooseReward, "RewardGrid", {0, 40, 1100, 420});
    auto* hint = build::Label(panel->chooseReward, "Hint", {0, 290, 900, 50}, "Take one card", 34);
    hint->color = pal::kMuted;
    panel->hint = hint->gameObject();

    auto* result = build::Panel(root, "ExpeditionResult", {0, 0, 900, 700}, pal::kPanel);
    result->GetComponent<Image>()->cornerRadius = 18;
    build::Label(result, "Title", {0, -280, 860, 80}, "Expedition complete", 52)->color = pal::kGold;
    panel->expeditionResult = result->AddComponent<ExpeditionResult>();
    panel->expeditionResult->content = build::Node(result, "Content", {0, -20, 800, 420});
    panel->expeditionResult->btnBackToVillage =
        build::TextButton(result, "BtnBackToVillage", {0, 270, 380, 84}, "Back to village", pal::kAccent, 34);
    // The button is a child of the object that carries this component, so a plain pointer is
    // enough for its listener.
    ExpeditionResult* shown = panel->expeditionResult;
    panel->expeditionResult->btnBackToVillage->onClick.AddListener([shown] { shown->BackToVillage(); });

    // Deal draws from this list at random but lays one card per kind, so a kind listed twice would
    // be drawn sooner yet still fill a single slot.
    panel->rewardPrefabs = {{ExpeditionReward::kGoldTemplate, ExpeditionReward::ExpeditionRewardType::Gold},
                            {ExpeditionReward::kTokenTemplate, ExpeditionReward::ExpeditionRewardType::Token},
                            {ExpeditionReward::kScrollTemplate, ExpeditionReward::ExpeditionRewardType::Scroll}};
    panel->bg->SetActive(false);
    panel->chooseReward->SetActive(false);
    result->SetActive(false);
    return panel;
}

// The hooks are static and hold one target each, so the panel that woke last receives the calls.
// The captured Ref is tested first because a call may come after the panel is gone.
void CanvasExpeditionReward::Awake() {
    engine::RegisterInstance(Instance, this);
    engine::Ref<CanvasExpeditionReward> self = RefAs(this);
    ExpeditionReward::OnSelectReward = [self](const std::string& picture, int quantity) {
        if (self) self->AddToTotals(picture, quantity);
    };
    ExpeditionResult::OnBackToVillage = [self] {
        if (self) self->HideRewardPanels();
    };
    ExpeditionResult::Show = [self] {
        if (self) self->ShowResultPanel();
    };
}

void CanvasExpeditionReward::OnDestroy() {
    engine::UnregisterInstance(Instance, this);
    // While another panel is registered the hooks may be its own, so they are cleared just when no
    // instance is left.
    if (!Instance) {
        ExpeditionReward::OnSelectReward = nullptr;
        ExpeditionReward::OnRewardClaimed = nullptr;
        ExpeditionReward::SelectedReward = nullptr;
        ExpeditionResult::OnBackToVillage = nullptr;
        ExpeditionResult::Show = nullptr;
    }
}

void CanvasExpeditionReward::OnEnable() {
    AdManager* ads = AdManager::Instance;
    if (!ads) return;
    engine::Ref<CanvasExpeditionReward> self = RefAs(this);
    // The request runs as a routine of the ad manager, so StopAllRoutines in OnDisable does not
    // end it and its callbacks can still arrive later.
    ads->StartRoutine(ads->CreateInterstitialAdRequest(
        rewardAdId,
        [self] {
            if (self) self->DoubleReward();
        },
        [self] {
            if (self) self->FinishChoice();
        }));
}

// The battle screen closed (a defeat, a retreat, the way back): nothing of the run stays up.
void CanvasExpeditionReward::OnDisable() {
    StopAllRoutines();
    // A stopped Deal does not reach its last line, so the flag is lowered here.
    dealing_ = false;
    finished_ = true;
    HideRewardPanels();
}

// Gives null when any link of the chain is missing, so callers test the result before switching
// it.
engine::GameObject* CanvasExpeditionReward::NextStagePointer() {
    HubNavigation* navigation = HubNavigation::Instance;
    BattleScreen* screen = navigation ? navigation->battleScreen : nullptr;
    return screen && screen->battleStarter ? screen->battleStarter->canvasNextStagePointer : nullptr;
}

std::vector<engine::GameObject*> CanvasExpeditionReward::Cards() const {
    std::vector<engine::GameObject*> cards;
    if (!rewardGrid) return cards;
    for (std::size_t i = 0; i < rewardGrid->childCount(); ++i) {
        // A destroyed card can stay among the grid's children until its removal takes place.
        // Without this test Deal would make the last stage's cards pressable again.
        if (!rewardGrid->child(i)->destroyPending()) cards.push_back(rewardGrid->child(i));
    }
    return cards;
}

void CanvasExpeditionReward::ShowRewards(bool anotherStage) {
    anotherStageFollows = anotherStage;
    const BattleState* running = BattleQuestions::Running();
    dealStage = running ? running->ExpeditionStage() : 0;
    finished_ = false;
    ExpeditionReward::taken = false;
    // The last stage's grant is dropped before new cards arrive, so a doubling cannot repeat it.
    ExpeditionReward::SelectedReward = nullptr;
    for (engine::GameObject* card : Cards()) engine::Destroy(card);
    if (bg) bg->SetActive(true);
    if (chooseReward) chooseReward->SetActive(true);
    if (hint) hint->SetActive(false);
    // The way on waits until the stage's reward is settled.
    if (engine::GameObject* go = NextStagePointer()) go->SetActive(false);
    engine::Ref<CanvasExpeditionReward> self = RefAs(this);
    ExpeditionReward::OnRewardClaimed = [self] {
        if (self) self->AskDoubleReward();
    };
    StartRoutine(Deal());
}

engine::Routine CanvasExpeditionReward::Deal() {
    dealing_ = true;
    std::set<ExpeditionReward::ExpeditionRewardType> kinds;
    for (const auto& prefab : rewardPrefabs) kinds.insert(prefab.second);
    std::set<ExpeditionReward::ExpeditionRewardType> dealt;
    // The loop ends once this many kinds are dealt, so the number may not exceed the kinds on
    // offer. Five templates of two kinds give min(3, 2) = 2 cards; waiting for a third kind would
    // loop forever.
    const std::size_t wanted = std::min<std::size_t>(kCards, kinds.size());
    while (dealt.size() < wanted) {
        const auto [name, type] = rewardPrefabs[GameUtility::Random().Index(rewardPrefabs.size())];
        if (dealt.count(type)) continue;
        const content::Template* made = content::Templates::Find(name);
        engine::GameObject* card = made ? content::Instantiate(*made, rewardGrid) : nullptr;
        // The kind counts as dealt even if its card could not be made. Its slot then stays empty,
        // and the loop still comes to an end.
        dealt.insert(type);
        if (!card) continue;
        // The count already includes this card: the first gives 1 - 2 = -1 and x = -340, the
        // second 0, the third 340.
        const float slot = static_cast<float>(dealt.size()) - 2;
        card->GetComponent<ui::RectTransform>()->position = {slot * 340, 0};
        // A pick destroys the cards on the table but does not stop this routine, so the buttons
        // stay off until the last card is down.
        if (auto* reward = card->GetComponent<ExpeditionReward>(); reward && reward->button)
            reward->button->interactable = false;
        co_await engine::Seconds{kDealInterval};
    }
    for (engine::GameObject* card : Cards()) {
        if (auto* reward = card->GetComponent<ExpeditionReward>(); reward && reward->button)
            reward->button->interactable = true;
    }
    if (hint) hint->SetActive(true);
    dealing_ = false;
}

// Sums by picture over the whole run: 50 and later 70 under one picture make 120. Closing the deal
// leaves the totals alone.
void CanvasExpeditionReward::AddToTotals(const std::string& picture, int quantity) {
    totals[picture] += quantity;
    CloseDeal();
}

void CanvasExpeditionReward::CloseDeal() {
    if (chooseReward) chooseReward->SetActive(false);
    if (bg) bg->SetActive(false);
    for (engine::GameObject* card : Cards()) engine::Destroy(card);
}

// Clearing the totals here lets the next run count from zero, so this must not be called between
// two stages.
void CanvasExpeditionReward::HideRewardPanels() {
    CloseDeal();
    if (expeditionResult) expeditionResult->gameObject()->SetActive(false);
    totals.clear();
}

void CanvasExpeditionReward::ShowResultPanel() {
    // CloseDeal switched the backdrop off with the last card choice, so it is switched on again.
    if (bg) bg->SetActive(true);
    if (expeditionResult) expeditionResult->gameObject()->SetActive(true);
}

void CanvasExpeditionReward::AskDoubleReward() {
    if (finished_) return;
    engine::Ref<CanvasExpeditionReward> self = RefAs(this);
    auto yes = [self] {
        CanvasExpeditionReward* panel = self.get();
        if (!panel) return;
        // From here a claim no longer raises the question through this hook; ShowRewards sets it
        // again for the next stage.
        ExpeditionReward::OnRewardClaimed = nullptr;
        AdManager* ads = AdManager::Instance;
        if (!ads) return panel->DoubleReward();
        // The request of this panel, made again: another screen may have asked for one since.
        ads->interstitialId = panel->rewardAdId;
        ads->onInterstitialEarned = [self] {
            if (self) self->DoubleReward();
        };
        ads->onInterstitialFailed = [self] {
            if (self) self->FinishChoice();
        };
        ads->ShowInterstitialAd();
    };
    auto no = [self] {
        if (self) self->FinishChoice();
    };
    // With no overlay to ask through, the answer counts as no, so the choice still ends and the
    // way on is not left hidden.
    if (!OverlayManager::Instance) return no();
    OverlayManager::Instance->ShowConfirmation(kDoubleQuestion, yes, no);
}

void CanvasExpeditionReward::DoubleReward() {
    if (finished_) return;
    ExpeditionReward::Grant grant = ExpeditionReward::SelectedReward;
    if (!grant) return FinishChoice();
    engine::Ref<CanvasExpeditionReward> self = RefAs(this);
    grant([self](CommandResult::Status answer) {
        CanvasExpeditionReward* panel = self.get();
        if (!panel) return;
        // Nothing was written: the doubled grant may be asked for again.
        if (answer == CommandResult::Status::Failed) return panel->AskDoubleReward();
        panel->FinishChoice();
    });
}

void CanvasExpeditionReward::FinishChoice() {
    // The advertisement's two endings and the popup may all reach here: one save, one result.
    if (finished_) return;
    finished_ = true;
    if (SaveManager::Instance) SaveManager::Instance->SaveGame();
    // Between stages the totals are kept and the pointer that ShowRewards hid comes back. After
    // the last stage they go to the result panel instead.
    if (anotherStageFollows) {
        if (engine::GameObject* go = NextStagePointer()) go->SetActive(true);
        return;
    }
    if (expeditionResult) expeditionResult->SetData(totals);
}
