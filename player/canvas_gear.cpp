// The gear and appearance screen.
#include "player/canvas_gear.h"

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/item_manager.h"
#include "data/save_manager.h"
#include "data/so_accessory.h"
#include "data/so_back.h"
#include "data/text_format.h"
#include "hub/canvas_player_status.h"
#include "progression/player_still.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "ui/colour_picker.h"

namespace {

// Turns a looked-up item into the shared read-only form the cells hold. A failed lookup becomes
// null, which BuildList drops when it makes the cells.
template <class T>
ItemSlot::Entry Shared(std::optional<T> item) {
    return item ? std::make_shared<const T>(std::move(*item)) : nullptr;
}

// Lets a preset that lacks a field, or stores null in it, fall back to a value the caller chooses.
int IntField(const docdb::Map& map, const char* key, int fallback) {
    const docdb::Value& value = docdb::FieldOrNull(map, key);
    return value.is_null() ? fallback : value.ToInt32();
}

}  // namespace

// The listener holds a RefAs handle and tests it before use, the pattern for every callback here
// that may run after the screen is gone.
void CanvasGear::Start() {
    if (!colorPicker) return;
    auto self = RefAs(this);
    colorPicker->onValueChanged.AddListener([self](ui::Color colour) {
        if (self) self->OnHairColor(colour);
    });
}

// Runs each time the screen opens: presets first, then the preview, which starts only once the
// answer is in. contentLoader is set beforehand because StartPreview ends up loading a tab.
void CanvasGear::OnEnable() {
    contentLoader = [this](const std::string& key) { BuildList(key); };
    auto self = RefAs(this);
    LoadPresets([self] {
        if (self) self->StartPreview();
    });
}

// The figure lives only as long as the screen is open. Setting still_ to null makes the next
// StartPreview create a new one, dressed from the player data, so changes that were tried on but
// not saved are dropped.
void CanvasGear::OnDisable() {
    CanvasMenuBase::OnDisable();
    if (still_) engine::Destroy(still_->gameObject());
    still_ = nullptr;
    if (colorPickerContainer) colorPickerContainer->SetActive(false);
    if (accPanel) accPanel->SetActive(false);
}

bool CanvasGear::SaveShown() const { return btnSave && btnSave->gameObject()->activeSelf(); }

std::vector<ItemSlot*> CanvasGear::Cells() const {
    std::vector<ItemSlot*> out;
    if (!content) return out;
    for (std::size_t i = 0; i < content->childCount(); ++i) {
        engine::GameObject* cell = content->child(i);
        // A cell marked for destruction can still be listed as a child, so it is left out here.
        if (cell->destroyPending()) continue;
        if (auto* slot = cell->GetComponent<ItemSlot>()) out.push_back(slot);
    }
    return out;
}

// Hides the save button and raises the loading overlay until the answer comes. A continuation
// takes over responsibility for the overlay; StartPreview lowers it as its last step. An empty one
// leaves that to this method.
void CanvasGear::LoadPresets(std::function<void()> then) {
    if (btnSave) btnSave->gameObject()->SetActive(false);
    if (GameManager::Instance) GameManager::Instance->ShowLoading("Loading player data...");
    if (!FirebaseManager::Instance) return;
    auto self = RefAs(this);
    FirebaseManager::Instance->GetGearPresets(
        [self, then = std::move(then)](std::optional<FirebaseManager::GearPresets> answer) {
            if (!self) return;
            // Emptied even when no answer came, so OnPresetChanged then finds no slot and leaves
            // the figure alone.
            self->presets.clear();
            if (answer) {
                for (auto& [slot, preset] : answer->second) self->presets[slot] = preset;
                // Set without notifying: the event would run OnPresetChanged, which redresses the
                // figure and shows the save button before the player has changed anything.
                if (self->ddPresets) self->ddPresets->SetValue(answer->first, false);
            }
            // Without a continuation nothing else would take the overlay down before its
            // time-out turned it into the connection error.
            if (then) return then();
            if (GameManager::Instance) GameManager::Instance->HideLoading();
        });
}

