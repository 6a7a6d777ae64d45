// A season reward's slot: its details by kind and the claim.
#include "pvp/online_pvp_reward_slot.h"

#include <memory>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/item_manager.h"
#include "data/material_manager.h"
#include "data/material_stock_codec.h"
#include "data/raw_data.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/user_document_codec.h"
#include "data/wallet.h"
#include "engine/main_thread.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// Yields an empty reference when the resource manager is absent or the index lies outside
// miscSprites. With 10 sprites, indexes 0 to 9 are looked up, while -1 and 10 both give the empty
// text.
std::string MiscSprite(int index) {
    const ResourceManager* resources = ResourceManager::Instance;
    if (!resources || index < 0 || static_cast<std::size_t>(index) >= resources->miscSprites.size()) return {};
    return resources->miscSprites[static_cast<std::size_t>(index)].reference;
}

std::optional<int> ItemId(const PvpReward& reward) { return reward.Number(); }

// Works for any catalogue entry that has an icon, a name and GetTooltipText. A failed lookup
// passes through as no details, so callers need no check of their own.
template <class Item>
std::optional<ItemDetails> ItemOf(const std::optional<Item>& item) {
    if (!item) return std::nullopt;
    ItemDetails details;
    details.icon = item->icon.reference;
    details.name = item->name;
    details.desc = item->GetTooltipText();
    return details;
}

// An empty result means the reward cannot be presented. SetData then clears the icon, adds no
// claim button and registers no popup, so this function also decides which rewards can be claimed
// from a slot. Gold, tokens and TP need no catalogue; the other kinds depend on a manager, a
// readable number or index, or the reward's own claimable check.
std::optional<ItemDetails> DetailsOf(const PvpReward& reward) {
    const ItemManager* items = ItemManager::Instance;
    auto plain = [](int sprite, std::string name, std::string desc) {
        ItemDetails details;
        details.icon = MiscSprite(sprite);
        details.name = std::move(name);
        details.desc = std::move(desc);
        return std::optional<ItemDetails>(std::move(details));
    };
    switch (reward.kind) {
        case PvpRewardKind::Gold:
            return plain(OnlinePvpRewardSlot::kGoldSprite, "Gold", TextFormat::Format("{0} Gold", reward.value));
        case PvpRewardKind::Token:
            return plain(OnlinePvpRewardSlot::kTokenSprite, "Token", TextFormat::Format("{0} Tokens", reward.value));
        case PvpRewardKind::Tp:
            return plain(OnlinePvpRewardSlot::kTpSprite, "TP",
                         TextFormat::Format("{0} TP\n\nUsed to level up talent skills.", reward.value));
        case PvpRewardKind::Back: {
            const std::optional<int> id = ItemId(reward);
            // Both the number and the item manager are needed before the lookup. A missing one
            // ends like an unknown id, with no details.
            return id && items ? ItemOf(items->GetBackItem(*id)) : std::nullopt;
        }
        case PvpRewardKind::Consumable: {
            const std::optional<int> id = ItemId(reward);
            return id && items ? ItemOf(items->GetConsumable(*id)) : std::nullopt;
        }
        case PvpRewardKind::Misc: {
            if (!reward.Claimable()) return std::nullopt;
            std::optional<ItemDetails> gan = plain(OnlinePvpRewardSlot::kNinjaGanSprite, "Ninja Gan",
                                                   "Used to awaken inner potential at Secret Kinjutsu Ritual.");
            // The material's own picture where the catalogue has it: the misc entry is another's.
            const MaterialManager* materials = MaterialManager::Instance;
            // Only the icon is replaced; the name and text stay as set above. Without the manager
            // or the entry, the misc sprite remains as the fallback.
            if (std::optional<SOMaterial> held = materials ? materials->GetMaterial(OnlinePvpRewardSlot::kNinjaGanId)
                                                           : std::nullopt)
                gan->icon = held->icon.reference;
            return gan;
        }
        // The title is built from the colour value and the player's own name, so it can preview
        // the result. With no character loaded the name part is simply empty.
        case PvpRewardKind::NameColor: {
            const PlayerData* played = Played();
            return plain(OnlinePvpRewardSlot::kNameColorSprite,
                         TextFormat::Format(OnlinePvpRewardSlot::kNameColorName, reward.value,
                                            played ? played->name : std::string()),
                         "Apply custom color to your character name");
        }
        case PvpRewardKind::Callout: {
            const ResourceManager* resources = ResourceManager::Instance;
            const std::optional<int> index = reward.CalloutIndex();
            // An index the callout texts do not hold names nothing that could be claimed.
            if (!index || !resources || static_cast<std::size_t>(*index) >= resources->callouts.size())
                return std::nullopt;
            return plain(OnlinePvpRewardSlot::kCalloutSprite, "Battle Callout",
                         "Shout a battle cry before the battle begins.\n\n<i>\"" +
                             resources->callouts[static_cast<std::size_t>(*index)] + "\"</i>");
        }
    }
    // Reached only by a kind value that none of the cases handles.
    return std::nullopt;
}

