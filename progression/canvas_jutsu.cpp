// The jutsu loadout screen.
#include "progression/canvas_jutsu.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/jutsu_manager.h"
#include "data/player_data.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/text_util.h"
#include "engine/debug_log.h"
#include "engine/settings.h"
#include "progression/equipped_jutsu_slot.h"
#include "progression/jutsu_equip_window.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "ui/text.h"

namespace {

// The placeholder of an empty or locked place; its id is always "EMPTY", whatever the
// catalogue file says, so an empty place is recognised by its id.
SOJutsu Placeholder() {
    SOJutsu empty = JutsuManager::Instance ? JutsuManager::Instance->GetEmpty() : SOJutsu{};
    empty.id = PlayerData::kEmptySlot;
    return empty;
}

// The catalogue jutsu of a saved place; an id the catalogue lacks keeps its id and nothing else.
SOJutsu FromSaved(const std::string& id) {
    // Both marks turn into the same placeholder with the id "EMPTY", so a slot's data can't tell a
    // locked place from an empty one. Save asks the slot's IsLocked for that.
    if (id == PlayerData::kEmptySlot || id == PlayerData::kLockedSlot) return Placeholder();
    if (JutsuManager::Instance) {
        if (auto jutsu = JutsuManager::Instance->GetJutsuById(id)) return *jutsu;
    }
    SOJutsu unknown;
    unknown.id = id;
    return unknown;
}

// A preset entry as its ten texts; none when it is not a JSON array of texts.
std::optional<std::vector<std::string>> ParsePreset(const std::string& text) {
    // Exceptions are off, so broken text ends as none like any other value that is not an array.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_array()) return std::nullopt;
    std::vector<std::string> ids;
    for (const auto& entry : parsed) {
        // One entry of another type rejects the whole preset. Skipping it would move the later ids
        // one place forward.
        if (!entry.is_string()) return std::nullopt;
        ids.push_back(entry.get<std::string>());
    }
    return ids;
}

// The reverse of ParsePreset: the order of the ids is the order of the places, and empty places
// are written out as "EMPTY" to hold their position.
std::string PresetText(const std::vector<std::string>& ids) { return nlohmann::json(ids).dump(); }

// The "jutsu-postreq" of a metadata text, or none.
std::optional<std::string> NextStronger(const std::string& metadata) {
    if (metadata.empty()) return std::nullopt;
    auto map = TextUtil::ParseJsonMap(metadata);
    // Missing or broken metadata and a value that is not text all end the chain in the same way,
    // as having no stronger jutsu.
    if (!map || !map->contains("jutsu-postreq") || !(*map)["jutsu-postreq"].is_string()) return std::nullopt;
    return (*map)["jutsu-postreq"].get<std::string>();
}

}  // namespace

// The index counts from 0 while the player sees it from 1: "Preset 2" of character abc is kept
// under "abc_preset_1_name".
std::string CanvasJutsu::PresetNameKey(const std::string& characterId, int index) {
    return TextFormat::Format("{0}_preset_{1}_name", characterId, index);
}

void CanvasJutsu::Awake() {
    auto self = RefAs(this);
    // These handlers outlive a single call, so they hold a Ref and do nothing once the screen is
    // gone. The equip handler belongs to the row type, so the screen that wakes last receives the
    // picks of all rows.
    JutsuEquipWindow::JutsuSlot::Equip = [self](const SOJutsu& jutsu) {
        if (self) self->HandleEquipRequest(jutsu);
    };
    OnPostEquip = [self](int slotIndex) {
        if (self) self->HandlePostEquip(slotIndex);
    };
    Unequip = [self](int slotIndex, bool reload) {
        if (self) self->OnUnequip(slotIndex, reload);
    };
}

void CanvasJutsu::OnDestroy() {
    // The shared pick outlives the screen otherwise, and the next screen would open with it.
    selectedJutsu.reset();
}

