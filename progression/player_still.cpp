// The player's standing figure, dressed from the item catalogue.
#include "progression/player_still.h"

#include "content/template.h"
#include "data/item_manager.h"
#include "data/text_util.h"
#include "progression/figure_parts.h"
#include "ui/builder.h"

namespace {

// Dresses a standing figure by putting layer pictures on a stack of images. The Change methods
// store the item's id, find its layer through the item catalogue or, without a catalogue item, by
// id in the layer table, and hand it to an image. Clothing also decides the sex, and with it the
// body and which of the two heads is shown. Until the layer table is loaded the images stay
// transparent; the stored ids let Refresh dress the figure once it arrives.
const ItemManager* Items() { return ItemManager::Instance; }
const FigureParts* Parts() { return FigureParts::Loaded(); }

const ui::Color kPicture{1, 1, 1, 1};
const ui::Color kNoPart{1, 1, 1, 0};

// "#FF8000" and "FF8000" give the same colour. Text that does not parse gives white, which leaves
// a picture unchanged when multiplied in.
ui::Color ColourOf(const std::string& text) {
    std::string hex = text;
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    return ui::Color::FromHex(hex).value_or(ui::Color{1, 1, 1, 1});
}

// A layer shows its picture in its tint, or nothing until the table names one.
void Show(ui::Image* image, const std::optional<FigureParts::Layer>& layer) {
    if (!image) return;
    image->sprite = layer ? layer->picture : "";
    // Three cases: no layer is transparent, a layer without a tint is drawn as it is, and any
    // other is multiplied by its tint.
    image->color = !layer ? kNoPart : layer->tint.empty() ? kPicture : ColourOf(layer->tint);
}

// Skin layers keep their own colours.
std::optional<FigureParts::Layer> Skin(const std::string& (FigureParts::*part)(bool) const, bool female) {
    if (!Parts()) return std::nullopt;
    return FigureParts::Layer{(Parts()->*part)(female), ""};
}

}  // namespace

void PlayerStill::ChangeWeapon(int id) {
    weaponId_ = id;
    auto item = Items() ? Items()->GetWeapon(id) : std::nullopt;
    // The id lookup serves only when the catalogue has no such item. An item whose swfName the
    // table does not name shows nothing; it does not fall back to the id.
    Show(weapon, !Parts() ? std::nullopt : item ? Parts()->Weapon(item->swfName) : Parts()->WeaponById(id));
}

void PlayerStill::ChangeClothes(int id) {
    clothingId_ = id;
    auto item = Items() ? Items()->GetClothing(id) : std::nullopt;
    auto layer = !Parts() ? std::nullopt : item ? Parts()->Clothing(item->swfName) : Parts()->ClothingById(id);
    // The catalogue item decides, then the table's layer, and with neither the figure is male.
    // This has to be settled before the body and heads below are chosen.
    female_ = item ? item->isFemale : layer && layer->female;
    Show(clothing, layer);
    Show(body, Skin(&FigureParts::Body, female_));
    // Both heads get their picture here and only one is active, whichever sex the clothing calls
    // for.
    for (engine::GameObject* head : {headMale, headFemale}) {
        if (!head) continue;
        const bool isFemale = head == headFemale;
        head->SetActive(isFemale == female_);
        Show(head->GetComponent<ui::Image>(), Skin(&FigureParts::Head, isFemale));
    }
    // Refresh relies on this call for the hair, as it does not call ChangeHair itself.
    ShowHair();
}

void PlayerStill::ChangeBackItem(int id) {
    backId_ = id;
    // A negative id stands for no back item and is not looked up in the catalogue.
    auto item = id >= 0 && Items() ? Items()->GetBackItem(id) : std::nullopt;
    if (!back) return;
    Show(back, !Parts() ? std::nullopt : item ? Parts()->Back(item->swfName) : Parts()->BackById(id));
    // The object is switched off only when there is neither a catalogue item nor a picture. An
    // item the table does not name leaves it active but transparent.
    back->gameObject()->SetActive(item.has_value() || !back->sprite.empty());
}

void PlayerStill::ChangeHair(int id, const std::string& colour) {
    hairId_ = id;
    // An empty colour keeps the previous one, so the hair style can change alone.
    if (!colour.empty()) hairColor_ = colour;
    ShowHair();
}

// Only these two keys have an effect; any other leaves the figure as it is.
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
        // The name carries the catalogue's mark over to SetHairColor, which sees only the objects
        // and decides by their names.
        piece->SetName(TextUtil::ContainsIgnoreCase(reference, "no_color") ? "no_color" : "Piece");
        auto layer = !Parts() ? std::nullopt : item ? Parts()->Hair(item->swfName) : Parts()->HairById(hairId_);
        if (auto* image = piece->GetComponent<ui::Image>()) image->sprite = layer ? layer->picture : "";
    }
    // Must come last, since the colouring depends on the names and pictures set in the loop.
    SetHairColor(hairColor_);
}

