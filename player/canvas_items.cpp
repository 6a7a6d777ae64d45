// The item storage screen.
#include "player/canvas_items.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "backend/firebase_manager.h"
#include "battle/pet.h"
#include "battle/pet_catalogue.h"
#include "content/template.h"
#include "data/item_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/text_util.h"
#include "engine/debug_log.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_screen.h"
#include "player/equipped_item_slot.h"
#include "player/item_slot.h"
#include "progression/pet_manager.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "shell/purchase_flow.h"
#include "ui/builder.h"

namespace {

// Questions go through the overlay manager. When there is none, nothing is shown and onYes never
// runs, so the action behind the question does not happen.
void Ask(const std::string& text, std::function<void()> onYes) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(text, std::move(onYes));
}

// Removes the first entry with the item's id.
void RemoveFirst(std::vector<SOConsumable>& list, const SOConsumable& item) {
    // Matching is by id alone, and one entry goes per call. With ids 7, 7, 9 in the list, removing
    // 7 leaves 7, 9, so a second copy of the same item stays. An id that is not in the list
    // changes nothing.
    auto at = std::find_if(list.begin(), list.end(), [&](const SOConsumable& c) { return c.id == item.id; });
    if (at != list.end()) list.erase(at);
}

}  // namespace

void CanvasItems::Awake() {
    auto self = RefAs(this);
    // The hook is static and shared by all battle row slots, so the screen that woke last receives
    // the taps. The handler holds a checked reference instead of a bare pointer, because the hook
    // can outlive the screen.
    EquippedItemSlot::Unequip = [self](const SOConsumable& item) {
        if (self) self->Unequip(item);
    };
}

void CanvasItems::OnEnable() {
    // LoadStorage only appends, so all four lists have to be emptied here. Otherwise showing the
    // screen again would list every item twice, and Save would write the doubles.
    equippedConsumables.clear();
    storedConsumables.clear();
    unknownEquipped_.clear();
    unknownStored_.clear();
    contentLoader = [this](const std::string& key) { LoadStorage(key); };
    const PlayerData* data = Played();
    // Without a player the capacity is 0, which makes Unequip refuse every item.
    capacity = data ? data->itemsStorageCapacity : 0;
    const ItemManager* items = ItemManager::Instance;
    if (data && items) {
        for (int itemId : data->GetEquippedItems()) {
            if (auto item = items->GetConsumable(itemId)) equippedConsumables.push_back(std::move(*item));
            else unknownEquipped_.push_back(itemId);
        }
    }
    // Storage has a single list, so the key is a fixed word and LoadStorage ignores it.
    LoadContent("default");
    Refresh();
    // The lists now mirror the save model, so there is nothing to save. Equip and Unequip show the
    // button again.
    if (btnSave) btnSave->gameObject()->SetActive(false);
}

bool CanvasItems::SaveShown() const { return btnSave && btnSave->gameObject()->activeSelf(); }

// Ids the catalogue does not know are left out of the lists and kept aside for Save.
void CanvasItems::LoadStorage(const std::string&) {
    const PlayerData* data = Played();
    const ItemManager* items = ItemManager::Instance;
    if (!data || !items) return;
    for (int itemId : data->GetAllItems()) {
        if (auto item = items->GetConsumable(itemId)) storedConsumables.push_back(std::move(*item));
        else unknownStored_.push_back(itemId);
    }
}