void CanvasJutsu::OnEnable() {
    contentLoader = [this](const std::string& category) { ShowLearnedJutsus(category); };
    // The places are filled before the list, because ShowLearnedJutsus reads them to mark the
    // equipped rows.
    ShowEquippedJutsus();
    LoadContent("fire");
    FillPresetDropdown();
    // What is shown now equals the saved state, so there is nothing to save until a place changes.
    if (btnSave) btnSave->gameObject()->SetActive(false);
    selectedJutsu.reset();
}

void CanvasJutsu::OnDisable() {
    CanvasMenuBase::OnDisable();
    // ToggleClickblocker flips whatever state it finds, so a blocker left up here would make the
    // next pick hide it instead of showing it.
    if (clickBlocker) clickBlocker->SetActive(false);
    if (presetRenameDialogue) presetRenameDialogue->SetActive(false);
}

// The position in this list is the slot index used by HandlePostEquip, OnUnequip and Save, so it
// follows the order of the panel's children. Without a panel the list is empty and the callers'
// loops do nothing.
std::vector<EquippedJutsuSlot*> CanvasJutsu::Slots() const {
    std::vector<EquippedJutsuSlot*> slots;
    if (!equippedPanel) return slots;
    for (std::size_t i = 0; i < equippedPanel->childCount(); ++i) {
        if (auto* slot = equippedPanel->child(i)->GetComponent<EquippedJutsuSlot>()) slots.push_back(slot);
    }
    return slots;
}

bool CanvasJutsu::SaveShown() const { return btnSave && btnSave->gameObject()->activeSelf(); }

// Covers every place on screen: a list shorter than the panel leaves placeholders in the rest, and
// ids beyond the last place are ignored. Only the screen changes; the player's data waits for
// Save.
void CanvasJutsu::FillSlots(const std::vector<std::string>& ids) {
    std::vector<EquippedJutsuSlot*> slots = Slots();
    for (std::size_t k = 0; k < slots.size(); ++k)
        slots[k]->SetData(k < ids.size() ? FromSaved(ids[k]) : Placeholder());
}

void CanvasJutsu::ShowEquippedJutsus() {
    const PlayerData* data = Played();
    FillSlots(data ? data->equippedJutsus : std::vector<std::string>{});
}

void CanvasJutsu::ShowLearnedJutsus(const std::string& category) {
    currentCategory = category;
    const PlayerData* data = Played();
    if (!data || !content || !JutsuManager::Instance) return;
    // Taken from the places on screen rather than the saved loadout, so changes not yet saved
    // already show in the rows.
    std::vector<std::string> equippedIds;
    for (const EquippedJutsuSlot* slot : Slots()) equippedIds.push_back(slot->GetData().id);
    std::set<std::string> shown;
    for (const std::string& id : data->allJutsus) {
        // The category is matched as a part of the id in any letter case, so "Fire_Ball" falls
        // under "fire". The set drops an id that was learned twice, so it gets one row.
        if (!TextUtil::ContainsIgnoreCase(id, category) || !shown.insert(id).second) continue;
        std::optional<SOJutsu> jutsu = JutsuManager::Instance->GetJutsuById(id);
        if (!jutsu || id == PlayerData::kEmptySlot || id == PlayerData::kLockedSlot) continue;
        auto* row = JutsuEquipWindow::JutsuSlot::Create(content);
        if (!row) continue;
        const bool isEquipped = std::find(equippedIds.begin(), equippedIds.end(), jutsu->id) != equippedIds.end();
        row->SetData(*jutsu, isEquipped);
    }
}

void CanvasJutsu::FillPresetDropdown() {
    if (!dDPresets) return;
    const PlayerData* data = Played();
    const std::string characterId = data ? data->id : std::string();
    dDPresets->options.clear();
    for (int i = 0; i < presetCount; ++i) {
        const std::string key = PresetNameKey(characterId, i);
        // A stored name wins; otherwise index 0 reads "Preset 1".
        dDPresets->options.push_back(engine::Settings::HasKey(key) ? engine::Settings::GetString(key)
                                                                   : TextFormat::Format("Preset {0}", i + 1));
    }
    // The save is outside input as far as this index goes: a hand-edited one must not point
    // past the three presets.
    const int active = data ? std::clamp(data->activePreset, 0, presetCount - 1) : 0;
    dDPresets->SetValue(active, false);
    ShowPresetCaption();
}