// The mirror fields a save-model grant changes, written with the claim so the server copy of
// the character holds it even before the save lands.
docdb::Document MirrorChanges(const PlayerData& before, const PlayerData& after) {
    // Both states go through the same mirror conversion, so the comparison is made on the fields
    // as the server document holds them. The loop walks the new mirror: a field that is new or has
    // a different value is listed, an equal one is left out, and one found only in the old mirror
    // is not reported.
    const docdb::Document old = UserDocumentCodec::Mirror(RawData(before));
    docdb::Document changed;
    for (auto& [field, value] : UserDocumentCodec::Mirror(RawData(after))) {
        const docdb::Value* was = docdb::FindField(old, field);
        if (!was || !(*was == value)) changed.emplace(field, value);
    }
    return changed;
}

// Prefers the game manager's funds display and falls back to the shared instance. The result can
// still be null, so callers test it before use.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

void StopLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// Hide is used only when the details popup is the current window. With another window current,
// Hide would not be aimed at the popup, so it is closed by its own call instead.
void CloseDetails() {
    OverlayManager* overlay = OverlayManager::Instance;
    if (!overlay || !overlay->itemDetailsPopup) return;
    if (overlay->CurrentWindow == overlay->itemDetailsPopup->gameObject()) overlay->Hide();
    else overlay->ForceHideItemDetailsPopUp();
}

// The reload shows the loading overlay again while it reads, so this claim's goes first.
void EndClaim(const std::string& message) {
    // The popup goes first, so the notice is raised after the details have been closed. An empty
    // message raises no notice.
    CloseDetails();
    if (!message.empty()) Notice(message);
    StopLoading();
    // The callback is copied into a local before it runs, so it may replace OnClaim during the
    // call without destroying the function being executed. An unset callback is skipped.
    if (auto reload = OnlinePvpRewardSlot::OnClaim) reload();
}

}  // namespace

// The text for a successful claim. An empty result is valid, for example for a back item that has
// no details: EndClaim then closes up without a notice.
std::string OnlinePvpRewardSlot::Message(const PvpReward& reward) {
    switch (reward.kind) {
        case PvpRewardKind::Gold: return TextFormat::Format("You got {0} gold", reward.value);
        case PvpRewardKind::Token: return TextFormat::Format("You got {0} tokens", reward.value);
        case PvpRewardKind::Tp: return TextFormat::Format("You got {0} TP", reward.value);
        case PvpRewardKind::Back:
        case PvpRewardKind::Consumable: {
            const std::optional<ItemDetails> details = DetailsOf(reward);
            return details ? "You got " + details->name : std::string();
        }
        case PvpRewardKind::Misc: return reward.value == kNinjaGanId ? "You got 1 ninja gan" : std::string();
        case PvpRewardKind::NameColor: return "You got a new name color";
        case PvpRewardKind::Callout: return "You got a new callout";
    }
    return {};
}

