// The profile screen: refresh, gear bonuses, rename, overdrive, help, standing figure, layout.
#include "player/canvas_profile.h"

#include <cmath>
#include <string>
#include <string_view>

#include "backend/firebase_manager.h"
#include "content/delivery.h"
#include "content/template.h"
#include "data/character_stats.h"
#include "data/element.h"
#include "data/item_manager.h"
#include "data/ninja_rank.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/text_util.h"
#include "engine/device.h"
#include "engine/routine.h"
#include "hub/canvas_player_status.h"
#include "progression/player_still.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "shell/purchase_flow.h"
#include "ui/builder.h"

namespace {

// value x 100 to two decimals, ties to even, in the default number form.
std::string Percent(float value) {
    // Scales by 100 twice: once for the percentage, once to keep two decimals through the
    // rounding. A value of 0.125 prints as 12.5; a scaled 0.125 becomes 12.5, rounds to 12 and
    // prints as 0.12. The tie rule comes from nearbyint under the default rounding mode.
    double scaled = static_cast<double>(value * 100.0f);
    return TextFormat::Format("{0}", static_cast<float>(std::nearbyint(scaled * 100.0) / 100.0));
}

std::string BonusSuffix(float bonus) {
    // No bonus means no suffix at all, not "(+0%)". A bonus is a fraction, so 0.25 reads "(+25%)".
    // The colour tag needs a label with richText on, which BuildValues sets for the combat rows.
    if (bonus == 0) return "";
    return TextFormat::Format(" <color={0}>(+{1}%)</color>", RichTextColor::Blue, bonus * 100.0f);
}

// A combat row in percent, with the equipment's bonus when there is one.
void ShowPercent(ui::Text* row, std::string_view caption, float value, float bonus) {
    // Value and bonus are shown side by side, not added: 0.05 with a bonus of 0.25 reads "5%"
    // followed by "(+25%)".
    if (row) row->text = std::string(caption) + ": " + Percent(value) + "%" + BonusSuffix(bonus);
}

// A picture that is not delivered stays hidden rather than drawing the missing-picture checker.
bool HasPicture(const std::string& reference) {
    // Both conditions count: the reference must be filled in and must resolve to delivered
    // content. Refresh uses this to show or hide the element and rank pictures.
    return !reference.empty() && content::Delivery::Resolve(reference).has_value();
}

// Columns and rows are written as top-left corners inside their column.
engine::GameObject* TopLeft(engine::GameObject* object) {
    // With the pivot at the corner, the x and y given to the builder name the object's top-left
    // point. The object must already have a RectTransform, as the result is used unchecked.
    object->GetComponent<ui::RectTransform>()->pivot = {0, 0};
    return object;
}
// Lets a label or button be placed and assigned in one expression, keeping its type. A GameObject
// pointer still picks the overload above, because an exact non-template match is preferred.
template <typename T>
T* TopLeft(T* component) {
    TopLeft(component->gameObject());
    return component;
}

// The overdrive switch drawn in colours: the state lives in the hidden picture's reference.
class OverdriveLamp : public engine::Behaviour {
public:
    // The picture whose sprite reference holds the state; it is read here and never written.
    ui::Image* source = nullptr;
    ui::Image* lamp = nullptr;
    void Update() override {
        if (!lamp) return;
        // Polled on each update, so code that changes the switch only has to change the reference.
        // The test looks for the letters "on" anywhere in it, in either case, so the off picture's
        // reference must not contain them, folder names included. Without a source the lamp shows
        // off.
        const bool on = source && TextUtil::ContainsIgnoreCase(source->sprite, "on");
        lamp->color = on ? ui::Color{0.30f, 0.75f, 0.35f, 1} : ui::build::palette::kPanelLight;
    }
};

}  // namespace

// ---- Life cycle ---------------------------------------------------------------------------

void CanvasProfile::Awake() {
    ResetEquipmentBonuses();
    Refresh();
}

void CanvasProfile::OnEnable() {
    // A stat save still in flight from before the screen was closed keeps its watch.
    if (saving_) StartRoutine(WatchSave());
    // Bonuses are summed before Refresh, because the setters it calls print them beside the
    // values.
    ResetEquipmentBonuses();
    Refresh();
    CheckStatPoints();
    // CheckVip puts its picture change off to the end of the frame. ShowPlayerStill, called
    // further down, sets the same picture from the overdrive flag, and the later write is the one
    // that stays for a VIP.
    CheckVip();
    ToggleAddPointButtons();
    ShowPlayerStill();
}