void CanvasJutsu::ShowPresetCaption() {
    if (!dDPresets) return;
    if (engine::GameObject* caption = dDPresets->gameObject()->FindChild("Caption")) {
        if (auto* text = caption->GetComponent<ui::Text>()) text->text = dDPresets->CaptionText();
    }
}

void CanvasJutsu::HandleEquipRequest(const SOJutsu& jutsu) {
    const PlayerData* data = Played();
    if (!data) return;
    // Reaching the requirement is enough: level 10 may equip a level 10 jutsu, level 9 gets the
    // notice and no pick starts.
    if (data->level < jutsu.levelRequirement) {
        Notice("Level requirement not met.\n" + TextFormat::Format("Required: {0}", jutsu.levelRequirement), NoticeTone::Error);
        return;
    }
    RemoveSupersededJutsu(jutsu);
    selectedJutsu = jutsu;
    ToggleClickblocker();
}

// Starts and ends the picking of a place. The old state is read before the flip, since it tells
// the two apart: on the way in the pick is kept for the slot to use, on the way out it is dropped.
// The slots' glow is flipped along with the blocker, so both have to change together.
void CanvasJutsu::ToggleClickblocker() {
    const bool wasShown = clickBlocker && clickBlocker->activeSelf();
    if (clickBlocker) clickBlocker->SetActive(!wasShown);
    for (EquippedJutsuSlot* slot : Slots()) slot->ToggleGlow();
    if (wasShown) selectedJutsu.reset();
}

void CanvasJutsu::HandlePostEquip(int slotIndex) {
    // A jutsu may hold one place only. Picked for place 4 while it sits in place 1, it is cleared
    // from 1 and stays in 4. This has to run before ToggleClickblocker, which drops the pick that
    // the loop compares with.
    if (selectedJutsu) {
        std::vector<EquippedJutsuSlot*> slots = Slots();
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (static_cast<int>(i) != slotIndex && slots[i]->GetData().id == selectedJutsu->id)
                OnUnequip(static_cast<int>(i), false);
        }
    }
    ToggleClickblocker();
    if (btnSave) btnSave->gameObject()->SetActive(true);
    // Comes last, so the rows' equipped marks are read from the places as they now stand.
    LoadContent(currentCategory);
}

void CanvasJutsu::OnUnequip(int slotIndex, bool reload) {
    std::vector<EquippedJutsuSlot*> slots = Slots();
    // The sign is tested before the cast, and an index past the last place is ignored.
    if (slotIndex < 0 || static_cast<std::size_t>(slotIndex) >= slots.size()) return;
    slots[static_cast<std::size_t>(slotIndex)]->SetData(Placeholder());
    if (btnSave) btnSave->gameObject()->SetActive(true);
    // Callers that clear several places, or rebuild the list themselves, pass false to avoid a
    // rebuild for each place.
    if (reload) LoadContent(currentCategory);
}

void CanvasJutsu::OnDdPresetChanged(int index) {
    ShowPresetCaption();
    const PlayerData* data = Played();
    // A character without any presets sees empty places, and Save is not offered for that alone.
    if (!data || data->jutsuPresets.empty()) {
        FillSlots({});
        return;
    }
    // Fewer presets than the dropdown offers is possible until Save fills them up; choosing a
    // missing one leaves the places as they are.
    if (index < 0 || static_cast<std::size_t>(index) >= data->jutsuPresets.size()) return;
    std::optional<std::vector<std::string>> ids = ParsePreset(data->jutsuPresets[static_cast<std::size_t>(index)]);
    if (!ids) {
        engine::DebugLog::Warning("jutsu preset " + std::to_string(index) + " is unreadable; the places stay as they are");
        return;
    }
    FillSlots(*ids);
    // Choosing a preset only fills the screen. The loadout and the active preset change when Save
    // is pressed.
    if (btnSave) btnSave->gameObject()->SetActive(true);
}

