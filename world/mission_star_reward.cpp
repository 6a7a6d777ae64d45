// The star rewards panel of the Kage room and the codec of the claims it keeps.
#include "world/mission_star_reward.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include <nlohmann/json.hpp>

#include "backend/firebase_manager.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "world/missions_group.h"
#include "world/world_commands.h"

// ---- Claims codec ---------------------------------------------------------------------------

namespace star_reward_claims {

StarRewardClaims Read(const std::string& text) {
    StarRewardClaims claims;
    if (text.empty()) return claims;
    // The false argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next check catches together with valid JSON that is not an object.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::DebugLog::Warning("mission reward claims are unreadable: " + text);
        return claims;
    }
    for (const auto& [grade, list] : json.items()) {
        // Starts with all three unclaimed, so a grade whose value is not a list still gets an
        // entry, with nothing claimed.
        std::array<bool, 3> flags{};
        if (list.is_array()) {
            // Bounded by both sizes: [1] reads as true, false, false, and a fourth element would
            // be ignored.
            for (std::size_t i = 0; i < flags.size() && i < list.size(); ++i) {
                const auto& flag = list[i];
                // The type is tested before the value is taken because get throws on a mismatched
                // type. A string or null counts as unclaimed.
                flags[i] = flag.is_boolean() ? flag.get<bool>() : flag.is_number() && flag.get<double>() != 0;
            }
        }
        claims[grade] = flags;
    }
    return claims;
}

std::string Write(const StarRewardClaims& claims) {
    // Made an object up front so that no claims are written as {} and not as null, which Read
    // would report as unreadable.
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [grade, flags] : claims) json[grade] = {flags[0], flags[1], flags[2]};
    return json.dump();
}

// Follows the same shape rules as Read, but on document values: anything other than a map gives no
// claims, and a grade without a list gets three false flags.
StarRewardClaims FromMap(const docdb::Value& value) {
    StarRewardClaims claims;
    const docdb::Map* map = value.if_map();
    if (!map) return claims;
    for (const auto& [grade, list] : *map) {
        std::array<bool, 3> flags{};
        if (const docdb::List* items = list.if_list()) {
            for (std::size_t i = 0; i < flags.size() && i < items->size(); ++i) flags[i] = (*items)[i].ToBool();
        }
        claims[grade] = flags;
    }
    return claims;
}

docdb::List ToList(const std::array<bool, 3>& flags) { return {flags[0], flags[1], flags[2]}; }

}  // namespace star_reward_claims

namespace {

// Accepts a text only if all of it is one int: "12" gives 12, while "12x", " 12", "+12", an empty
// text and a number too large for int give none. "-5" does parse, so a caller that needs a
// positive amount checks that itself.
std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Gives an empty reference when the resources are not there or the list is too short, so a reward
// can still be described without its icon.
std::string MiscSprite(std::size_t index) {
    const ResourceManager* resources = ResourceManager::Instance;
    return resources && index < resources->miscSprites.size() ? resources->miscSprites[index].reference : "";
}

}  // namespace

// ---- Panel ----------------------------------------------------------------------------------

int MissionStarReward::Threshold(int index, int maxStars) {
    // A board of 7 missions has 21 stars, so the three rewards need 7, 10 and 21.
    if (index == 0) return maxStars / 3;
    if (index == 1) return maxStars / 2;
    return maxStars;
}

std::optional<StarRewardKindInfo> MissionStarReward::KindOf(std::string_view type) {
    for (const StarRewardKindInfo& info : kStarRewardKinds) {
        if (info.type == type) return info;
    }
    return std::nullopt;
}