void CanvasProfile::OnDisable() {
    // The figure lives only while the screen is open. Clearing the pointer makes ShowPlayerStill
    // build a new one at the next opening.
    if (still_) engine::Destroy(still_->gameObject());
    still_ = nullptr;
}

void CanvasProfile::Toggle() {
    gameObject()->SetActive(!gameObject()->activeSelf());
    // Runs on opening and on closing alike, so the save and revert buttons do not carry over from
    // one visit to the next.
    ShowSaveButtons(false);
}

// Prefers the status held by the HUD, so both screens read the same object. Without one, a status
// is built from the played character and kept for later calls. The pointer stays owned by the HUD
// or by this screen, and it is null when there is neither a HUD status nor a played character.
PlayerStatus* CanvasProfile::Status() {
    CanvasPlayerStatus* hud = CanvasPlayerStatus::Instance;
    if (hud && hud->playerStatus) return hud->playerStatus.get();
    if (!ownStatus_) {
        PlayerData* data = Played();
        if (!data) return nullptr;
        ownStatus_ = std::make_unique<PlayerStatus>(*data, std::string(CharacterStats::KindPlayer));
    }
    return ownStatus_.get();
}

// ---- Refresh --------------------------------------------------------------------------------

void CanvasProfile::ResetEquipmentBonuses() {
    // The sums start from zero because AddEquipmentBonuses only adds. Resetting before the early
    // return also means that a missing character or item table leaves no old bonuses behind.
    damageBonus = dodgeBonus = critBonus = purifyBonus = toughBonus = accuracyBonus = agilityBonus = 0;
    const PlayerData* data = Played();
    const ItemManager* items = ItemManager::Instance;
    if (!data || !items) return;
    // A slot whose id finds no item adds nothing, and the remaining slots are still counted.
    if (auto weapon = items->GetWeapon(data->weaponId)) AddEquipmentBonuses(*weapon);
    if (auto clothing = items->GetClothing(data->clothingId)) AddEquipmentBonuses(*clothing);
    if (auto backItem = items->GetBackItem(data->backId)) AddEquipmentBonuses(*backItem);
    if (auto accessory = items->GetAccessory(data->accId)) AddEquipmentBonuses(*accessory);
}

void CanvasProfile::AddEquipmentBonuses(const SOItemBase& item) {
    for (const Effect& effect : item.effects) {
        // Counts only effects that apply by default and have a chance of at least 1. An effect
        // that triggers half the time, with a chance of 0.5, is left out of the displayed bonus.
        if (effect.applicationCondition != ApplicationCondition::DefaultOrPassive || effect.chance < 1) continue;
        switch (effect.name) {
            // Equal effects on several items add up: two items with 0.25 each give 0.5, shown as
            // "(+50%)".
            case EffectKind::Strengthen: damageBonus += effect.percentage; break;
            case EffectKind::Flexible: dodgeBonus += effect.percentage; break;
            case EffectKind::Concentration: critBonus += effect.percentage; break;
            case EffectKind::Protection: toughBonus += effect.percentage; break;
            case EffectKind::Attention: accuracyBonus += effect.percentage; break;
            case EffectKind::InstantPurify: purifyBonus += effect.percentage; break;
            // Unlike the others this is an amount in agility points, not a fraction: with an
            // agility value of 40, a percentage of 0.25 adds 10. It uses the agilityValue held at
            // that moment.
            case EffectKind::AgiUp: agilityBonus += agilityValue * effect.percentage; break;
            default: break;
        }
    }
}