void CanvasJutsu::Save() {
    PlayerData* data = Played();
    if (!data) return;
    // A locked place carries the placeholder's id, so the lock is asked of the slot and written as
    // its own mark. Otherwise saving would turn locked places into empty ones.
    std::vector<std::string> slots;
    for (const EquippedJutsuSlot* slot : Slots())
        slots.push_back(slot->IsLocked() ? std::string(PlayerData::kLockedSlot) : slot->GetData().id);
    data->equippedJutsus = slots;
    for (int i = 0; i < presetCount; ++i) {
        // An insert happens only when i equals the current size, so it always adds at the end:
        // with one preset present, empty ones are added at 1 and 2. After the loop the selected
        // index below is sure to exist.
        if (static_cast<std::size_t>(i) < data->jutsuPresets.size()) continue;
        data->jutsuPresets.insert(data->jutsuPresets.begin() + i,
                                  PresetText(std::vector<std::string>(kSlotCount, std::string(PlayerData::kEmptySlot))));
    }
    const int selected = dDPresets ? std::clamp(dDPresets->value(), 0, presetCount - 1) : 0;
    data->jutsuPresets[static_cast<std::size_t>(selected)] = PresetText(slots);
    data->activePreset = selected;
    if (SaveManager::Instance) SaveManager::Instance->SaveGame();
    // Must follow the changes to the data, because OnEnable fills the places and the dropdown from
    // it again. It also hides the Save button.
    Reopen();
    UploadEquippedJutsus(std::move(slots));
}

void CanvasJutsu::UploadEquippedJutsus(std::vector<std::string> slots) {
    // Leaves before the loading cover goes up, as only the callback takes it down. That callback
    // holds nothing of the screen, so it still works after the screen has closed.
    if (!FirebaseManager::Instance) return;
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    docdb::List list(slots.begin(), slots.end());
    FirebaseManager::Instance->UpdateUserDocument({{"jutsus", std::move(list)}}, [] {
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        Notice("Jutsus saved!", NoticeTone::Success);
    });
}

// Switching off and on runs OnDisable and then OnEnable, which reloads the places from the
// player's data, returns the list to "fire" and drops a pending pick and any unsaved changes.
void CanvasJutsu::Reopen() {
    gameObject()->SetActive(false);
    gameObject()->SetActive(true);
}

void CanvasJutsu::ShowRenamePresetDialogue() {
    if (!presetRenameDialogue) return;
    presetRenameDialogue->SetActive(true);
    // The field starts with the current name, so a small correction needs no full retyping.
    if (newPresetName && dDPresets) newPresetName->SetText(dDPresets->CaptionText(), false);
}

void CanvasJutsu::RenamePreset() {
    if (!dDPresets || !newPresetName) return;
    const PlayerData* data = Played();
    const int index = dDPresets->value();
    if (index < 0 || static_cast<std::size_t>(index) >= dDPresets->options.size()) return;
    const std::string name = newPresetName->text();
    dDPresets->options[static_cast<std::size_t>(index)] = name;
    ShowPresetCaption();
    // The name goes into the device's settings, not the character's save, under the same key
    // FillPresetDropdown reads. Without a player both sides use an empty character id, so they
    // still agree.
    engine::Settings::SetString(PresetNameKey(data ? data->id : std::string(), index), name);
    engine::Settings::Save();
    Notice(TextFormat::Format("Preset #{0} has been renamed to {1}", index + 1, name), NoticeTone::Success);
    if (presetRenameDialogue) presetRenameDialogue->SetActive(false);
}