// Serves as the validity check as well as the text source: ShowRewards offers a claim, and
// ClaimReward goes on with one, only if this returns details for the entry.
std::optional<ItemDetails> MissionStarReward::Describe(const std::string& type, const std::string& value) {
    const auto kind = KindOf(type);
    if (!kind) return std::nullopt;
    ItemDetails details;
    switch (kind->kind) {
        case StarRewardKind::Token: {
            const auto amount = WholeNumber(value);
            // Zero and negative amounts make the entry unknown, so such a token reward is never
            // offered.
            if (!amount || *amount <= 0) return std::nullopt;
            details.name = kTokenName;
            details.desc = TextFormat::Format(kTokenDesc, *amount);
            details.icon = MiscSprite(kTokenSprite);
            return details;
        }
        case StarRewardKind::Weapon:
        case StarRewardKind::Hair: {
            const auto id = WholeNumber(value);
            if (!id || !ItemManager::Instance) return std::nullopt;
            // Generic because weapons and hairs are looked up separately but share the fields read
            // here.
            auto fill = [&details](const auto& item) {
                details.name = item.name;
                details.desc = item.desc;
                details.icon = item.icon.reference;
            };
            if (kind->kind == StarRewardKind::Weapon) {
                const auto weapon = ItemManager::Instance->GetWeapon(*id);
                if (!weapon) return std::nullopt;
                fill(*weapon);
            } else {
                const auto hair = ItemManager::Instance->GetHair(*id);
                if (!hair) return std::nullopt;
                fill(*hair);
            }
            return details;
        }
        case StarRewardKind::Jutsu: {
            const auto jutsu = JutsuManager::Instance ? JutsuManager::Instance->GetJutsuById(value) : std::nullopt;
            if (!jutsu) return std::nullopt;
            details.name = jutsu->name;
            details.desc = jutsu->desc;
            details.icon = jutsu->icon.reference;
            return details;
        }
        // Ignores the value and needs no catalogue, so it always returns details; ShowRewards
        // relies on this for its fallback.
        case StarRewardKind::Surprise:
            details.name = kSurpriseName;
            details.desc = kSurpriseDesc;
            details.icon = MiscSprite(kSurpriseSprite);
            return details;
    }
    return std::nullopt;
}

// Splits entries at the colon: "wpn:12" becomes ("wpn", "12"), and "?" without a colon becomes
// ("?", ""). The grade has to be set before LoadClaims, which looks it up, and the claims have to
// be loaded before ShowRewards draws them.
void MissionStarReward::Show(const std::vector<std::string>& starRewards, const std::string& gradeName) {
    rewards.clear();
    grade = gradeName;
    for (const std::string& entry : starRewards) {
        const auto colon = entry.find(':');
        const std::string type = entry.substr(0, colon);
        std::string value = colon == std::string::npos ? std::string() : entry.substr(colon + 1);
        // Drops whatever follows a second colon, so "wpn:12:x" still gives the value "12".
        if (const auto next = value.find(':'); next != std::string::npos) value.resize(next);
        rewards.emplace_back(type, value);
        // Entries beyond the number of buttons are ignored, which keeps reward indexes within the
        // three claim flags.
        if (rewards.size() == rewardButtons.size()) break;
    }
    LoadClaims();
    ShowRewards();
    gameObject()->SetActive(true);
}

void MissionStarReward::LoadClaims() {
    const PlayerData* data = Played();
    missionRewards = star_reward_claims::Read(data ? data->jsonMissionRewards : std::string());
    // Adds three false flags for a grade the save does not mention and leaves an existing entry
    // untouched, so the reference is valid either way.
    const std::array<bool, 3>& flags = missionRewards.try_emplace(grade).first->second;
    firstClaimed = flags[0];
    secondClaimed = flags[1];
    thirdClaimed = flags[2];
}

bool MissionStarReward::Claimed(int index) const {
    // Any index other than 0 or 1 reads the third flag, so callers must pass 0 to 2.
    return index == 0 ? firstClaimed : index == 1 ? secondClaimed : thirdClaimed;
}

// Redraws all buttons from rewards and the claim flags. It runs again after a claim succeeds or is
// refused, so each button has to be set fully both ways, including the claimed mark.
void MissionStarReward::ShowRewards() {
    for (std::size_t i = 0; i < rewardButtons.size(); ++i) {
        ui::Button* button = rewardButtons[i];
        engine::GameObject* object = button->gameObject();
        const int index = static_cast<int>(i);
        const bool present = i < rewards.size();
        object->SetActive(present);
        if (!present) continue;
        std::optional<ItemDetails> details = Describe(rewards[i].first, rewards[i].second);
        if (!details) {
            // An entry the game does not know is shown as the surprise and never claimed.
            engine::DebugLog::Error("star reward of grade " + grade + " is unknown: " + rewards[i].first + ":" +
                                    rewards[i].second);
            details = Describe("?", "");
        }
        const auto kind = KindOf(rewards[i].first);
        // Tests the entry itself and not the details above, which may by now be the surprise
        // standing in for an unknown entry.
        const bool claimable = kind && kind->claimable && Describe(rewards[i].first, rewards[i].second);
        details->btnAction1Name = kClaim;
        if (claimable && !Claimed(index)) {
            // The details popup holds this action and may outlast the panel, so it captures a
            // reference that can be tested instead of a bare pointer.
            auto self = RefAs(this);
            details->action1 = [self, index] {
                if (self) self->TryClaim(index);
            };
        }
        // Relies on the child order made in Create: 0 is the icon, 1 the claimed mark.
        if (object->childCount() > 0) {
            if (auto* icon = object->child(0)->GetComponent<ui::Image>()) icon->sprite = details->icon;
        }
        if (object->childCount() > 1) object->child(1)->SetActive(Claimed(index));
        if (i < rewardNames.size()) rewardNames[i]->text = details->name;
        if (i < rewardNeeds.size()) {
            // Uses the total of the open board, so MissionsGroup has to count its stars before it
            // calls Show.
            rewardNeeds[i]->text = std::to_string(Threshold(index, MissionsGroup::MaxStars)) + " stars";
        }
        if (GameManager::Instance) GameManager::Instance->SetAsReward(object, *details);
    }
}