void CanvasProfile::Refresh() {
    PlayerData* data = Played();
    PlayerStatus* playerStatus = Status();
    // Both sources are needed: the status gives name, level, experience and allocation, while the
    // figures derived from the player data give pools and combat values. If either is missing, the
    // screen keeps what it showed.
    if (!data || !playerStatus) return;
    CharacterStats derived(std::string(CharacterStats::KindPlayer), data);
    if (tfNewName) tfNewName->SetText(playerStatus->name, false);
    if (level) level->text = TextFormat::Format("Level: {0}", playerStatus->level);
    if (id) id->text = TextFormat::Format("ID: {0}", data->id);
    if (playerName) playerName->text = playerStatus->name;
    SetHp(derived.hp, derived.maxHp);
    SetCp(derived.cp, derived.maxCp);
    if (xp) xp->text = TextFormat::Format("XP: {0}/{1}", playerStatus->xp, GameUtility::XpForLevel(playerStatus->level));
    SetStatPoints(playerStatus->statPts);
    if (element) {
        element->sprite = GetElementIcon(playerStatus->element);
        // An element without a delivered picture hides its object; the reference is set either
        // way.
        element->gameObject()->SetActive(HasPicture(element->sprite));
    }
    if (rank) {
        std::optional<NinjaRank> parsed = ParseNinjaRank(data->rank);
        // An unreadable rank, a missing resource manager or a missing badge all end in an empty
        // reference, which hides the picture below.
        std::optional<AssetRef> badge =
            parsed && ResourceManager::Instance ? ResourceManager::Instance->GetRankBadge(*parsed) : std::nullopt;
        rank->sprite = badge ? badge->reference : "";
        rank->gameObject()->SetActive(HasPicture(rank->sprite));
    }
    // The multiplier has 1 as its neutral value, so the row shows only the part above it: 1.25
    // becomes 0.25 and reads "Damage: 25%".
    SetDamage(derived.damageMultiplier - 1.0f);
    SetDodge(derived.dodgeChance);
    SetCritical(derived.critChance);
    SetPurify(derived.purifyChance);
    SetResistance(derived.resistChance, derived.damageReduction);
    SetAgility(derived.agility);
    // There is no derived accuracy here: the base is a fixed 0% and only equipment adds to the
    // row.
    if (accu) accu->text = "Accuracy: 0%" + BonusSuffix(accuracyBonus);
    // Reloads the working allocation from the status, so points placed on the screen but not yet
    // carried into the status are dropped by a refresh.
    allocHp = playerStatus->ptsHp;
    allocCp = playerStatus->ptsCp;
    allocStr = playerStatus->ptsStr;
    allocFlex = playerStatus->ptsFlex;
    allocCon = playerStatus->ptsCon;
    allocPur = playerStatus->ptsPur;
    allocRes = playerStatus->ptsRes;
    allocAgi = playerStatus->ptsAgi;
    WriteAllocationTexts();
}

// Returns an empty string for an unknown name and for an element of None; Refresh then hides the
// picture.
std::string CanvasProfile::GetElementIcon(const std::string& elementName) const {
    // The icons are held in the order fire, water, lightning, earth, wind.
    const std::optional<Element> element = ElementOf(elementName);
    if (!element) return "";
    switch (*element) {
        case Element::Fire: return elementIcons[0];
        case Element::Water: return elementIcons[1];
        case Element::Lightning: return elementIcons[2];
        case Element::Earth: return elementIcons[3];
        case Element::Wind: return elementIcons[4];
        case Element::None: break;
    }
    return "";
}

// ---- Setters --------------------------------------------------------------------------------

void CanvasProfile::SetHp(int current, int maximum) {
    // The numbers are kept even when the label is missing, so the fields stay usable without the
    // layout. The other setters follow the same pattern.
    currentHp = current;
    maxHp = maximum;
    if (hp) hp->text = TextFormat::Format("HP: {0}/{1}", current, maximum);
}

void CanvasProfile::SetCp(int current, int maximum) {
    currentCp = current;
    maxCp = maximum;
    if (cp) cp->text = TextFormat::Format("CP: {0}/{1}", current, maximum);
}

void CanvasProfile::SetDamage(float value) {
    damageValue = value;
    ShowPercent(damage, "Damage", value, damageBonus);
}

void CanvasProfile::SetDodge(float value) {
    dodgeValue = value;
    ShowPercent(dodge, "Dodge", value, dodgeBonus);
}

void CanvasProfile::SetCritical(float value) {
    critValue = value;
    ShowPercent(crit, "Critical", value, critBonus);
}

void CanvasProfile::SetPurify(float value) {
    purifyValue = value;
    ShowPercent(purify, "Purify", value, purifyBonus);
}

void CanvasProfile::SetResistance(float resistance, float toughness) {
    resValue = resistance;
    toughValue = toughness;
    // Resistance passes a bonus of 0 and so has no suffix; the Protection effects collected from
    // equipment go to toughness, the second row.
    ShowPercent(res, "Resistance", resistance, 0);
    ShowPercent(tough, "Toughness", toughness, toughBonus);
}

void CanvasProfile::SetAgility(float value) {
    agilityValue = value;
    if (!agi) return;
    // Agility is a plain number, so it is rounded to two decimals without the percent scaling.
    agi->text = TextFormat::Format("Agility: {0}", static_cast<float>(std::nearbyint(static_cast<double>(value) * 100.0) / 100.0));
    // The bonus is in points with two fixed decimals: 10 reads "(+10.00)".
    if (agilityBonus != 0)
        agi->text += TextFormat::Format(" <color={0}>(+{1:F2})</color>", RichTextColor::Blue, agilityBonus);
}

