// The player's standing figure, dressed from the item catalogue.
#include "progression/player_still.h"

#include "content/template.h"
#include "data/item_manager.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

namespace {

const ItemManager* Items() { return ItemManager::Instance; }

// Parts without a picture are drawn as plain shapes in these colours so the figure still reads.
const ui::Color kPicture{1, 1, 1, 1};
const ui::Color kClothing{0.22f, 0.30f, 0.48f, 1};
const ui::Color kNoPart{1, 1, 1, 0};

ui::Color ColourOf(const std::string& text) {
    std::string hex = text;
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    return ui::Color::FromHex(hex).value_or(ui::Color{1, 1, 1, 1});
}

}  // namespace

void PlayerStill::ChangeWeapon(int id) {
    weaponId_ = id;
    auto item = Items() ? Items()->GetWeapon(id) : std::nullopt;
    if (!weapon) return;
    weapon->sprite = item ? item->icon.reference : "";
    weapon->color = weapon->sprite.empty() ? kNoPart : kPicture;
}

void PlayerStill::ChangeClothes(int id) {
    clothingId_ = id;
    auto item = Items() ? Items()->GetClothing(id) : std::nullopt;
    if (body) {
        body->sprite = item ? item->icon.reference : "";
        body->color = body->sprite.empty() ? kClothing : kPicture;
    }
    female_ = item && item->isFemale;
    if (headMale) headMale->SetActive(!female_);
    if (headFemale) headFemale->SetActive(female_);
    ShowHair();
}

void PlayerStill::ChangeBackItem(int id) {
    backId_ = id;
    auto item = id >= 0 && Items() ? Items()->GetBackItem(id) : std::nullopt;
    if (!back) return;
    back->sprite = item ? item->icon.reference : "";
    back->gameObject()->SetActive(item.has_value());
}

void PlayerStill::ChangeHair(int id, const std::string& colour) {
    hairId_ = id;
    if (!colour.empty()) hairColor_ = colour;
    ShowHair();
}

void PlayerStill::RemoveItem(const std::string& tabKey) {
    if (tabKey == "backItems") {
        ChangeBackItem(-1);
    } else if (tabKey == "accessories") {
        accId_ = -1;
    }
}

// Both heads carry the same hair so that a clothing change keeps it.
void PlayerStill::ShowHair() {
    auto item = Items() ? Items()->GetHair(hairId_) : std::nullopt;
    for (engine::GameObject* head : {headMale, headFemale}) {
        if (!head || head->childCount() == 0) continue;
        engine::GameObject* hair = head->child(0);
        engine::GameObject* piece = hair->childCount() > 0 ? hair->child(0) : nullptr;
        if (!piece) continue;
        const std::string reference = item ? item->assetRef.reference : "";
        piece->SetName(GameUtility::ContainsIgnoreCase(reference, "no_color") ? "no_color" : "Piece");
        if (auto* image = piece->GetComponent<ui::Image>()) image->sprite = item ? item->hair.reference : "";
    }
    SetHairColor(hairColor_);
}

std::string PlayerStill::SetHairColor(const std::string& colour) {
    hairColor_ = colour;
    std::string applied = colour;
    for (engine::GameObject* head : {headMale, headFemale}) {
        if (!head || head->childCount() == 0) continue;
        engine::GameObject* hair = head->child(0);
        for (std::size_t i = 0; i < hair->childCount(); ++i) {
            engine::GameObject* piece = hair->child(i);
            bool plain = GameUtility::ContainsIgnoreCase(piece->name(), "no_color");
            if (plain) applied = kWhite;
            if (auto* image = piece->GetComponent<ui::Image>()) image->color = ColourOf(plain ? kWhite : colour);
        }
    }
    return applied;
}

void PlayerStill::Dress(int weaponId, int clothing, int backItem, int accessory, int hair, const std::string& colour) {
    ChangeBackItem(backItem);
    ChangeClothes(clothing);
    ChangeHair(hair, colour);
    ChangeWeapon(weaponId);
    ChangeAccessory(accessory);
}

PlayerStill* PlayerStill::Create(engine::GameObject* parent) {
    return content::InstantiateAs<PlayerStill>(kTemplate, parent, &RegisterTemplate);
}

void PlayerStill::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        root.AddComponent<RectTransform>()->At(0, 0, 360, 540);
        auto* still = root.AddComponent<PlayerStill>();
        auto image = [&](const std::string& name, Rect r) {
            auto* node = build::Node(&root, name, r);
            auto* picture = node->AddComponent<Image>();
            picture->preserveAspect = true;
            picture->raycastTarget = false;
            return picture;
        };
        still->back = image("Back", {0, -40, 300, 360});
        still->back->gameObject()->SetActive(false);
        still->body = image("Body", {0, 70, 220, 380});
        still->body->color = kClothing;
        for (bool female : {false, true}) {
            auto* head = build::Node(&root, female ? "HeadFemale" : "HeadMale", {0, -185, 150, 150});
            head->AddComponent<Image>()->color = {0.93f, 0.80f, 0.68f, 1};
            auto* hair = build::Node(head, "Hair", {0, -55, 170, 60});
            auto* piece = build::Node(hair, "Piece", {0, 0, 170, 60});
            piece->AddComponent<Image>()->preserveAspect = true;
            (female ? still->headFemale : still->headMale) = head;
            head->SetActive(!female);
        }
        still->weapon = image("Weapon", {140, 60, 140, 280});
        still->weapon->color = kNoPart;
    });
}
