// The save selection's character cell.
#include "entry/save_slot.h"

#include "data/ninja_rank.h"
#include "data/resource_manager.h"
#include "ui/builder.h"

// Shows one character cell and answers questions about it from which of its parts are switched on.
// Build makes the object tree, wires the part pointers and leaves the cell empty; SetData then
// turns it into a character and Clear turns it back. A press goes through Tap to the static
// OnSelect, which the cells share, with the cell's index telling them apart.
void SaveSlot::Awake() {
    // Taken at once rather than at Start so that a tap in the first frame already knows it.
    index = gameObject()->siblingIndex();
}

// Sets the same four parts that Clear does, so a cell can be refilled without clearing it first.
// The check mark is left alone, so a selection outlives new data. A part that is null is passed
// over.
void SaveSlot::SetData(const SaveSlotInfo& info) {
    if (rank) {
        std::optional<NinjaRank> parsed = ParseNinjaRank(info.rank);
        std::optional<AssetRef> badge;
        if (parsed && ResourceManager::Instance) badge = ResourceManager::Instance->GetRankBadge(*parsed);
        // Written even when the rank does not parse or has no badge, so a refilled cell drops the
        // previous character's badge.
        rank->sprite = badge ? badge->reference : "";
    }
    if (level) level->text = "Lv. " + std::to_string(info.level);
    if (name) name->text = info.name;
    if (main) main->SetActive(true);
    if (createChar) createChar->SetActive(false);
    if (syncIcon) syncIcon->gameObject()->SetActive(!info.isDataSync);
    if (restricted) restricted->SetActive(info.IsRestricted());
}

// The texts and the badge keep their old values, hidden along with main. Hiding the sync icon
// makes IsSync true for an empty cell, so a caller has to ask IsEmpty as well.
void SaveSlot::Clear() {
    if (main) main->SetActive(false);
    if (restricted) restricted->SetActive(false);
    if (createChar) createChar->SetActive(true);
    if (syncIcon) syncIcon->gameObject()->SetActive(false);
}

void SaveSlot::SetSelected(bool flag) {
    if (checkMark) checkMark->SetActive(flag);
}

// A cell without a create label counts as filled.
bool SaveSlot::IsEmpty() const { return createChar && createChar->activeSelf(); }

// A missing icon counts as in sync, just as a missing banner counts as unrestricted below.
bool SaveSlot::IsSync() const { return !syncIcon || !syncIcon->gameObject()->activeSelf(); }

bool SaveSlot::IsRestricted() const { return restricted && restricted->activeSelf(); }

void SaveSlot::Tap() {
    if (OnSelect) OnSelect(index);
}

SaveSlot* SaveSlot::Build(engine::GameObject* parent, const std::string& objectName, float x) {
    using namespace ui;
    namespace pal = build::palette;
    auto* cellButton = build::TextButton(parent, objectName, {x, 20, 440, 520}, "", pal::kPanelLight, 28);
    engine::GameObject* cell = cellButton->gameObject();
    // The cell draws its own labels, so the button's caption is switched off; this relies on
    // TextButton naming that child "Text".
    cellButton->gameObject()->FindChild("Text")->SetActive(false);
    build::Panel(cell, "Frame", {0, 0, 420, 500}, {0.16f, 0.12f, 0.16f, 1});

    auto* slot = cell->AddComponent<SaveSlot>();
    slot->button = cellButton;
    slot->main = build::Node(cell, "Main", {0, 0, 420, 500});
    auto* badgeNode = build::Node(slot->main, "Rank", {0, -90, 180, 180});
    slot->rank = badgeNode->AddComponent<Image>();
    slot->rank->color = pal::kGold;
    slot->rank->preserveAspect = true;
    slot->name = build::Label(slot->main, "Name", {0, 40, 400, 60}, "", 40);
    slot->name->color = pal::kText;
    slot->name->bold = true;
    slot->level = build::Label(slot->main, "Level", {0, 100, 400, 50}, "", 32);
    slot->level->color = pal::kGold;
    auto* sync = build::Panel(slot->main, "SyncIcon", {0, 170, 360, 50}, {0.55f, 0.35f, 0.05f, 0.9f});
    slot->syncIcon = sync->GetComponent<Image>();
    build::Label(sync, "Text", {0, 0, 360, 50}, "Not synced - tap to sync", 24);
    slot->restricted = build::Panel(slot->main, "Restricted", {0, -200, 300, 50}, {0.6f, 0.05f, 0.05f, 0.9f});
    build::Label(slot->restricted, "Text", {0, 0, 300, 50}, "Restricted", 26);

    slot->createChar = build::Node(cell, "CreateChar", {0, 0, 420, 500});
    auto* plus = build::Label(slot->createChar, "Plus", {0, -50, 200, 200}, "+", 160);
    plus->color = pal::kMuted;
    build::Label(slot->createChar, "Text", {0, 90, 400, 60}, "Create Character", 34)->color = pal::kMuted;

    slot->checkMark = build::Panel(cell, "CheckMark", {0, 255, 420, 10}, pal::kAccent);
    slot->checkMark->SetActive(false);
    // Has to follow the assignments above, since Clear skips parts that are still null.
    slot->Clear();
    cellButton->onClick.AddListener([slot] { slot->Tap(); });
    return slot;
}
