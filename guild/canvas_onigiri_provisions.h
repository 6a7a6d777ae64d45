// The member's onigiri and provisions bar: both stocks, the onigiri refill on its timer with
// its notification, and the purchase of a full stock.
#pragma once

#include <functional>
#include <optional>

#include "engine/game_object.h"

namespace ui {
class Button;
class Text;
}  // namespace ui

// One registered instance. The refill and the purchase are GuildOnigiri commands, which judge
// the timer and the tokens from the stored record, so two devices of one member fill once.
// Main thread only.
class CanvasOnigiriProvisions : public engine::Behaviour {
public:
    static inline CanvasOnigiriProvisions* Instance = nullptr;

    static constexpr const char* kOnigiriFormat = "{0}/10";
    static constexpr const char* kBuyQuestion = "Buy 10 onigiri for 100 tokens?";
    static constexpr const char* kBought = "You have bought 10 onigiris!";
    static constexpr const char* kBuyReason = "Buy onigiri";

    ui::Text* onigiri = nullptr;
    ui::Text* provisions = nullptr;
    ui::Button* btnBuy = nullptr;

    // Re-reads the record and refreshes both numbers, refilling when the refill is due.
    void RefreshData();
    void Show(bool shown);
    void ChangeSortOrder(int order) { sortOrder = order; }
    // The shown onigiri one lower, right after a spend.
    void DeductOnigiriText();
    void GetOnigiriAndProvisions(std::function<void(int onigiri, int provisions)> callback);
    void BuyOnigiri();
    int sortOrder = 1;

    static CanvasOnigiriProvisions* Build(engine::GameObject* parent);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ShowOnigiri(long long count);
};
