// A PvP shop good: its face by kind and its purchase.
#include "pvp/pvp_shop_item_slot.h"

#include <memory>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// Shows one good of the PvP shop, a name colour or a callout, and buys it after a confirmation.
// SetData stores the index, price and kind and draws the face from the tables of ResourceManager;
// Buy later turns the same fields into a purchase command. The lookups check the index against the
// table and answer with an empty value when it is out of range. After a successful purchase the
// slot only calls the static hooks for the coins and the list, so other code does the refreshing.
// The template's builder creates the widgets and picks up the icons that SetData chooses from.
std::string MiscSprite(int index) {
    const ResourceManager* resources = ResourceManager::Instance;
    if (!resources || index < 0 || static_cast<std::size_t>(index) >= resources->miscSprites.size()) return {};
    return resources->miscSprites[static_cast<std::size_t>(index)].reference;
}

// Empty rather than a default colour, so that Buy can tell a missing entry and stop.
std::optional<ui::Color> NameColorAt(int index) {
    const ResourceManager* resources = ResourceManager::Instance;
    if (!resources || index < 0 || static_cast<std::size_t>(index) >= resources->nameColors.size()) return std::nullopt;
    return resources->nameColors[static_cast<std::size_t>(index)];
}

std::string CalloutAt(int index) {
    const ResourceManager* resources = ResourceManager::Instance;
    if (!resources || index < 0 || static_cast<std::size_t>(index) >= resources->callouts.size()) return {};
    return resources->callouts[static_cast<std::size_t>(index)];
}

// Red, green, blue and alpha, eight digits without "#".
std::string EightHexDigits(const ui::Color& color) {
    // Drops the leading "#" and adds full alpha if there is none: "#FFAA00" becomes "FFAA00FF".
    std::string hex = color.ToHex().substr(1);
    if (hex.size() == 6) hex += "FF";
    return hex;
}

void StopLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

}  // namespace

void PvpShopItemSlot::SetData(int index, int cost, ShopItemKind kind, bool isOwned) {
    itemIndex = index;
    itemPrice = cost;
    itemKind = kind;
    // This badge is also the record of ownership: OnClick reads its active state, as no separate
    // flag is kept.
    if (owned) owned->SetActive(isOwned);
    if (price) price->text = std::to_string(cost);
    if (icon) icon->preserveAspect = true;
    if (kind == ShopItemKind::NameColor) {
        const std::optional<ui::Color> color = NameColorAt(index);
        const PlayerData* played = Played();
        if (name) name->text = kNameColorName;
        // Without a colour there is nothing to put into the format, so the text is left alone.
        if (desc && color)
            desc->text =
                TextFormat::Format(kNameColorDesc, EightHexDigits(*color), played ? played->name : std::string());
        if (icon) {
            icon->sprite = ncIcon;
            icon->color = color.value_or(ui::Color{});
        }
    } else {
        if (name) name->text = kCalloutName;
        if (desc) desc->text = CalloutAt(index);
        if (icon) {
            icon->sprite = calloutIcon;
            // Slots of both kinds share this image, so a tint from an earlier name colour has to
            // be reset.
            icon->color = {};
        }
    }
}

void PvpShopItemSlot::OnClick() {
    if (owned && owned->activeSelf()) return Notice(PvpShopPurchase::kAlreadyOwned);
    if (!OverlayManager::Instance) return;
    // The question can outlive the slot, for instance when the list is rebuilt, so the answer goes
    // through a tested reference.
    engine::Ref<PvpShopItemSlot> self = RefAs(this);
    OverlayManager::Instance->ShowConfirmation(kAskBuy, [self] {
        if (PvpShopItemSlot* slot = self.get()) slot->Buy();
    });
}

void PvpShopItemSlot::Buy() {
    std::shared_ptr<const PvpShopPurchase> purchase;
    const std::string userId = FirebaseManager::OwnUserId();
    if (itemKind == ShopItemKind::NameColor) {
        const std::optional<ui::Color> color = NameColorAt(itemIndex);
        // Leaves before the loading display goes up, so nothing has to be taken down.
        if (!color) return;
        // Keeps "#" and six digits and cuts off any alpha: "#FFAA00FF" is bought as "#FFAA00".
        const std::string rgb = color->ToHex().substr(0, 7);
        purchase = std::make_shared<const PvpShopPurchase>(PvpShopPurchase::NameColor(userId, rgb, itemPrice));
    } else {
        purchase = std::make_shared<const PvpShopPurchase>(PvpShopPurchase::Callout(userId, itemIndex, itemPrice));
    }
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    // The price and the shown name are copied, and the callback does not capture the slot. It
    // therefore still reports correctly if the slot is destroyed or refilled before the answer
    // comes.
    const int cost = itemPrice;
    const std::string bought = name ? name->text : std::string();
    CommandPath::Post(purchase, [cost, bought](const CommandResult& answer) {
        // A failure ends here with no notice from this slot, while a refusal shows the command's
        // reason.
        if (answer.status == CommandResult::Status::Failed) return StopLoading();
        if (answer.status == CommandResult::Status::Refused) {
            StopLoading();
            return Notice(answer.reason);
        }
        // The hook is copied before the call, so it stays alive even if it is replaced or cleared
        // while it runs.
        if (auto refresh = RefreshPvpCoins) refresh(cost);
        Notice("You got " + bought);
        // With a reload hook set, the loading display is left up for the reload that follows;
        // without one it is taken down here.
        if (auto reload = OnBuy) reload();
        else StopLoading();
    });
}

void PvpShopItemSlot::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->size = {700, 170};
        root.AddComponent<Image>()->color = pal::kPanelLight;
        root.GetComponent<Image>()->cornerRadius = 14;
        auto* slot = root.AddComponent<PvpShopItemSlot>();
        auto* button = root.AddComponent<Button>();
        engine::Ref<PvpShopItemSlot> self = slot->RefAs(slot);
        // Bound to the slot on this same root, so a press reaches the instance it was built with.
        button->onClick.AddListener([self] {
            if (PvpShopItemSlot* open = self.get()) open->OnClick();
        });
        slot->icon = build::Node(&root, "Icon", {95, 85, 130, 130}, {0, 0})->AddComponent<Image>();
        slot->name = build::Label(&root, "Name", {340, 45, 320, 50}, "", 34, TextAlign::MiddleLeft, {0, 0});
        slot->name->color = pal::kGold;
        slot->desc = build::Label(&root, "Desc", {350, 110, 340, 56}, "", 28, TextAlign::MiddleLeft, {0, 0});
        slot->desc->color = pal::kText;
        auto* coin = build::Node(&root, "CoinIcon", {-150, 45, 44, 44}, {1, 0})->AddComponent<Image>();
        // Looked up when the builder runs, so without a ResourceManager at that time the sprite is
        // an empty text.
        coin->sprite = MiscSprite(kCoinSprite);
        slot->price = build::Label(&root, "Price", {-65, 45, 110, 50}, "0", 32, TextAlign::MiddleLeft, {1, 0});
        slot->price->color = pal::kText;
        auto* owned = build::Panel(&root, "Owned", {-90, 120, 150, 48}, {0.25f, 0.55f, 0.30f, 1}, {1, 0});
        owned->GetComponent<Image>()->cornerRadius = 10;
        build::Label(owned, "Text", {0, 0, 140, 44}, "Owned", 26)->color = pal::kText;
        slot->owned = owned;
        owned->SetActive(false);
        // Both icons are kept on the slot, because its kind is known only once SetData is called.
        slot->ncIcon = MiscSprite(kNameColorSprite);
        slot->calloutIcon = MiscSprite(kCalloutSprite);
    });
}