// Redraws both item areas and the capacity label from the screen's lists. It never reads the save
// model, so unsaved moves show up as well. Each part is skipped when its widget is missing.
void CanvasItems::Refresh() {
    if (equippedItemPanel) {
        std::vector<EquippedItemSlot*> places;
        for (std::size_t i = 0; i < equippedItemPanel->childCount(); ++i) {
            if (auto* place = equippedItemPanel->child(i)->GetComponent<EquippedItemSlot>()) places.push_back(place);
        }
        // Every place is cleared before filling, because the row may have become shorter since the
        // last draw. With three items, places 0 to 2 are filled and the rest stay empty.
        for (EquippedItemSlot* place : places) place->Clear();
        for (std::size_t i = 0; i < equippedConsumables.size() && i < places.size(); ++i)
            places[i]->SetData(equippedConsumables[i]);
    }
    if (content) {
        for (std::size_t i = 0; i < content->childCount(); ++i) engine::Destroy(content->child(i));
        auto self = RefAs(this);
        for (const SOConsumable& item : storedConsumables) {
            ItemSlot* cell = ItemSlot::Create(content, slotTemplate);
            if (!cell) continue;
            // The entry is taken by value and the cell holds its own copy of the item. A tap ends
            // in Equip, which edits storedConsumables and rebuilds these cells, so the handler
            // must not point into either.
            cell->OnSlotClick = [self](ItemSlot::Entry entry, std::string) {
                const auto* consumable = dynamic_cast<const SOConsumable*>(entry.get());
                if (self && consumable) self->OnItemClicked(*consumable);
            };
            cell->SetData(std::make_shared<const SOConsumable>(item), "default", false);
        }
        LayOutCells();
    }
    // Items with an unknown id are not part of this count, and Unequip's capacity check leaves
    // them out too.
    if (storageCapacity)
        storageCapacity->text = TextFormat::Format("Storage Capacity: {0}/{1}", storedConsumables.size(), capacity);
}

// Decides what a tap on a stored item does. The level requirement comes first and applies to every
// kind of use. Then the first known metadata key picks the action, in the order tested below; an
// item with no metadata, or with none of these keys, goes to the battle row.
void CanvasItems::OnItemClicked(const SOConsumable& item) {
    const PlayerData* data = Played();
    if (!data) return;
    if (data->level < item.levelRequirement) {
        return Notice("Level requirement not met.\n" + TextFormat::Format("Required: {0}", item.levelRequirement), NoticeTone::Error);
    }
    if (item.metadata.empty()) return Equip(item);
    // Text that does not parse is treated differently from empty text: the tap is logged and
    // dropped, while empty metadata means a plain item that can be equipped.
    std::optional<nlohmann::ordered_json> metadata = TextUtil::ParseJsonMap(item.metadata);
    if (!metadata) {
        engine::DebugLog::Warning("consumable " + std::to_string(item.id) + " has unreadable metadata; tap ignored");
        return;
    }
    // Only a JSON true counts; a number or the text "true" reads as false. Indexing a missing key
    // would add it to the object, so each call comes after a contains test for the same key.
    auto flag = [&](const char* key) { return (*metadata)[key].is_boolean() && (*metadata)[key].get<bool>(); };
    auto self = RefAs(this);
    // A key that is present but false still ends the chain. With battle_usable false the tap does
    // nothing, even if stat_reset is true.
    if (metadata->contains("battle_usable")) {
        if (flag("battle_usable")) Equip(item);
    } else if (metadata->contains("stat_reset")) {
        if (flag("stat_reset")) Ask("Are you sure you want to reset your stats?", [self, item] {
                if (self) self->UseStatReset(item);
            });
    } else if (metadata->contains("element_change")) {
        // Agreeing does not use up the item yet. It is consumed when the element change window
        // calls back with it, so a window that never calls back costs the player nothing. With no
        // opener set, the answer has no effect.
        if (flag("element_change")) Ask("Change your element?", [self, item] {
                if (!self || !openElementChange) return;
                openElementChange(item, [self](const SOConsumable& used) {
                    if (self) self->ConsumeStored(used);
                });
            });
    } else if (metadata->contains("is_pet_shop")) {
        // The value of is_pet_shop is not read; the item type decides, and other pet shop items
        // ignore the tap.
        if (item.itemType == ConsumableType::PetFood) FeedPet(item);
    } else {
        Equip(item);
    }
}

