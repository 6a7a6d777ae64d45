// One reward of the online PvP season track: its picture, wins, marks, details and claim.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "data/player_data.h"
#include "engine/game_object.h"
#include "pvp/pvp_season_reward_claim.h"
#include "shell/item_details_popup.h"
#include "ui/text.h"
#include "ui/widgets.h"

// A tap shows the reward's details; in each list only the first claimable slot (document
// order) gets the details' "Claim" button. A claim asks first, then is one command (the
// mark and what the user document holds of the grant); what lives in the save model (a back
// item, a consumable, a ninja gan) is granted into it once that committed, and saved. A
// consumable is refused before anything is booked while the item storage is full, so it
// stays claimable. Main thread only.
class OnlinePvpRewardSlot : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "OnlinePvpRewardSlot";
    static constexpr const char* kClaimCaption = "Claim";
    // The details popup's first button carries the claim.
    static constexpr const char* kClaimButton = "BtnAction1";
    static constexpr const char* kAskClaim = "Claim this reward?";
    static constexpr const char* kNoStorage = "You don't have enough item storage.";
    static constexpr const char* kNameColorName = "Name Color: <color={0}>{1}</color>";
    static constexpr const char* kNinjaGanId = "ninja_gan";
    // Entries of the resource manager's miscellaneous pictures.
    static constexpr int kGoldSprite = 0, kTokenSprite = 1, kNinjaGanSprite = 7, kTpSprite = 8, kNameColorSprite = 9,
                         kCalloutSprite = 10;

    ui::Image* icon = nullptr;
    ui::Text* wins = nullptr;
    engine::GameObject* checkmark = nullptr;
    engine::GameObject* shine = nullptr;
    int requiredWins = 0;
    bool isClaimable = false;

    // Run after every completed claim (the panel's reload).
    static inline std::function<void()> OnClaim;
    // A slot of the current list carries the claim button already.
    static inline bool anItemIsClaimable = false;

    void SetData(int wins, const std::string& reward, bool unlocked, bool claimed);
    // The details the slot shows when tapped; none for a kind without details.
    const std::optional<ItemDetails>& Details() const { return details_; }
    bool HasClaimButton() const { return details_ && static_cast<bool>(details_->action1); }
    // The question, then the claim on yes.
    void Claim();

    // What the claim tells the player once done ("You got 20 gold"); empty for a grant of none.
    static std::string Message(const PvpReward& reward);
    // The grant of a reward kept in the save model, applied to the character.
    static void GrantInto(const PvpReward& reward, PlayerData& player);

    static void RegisterTemplate();

private:
    void AddClaimButton();
    void Book();

    std::string reward_;
    std::optional<ItemDetails> details_;
};