void CanvasProfile::SetStatPoints(int points) {
    statPoints = points;
    if (statPts) statPts->text = TextFormat::Format("Stat points: {0}", points);
}

void CanvasProfile::ShowSaveButtons(bool shown) {
    if (btnSaveStats) btnSaveStats->gameObject()->SetActive(shown);
    if (btnRevertStats) btnRevertStats->gameObject()->SetActive(shown);
}

void CanvasProfile::WriteAllocationTexts() {
    // Pairs each label with its working value; a label and its number must stay in the same pair,
    // or the points appear beside another stat.
    const std::pair<ui::Text*, int> texts[] = {{ptsHp, allocHp},   {ptsCp, allocCp},   {ptsStr, allocStr},
                                               {ptsFlex, allocFlex}, {ptsCon, allocCon}, {ptsPur, allocPur},
                                               {ptsRes, allocRes}, {ptsAgi, allocAgi}};
    for (const auto& [text, value] : texts) {
        if (text) text->text = std::to_string(value);
    }
}

std::array<int, 8> CanvasProfile::Allocation() const {
    // The positions carry the meaning: hp, cp, str, flex, con, pur, res, agi. Code that indexes or
    // compares the result depends on this order.
    return {allocHp, allocCp, allocStr, allocFlex, allocCon, allocPur, allocRes, allocAgi};
}

// ---- Rename, overdrive, help, id --------------------------------------------------------

void CanvasProfile::RenameCharacter() {
    // A missing input field reads as an empty name, which the length check refuses.
    const std::string newName = tfNewName ? tfNewName->text() : std::string();
    if (newName.size() < 4) return Notice("Name must at-least be 4 characters", NoticeTone::Error);
    if (!GameUtility::IsValidName(newName)) return Notice("Invalid name", NoticeTone::Error);
    // The purchase finishes through callbacks, possibly after the screen is gone, so they hold a
    // Ref and not this.
    auto self = RefAs(this);
    PurchaseFlow::Purchase purchase;
    purchase.question = "This operation cost 350 tokens.\nProceed?";
    // The amount charged comes from this constant, while the question above and the rename panel's
    // caption spell out 350 as text. A change of price has to reach all three.
    purchase.price = kRenameCost;
    purchase.reason = "Character name change";
    purchase.notEnough = "Insufficient Tokens.";
    purchase.owner = lifeToken();
    purchase.hasOwner = true;
    // The answer comes later through done: a refusal text when the name is taken, or nullopt when
    // there is nothing to refuse.
    purchase.check = [newName](PurchaseFlow::RefusalCallback done) {
        if (!FirebaseManager::Instance) return;
        FirebaseManager::Instance->IsNameTaken(newName, [done](bool taken) {
            done(taken ? PurchaseFlow::Refusal("Name already taken. Please create a new one.") : std::nullopt);
        });
    };
    // The steps are nested so each starts when the one before reports back: the name goes into the
    // player data, the game is saved, the user document is updated, and then the screens are
    // brought up to date. Calling done comes last and supplies the success message.
    purchase.write = [self, newName](const docdb::Document&, PurchaseFlow::Written done) {
        PlayerData* data = Played();
        if (!data || !SaveManager::Instance) return;
        data->name = newName;
        SaveManager::Instance->SaveGame([self, newName, done] {
            if (!FirebaseManager::Instance) return;
            FirebaseManager::Instance->UpdateUserDocument({{"name", newName}}, [self, newName, done] {
                // The HUD is reloaded even if the profile screen no longer exists; only the lines
                // under the self test need it.
                if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->LoadStatus();
                if (self) {
                    // The fallback status was built earlier and is kept, so the new name is
                    // written into it directly. Otherwise a later Refresh could bring the old one
                    // back.
                    if (self->ownStatus_) self->ownStatus_->name = newName;
                    if (self->playerName) self->playerName->text = newName;
                    if (self->renamePanel) self->renamePanel->SetActive(false);
                }
                done("You have changed your name to " + newName);
            });
        });
    };
    PurchaseFlow::Run(std::move(purchase));
}

