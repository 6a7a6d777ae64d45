// The reward choice after each expedition stage, and the totals the result panel lists.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "docdb/value.h"
#include "engine/game_object.h"
#include "world/expedition_result.h"
#include "world/expedition_reward.h"

// A part of the battle screen, registered as Instance while it exists. The battle controller
// calls ShowRewards at the end of each stage of an expedition; the dealt cards grant through
// the ledger under the run in progress (`runStarted`, set when the office starts one), so no
// stage grants more than its card and one doubled grant. Main thread only.
class CanvasExpeditionReward : public engine::Behaviour {
public:
    static constexpr const char* kDoubleQuestion = "Double your reward (Watch Ad)?";
    static constexpr double kDealInterval = 0.5;
    static constexpr int kCards = 3;

    static inline CanvasExpeditionReward* Instance = nullptr;
    // The start of the run in progress, as the ledger wrote it; none before the first start.
    static inline std::optional<docdb::Timestamp::DateTime> runStarted;

    std::string rewardAdId = "expedition_double";
    engine::GameObject* bg = nullptr;
    engine::GameObject* chooseReward = nullptr;
    ExpeditionResult* expeditionResult = nullptr;
    engine::GameObject* rewardGrid = nullptr;
    // "Take one card", shown once every card is dealt and can be taken.
    engine::GameObject* hint = nullptr;
    // The card templates with the kind each deals; at least one of each kind.
    std::vector<std::pair<std::string, ExpeditionReward::ExpeditionRewardType>> rewardPrefabs;
    std::map<std::string, int> totals;
    bool anotherStageFollows = false;
    // The stage whose cards are on the table.
    int dealStage = 0;

    static CanvasExpeditionReward* Create(engine::GameObject* parent);

    void ShowRewards(bool anotherStage);
    void AddToTotals(const std::string& picture, int quantity);
    // Switches the choice off and destroys the dealt cards.
    void CloseDeal();
    void HideRewardPanels();
    void ShowResultPanel();
    void AskDoubleReward();
    void DoubleReward();
    void FinishChoice();
    bool Dealing() const { return dealing_; }
    std::vector<engine::GameObject*> Cards() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine Deal();
    static engine::GameObject* NextStagePointer();
    bool dealing_ = false;
    bool finished_ = true;
};