// Follows the "jutsu-postreq" links upwards from the jutsu until one that the player has learned
// turns up. With A leading to B and B to C, a player who knows A and C loses A, although B was
// never learned. If a stronger one is found, the weaker is removed from the learned list, the
// equipped places and the presets, and the result is saved.
void CanvasJutsu::RemoveSupersededJutsu(const SOJutsu& jutsu) {
    PlayerData* data = Played();
    if (!data || !JutsuManager::Instance) return;
    std::optional<std::string> next = NextStronger(jutsu.metadata);
    // A chain that comes back on itself in edited catalogue data must end, not spin.
    std::set<std::string> walked{jutsu.id};
    bool stronger = false;
    // An id already walked fails the insert and ends the loop: A to B and back to A stops with
    // nothing stronger found.
    while (next && walked.insert(*next).second) {
        if (std::find(data->allJutsus.begin(), data->allJutsus.end(), *next) != data->allJutsus.end()) {
            stronger = true;
            break;
        }
        // An id the catalogue lacks gives empty metadata, which NextStronger reads as the end of
        // the chain.
        next = NextStronger(JutsuManager::Instance->GetJutsuMetadata(*next).value_or(std::string()));
    }
    if (!stronger) return;

    std::erase(data->allJutsus, jutsu.id);
    for (std::size_t i = 0; i < data->equippedJutsus.size(); ++i) {
        if (data->equippedJutsus[i] != jutsu.id) continue;
        // The saved loadout and the place on screen are cleared together. The list is not rebuilt
        // for each place, since Reopen does that after the save.
        data->equippedJutsus[i] = PlayerData::kEmptySlot;
        OnUnequip(static_cast<int>(i), false);
    }
    for (std::string& preset : data->jutsuPresets) {
        std::optional<std::vector<std::string>> ids = ParsePreset(preset);
        // An unreadable preset is kept as it is, and below only a preset that held the jutsu is
        // written anew.
        if (!ids) continue;
        auto at = std::find(ids->begin(), ids->end(), jutsu.id);
        if (at == ids->end()) continue;
        *at = PlayerData::kEmptySlot;
        preset = PresetText(*ids);
    }
    if (!SaveManager::Instance) return;
    auto self = RefAs(this);
    SaveManager::Instance->SaveGame([self] {
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        Notice("You have already learned a stronger version of this jutsu.", NoticeTone::Error);
        // A screen closed during the save must not be switched on again, so it is reopened only
        // while still visible.
        if (self && self->gameObject()->activeInHierarchy()) self->Reopen();
    });
}

CanvasJutsu* CanvasJutsu::Create(engine::GameObject* parent) {
    return content::InstantiateAs<CanvasJutsu>(kTemplate, parent, &RegisterTemplate);
}