void CanvasItems::Equip(const SOConsumable& item) {
    // With ten items in the row the tap is ignored and the item stays in storage.
    if (static_cast<int>(equippedConsumables.size()) >= MaxEquippedItems) return;
    equippedConsumables.push_back(item);
    RemoveFirst(storedConsumables, item);
    Refresh();
    if (btnSave) btnSave->gameObject()->SetActive(true);
}

void CanvasItems::Unequip(const SOConsumable& item) {
    // The limit is checked before either list changes, so a refused item keeps its place in the
    // row. With capacity 20 and 20 items stored, the move is refused; with 19 it goes through.
    if (static_cast<int>(storedConsumables.size()) >= capacity) return Notice("Item storage full.", NoticeTone::Error);
    RemoveFirst(equippedConsumables, item);
    storedConsumables.push_back(item);
    Refresh();
    if (btnSave) btnSave->gameObject()->SetActive(true);
}

void CanvasItems::ConsumeStored(const SOConsumable& item) {
    // The item has to leave both the save model and the list. Save rebuilds the model from the
    // lists, so an entry left behind would bring the used item back. Callers start the save
    // themselves.
    if (PlayerData* data = Played()) data->SetStoredItem(item.id, false);
    RemoveFirst(storedConsumables, item);
    Refresh();
}

void CanvasItems::UseStatReset(const SOConsumable& item) {
    SaveManager* saves = SaveManager::Instance;
    if (!saves) return;
    // The item is taken before SaveGame so that this save already records it as used; the reset
    // itself waits for the save's callback.
    ConsumeStored(item);
    saves->SaveGame([] {
        auto done = [] {
            Notice("Your stats has been successfully reset.", NoticeTone::Success);
            if (GameManager::Instance) GameManager::Instance->HideLoading();
        };
        if (CanvasPlayerStatus::Instance) return CanvasPlayerStatus::Instance->Reset(done);
        engine::DebugLog::Warning("stat reset without the player status bar: the allocation stays as it is");
        done();
    });
}