// Runs twice for one claim: in Book on a copy, to work out the fields to send, and after the
// server accepts on the live character. It must therefore depend only on its two arguments and the
// catalogues. Kinds without a case here leave the player untouched.
void OnlinePvpRewardSlot::GrantInto(const PvpReward& reward, PlayerData& player) {
    const std::optional<int> id = ItemId(reward);
    switch (reward.kind) {
        case PvpRewardKind::Back:
            if (!id) return;
            // The owned list can be absent; an empty one is created first so that there is a list
            // to mark the item in.
            if (!player.GetAllBackItems()) player.SetAllBackItems(std::vector<int>{});
            player.SetOwnedBackItem(*id, true);
            return;
        case PvpRewardKind::Consumable:
            if (id) player.SetStoredItem(*id, true);
            return;
        case PvpRewardKind::Misc: {
            const MaterialManager* materials = MaterialManager::Instance;
            std::optional<SOMaterial> gan = materials ? materials->GetMaterial(kNinjaGanId) : std::nullopt;
            std::optional<MaterialStock> stock = MaterialStock::Read(player.jsonMaterials);
            // A stock text that does not read is never overwritten.
            if (reward.value != kNinjaGanId || !gan || !stock) return;
            // Adds a single unit under the material's type and id, then writes the whole stock
            // back as text. A stock holding 2 of it ends with 3.
            stock->Add(MaterialTypeKey(gan->type), gan->id, 1);
            player.jsonMaterials = stock->Write();
            return;
        }
        default: return;
    }
}

// Fills the slot and can be called again for another reward, so every visible part is set anew.
// For example, unlocked and claimed shows the checkmark without the shine, while unlocked and
// unclaimed shows the shine alone.
void OnlinePvpRewardSlot::SetData(int required, const std::string& reward, bool unlocked, bool claimed) {
    requiredWins = required;
    reward_ = reward;
    isClaimable = unlocked && !claimed;
    if (wins) wins->text = std::to_string(required);
    if (checkmark) checkmark->SetActive(claimed);
    if (shine) shine->SetActive(isClaimable);
    const std::optional<PvpReward> parsed = PvpReward::Parse(reward);
    details_ = parsed ? DetailsOf(*parsed) : std::nullopt;
    if (icon) {
        icon->sprite = details_ ? details_->icon : std::string();
        // Back to white first, so the tint of an earlier name colour reward does not stay on the
        // next icon. A colour text that does not parse also leaves it white.
        icon->color = {1, 1, 1, 1};
        if (parsed && parsed->kind == PvpRewardKind::NameColor) {
            if (std::optional<ui::Color> tint = ui::Color::FromHex(parsed->value)) icon->color = *tint;
        }
    }
    // The claim action has to be in details_ before the next line hands them on, otherwise the
    // popup would be registered without its button.
    if (details_) AddClaimButton();
    if (details_ && GameManager::Instance) GameManager::Instance->SetAsReward(gameObject(), *details_);
}

// Requires details_ to be set, which SetData checks. The flag is shared by all slots, so only one
// gets the button at a time: if the rewards for 5 and 10 wins are both claimable and filled in
// that order, only the 5 wins slot offers the claim.
void OnlinePvpRewardSlot::AddClaimButton() {
    if (!isClaimable || anItemIsClaimable) return;
    engine::Ref<OnlinePvpRewardSlot> self = RefAs(this);
    details_->btnAction1Name = kClaimCaption;
    details_->action1 = [self] {
        if (OnlinePvpRewardSlot* slot = self.get()) slot->Claim();
    };
    anItemIsClaimable = true;
}

// Only asks; Book does the work once the player confirms. The reference is resolved again at that
// moment because the slot may be gone by then.
void OnlinePvpRewardSlot::Claim() {
    if (!OverlayManager::Instance) return;
    engine::Ref<OnlinePvpRewardSlot> self = RefAs(this);
    OverlayManager::Instance->ShowConfirmation(kAskClaim, [self] {
        if (OnlinePvpRewardSlot* slot = self.get()) slot->Book();
    });
}