void CanvasProfile::ToggleOverdrive() {
    // Reads the state from the picture, as the lamp does, and fixes it before the request, so the
    // callback acts on the state at the time of the click.
    const bool wasOn = toggleImg && TextUtil::ContainsIgnoreCase(toggleImg->sprite, "on");
    auto self = RefAs(this);
    // The picture changes only in the callback, so the lamp keeps its old colour while the update
    // is running.
    SetOverdrive(!wasOn, [self, wasOn] {
        if (!self || !self->toggleImg) return;
        if (wasOn) {
            self->toggleImg->sprite = self->toggleOff;
        } else {
            self->toggleImg->sprite = self->toggleOn;
            // Switching on opens the tutorial at its first page each time; switching off shows
            // nothing.
            self->ShowOverdriveTutorial(0);
        }
    });
}

void CanvasProfile::SetOverdrive(bool enabled, std::function<void()> then) {
    GameManager* manager = GameManager::Instance;
    // When this returns early, neither the flag nor the picture changes, because then is not
    // called.
    if (!manager || !FirebaseManager::Instance) return;
    // The flag changes in memory at once, ahead of the stored document, while the loading cover
    // stays up until the callback.
    manager->isOverdriveEnabled = enabled;
    manager->ShowLoading("");
    FirebaseManager::Instance->UpdateUserDocument({{"is_overdrive_enabled", enabled}}, [then = std::move(then)] {
        // Looks the manager up again and does not reuse the pointer from before the request, since
        // it may be gone by then.
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        if (then) then();
    });
}

void CanvasProfile::ShowOverdriveTutorial(int page) {
    if (overdriveTutorial) overdriveTutorial->SetActive(true);
    // Hiding all pages first keeps at most one visible. Pages count from 0, and a page outside the
    // range leaves the box open with none shown.
    for (engine::GameObject* panel : overdriveTutorialPanels) panel->SetActive(false);
    if (page >= 0 && page < static_cast<int>(overdriveTutorialPanels.size())) overdriveTutorialPanels[page]->SetActive(true);
}

void CanvasProfile::ToggleHelp(const std::string& text) {
    if (!panelHelp) return;
    panelHelp->SetActive(!panelHelp->activeSelf());
    // The text goes to the panel's first child, so the label has to stay ahead of the close button
    // in BuildHelpPanel.
    if (panelHelp->childCount() > 0) {
        if (auto* label = panelHelp->child(0)->GetComponent<ui::Text>()) label->text = text;
    }
}

void CanvasProfile::CopyId() {
    const PlayerData* data = Played();
    if (!data) return;
    engine::Device::SetClipboardText(data->id);
    Notice(data->id + " has been copied.", NoticeTone::Success);
}

void CanvasProfile::CheckVip() {
    GameManager* manager = GameManager::Instance;
    if (!manager || !manager->IsVip()) return;
    // A VIP cannot operate the switch, and the routine below makes it show as on.
    if (toggleOverdrive) toggleOverdrive->interactable = false;
    auto self = RefAs(this);
    // The Ref is passed as a parameter, not captured. Parameters are copied into the coroutine's
    // frame, whereas captures live in the temporary lambda, which is destroyed before the routine
    // resumes.
    StartRoutine([](engine::Ref<CanvasProfile> profile) -> engine::Routine {
        co_await engine::EndOfFrame{};
        if (profile && profile->toggleImg) profile->toggleImg->sprite = profile->toggleOn;
    }(self));
}

void CanvasProfile::ShowPlayerStill() {
    PlayerData* data = Played();
    GameManager* manager = GameManager::Instance;
    if (!data) return;
    if (manager) manager->ShowLoading("Loading player data...");
    // Built once per opening and reused if the method runs again. Without a holder the figure
    // hangs directly on the screen's own object.
    if (!still_) still_ = PlayerStill::Create(stillHolder ? stillHolder : gameObject());
    // Dresses an existing figure as well, so a repeated call picks up changed gear or hair.
    if (still_) still_->Dress(data->weaponId, data->clothingId, data->backId, data->accId, data->hairId, data->hairColor);
    if (manager) manager->HideLoading();
    // Sets the switch from the manager's flag; without a manager it reads as off.
    if (toggleImg) toggleImg->sprite = manager && manager->isOverdriveEnabled ? toggleOn : toggleOff;
}

// ---- Layout ---------------------------------------------------------------------------------

CanvasProfile* CanvasProfile::Create(engine::GameObject* parent) {
    return content::InstantiateAs<CanvasProfile>(kTemplate, parent, &RegisterTemplate);
}