// The pet's level curves live on its battle template, so the template is loaded and built out
// of sight for the XP sums, then released.
void CanvasItems::FeedPet(const SOConsumable& item) {
    const PlayerData* data = Played();
    if (!data) return;
    if (data->activePet.empty()) return Notice("You don't have an active pet.", NoticeTone::Error);
    const std::string petId = data->activePet;
    const std::vector<int> properties = PetManager::GetPlayerPetProperties(petId);
    const std::optional<SOPet> pet = PetManager::GetPetById(petId);
    if (!pet) {
        engine::DebugLog::Error("failed to load pet asset: no pet named " + petId);
        return;
    }
    // The pet's properties are positional: unlocked skill index first, total XP second. A missing
    // entry counts as 0.
    const int unlocked = properties.empty() ? 0 : properties[0];
    const int totalXp = properties.size() > 1 ? properties[1] : 0;
    auto self = RefAs(this);
    const std::string reference = pet->assetRef.reference;
    PetCatalogue::EnsureLoaded();
    // The callback can run after this function has returned, so it captures copies of the item and
    // pet and a checked reference to the screen.
    HubScreen::LoadTemplate(reference).OnCompleted([self, item, pet = *pet, petId, unlocked, totalXp,
                                                    reference](content::DownloadHandle handle) {
        CanvasItems* open = self.get();
        if (!open) return handle.Release();
        if (handle.Status() != content::OpStatus::Succeeded) {
            engine::DebugLog::Error("failed to load pet asset: " + handle.Error());
            return;
        }
        engine::GameObject* built = content::Instantiate(reference, nullptr);
        Pet* component = built ? built->GetComponent<Pet>() : nullptr;
        if (built) built->SetActive(false);
        if (!component) {
            engine::DebugLog::Error("failed to load pet asset: " + reference + " is not a pet");
            if (built) engine::Destroy(built);
            return handle.Release();
        }
        const int level = component->CalculateLevel(totalXp);
        // The item's value is a percentage of the XP needed for the pet's next level, rounded up.
        // For example, value 25 with 130 XP to the next level gives 32.5, so the gain is 33.
        const int gain = static_cast<int>(
            std::ceil(static_cast<double>(item.value) / 100.0 * component->GetXpToNextLevel(level)));
        if (level > Pet::kMaxLevel - 1) {
            // On each way out the built object is destroyed before its template is released, since
            // it was made from that template.
            engine::Destroy(built);
            handle.Release();
            return Notice(TextFormat::Format("{0} had already reached its level cap ({1}).", pet.petName, level), NoticeTone::Error);
        }
        // The new total is worked out while the pet object still exists. From here on only plain
        // numbers are needed, so the object need not wait for the player's answer.
        const int newTotal = component->AddTotalXp(gain);
        engine::Destroy(built);
        handle.Release();
        Ask(TextFormat::Format("Give {0} to {1}?\nXP +{2}% ({3})", item.name, pet.petName, item.value, gain),
            [self, item, pet, petId, unlocked, newTotal, gain] {
                CanvasItems* asked = self.get();
                SaveManager* saves = SaveManager::Instance;
                if (!asked || !saves) return;
                // The answer may come long after the question: the pet must still be the one fed.
                const PlayerData* now = Played();
                if (!now || now->activePet != petId) return;
                if (GameManager::Instance) GameManager::Instance->ShowLoading("");
                // Both the used item and the new XP are put into the save model before SaveGame,
                // so one save covers them together.
                asked->ConsumeStored(item);
                PetManager::SetPlayerPetData(petId, unlocked, newTotal);
                saves->SaveGame([self, pet, petId, unlocked, newTotal, gain] {
                    if (FirebaseManager::Instance) {
                        // Feeding changes total_xp only; the unlocked skill index is written back
                        // as it was read.
                        docdb::Map record{{"pet_id", petId}, {"unlocked_skill_index", unlocked}, {"total_xp", newTotal}};
                        FirebaseManager::Instance->UpdateUserDocument({{"pet_active", std::move(record)}});
                    }
                    Notice(TextFormat::Format("{0} gained {1}XP!", pet.petName, gain), NoticeTone::Success);
                    if (CanvasItems* fed = self.get()) fed->Refresh();
                    // Runs even if the screen has closed meanwhile, because the loading overlay
                    // shown above does not belong to it.
                    if (GameManager::Instance) GameManager::Instance->HideLoading();
                });
            });
    });
}

void CanvasItems::Save() {
    PlayerData* data = Played();
    SaveManager* saves = SaveManager::Instance;
    if (!data || !saves) return;
    // The model is emptied and refilled from the screen's lists, so whatever is missing from all
    // four lists is lost. A new list of held items must be written back here too.
    data->SetAllItems({});
    data->SetEquippedItems({});
    for (const SOConsumable& item : storedConsumables) data->SetStoredItem(item.id, true);
    for (const SOConsumable& item : equippedConsumables) data->SetEquippedItem(item.id, true);
    for (int id : unknownStored_) data->SetStoredItem(id, true);
    for (int id : unknownEquipped_) data->SetEquippedItem(id, true);
    saves->SaveGame();
    // Toggling takes two calls to end in the state it started from; one alone would leave the
    // screen switched over.
    Toggle();
    Toggle();
    Notice("Item saved!", NoticeTone::Success);
}