void CanvasGear::StartPreview() {
    const PlayerData* data = Played();
    if (!data) return;
    editedHairColor = data->hairColor;
    if (!still_) still_ = PlayerStill::Create(stillHolder ? stillHolder : gameObject());
    // The figure is dressed before the tab loads, because BuildList asks it which items are worn.
    if (still_) still_->Dress(data->weaponId, data->clothingId, data->backId, data->accId, data->hairId, data->hairColor);
    LoadContent(kGearTabs[0].key);
    // A negative id means no accessory is worn, so the panel stays as it is.
    if (data->accId >= 0) ShowAccessory(data->accId);
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// Opens the panel even when the id is not found; the icon then gets an empty picture reference so
// that it does not keep the previous accessory's picture.
void CanvasGear::ShowAccessory(int accessoryId) {
    auto accessory = ItemManager::Instance ? ItemManager::Instance->GetAccessory(accessoryId) : std::nullopt;
    if (accIcon) accIcon->sprite = accessory ? accessory->icon.reference : "";
    if (accPanel) accPanel->SetActive(true);
}

// Maps a tab's text key to its enum value. An unknown key gives nullopt, on which BuildList and
// OnItem stop.
std::optional<GearTab> GearTabOf(std::string_view key) {
    for (const GearTabInfo& info : kGearTabs) {
        if (key == info.key) return info.tab;
    }
    return std::nullopt;
}

// Fills the list for one tab in two passes: it collects the owned items, then creates a cell for
// each. The key is remembered before the checks because AfterSave reloads whichever tab was last
// asked for.
void CanvasGear::BuildList(const std::string& key) {
    currentCategory = key;
    // Cleared without notifying, so listeners on the search field do not run while the list is
    // being rebuilt.
    if (searchField) searchField->SetText("", false);
    const std::optional<GearTab> tab = GearTabOf(key);
    const PlayerData* data = Played();
    const ItemManager* items = ItemManager::Instance;
    if (!tab || !data || !items || !content) return;

    std::vector<ItemSlot::Entry> collected;
    switch (*tab) {
        case GearTab::Weapons:
            for (int itemId : data->GetAllWeapons()) collected.push_back(Shared(items->GetWeapon(itemId)));
            break;
        case GearTab::Clothes:
            for (int itemId : data->GetAllClothing()) collected.push_back(Shared(items->GetClothing(itemId)));
            break;
        case GearTab::BackItems: {
            std::optional<std::vector<int>> owned = data->GetAllBackItems();
            // A missing back item list ends the build here, before the removal cell. A missing
            // accessory list counts as empty instead, so that tab still gets its removal cell.
            if (!owned) return;
            for (int itemId : *owned) collected.push_back(Shared(items->GetBackItem(itemId)));
            break;
        }
        case GearTab::Accessories:
            for (int itemId : data->GetAllAccs().value_or(std::vector<int>{}))
                collected.push_back(Shared(items->GetAccessory(itemId)));
            break;
        case GearTab::Hair:
            for (int itemId : data->GetAllHairs()) collected.push_back(Shared(items->GetHair(itemId)));
            break;
    }

    auto self = RefAs(this);
    // Only back items and accessories can be taken off, so only these tabs start with a removal
    // cell. It is a made-up item with id -1, the same value the presets use for an empty back or
    // accessory slot.
    if (*tab == GearTab::BackItems || *tab == GearTab::Accessories) {
        ItemSlot::Entry removal;
        if (*tab == GearTab::BackItems) {
            SOBack back;
            back.name = std::string(SOItemBase::UnequipName);
            back.desc = "Remove equipped item";
            back.id = -1;
            removal = std::make_shared<const SOBack>(back);
        } else {
            SOAccessory accessory;
            accessory.name = std::string(SOItemBase::UnequipName);
            accessory.desc = "Remove equipped item";
            accessory.id = -1;
            removal = std::make_shared<const SOAccessory>(accessory);
        }
        if (ItemSlot* cell = ItemSlot::Create(content, removeSlotTemplate)) {
            // The item itself is ignored: OnRemove needs only the tab key to know what to take
            // off.
            cell->OnSlotClick = [self](ItemSlot::Entry, std::string tabKey) {
                if (self) self->OnRemove(tabKey);
            };
            cell->SetData(removal, key, false);
        }
    }
    for (const ItemSlot::Entry& item : collected) {
        // Skips owned ids for which the item lookup found nothing.
        if (!item) continue;
        ItemSlot* cell = ItemSlot::Create(content, slotTemplate);
        if (!cell) continue;
        cell->OnSlotClick = [self](ItemSlot::Entry entry, std::string tabKey) {
            if (self) self->OnItem(entry, tabKey);
        };
        // Switching the screen off and on runs OnDisable and then OnEnable, so presets, figure and
        // list are all rebuilt from current data.
        cell->RefreshWindow = [self] {
            if (!self) return;
            self->gameObject()->SetActive(false);
            self->gameObject()->SetActive(true);
        };
        // Compared with the figure and not with the saved data, so an item being tried on is
        // marked as worn when the player comes back to its tab. Hair is never marked.
        bool worn = false;
        if (still_) {
            switch (*tab) {
                case GearTab::Weapons: worn = item->id == still_->GetWeaponId(); break;
                case GearTab::Clothes: worn = item->id == still_->GetClothingIndex(); break;
                case GearTab::BackItems: worn = item->id == still_->GetBackItemId(); break;
                case GearTab::Accessories: worn = item->id == still_->GetAccId(); break;
                case GearTab::Hair: break;
            }
        }
        cell->SetData(item, key, worn);
    }
}

// Puts the item on the figure only; the player data stays unchanged until Save copies it over. The
// level check comes first, so a level 4 player pressing a level 5 item gets the notice and neither
// the figure nor the save button changes.
void CanvasGear::OnItem(const ItemSlot::Entry& item, const std::string& key) {
    const PlayerData* data = Played();
    if (!item || !data) return;
    if (data->level < item->levelRequirement) {
        return Notice("Level requirement not met.\n" + TextFormat::Format("Required: {0}", item->levelRequirement), NoticeTone::Error);
    }
    if (btnSave) btnSave->gameObject()->SetActive(true);
    const std::optional<GearTab> tab = GearTabOf(key);
    if (!still_ || !tab) return;
    switch (*tab) {
        case GearTab::Weapons:
            still_->ChangeWeapon(item->id);
            break;
        case GearTab::Clothes:
            still_->ChangeClothes(item->id);
            break;
        case GearTab::BackItems:
            still_->ChangeBackItem(item->id);
            break;
        case GearTab::Accessories:
            still_->ChangeAccessory(item->id);
            if (accIcon) accIcon->sprite = item->icon.reference;
            if (accPanel) accPanel->SetActive(true);
            break;
        case GearTab::Hair:
            still_->ChangeHair(item->id, "");
            // The colour picker appears only once a hair style is picked; OnDisable and AfterSave
            // hide it again.
            if (colorPickerContainer) colorPickerContainer->SetActive(true);
            break;
    }
}

// Like OnItem, this changes the figure and offers saving without touching the player data.
void CanvasGear::OnRemove(const std::string& key) {
    if (btnSave) btnSave->gameObject()->SetActive(true);
    if (still_) still_->RemoveItem(key);
    if (GearTabOf(key) == GearTab::Accessories && accPanel) accPanel->SetActive(false);
}

// The figure colours every piece of its hair itself, a "no_color" piece white.
void CanvasGear::OnHairColor(ui::Color colour) {
    // Kept as text because the same string goes to the figure, into the presets and into the saved
    // player data.
    editedHairColor = "#" + ui::ColorPicker::Hex8(colour);
    if (still_) still_->SetHairColor(editedHairColor);
}

// Slots are stored under their index as text, so the first entry of the dropdown is "0". A slot
// with nothing stored leaves the figure as it is. The figure changes at once, while the player
// data waits for Save.
void CanvasGear::OnPresetChanged(int slot) {
    auto found = presets.find(std::to_string(slot));
    if (found == presets.end() || !still_) return;
    const docdb::Map& preset = found->second;
    const std::string colour = docdb::FieldOrNull(preset, "hair_color").ToText();
    // A missing back item means none (-1), whereas missing clothes, hair or weapon keep what the
    // figure has on.
    still_->ChangeBackItem(IntField(preset, "back_id", -1));
    still_->ChangeClothes(IntField(preset, "clothing_id", still_->GetClothingIndex()));
    still_->ChangeHair(IntField(preset, "hair_id", still_->GetHairId()), colour);
    still_->ChangeWeapon(IntField(preset, "weapon_id", still_->GetWeaponId()));
    // Kept in step with the figure, since Save and PresetFromStill take the colour from here and
    // not from the figure.
    editedHairColor = colour;
    const int accessory = IntField(preset, "accessory_id", -1);
    if (accessory != -1) {
        still_->ChangeAccessory(accessory);
        ShowAccessory(accessory);
    } else {
        still_->ChangeAccessory(-1);
        if (accPanel) accPanel->SetActive(false);
    }
    if (btnSave) btnSave->gameObject()->SetActive(true);
}

// Writes the same field names OnPresetChanged reads; a name changed in one place only would make
// that part fall back when the preset is chosen.
docdb::Map CanvasGear::PresetFromStill() const {
    if (!still_) return {};
    return {{"weapon_id", still_->GetWeaponId()}, {"clothing_id", still_->GetClothingIndex()},
            {"hair_id", still_->GetHairId()},     {"back_id", still_->GetBackItemId()},
            {"accessory_id", still_->GetAccId()}, {"hair_color", editedHairColor}};
}

// Copies the figure's outfit into the player data, then saves in two stages: SaveGame first, and
// from its callback AfterSave, which writes the gear and the presets to the user document.
void CanvasGear::Save() {
    PlayerData* data = Played();
    SaveManager* saves = SaveManager::Instance;
    if (!data || !saves || !still_) return;
    data->weaponId = still_->GetWeaponId();
    data->clothingId = still_->GetClothingIndex();
    data->hairId = still_->GetHairId();
    data->accId = still_->GetAccId();
    data->backId = still_->GetBackItemId();
    data->hairColor = editedHairColor;
    // The status display takes the new hair straight away, without waiting for the save to finish.
    if (CanvasPlayerStatus::Instance && ItemManager::Instance) {
        if (auto hair = ItemManager::Instance->GetHair(data->hairId))
            CanvasPlayerStatus::Instance->SetHair(*hair, data->hairColor);
    }
    auto self = RefAs(this);
    saves->SaveGame([self] {
        if (self) self->AfterSave();
    });
}

void CanvasGear::AfterSave() {
    if (colorPickerContainer) colorPickerContainer->SetActive(false);
    // Rebuilds the current tab so that its worn marks follow the figure.
    LoadContent(currentCategory);
    const int slot = ddPresets ? ddPresets->value() : 0;
    docdb::Map preset = PresetFromStill();
    // The local map is updated first because the whole of it is sent below. The outfit therefore
    // lands in whichever slot the dropdown shows, or in slot 0 without a dropdown.
    presets[std::to_string(slot)] = preset;
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    if (!FirebaseManager::Instance) return;
    // The worn accessory goes into "gear" too: other players' previews dress from it.
    docdb::Map gear{{"weapon_id", preset["weapon_id"]}, {"clothing_id", preset["clothing_id"]},
                    {"hair_id", preset["hair_id"]},     {"back_id", preset["back_id"]},
                    {"accessory_id", preset["accessory_id"]}, {"hair_color", preset["hair_color"]}};
    docdb::Map all;
    for (const auto& [key, value] : presets) all[key] = value;
    auto self = RefAs(this);
    FirebaseManager::Instance->UpdateUserDocument(
        {{"gear", std::move(gear)}, {"gear_preset_active", slot}, {"gear_presets", std::move(all)}}, [self] {
            // Runs whether or not the screen still exists, so closing it during the save does not
            // leave the overlay up.
            if (GameManager::Instance) GameManager::Instance->HideLoading();
            Notice("New gear saved!", NoticeTone::Success);
            // The empty continuation makes LoadPresets lower the overlay itself and skips
            // StartPreview, so the figure keeps its outfit. It also hides the save button again.
            if (self) self->LoadPresets({});
        });
}

CanvasGear* CanvasGear::Create(engine::GameObject* parent) {
    return content::InstantiateAs<CanvasGear>(kTemplate, parent, &RegisterTemplate);
}

void CanvasGear::RegisterTemplate() {
    // The slot templates must exist before BuildList creates cells from their names; the check
    // avoids registering them a second time.
    if (!content::Templates::Find(ItemSlot::kTemplate)) ItemSlot::RegisterTemplates();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* screen = root.AddComponent<CanvasGear>();
        Layout layout;
        layout.title = "Gear";
        for (const GearTabInfo& info : kGearTabs) layout.tabs.push_back({info.key, info.title});
        layout.saveButton = true;
        layout.cellSize = {860, 150};
        layout.columns = 1;
        // Has to come before everything below, which uses the save button, the tab buttons and the
        // "Window" child without checking for null.
        BuildFrame(root, screen, layout);
        screen->slotTemplate = ItemSlot::kTemplate;
        screen->removeSlotTemplate = ItemSlot::kRemoveTemplate;
        screen->btnSave->onClick.AddListener([screen] { screen->Save(); });
        engine::GameObject* window = root.FindChild("Window");
        // Opaque, so the hub behind does not show through the list.
        window->GetComponent<Image>()->color.a = 1;
        // The list keeps the left side; the figure and its controls take the right.
        if (auto* list = window->FindChild("List")) list->GetComponent<RectTransform>()->At(-300, 520, 920, 560, {0.5f, 0});
        if (auto* bar = window->FindChild("Scrollbar")) bar->GetComponent<RectTransform>()->At(176, 520, 22, 560, {0.5f, 0});
        // Five tabs and the search field share one row, so the tabs are narrower than the frame's.
        for (std::size_t i = 0; i < screen->menuButtons.size(); ++i) {
            // The first tab is centred at 60 + 100 = 160 and each next one lies 212 further on:
            // 372, 584, 796 and 1008 for five tabs.
            const float tabWidth = 200, tabGap = 12;
            screen->menuButtons[i]->gameObject()->GetComponent<RectTransform>()->At(
                60 + tabWidth / 2 + static_cast<float>(i) * (tabWidth + tabGap), 170, tabWidth, 72, {0, 0});
        }
        if (auto* search = window->FindChild("Search")) search->GetComponent<RectTransform>()->At(-210, 170, 300, 72, {1, 0});
        screen->stillHolder = build::Node(window, "Still", {-330, 482, 360, 540}, {1, 0});
        auto* presetsObject = build::Panel(window, "DdPresets", {-330, 790, 300, 64}, pal::kPanelLight, {1, 0});
        screen->ddPresets = presetsObject->AddComponent<Dropdown>();
        // Captions count from 1 and indices from 0, so "Preset 1" is stored under "0".
        for (int i = 0; i < kPresetSlots; ++i) screen->ddPresets->options.push_back("Preset " + std::to_string(i + 1));
        build::Label(presetsObject, "Caption", {0, 0, 300, 64}, "Preset", 28);
        // Holds a plain pointer because the dropdown sits in the screen's own object tree, unlike
        // the server callbacks, which can outlast it.
        screen->ddPresets->onValueChanged.AddListener([screen](int slot) { screen->OnPresetChanged(slot); });
        screen->accPanel = build::Panel(window, "AccPanel", {-560, 270, 110, 110}, pal::kPanelLight, {1, 0});
        screen->accIcon = build::Node(screen->accPanel, "AccIcon", {0, 0, 90, 90})->AddComponent<Image>();
        screen->accIcon->preserveAspect = true;
        // Hidden until ShowAccessory or a picked accessory opens it.
        screen->accPanel->SetActive(false);
        screen->colorPickerContainer = build::Node(window, "ColorPickerContainer", {-330, 640, 640, 220}, {1, 0});
        screen->colorPicker = ColorPicker::Build(screen->colorPickerContainer, "ColorPicker", {0, 0, 640, 220});
        screen->colorPickerContainer->SetActive(false);
    });
}