void CanvasJutsu::RegisterTemplate() {
    // The screen's rows are created from this template, so it has to be known first; a
    // registration already made is kept.
    if (!content::Templates::Find(JutsuEquipWindow::JutsuSlot::kTemplate)) JutsuEquipWindow::JutsuSlot::RegisterTemplate();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* screen = root.AddComponent<CanvasJutsu>();
        Layout layout;
        layout.title = "Jutsu";
        for (const char* element : {"fire", "water", "lightning", "earth", "wind", "taijutsu", "genjutsu"}) {
            std::string caption = element;
            // Turns the first letter into a capital by its distance from 'a', so "fire" becomes
            // "Fire". This works only for names starting with a lower-case ASCII letter; the
            // category itself stays in lower case.
            caption[0] = static_cast<char>(caption[0] - 'a' + 'A');
            layout.tabs.push_back({element, caption});
        }
        layout.search = false;
        layout.saveButton = true;
        layout.cellSize = {860, 150};
        layout.columns = 1;
        // The layout must be complete before this call. The code after it uses the Save button,
        // the tabs and the child named "Window" that come with the frame.
        BuildFrame(root, screen, layout);
        screen->slotTemplate = JutsuEquipWindow::JutsuSlot::kTemplate;
        screen->btnSave->onClick.AddListener([screen] { screen->Save(); });
        engine::GameObject* window = root.FindChild("Window");
        window->GetComponent<Image>()->color.a = 1;
        // Seven tabs share the row, so they are narrower than the frame's.
        for (std::size_t i = 0; i < screen->menuButtons.size(); ++i) {
            const float tabWidth = 200, tabGap = 10;
            // Centres are 210 apart: the first tab is at 160, the second at 370 and the seventh at
            // 1420, so the row ends at 1520.
            screen->menuButtons[i]->gameObject()->GetComponent<RectTransform>()->At(
                60 + tabWidth / 2 + static_cast<float>(i) * (tabWidth + tabGap), 170, tabWidth, 72, {0, 0});
        }
        // The list keeps the left side; the places, presets and rename take the right.
        if (auto* list = window->FindChild("List")) list->GetComponent<RectTransform>()->At(-300, 520, 920, 560, {0.5f, 0});
        if (auto* bar = window->FindChild("Scrollbar")) bar->GetComponent<RectTransform>()->At(176, 520, 22, 560, {0.5f, 0});

        // Covers the list while a pick waits for a place; a tap on it cancels the pick.
        auto* blocker = build::Panel(window, "ClickBlocker", {-300, 520, 920, 560}, {0, 0, 0, 0.55f}, {0.5f, 0});
        build::Label(blocker, "Hint", {0, 0, 900, 60}, "Tap a slot to place the jutsu", 34)->color = pal::kGold;
        blocker->AddComponent<Button>()->onClick.AddListener([screen] { screen->ToggleClickblocker(); });
        // Starts hidden, so the first ToggleClickblocker begins a pick rather than cancelling one.
        blocker->SetActive(false);
        screen->clickBlocker = blocker;

        auto* places = build::Node(window, "EquippedPanel", {-330, 420, 620, 300}, {1, 0});
        // Names count from 1 but slot indices from 0, and creation order sets the index that Slots
        // returns.
        for (int i = 0; i < kSlotCount; ++i) {
            auto* place = engine::GameObject::Create("EquippedJutsuSlot" + std::to_string(i + 1), places);
            // Five places to a row, 125 apart: i = 7 is column 2 of the second row, at x = -250 +
            // 250 = 0 and y = 70.
            place->AddComponent<RectTransform>()->At(-250 + 125.0f * static_cast<float>(i % 5), i < 5 ? -70.0f : 70.0f,
                                                     110, 110);
            EquippedJutsuSlot::Build(*place);
        }
        screen->equippedPanel = places;

        auto* presetsObject = build::Panel(window, "DdPresets", {-430, 680, 400, 64}, pal::kPanelLight, {1, 0});
        screen->dDPresets = presetsObject->AddComponent<Dropdown>();
        for (int i = 0; i < presetCount; ++i) screen->dDPresets->options.push_back(TextFormat::Format("Preset {0}", i + 1));
        // ShowPresetCaption finds this label by the name "Caption", so the two must match.
        build::Label(presetsObject, "Caption", {0, 0, 400, 64}, "Preset", 28);
        screen->dDPresets->onValueChanged.AddListener([screen](int index) { screen->OnDdPresetChanged(index); });
        build::TextButton(window, "BtnRename", {-130, 680, 180, 64}, "Rename", pal::kButton, 28, {1, 0})
            ->onClick.AddListener([screen] { screen->ShowRenamePresetDialogue(); });

        // A modal over the whole screen, so nothing behind it takes a tap while it is up.
        auto* dialogue = build::Fill(&root, "PresetRenameDialogue");
        dialogue->AddComponent<Image>()->color = pal::kShade;
        auto* box = build::Panel(dialogue, "Panel", {0, 0, 760, 360}, pal::kPanel);
        box->GetComponent<Image>()->cornerRadius = 24;
        build::Label(box, "Title", {0, 50, 700, 60}, "Rename preset", 40, TextAlign::MiddleCenter, {0.5f, 0})->color =
            pal::kGold;
        screen->newPresetName = build::Input(box, "NewPresetName", {0, 0, 620, 72}, "Preset name");
        screen->newPresetName->characterLimit = 20;
        build::TextButton(box, "BtnConfirm", {-150, -60, 240, 80}, "Rename", pal::kAccent, 32, {0.5f, 1})
            ->onClick.AddListener([screen] { screen->RenamePreset(); });
        // Cancel only hides the dialogue. The typed text is dropped, as the next opening fills the
        // field with the current name again.
        build::TextButton(box, "BtnCancel", {150, -60, 240, 80}, "Cancel", pal::kButton, 32, {0.5f, 1})
            ->onClick.AddListener([dialogue] { dialogue->SetActive(false); });
        dialogue->SetActive(false);
        screen->presetRenameDialogue = dialogue;
    });
}