// A press during a claim is dropped silently. The claimed check is repeated here because an open
// popup may still hold an action made before the reward was claimed.
void MissionStarReward::TryClaim(int index) {
    if (index < 0 || index >= static_cast<int>(rewards.size()) || claiming_) return;
    if (Claimed(index)) {
        if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(kAlreadyClaimed, {}, {}, false, NoticeTone::Error);
        return;
    }
    CheckStarsAndClaim(index);
}

void MissionStarReward::CheckStarsAndClaim(int index) {
    const int needed = Threshold(index, MissionsGroup::MaxStars);
    // Compares with the count made when the board's rows were built; having exactly the needed
    // number is enough.
    if (MissionsGroup::CurStars < needed) {
        if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(TextFormat::Format(kNeedStars, needed), {}, {}, false, NoticeTone::Error);
        return;
    }
    if (GameManager::Instance) GameManager::Instance->ShowLoading(kLoading);
    ClaimReward(index);
}

void MissionStarReward::ClaimReward(int index) {
    const auto& [type, value] = rewards[static_cast<std::size_t>(index)];
    const auto kind = KindOf(type);
    const auto details = Describe(type, value);
    // Runs before claiming_ is set, so this way out has just the loading screen to take down.
    if (!kind || !kind->claimable || !details) {
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(kRevealedSoon);
        return;
    }
    const PlayerData* data = Played();
    if (!data) return;
    // Blocks further presses from here on. The flag is cleared through FinishClaim on success and
    // directly by the refused and failed callbacks; a new callback has to clear it too, or the
    // panel would accept no more claims.
    claiming_ = true;
    // None for a jutsu, whose id is text. The callback dereferences it for weapons and hairs
    // alone, and for those Describe has already shown that the value parses.
    const std::optional<int> number = WholeNumber(value);
    std::string message = kind->kind == StarRewardKind::Token ? TextFormat::Format(kTokensReceived, value)
                                                              : kReceivedPrefix + details->name + "!";
    // What the claim marked, for the save: the document's claims with this one.
    auto stored = std::make_shared<StarRewardClaims>();
    const StarRewardKind what = kind->kind;
    StarRewardClaim::Entry entry{type, value, data->GetAllWeapons(), data->GetAllHairs(), data->allJutsus, {}, 0, stored};
    // Carries its own copy of the grade, because Show may switch the panel to another grade before
    // the claim ends.
    auto command = std::make_shared<const StarRewardClaim>(FirebaseManager::OwnUserId(), grade, index, std::move(entry));
    auto self = RefAs(this);
    // Captures copies of what was claimed: type and value above refer into rewards, which Show
    // clears. The character and the save are updated even if the panel is gone by then; the panel
    // is needed just for the closing message and redraw.
    auto written = [self, stored, what, number, value, message](const docdb::Document&) {
        // Looked up again, since the pointer fetched before the claim may no longer be the current
        // character.
        PlayerData* played = Played();
        if (played) {
            switch (what) {
                case StarRewardKind::Weapon: played->SetOwnedWeapon(*number, true); break;
                case StarRewardKind::Hair: played->SetOwnedHair(*number, true); break;
                case StarRewardKind::Jutsu:
                    // Keeps the list free of duplicates if the character already knows the jutsu.
                    if (std::find(played->allJutsus.begin(), played->allJutsus.end(), value) == played->allJutsus.end()) {
                        played->allJutsus.push_back(value);
                    }
                    break;
                // Tokens change nothing on the character here; the claim's own write accounts for
                // them.
                case StarRewardKind::Token:
                case StarRewardKind::Surprise: break;
            }
            // Must come before SaveGame, so the save includes the claim, and before FinishClaim,
            // whose LoadClaims reads this text.
            played->jsonMissionRewards = star_reward_claims::Write(*stored);
        }
        if (SaveManager::Instance) SaveManager::Instance->SaveGame();
        if (MissionStarReward* panel = self.get()) panel->FinishClaim(message);
    };
    auto refused = [self, stored](const std::string& text) {
        // Claimed elsewhere: the save learns of it, so the panel stops offering it.
        if (PlayerData* played = Played(); played && !stored->empty()) {
            StarRewardClaims local = star_reward_claims::Read(played->jsonMissionRewards);
            // Merges with "or", so a claim known on either side stays claimed: true, false, false
            // here and false, true, false in the document give true, true, false. With stored
            // empty, as when the claim was refused before any claims were read, the save's text is
            // left alone.
            for (const auto& [g, flags] : *stored) {
                auto& mine = local[g];
                for (std::size_t i = 0; i < mine.size(); ++i) mine[i] = mine[i] || flags[i];
            }
            played->jsonMissionRewards = star_reward_claims::Write(local);
        }
        user_charge::Notice(text);
        if (MissionStarReward* panel = self.get()) {
            panel->claiming_ = false;
            // Reads the text merged above, so a reward claimed elsewhere now shows its mark and
            // loses its Claim action.
            panel->LoadClaims();
            panel->ShowRewards();
        }
    };
    auto failed = [self] {
        // Nothing was written: nothing is granted and the reward stays claimable.
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        if (MissionStarReward* panel = self.get()) panel->claiming_ = false;
    };
    user_charge::Run(command, std::move(written), std::move(refused), kTokenReason, std::move(failed));
}

