// The element change interior.
#include "progression/canvas_element_change.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "content/template.h"
#include "data/item_manager.h"
#include "data/save_manager.h"
#include "progression/change_element.h"
#include "ui/builder.h"

namespace {

// The first held consumable whose metadata flags an element change.
std::optional<SOConsumable> HeldItem() {
    const PlayerData* player = Played();
    const ItemManager* items = ItemManager::Instance;
    if (!player || !items) return std::nullopt;
    const std::vector<int> held = player->GetAllItems();
    // The catalogue's order decides, not the order of storage: with two such items held, the one
    // listed first is used.
    for (const SOConsumable& item : items->consumablesInfo) {
        // Exceptions are off, so broken metadata yields a value that is no object and the item is
        // skipped.
        const nlohmann::json metadata = nlohmann::json::parse(item.metadata, nullptr, false);
        // Only a JSON true counts; a 1 or the text "true" doesn't flag the item.
        if (!metadata.is_object() || metadata.value("element_change", nlohmann::json(false)) != true) continue;
        if (std::find(held.begin(), held.end(), item.id) != held.end()) return item;
    }
    return std::nullopt;
}

}  // namespace

void CanvasElementChange::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* interior = Build<CanvasElementChange>(root, "Element Change");
        interior->note = build::Label(interior->body, "Note", {0, -80, 1400, 120}, "", 38);
        interior->note->color = pal::kMuted;
        interior->btnUse = build::TextButton(interior->body, "BtnUse", {0, 120, 520, 96}, "Change element", pal::kAccent, 34);
        interior->btnUse->onClick.AddListener([interior] { interior->Use(); });
    });
}

void CanvasElementChange::OnEnable() {
    CanvasVillageInterior::OnEnable();
    // Runs at each opening, since the held items may have changed while the interior was closed.
    Refresh();
}

void CanvasElementChange::Refresh() {
    std::optional<SOConsumable> item = HeldItem();
    const PlayerData* player = Played();
    const std::string element = player ? player->element : std::string();
    note->text = item ? "Your element is " + element + ". Use " + item->name + " to change it." : std::string(kNoItem);
    btnUse->gameObject()->SetActive(item.has_value());
}

void CanvasElementChange::Use() {
    // Looked up again at the tap, because the item shown by the last Refresh may be gone; in that
    // case the screen is just brought up to date.
    std::optional<SOConsumable> item = HeldItem();
    if (!item) return Refresh();
    engine::Ref<CanvasElementChange> self = RefAs(this);
    ChangeElement::Open(*item, [self](const SOConsumable& used) {
        // The item is taken even if the interior has been closed meanwhile, and before Refresh,
        // which would otherwise find it still held and offer it again.
        if (PlayerData* player = Played()) player->SetStoredItem(used.id, false);
        if (CanvasElementChange* interior = self.get()) interior->Refresh();
    });
}