// The screen's panels, one builder each; RegisterTemplate puts them in the window.
namespace {

using namespace ui;
namespace pal = build::palette;

// A one-line text in a column, by its top-left corner.
ui::Text* ColumnLabel(engine::GameObject* parent, const std::string& name, float x, float y, float w,
                      const std::string& text, float size = 32) {
    // The zero anchor and the corner pivot from TopLeft work together: x and y are measured from
    // the parent's top-left corner to the label's.
    return TopLeft(build::Label(parent, name, {x, y, w, 48}, text, size, TextAlign::MiddleLeft, {0, 0}));
}

// Left: identity and the standing figure.
void BuildIdentity(engine::GameObject* window, CanvasProfile* screen) {
    // The three columns share a top of 130 inside a window 1700 wide. This one runs from 60 to
    // 580, the values from 640 to 1120 and the allocation from 1160 to 1640, so widening one means
    // moving the next.
    auto* left = TopLeft(build::Node(window, "Identity", {60, 130, 520, 820}, {0, 0}));
    screen->playerName = ColumnLabel(left, "PlayerName", 0, 0, 520, "", 40);
    screen->level = ColumnLabel(left, "Level", 0, 56, 260, "");
    screen->id = ColumnLabel(left, "Id", 0, 104, 420, "", 26);
    // The listeners capture the raw screen pointer. The buttons are built inside the screen's own
    // object tree, so they are not meant to outlive it.
    TopLeft(build::TextButton(left, "BtnCopyId", {430, 106, 90, 44}, "Copy", pal::kButton, 24, {0, 0}))
        ->onClick.AddListener([screen] { screen->CopyId(); });
    screen->element = TopLeft(build::Node(left, "Element", {300, 56, 48, 48}, {0, 0}))->AddComponent<Image>();
    screen->element->preserveAspect = true;
    // Hidden until Refresh finds a delivered picture for it; the rank badge below starts the same
    // way.
    screen->element->gameObject()->SetActive(false);
    screen->rank = TopLeft(build::Node(left, "Rank", {360, 56, 48, 48}, {0, 0}))->AddComponent<Image>();
    screen->rank->preserveAspect = true;
    screen->rank->gameObject()->SetActive(false);
    screen->stillHolder = TopLeft(build::Node(left, "Still", {80, 170, 360, 560}, {0, 0}));
    TopLeft(build::TextButton(left, "BtnRename", {0, 750, 220, 64}, "Rename", pal::kButton, 28, {0, 0}))
        ->onClick.AddListener([screen] { screen->renamePanel->SetActive(!screen->renamePanel->activeSelf()); });
    screen->toggleOverdrive = TopLeft(build::TextButton(left, "ToggleOverdrive", {240, 750, 200, 64}, "Overdrive",
                                                        pal::kButton, 28, {0, 0}));
    screen->toggleOverdrive->onClick.AddListener([screen] { screen->ToggleOverdrive(); });
    screen->toggleImg = TopLeft(build::Node(left, "ToggleImg", {456, 762, 64, 40}, {0, 0}))->AddComponent<Image>();
    // This object is never drawn by the layout; its sprite reference serves as the switch's state,
    // which the lamp in the same rectangle shows as a colour.
    screen->toggleImg->gameObject()->SetActive(false);
    auto* lamp = TopLeft(build::Panel(left, "OverdriveLamp", {456, 762, 64, 40}, pal::kPanelLight, {0, 0}));
    lamp->GetComponent<Image>()->cornerRadius = 20;
    lamp->GetComponent<Image>()->raycastTarget = false;
    // The behaviour sits on the visible panel and not on the inactive picture it watches, and it
    // needs both links set before it shows anything but off.
    auto* lampLook = lamp->AddComponent<OverdriveLamp>();
    lampLook->source = screen->toggleImg;
    lampLook->lamp = lamp->GetComponent<Image>();
}

// Middle: pools and combat values.
void BuildValues(engine::GameObject* window, CanvasProfile* screen) {
    auto* values = TopLeft(build::Node(window, "Values", {640, 130, 480, 820}, {0, 0}));
    screen->hp = ColumnLabel(values, "Hp", 0, 0, 480, "");
    screen->cp = ColumnLabel(values, "Cp", 0, 52, 480, "");
    screen->xp = ColumnLabel(values, "Xp", 0, 104, 480, "");
    // Holds the addresses of the screen's label pointers, so the loop can fill them in. The names
    // below must keep the same order, since one index serves both arrays.
    ui::Text** combat[] = {&screen->damage, &screen->dodge, &screen->crit,  &screen->purify,
                           &screen->res,    &screen->tough, &screen->accu, &screen->agi};
    const char* combatNames[] = {"Damage", "Dodge", "Crit", "Purify", "Res", "Tough", "Accu", "Agi"};
    // Rows are 56 apart, from y 180 for damage to 180 + 7 x 56 = 572 for agility. Rich text is
    // turned on so the coloured bonus is drawn and not printed as tags.
    for (int i = 0; i < 8; ++i) {
        *combat[i] = ColumnLabel(values, combatNames[i], 0, 180 + 56.0f * static_cast<float>(i), 480, "", 28);
        (*combat[i])->richText = true;
    }
}

// Right: the allocation.
void BuildAllocation(engine::GameObject* window, CanvasProfile* screen) {
    auto* alloc = TopLeft(build::Node(window, "Allocation", {1160, 130, 480, 820}, {0, 0}));
    screen->statPts = ColumnLabel(alloc, "StatPts", 0, 0, 480, "", 34);
    // Must follow the order of kStatKeys, because the loop uses one index for both. A new stat key
    // needs an entry here too, or the loop would read past the end.
    ui::Text** texts[] = {&screen->ptsHp,  &screen->ptsCp,  &screen->ptsStr, &screen->ptsFlex,
                          &screen->ptsCon, &screen->ptsPur, &screen->ptsRes, &screen->ptsAgi};
    for (std::size_t i = 0; i < kStatKeys.size(); ++i) {
        const StatKeyInfo& row = kStatKeys[i];
        // Rows are 70 apart: the first at 70, the eighth at 70 + 7 x 70 = 560.
        float y = 70 + 70.0f * static_cast<float>(i);
        ColumnLabel(alloc, std::string("Label") + row.caption, 0, y, 240, row.caption, 28);
        *texts[i] = ColumnLabel(alloc, std::string("Pts") + row.text, 250, y, 100, "0", 28);
        // The button is 56 high beside a label of 48, so starting 4 higher centres it on the row.
        auto* plus = TopLeft(build::TextButton(alloc, row.button, {400, y - 4, 64, 56}, "+", pal::kAccent, 36, {0, 0}));
        // Copied into a local so the listener keeps its own key.
        const StatKey key = row.key;
        plus->onClick.AddListener([screen, key] { screen->AddPoint(key); });
        // Buttons are stored in the order of kStatKeys, so an index in btnAddPoints is also a
        // stat's index.
        screen->btnAddPoints.push_back(plus);
    }
    screen->btnSaveStats =
        TopLeft(build::TextButton(alloc, "BtnSaveStats", {0, 660, 220, 72}, "Save", pal::kAccent, 30, {0, 0}));
    screen->btnSaveStats->onClick.AddListener([screen] { screen->SaveStats(); });
    screen->btnRevertStats =
        TopLeft(build::TextButton(alloc, "BtnRevertStats", {240, 660, 220, 72}, "Revert", pal::kButton, 30, {0, 0}));
    screen->btnRevertStats->onClick.AddListener([screen] { screen->RevertStatPoints(); });
    // Both buttons start hidden, the same state Toggle restores through ShowSaveButtons.
    screen->btnSaveStats->gameObject()->SetActive(false);
    screen->btnRevertStats->gameObject()->SetActive(false);
    TopLeft(build::TextButton(alloc, "BtnHelp", {0, 750, 64, 56}, "?", pal::kButton, 32, {0, 0}))
        ->onClick.AddListener([screen] {
            screen->ToggleHelp("Each level gives 5 stat points. Flexibility and Res & Prot take up to 75 "
                               "points, Agility up to 250.");
        });
    // Built after the rows and reaching from y 60 to 640, it covers the plus buttons but neither
    // the points line above nor the save and revert buttons at 660.
    screen->statBlocker = TopLeft(build::Panel(alloc, "StatBlocker", {0, 60, 480, 580}, pal::kShade, {0, 0}));
    screen->statBlocker->SetActive(false);
}

// The rename box stays open after a refusal (the player may try another name), so it
// closes with its own button; help opened over it draws in front.
void BuildRenamePanel(engine::GameObject* window, CanvasProfile* screen) {
    screen->renamePanel = build::Panel(window, "RenamePanel", {0, 0, 760, 300}, pal::kPanelLight);
    build::Label(screen->renamePanel, "Caption", {0, 40, 600, 48}, "New name (350 tokens)", 30,
                 TextAlign::MiddleCenter, {0.5f, 0});
    // Closing only hides the box, so text typed into the field is not cleared here.
    build::TextButton(screen->renamePanel, "BtnClose", {-40, 40, 56, 56}, "X", pal::kButton, 28, {1, 0})
        ->onClick.AddListener([screen] { screen->renamePanel->SetActive(false); });
    screen->tfNewName = build::Input(screen->renamePanel, "TfNewName", {0, 0, 600, 72}, "Name");
    screen->tfNewName->GetComponent<Image>()->color = {0, 0, 0, 0.35f};
    build::TextButton(screen->renamePanel, "BtnConfirm", {0, -40, 260, 64}, "Rename", pal::kAccent, 28, {0.5f, 1})
        ->onClick.AddListener([screen] { screen->RenameCharacter(); });
    // Starts hidden; the Rename button in the identity column opens and closes it, and a completed
    // rename closes it too.
    screen->renamePanel->SetActive(false);
}

// The help box over the columns.
void BuildHelpPanel(engine::GameObject* window, CanvasProfile* screen) {
    screen->panelHelp = build::Panel(window, "PanelHelp", {0, 0, 900, 260}, pal::kPanelLight);
    // Has to be created before the close button, because ToggleHelp writes into the panel's first
    // child.
    auto* helpText = build::Label(screen->panelHelp, "Text", {-20, 0, 740, 220}, "", 28);
    helpText->wrap = true;
    build::TextButton(screen->panelHelp, "BtnClose", {-40, 40, 56, 56}, "X", pal::kButton, 28, {1, 0})
        ->onClick.AddListener([screen] { screen->panelHelp->SetActive(false); });
    screen->panelHelp->SetActive(false);
}

// The overdrive tutorial, one page at a time.
void BuildOverdriveTutorial(engine::GameObject* window, CanvasProfile* screen) {
    screen->overdriveTutorial = build::Panel(window, "OverdriveTutorial", {0, 0, 900, 400}, pal::kPanelLight);
    const char* pages[] = {"Overdrive fills your gauge faster in battle.",
                           "When the gauge is full your next jutsu strikes harder."};
    for (int i = 0; i < 2; ++i) {
        auto* page = build::Node(screen->overdriveTutorial, "Page" + std::to_string(i), {0, 0, 860, 360});
        build::Label(page, "Text", {0, 0, 820, 200}, pages[i], 30)->wrap = true;
        // A copy made for this page's listener: page 0 holds 1 and moves on to page 1, while page
        // 1 holds 2, which is past the end, and closes the tutorial.
        int next = i + 1;
        build::TextButton(page, "BtnNext", {0, -20, 200, 60}, i == 0 ? "Next" : "Close", pal::kButton, 26, {0.5f, 1})
            ->onClick.AddListener([screen, next] {
                if (next < 2) return screen->ShowOverdriveTutorial(next);
                screen->overdriveTutorial->SetActive(false);
            });
        // Pages are stored in the order shown, so the index given to ShowOverdriveTutorial is the
        // page number.
        screen->overdriveTutorialPanels.push_back(page);
        // One page at a time, as ShowOverdriveTutorial shows them.
        page->SetActive(i == 0);
    }
    screen->overdriveTutorial->SetActive(false);
}

}  // namespace