void MissionStarReward::FinishClaim(const std::string& message) {
    claiming_ = false;
    if (GameManager::Instance) GameManager::Instance->HideLoading();
    if (OverlayManager* overlay = OverlayManager::Instance) {
        // Closes the details popup first, because the Claim action it shows belongs to the reward
        // just taken.
        overlay->ForceHideItemDetailsPopUp();
        overlay->ShowConfirmation(
            message, [] {
                if (OverlayManager::Instance) OverlayManager::Instance->ForceHideAllWindows();
            },
            {}, true, NoticeTone::Success);
    }
    // Refreshes the flags from the updated save text before redrawing, which sets the mark and
    // removes the action.
    LoadClaims();
    ShowRewards();
}

MissionStarReward* MissionStarReward::Create(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Panel(parent, "MissionStarReward", {-190, -50, 340, 700}, pal::kPanel, {1, 0.5f});
    root->GetComponent<Image>()->cornerRadius = 16;
    auto* panel = root->AddComponent<MissionStarReward>();
    build::Label(root, "Title", {0, 40, 320, 50}, "Star rewards", 34, TextAlign::MiddleCenter, {0.5f, 0})->color =
        pal::kGold;
    for (int i = 0; i < 3; ++i) {
        const float y = 170.0f + 205.0f * static_cast<float>(i);
        auto* button = build::Panel(root, "Reward" + std::to_string(i), {0, y, 300, 195}, pal::kPanelLight, {0.5f, 0});
        auto* click = button->AddComponent<Button>();
        // Has to be the button's first child, since ShowRewards finds the icon by position.
        auto* icon = build::Panel(button, "Icon", {0, 62, 100, 100}, {1, 1, 1, 1}, {0.5f, 0});
        // Lets presses pass through the icon to the button beneath it.
        icon->GetComponent<Image>()->raycastTarget = false;
        // The labels hang from the icon, so the "claimed" mark, the second child, dims them all.
        panel->rewardNames.push_back(build::Label(icon, "Name", {0, 120, 290, 40}, "", 26, TextAlign::MiddleCenter, {0.5f, 0}));
        auto* need = build::Label(icon, "Need", {0, 156, 290, 34}, "", 24, TextAlign::MiddleCenter, {0.5f, 0});
        need->color = pal::kMuted;
        panel->rewardNeeds.push_back(need);
        // Created after the icon so that it becomes the second child and is drawn over the icon
        // and its labels.
        auto* mark = build::Panel(button, "Claimed", {0, 0, 300, 195}, {0.07f, 0.06f, 0.09f, 0.72f});
        mark->GetComponent<Image>()->raycastTarget = false;
        build::Label(mark, "Text", {0, 0, 280, 60}, "Claimed", 36)->color = pal::kGold;
        mark->SetActive(false);
        // The three lists are filled in the same pass, so one index means the same reward in
        // buttons, names, needs and rewards.
        panel->rewardButtons.push_back(click);
    }
    root->SetActive(false);
    return panel;
}