// Returns the colour really applied, which can differ from the one asked for: a single piece
// marked no_color makes it kWhite. hairColor_ still keeps the requested colour, so it returns with
// the next style that can be coloured.
std::string PlayerStill::SetHairColor(const std::string& colour) {
    hairColor_ = colour;
    std::string applied = colour;
    for (engine::GameObject* head : {headMale, headFemale}) {
        if (!head || head->childCount() == 0) continue;
        engine::GameObject* hair = head->child(0);
        for (std::size_t i = 0; i < hair->childCount(); ++i) {
            engine::GameObject* piece = hair->child(i);
            bool plain = TextUtil::ContainsIgnoreCase(piece->name(), "no_color");
            if (plain) applied = kWhite;
            auto* image = piece->GetComponent<ui::Image>();
            // A piece without a picture stays transparent whatever the colour.
            if (image) image->color = image->sprite.empty() ? kNoPart : ColourOf(plain ? kWhite : colour);
        }
    }
    return applied;
}

void PlayerStill::Dress(int weaponId, int clothing, int backItem, int accessory, int hair, const std::string& colour) {
    ChangeBackItem(backItem);
    ChangeClothes(clothing);
    // ChangeClothes has just drawn the hair with the old id; this draws it again with the new one.
    ChangeHair(hair, colour);
    ChangeWeapon(weaponId);
    ChangeAccessory(accessory);
}

void PlayerStill::SetData(int weaponId, int clothing, int backItem, int accessory, int hair, const std::string& colour) {
    ChangeAccessory(accessory);
    ChangeWeapon(weaponId);
    ChangeClothes(clothing);
    ChangeHair(hair, colour);
    ChangeBackItem(backItem);
}

// Switches the object only. The picture and the stored id stay, and a ChangeWeapon while it is
// hidden does not bring it back.
void PlayerStill::ShowWeapon(bool shown) {
    if (weapon) weapon->gameObject()->SetActive(shown);
}

void PlayerStill::Awake() {
    animator = GetComponent<engine::Animator>();
    if (!animator) return;
    // An animator that already has this state keeps its own clip.
    if (!animator->HasState(kStillState)) {
        engine::AnimationClip breathing;
        breathing.name = kStillState;
        breathing.length = 2;
        breathing.loop = true;
        animator->AddState(kStillState, breathing);
    }
}

void PlayerStill::OnEnable() {
    if (animator) animator->Play(kStillState);
}

void PlayerStill::Refresh() {
    ChangeBackItem(backId_);
    ChangeClothes(clothingId_);
    ChangeWeapon(weaponId_);
}

PlayerStill* PlayerStill::Create(engine::GameObject* parent) {
    PlayerStill* still = content::InstantiateAs<PlayerStill>(kTemplate, parent, &RegisterTemplate);
    if (still && !Parts()) {
        // The first figure of a run waits for the layer table; the ones after find it loaded.
        engine::Ref<PlayerStill> self = still->RefAs(still);
        // The read can finish after the figure is gone, hence the tested reference. When the table
        // could not be read, the figure stays transparent.
        FigureParts::Load([self](const FigureParts* parts) {
            if (PlayerStill* alive = self.get(); alive && parts) alive->Refresh();
        });
    }
    return still;
}

void PlayerStill::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        // Every layer covers the whole figure: the pictures share one canvas and stack exactly.
        const Rect whole{0, 0, 360, 540};
        root.AddComponent<RectTransform>()->At(whole.x, whole.y, whole.w, whole.h);
        // Lets the still state go on while game time is stopped.
        root.AddComponent<engine::Animator>()->unscaledTime = true;
        auto* still = root.AddComponent<PlayerStill>();
        // Each layer starts transparent and takes no taps, so the figure does not block what lies
        // beneath it.
        auto image = [&](engine::GameObject* parent, const std::string& name) {
            auto* picture = build::Node(parent, name, whole)->AddComponent<Image>();
            picture->preserveAspect = true;
            picture->raycastTarget = false;
            picture->color = kNoPart;
            return picture;
        };
        // The layers are created from back to front: back item, body, clothing, heads, weapon.
        still->back = image(&root, "Back");
        still->back->gameObject()->SetActive(false);
        still->body = image(&root, "Body");
        still->clothing = image(&root, "Clothing");
        for (bool female : {false, true}) {
            auto* head = image(&root, female ? "HeadFemale" : "HeadMale")->gameObject();
            // ShowHair finds the piece by position, as the first child of the head's first child,
            // so nothing may be added ahead of either.
            auto* hair = build::Node(head, "Hair", whole);
            image(hair, "Piece");
            (female ? still->headFemale : still->headMale) = head;
            // The male head shows first, matching the sex used when no clothing is known.
            head->SetActive(!female);
        }
        still->weapon = image(&root, "Weapon");
        // Applies the ids the component starts with, so a new figure is dressed at once if the
        // table is already loaded.
        still->Refresh();
    });
}