void CanvasItems::IncreaseCapacity() {
    auto self = RefAs(this);
    PurchaseFlow::Purchase purchase;
    // The question spells out the step and the price, as the "+5" button and the "Limit: 50"
    // refusal do with their numbers. Change these texts along with the constants.
    purchase.question = "Add 5 more storage item slots?\nCost: 100 Tokens";
    purchase.price = kCapacityCost;
    purchase.reason = "Increase storage capacity.";
    purchase.owner = lifeToken();
    purchase.hasOwner = true;
    purchase.refuseEarly = []() -> PurchaseFlow::Refusal {
        const PlayerData* data = Played();
        // Refuses from kMaxCapacity upwards: at 45 the purchase may go ahead and leads to 50,
        // while at 50 it is turned down.
        if (data && data->itemsStorageCapacity > kMaxCapacity - 1) return "Item storage max limit reached.\nLimit: 50";
        return std::nullopt;
    };
    purchase.write = [self](const docdb::Document&, PurchaseFlow::Written done) {
        PlayerData* data = Played();
        if (!self || !data || !SaveManager::Instance) return;
        data->itemsStorageCapacity += kCapacityStep;
        // The screen keeps its own copy of the capacity for Unequip and the label, so it must grow
        // together with the player data.
        self->capacity = data->itemsStorageCapacity;
        const int now = self->capacity;
        // The new number is captured by value, so done can report it after the save even when the
        // screen is gone.
        SaveManager::Instance->SaveGame([self, now, done] {
            if (self) self->Refresh();
            done(TextFormat::Format("Item storage capacity increased to {0}.", now));
        });
    };
    PurchaseFlow::Run(std::move(purchase));
}

CanvasItems* CanvasItems::Create(engine::GameObject* parent) {
    return content::InstantiateAs<CanvasItems>(kTemplate, parent, &RegisterTemplate);
}

void CanvasItems::RegisterTemplate() {
    // The screen refers to its cell template by name, so that template is registered first unless
    // it already exists.
    if (!content::Templates::Find(ItemSlot::kTemplate)) ItemSlot::RegisterTemplates();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* screen = root.AddComponent<CanvasItems>();
        Layout layout;
        layout.title = "Items";
        layout.search = true;
        layout.saveButton = true;
        // BuildFrame has to run before the lines below, which use btnSave and the "Window" child
        // without a null check. The saveButton flag must therefore stay on.
        BuildFrame(root, screen, layout);
        screen->slotTemplate = ItemSlot::kTemplate;
        screen->btnSave->onClick.AddListener([screen] { screen->Save(); });
        engine::GameObject* window = root.FindChild("Window");
        // Opaque, so the hub behind does not show through the list.
        window->GetComponent<Image>()->color.a = 1;
        screen->storageCapacity =
            build::Label(window, "StorageCapacity", {310, 170, 500, 60}, "", 30, TextAlign::MiddleLeft, {0, 0});
        build::TextButton(window, "BtnIncreaseCapacity", {650, 170, 120, 60}, "+5", pal::kAccent, 30, {0, 0})
            ->onClick.AddListener([screen] { screen->IncreaseCapacity(); });
        // The battle row sits under the list, above the save button, so the list is shorter than the frame's.
        if (auto* list = window->FindChild("List")) list->GetComponent<RectTransform>()->At(-30, 450, 1480, 420, {0.5f, 0});
        if (auto* bar = window->FindChild("Scrollbar")) bar->GetComponent<RectTransform>()->At(724, 450, 22, 420, {0.5f, 0});
        auto* row = build::Node(window, "EquippedItemPanel", {0, -200, 1480, 130}, {0.5f, 1});
        // One place is built per allowed item, so Refresh has room for a full row.
        for (int i = 0; i < MaxEquippedItems; ++i) {
            auto* place = engine::GameObject::Create("EquippedItemSlot" + std::to_string(i), row);
            EquippedItemSlot::Build(*place);
            // Places are 150 apart and 120 wide, leaving gaps of 30. The x positions run from -675
            // for the first to 675 for the tenth, which centres the ten in the 1480 wide row.
            // Another item count needs a new start value.
            place->GetComponent<RectTransform>()->At(-675 + 150.0f * static_cast<float>(i), 0, 120, 120);
        }
        screen->equippedItemPanel = row;
    });
}
