// The secret kinjutsu ritual: Ninja Gan bought for tokens and offered to open jutsu slots 9
// and 10 for a number of days.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/player_data.h"
#include "docdb/value.h"
#include "progression/paid_grant.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "shell/game_utility.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Every change goes through one write of the own user document that holds both the spend
// (tokens, or the Ninja Gan in the server copy of the materials) and what it buys (the Gan,
// or the awakening's end and the opened slots); only after that commit is the played
// character changed and the game saved. A refusal or a failed write changes nothing and says
// so. The awakening always runs from the later of its stored end and a server time fetched
// for it, so an end that has passed gives every day paid for. Main thread only.
class CanvasSecretKinjutsuRitual : public engine::Behaviour {
public:
    static constexpr const char* kName = "CanvasSecretKinjutsuRitual";
    static constexpr const char* kGanId = "ninja_gan";
    static constexpr int kGanPrice = 200;
    static constexpr std::int64_t kDaySeconds = 86400;
    // How long the screen waits for the server time before it gives up and says so.
    static constexpr double kServerTimeWait = 20;

    ui::Text* ganPossession = nullptr;
    ui::Text* daysRemaining = nullptr;
    engine::GameObject* clock = nullptr;
    engine::GameObject* anim = nullptr;
    engine::GameObject* chains = nullptr;
    engine::GameObject* chakraSealed = nullptr;
    engine::GameObject* textSealed = nullptr;
    engine::GameObject* chakraAwaken = nullptr;
    engine::GameObject* rays = nullptr;
    engine::GameObject* textAwake = nullptr;
    std::vector<ui::Button*> buttons;
    std::optional<GameUtility::DateTime> serverTime;
    int GanCount = 0;

    static CanvasSecretKinjutsuRitual* Create(engine::GameObject* parent);

    // The days an offer of that many Gan gives (1 -> 5, 3 -> 15, 5 -> 30); none otherwise.
    static std::optional<int> OfferDays(int qty);
    // "{0}d {1}hh {2}mm" of the time left.
    static std::string RemainingText(std::int64_t secondsLeft);
    // The awakening's new end: `days` after the later of the stored end and the server time.
    static std::int64_t ExtendedEnd(std::int64_t storedEnd, std::int64_t serverSeconds, int days);
    // The Ninja Gan the character holds; none when its stock text is damaged.
    static std::optional<int> HeldGan(const PlayerData& data);
    // The Gan added (or, negative, taken) in the character's stock; false when the stock is
    // damaged or the change would not fit, and then the character is unchanged.
    static bool ChangeGan(PlayerData& data, int quantity);
    // The awakening: `qty` Gan taken, the end moved on by `days`, slots 9 and 10 opened when
    // both are locked.
    static void Awaken(PlayerData& data, int qty, int days, std::int64_t serverSeconds);

    // The purchase of `qty` Gan: 200 tokens each, the Gan in the same write.
    static PaidGrant::Request GanPurchase(int qty);

    // The rank check, then the screen with a fresh server time.
    void Open();
    void SetAwakenedLook(bool awake);
    void RefreshRitual();
    void ShowRemainingTime();
    void BeginRitual(int qty);
    void BuyGans(int qty);
    void ReUnlockSlots();
    void SetButtonsInteractable(bool on);

protected:
    void OnDisable() override;

private:
    void ShowGanCount();
    void AddDays(int qty, int days);
    engine::Routine AnimateFinish(int qty, int days);
    void ApplyAwakening(int qty, int days);
    void SyncAwakening(const docdb::Document& userData);
    // Shows the loading overlay with the text, fetches the server time and hands it on; after
    // kServerTimeWait without an answer the overlay goes and a notice says so.
    void FetchServerTime(const std::string& text, std::function<void(GameUtility::DateTime)> then);

    int fetch_ = 0;
};