// Sends the claim and changes nothing locally until the answer arrives. The reward text is parsed
// again from reward_, and the call ends quietly if it does not parse or no character is loaded.
void OnlinePvpRewardSlot::Book() {
    const std::optional<PvpReward> reward = PvpReward::Parse(reward_);
    const PlayerData* played = Played();
    if (!reward || !played) return;
    if (reward->kind == PvpRewardKind::Consumable && GameUtility::IsStorageFull()) {
        // The question closes after this answer runs; the notice must come after that close.
        return engine::MainThread::Post([] {
            StopLoading();
            Notice(kNoStorage);
        });
    }
    PvpSeasonRewardClaim::Request request{FirebaseManager::OwnUserId(), played->name, requiredWins, reward_, {}};
    if (reward->LivesInSave()) {
        // The grant is tried on a copy, so a failed or refused claim leaves the live character as
        // it was. Rewards that do not live in the save send no mirror fields.
        PlayerData after = *played;
        GrantInto(*reward, after);
        request.fields = MirrorChanges(*played, after);
    }
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    // The callback takes its own copy of the reward and no reference to the slot, so it can finish
    // even if the slot has been destroyed meanwhile.
    const PvpReward granted = *reward;
    CommandPath::Post(std::make_shared<const PvpSeasonRewardClaim>(std::move(request)),
                      [granted](const CommandResult& answer) {
                          // A failure only hides the loading overlay: nothing is granted or
                          // reloaded. A refusal shows its reason and reloads, also without a
                          // grant.
                          if (answer.status == CommandResult::Status::Failed) return StopLoading();
                          if (answer.status == CommandResult::Status::Refused) return EndClaim(answer.reason);
                          // Cleared before EndClaim runs the reload, so that a slot filled from
                          // then on can take the claim button.
                          anItemIsClaimable = false;
                          const docdb::Value& balances =
                              docdb::FieldOrNull(answer.result, PvpSeasonRewardClaim::kBalances);
                          // The displayed totals come from the answer and are not added up here.
                          // Gold and token are handled separately, so an answer carrying one of
                          // them leaves the other display alone.
                          if (const docdb::Map* written = balances.if_map(); written && Funds()) {
                              if (const docdb::Value* gold = docdb::FindField(*written, "gold"))
                                  Funds()->SetGoldText(gold->ToInt32());
                              if (const docdb::Value* token = docdb::FindField(*written, "token"))
                                  Funds()->SetToken(token->ToInt32());
                          }
                          if (granted.LivesInSave()) {
                              // The character is fetched again and granted to directly, instead of
                              // storing the earlier copy, which would undo whatever changed while
                              // the claim was under way. The grant precedes SaveGame so that the
                              // save includes it.
                              if (PlayerData* player = Played()) GrantInto(granted, *player);
                              if (SaveManager::Instance) SaveManager::Instance->SaveGame();
                          }
                          EndClaim(Message(granted));
                      });
}

// Builds the slot's objects in code and connects the four parts that SetData drives: icon, wins,
// shine and checkmark.
void OnlinePvpRewardSlot::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->size = {220, 260};
        auto* slot = root.AddComponent<OnlinePvpRewardSlot>();
        root.AddComponent<Image>()->color = pal::kPanelLight;
        root.GetComponent<Image>()->cornerRadius = 16;
        root.AddComponent<Button>();
        auto* shine = build::Panel(&root, "Shine", {0, 0, 220, 260}, {1.0f, 0.86f, 0.3f, 0.35f});
        shine->GetComponent<Image>()->cornerRadius = 16;
        auto* picture = build::Node(&root, "Icon", {0, -30, 150, 150});
        slot->icon = picture->AddComponent<Image>();
        slot->icon->preserveAspect = true;
        slot->wins = build::Label(&root, "Wins", {0, 90, 200, 50}, "0", 36);
        slot->wins->color = pal::kText;
        build::Label(&root, "WinsLabel", {0, 124, 200, 30}, "wins", 22)->color = pal::kMuted;
        auto* check = build::Label(&root, "Checkmark", {70, -100, 60, 60}, "✔", 44);
        check->color = {0.42f, 0.99f, 0.41f, 1};
        slot->shine = shine;
        slot->checkmark = check->gameObject();
        // Shine and checkmark start hidden, so a slot not yet filled looks neither claimable nor
        // claimed.
        shine->SetActive(false);
        check->gameObject()->SetActive(false);
    });
}