void CanvasProfile::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<Image>()->color = pal::kShade;
        // Components first: the builder below fills the screen before Awake runs.
        auto* screen = root.AddComponent<CanvasProfile>();
        auto* window = build::Panel(&root, "Window", {0, 20, 1700, 980}, pal::kPanel);
        window->GetComponent<Image>()->cornerRadius = 28;
        // Opaque, so the hub behind does not show through the rows.
        window->GetComponent<Image>()->color.a = 1;
        auto* title = build::Label(window, "Title", {0, 60, 900, 70}, "Profile", 54, TextAlign::MiddleCenter, {0.5f, 0});
        title->color = pal::kGold;
        // Closes through Toggle and not by hiding the object directly, so the save and revert
        // buttons are reset as well.
        build::TextButton(window, "BtnClose", {-70, 60, 90, 90}, "X", pal::kAccent, 44, {1, 0})
            ->onClick.AddListener([screen] { screen->Toggle(); });

        // The order decides what lies on top: the columns come first and the rename, help and
        // tutorial boxes after them, so an opened box covers the rows.
        BuildIdentity(window, screen);
        BuildValues(window, screen);
        BuildAllocation(window, screen);
        BuildRenamePanel(window, screen);
        BuildHelpPanel(window, screen);
        BuildOverdriveTutorial(window, screen);
        // The positions must match the indexes in GetElementIcon: fire 0, water 1, lightning 2,
        // earth 3, wind 4.
        screen->elementIcons = {"pictures/catalogue/elements/fire.png", "pictures/catalogue/elements/water.png",
                                "pictures/catalogue/elements/lightning.png", "pictures/catalogue/elements/earth.png",
                                "pictures/catalogue/elements/wind.png"};
    });
}
