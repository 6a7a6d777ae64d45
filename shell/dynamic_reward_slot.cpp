// Reward cells.
#include "shell/dynamic_reward_slot.h"

#include "content/template.h"
#include "engine/debug_log.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

// Turns a slot's configured fields into a reward code and a filled preview. Awake finds or adds
// the RewardPreview, and Start builds the details, attaches the claim action, hands them to the
// icon and the preview, and then notifies OnSetData. GetRewardCode reads the same fields on demand
// and does not depend on Start. Currency types use the quantity, while catalogue entries use the
// reward or else the clothing pair.
void DynamicRewardSlot::Awake() {
    preview = GetComponent<RewardPreview>();
    if (!preview) preview = gameObject()->AddComponent<RewardPreview>();
}

// With only one of the pair set the result is null, even if that one would suit the character.
const SOClothing* DynamicRewardSlot::PickedClothing() const {
    if (!clothingRewardMale || !clothingRewardFemale) return nullptr;
    return GameUtility::IsFemale() ? &*clothingRewardFemale : &*clothingRewardMale;
}

// An unset quantity is coded as 0 for a currency. An entry that yields no code falls through to
// the clothing pair, where a picked id of 12 gives "clothing-12".
std::optional<std::string> DynamicRewardSlot::GetRewardCode() const {
    switch (type) {
        case RewardType::Token:
        case RewardType::Gold:
        case RewardType::Tp: return RewardCode::ForCurrency(type, Qty());
        case RewardType::CatalogueEntry: break;
        default: return std::nullopt;
    }
    if (reward) {
        if (auto code = RewardCode::ForEntry(*reward)) return code;
    }
    if (const SOClothing* clothing = PickedClothing()) return "clothing-" + std::to_string(clothing->id);
    return std::nullopt;
}

// A set reward decides alone here, whereas GetRewardCode goes on to the clothing when the entry
// has no code. Clothing details take no quantity.
std::optional<ItemDetails> DynamicRewardSlot::BuildDetails() const {
    switch (type) {
        case RewardType::Token:
        case RewardType::Gold:
        case RewardType::Tp: return RewardCode::CurrencyDetails(type, Qty());
        case RewardType::CatalogueEntry: break;
        default: return std::nullopt;
    }
    if (reward) return RewardCode::EntryDetails(*reward, Qty());
    if (const SOClothing* clothing = PickedClothing()) return RewardCode::ClothingDetails(*clothing);
    return std::nullopt;
}

void DynamicRewardSlot::Start() {
    // Tests whether the values are set, not their size: a quantity of 0 with no cost still fills
    // the cell.
    if (!cost && !qty) return;
    auto details = BuildDetails();
    if (!details) {
        // Nothing to preview: the cell stays blank and its press shows the "Coming soon" notice.
        engine::DebugLog::Warning("reward slot " + gameObject()->name() + " has no reward it can show");
        return;
    }
    // The action is stored in the preview's details and looks the slot up when pressed, so it does
    // nothing once the slot is gone.
    auto self = RefAs(this);
    details->action1 = [self] {
        auto* slot = self.get();
        if (!slot) return;
        // Read at the press, so the owner may assign AcquireItem after Start.
        if (slot->AcquireItem) {
            slot->AcquireItem(slot);
        } else {
            engine::DebugLog::Warning("reward slot " + slot->gameObject()->name() + " has no owner to take the reward");
        }
    };
    details->btnAction1Name = previewActionButtonName;
    // The icon has to be taken before the details are moved into the preview.
    if (icon) icon->sprite = details->icon;
    if (preview) preview->SetData(std::move(*details));
    // Set before the callback, so an OnSetData handler already sees the slot as filled.
    filled_ = true;
    if (OnSetData) OnSetData(this);
}

DynamicRewardSlot* DynamicRewardSlot::Create(engine::GameObject* parent) {
    return content::InstantiateAs<DynamicRewardSlot>(kTemplate, parent, &RegisterTemplate);
}

void DynamicRewardSlot::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->At(0, 0, 180, 180);
        auto* frame = root.AddComponent<Image>();
        frame->color = pal::kPanelLight;
        frame->cornerRadius = 20;
        auto* rim = build::Panel(&root, "Rim", {0, -6, 180, 12}, pal::kGold, {0.5f, 1});
        // Rim, icon and checkmark panel take no pointer hits, which leaves taps on them to the
        // button on the root.
        rim->GetComponent<Image>()->raycastTarget = false;
        auto* iconObject = build::Node(&root, "Icon", {0, -6, 132, 132});
        auto* image = iconObject->AddComponent<Image>();
        image->preserveAspect = true;
        image->raycastTarget = false;
        auto* check = build::Panel(&root, "Checkmark", {-30, 30, 56, 56}, {0.2f, 0.62f, 0.3f, 1}, {1, 0});
        check->GetComponent<Image>()->cornerRadius = 28;
        check->GetComponent<Image>()->raycastTarget = false;
        auto* tick = build::Label(check, "Tick", {0, 0, 56, 56}, "OK", 22);
        tick->bold = true;
        check->SetActive(false);
        root.AddComponent<Button>();
        auto* slot = root.AddComponent<DynamicRewardSlot>();
        slot->icon = image;
        slot->checkmark = check;
    });
}
