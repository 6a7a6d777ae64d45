// The props interior.
#include "progression/canvas_props.h"

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/resource_manager.h"
#include "engine/debug_log.h"
#include "hub/canvas_player_status.h"
#include "progression/callout_slot.h"
#include "progression/name_color_slot.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// Shows the name colours and callouts listed in the user document and writes the player's choice
// back to it. LoadProps fetches the document and Show fills both grids; a press on a slot arrives
// through the static handlers set in Awake, moves the check mark and brings up the Save button.
// Save and RemoveActiveCallout write the document first and update GameManager only in the
// callback of that write. The two active-slot pointers link these steps: Show and the presses set
// them, and Save reads them.
void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// Borrows the confirmation window with both callbacks empty, so closing the message triggers
// nothing.
void ShowNotice(const std::string& text, NoticeTone tone = NoticeTone::Info) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(text, {}, {}, false, tone);
}

// With 12 callout texts loaded, indexes 0 to 11 pass. Without a resource manager none does, so
// Show then lists no callouts.
bool CalloutKnown(std::int64_t index) {
    const ResourceManager* resources = ResourceManager::Instance;
    return resources && index >= 0 && static_cast<std::size_t>(index) < resources->callouts.size();
}

// Leaves out cells already handed to engine::Destroy: after Clear the old slots may still be
// children while new ones are added to the same grid.
template <class T>
std::vector<T*> SlotsUnder(engine::GameObject* grid) {
    std::vector<T*> slots;
    if (!grid) return slots;
    for (std::size_t i = 0; i < grid->childCount(); ++i) {
        engine::GameObject* cell = grid->child(i);
        if (cell->destroyPending()) continue;
        if (T* slot = cell->GetComponent<T>()) slots.push_back(slot);
    }
    return slots;
}

}  // namespace

void CanvasProps::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* props = Build<CanvasProps>(root, "Props");
        build::Label(props->body, "NameColorsTitle", {-420, -300, 700, 50}, "Name colour", 34)->color = pal::kGold;
        props->ncGrid = build::Node(props->body, "NameColors", {-420, -40, 700, 440});
        build::Label(props->body, "CalloutsTitle", {420, -300, 700, 50}, "Callout", 34)->color = pal::kGold;
        props->calloutGrid = build::Node(props->body, "Callouts", {420, -40, 720, 440});
        props->btnSave = build::TextButton(props->body, "BtnSave", {-200, 280, 300, 84}, "Save", pal::kAccent, 34);
        props->btnRemoveCallout =
            build::TextButton(props->body, "BtnRemoveCallout", {200, 280, 380, 84}, "Remove callout", pal::kButton, 30);
        props->btnSave->onClick.AddListener([props] { props->Save(); });
        props->btnRemoveCallout->onClick.AddListener([props] { props->RemoveActiveCallout(); });
        // Both buttons start hidden: Save appears with the first pick, and the remove button once
        // a listed callout is the active one.
        props->btnSave->gameObject()->SetActive(false);
        props->btnRemoveCallout->gameObject()->SetActive(false);
    });
}

void CanvasProps::Awake() {
    CanvasVillageInterior::Awake();
    engine::Ref<CanvasProps> self = RefAs(this);
    // There is one handler per slot type, not per slot, so the screen whose Awake ran last
    // receives the presses. The Ref makes the handler do nothing once that screen is gone.
    NameColorSlot::OnClick = [self](NameColorSlot* slot) {
        if (CanvasProps* props = self.get()) props->SelectNameColor(slot);
    };
    CalloutSlot::OnClick = [self](CalloutSlot* slot) {
        if (CanvasProps* props = self.get()) props->SelectCallout(slot);
    };
}

void CanvasProps::OnEnable() {
    CanvasVillageInterior::OnEnable();
    LoadProps();
}

// Closing drops a pick that was not saved; the next opening builds the slots from the document
// again.
void CanvasProps::OnDisable() {
    Clear();
    if (btnSave) btnSave->gameObject()->SetActive(false);
}

void CanvasProps::Clear() {
    for (engine::GameObject* grid : {ncGrid, calloutGrid}) {
        if (!grid) continue;
        for (std::size_t i = 0; i < grid->childCount(); ++i) engine::Destroy(grid->child(i));
    }
    // These point at slots in the grids just emptied; left set, Save would read a destroyed slot.
    activeNameColorSlot = nullptr;
    activeCalloutSlot = nullptr;
}

std::vector<NameColorSlot*> CanvasProps::Swatches() const { return SlotsUnder<NameColorSlot>(ncGrid); }
std::vector<CalloutSlot*> CanvasProps::Lines() const { return SlotsUnder<CalloutSlot>(calloutGrid); }

void CanvasProps::LoadProps() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    engine::Ref<CanvasProps> self = RefAs(this);
    access->LoadUserDocument([self](std::optional<docdb::Document> document) {
        // Comes before the checks, so the overlay also goes away when the screen has closed or no
        // document arrived.
        HideLoading();
        CanvasProps* props = self.get();
        if (!props || !props->gameObject()->activeInHierarchy() || !document) return;
        props->Show(*document);
    });
}

void CanvasProps::Show(const docdb::Document& document) {
    using namespace ui;
    // White is put first whatever the document holds, so there is at least one swatch and a way
    // back to the plain colour.
    std::vector<std::string> colors{std::string("#") + kWhite};
    if (const docdb::List* owned = docdb::FieldOrNull(document, "name_colors").if_list()) {
        for (const docdb::Value& color : *owned) colors.push_back(color.ToText());
    }
    // Kept without "#", the form that GetColor returns and Save stores. A missing or empty field
    // counts as white.
    std::string active = docdb::FieldOrNull(document, "name_color_active").ToText();
    if (active.empty()) active = kWhite;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        NameColorSlot* slot = NameColorSlot::Create(ncGrid);
        slot->gameObject()->SetName("NameColor" + std::to_string(i));
        // Six swatches to a row, 120 apart: swatch 7 falls in column 1 of row 1, at x = -290 + 120
        // = -170 and y = -160 + 120 = -40.
        slot->gameObject()->GetComponent<RectTransform>()->position = {-290 + 120.0f * (i % 6), -160 + 120.0f * (i / 6)};
        slot->SetColor(colors[i]);
        const bool marked = slot->GetColor() == active;
        slot->SetCheck(marked);
        if (marked) activeNameColorSlot = slot;
    }
    const docdb::Value& stored = docdb::FieldOrNull(document, "callout");
    // -1 stands for no callout and cannot match a line, because CalloutKnown turns negative
    // indexes away.
    const std::int64_t activeCallout = stored.is_null() ? -1 : stored.ToInt64();
    int row = 0;
    if (const docdb::List* owned = docdb::FieldOrNull(document, "callouts").if_list()) {
        for (const docdb::Value& entry : *owned) {
            const std::int64_t index = entry.ToInt64();
            // An index the callout texts do not hold would show nothing, or be saved back.
            if (!entry.if_int() || !CalloutKnown(index)) {
                engine::DebugLog::Info("props: a callout index outside the callout texts is not shown");
                continue;
            }
            CalloutSlot* line = CalloutSlot::Create(calloutGrid);
            // row counts only the lines made, so a skipped entry leaves no gap: the third line
            // shown sits at -180 + 2 * 80 = -20.
            line->gameObject()->GetComponent<RectTransform>()->position = {0, -180 + 80.0f * row++};
            line->SetCallout(static_cast<int>(index), index == activeCallout);
            if (index == activeCallout) activeCalloutSlot = line;
        }
    }
    btnRemoveCallout->gameObject()->SetActive(activeCalloutSlot != nullptr);
}

// Unchecks every swatch before checking the new one, so one mark remains. Nothing is written until
// Save.
void CanvasProps::SelectNameColor(NameColorSlot* slot) {
    for (NameColorSlot* swatch : Swatches()) swatch->SetCheck(false);
    slot->SetCheck(true);
    activeNameColorSlot = slot;
    btnSave->gameObject()->SetActive(true);
}

// The remove button is left alone here, since the document does not hold the new callout until
// Save has written it.
void CanvasProps::SelectCallout(CalloutSlot* slot) {
    for (CalloutSlot* line : Lines()) line->SetCheck(false);
    slot->SetCheck(true);
    activeCalloutSlot = slot;
    btnSave->gameObject()->SetActive(true);
}

// Colour and callout are copied out of the slots before the write, because the slots may be
// destroyed by the time the callback runs.
void CanvasProps::Save() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    const std::string color = activeNameColorSlot ? activeNameColorSlot->GetColor() : std::string();
    const int callout = activeCalloutSlot ? activeCalloutSlot->GetCalloutIndex() : -1;
    docdb::Document fields;
    // A field is sent only when there is a value for it, so a missing pick leaves what the
    // document stores untouched.
    if (!color.empty()) fields["name_color_active"] = color;
    if (callout != -1) fields["callout"] = callout;
    engine::Ref<CanvasProps> self = RefAs(this);
    // A failed write ends on the error screen and calls nothing back: the game keeps the
    // colour and callout the document still holds.
    access->UpdateUserDocument(std::move(fields), [self, color, callout] {
        if (GameManager* game = GameManager::Instance) {
            game->nameColor = color;
            game->playerCallout = callout;
        }
        if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->SetNameColor("#" + color);
        CanvasProps* props = self.get();
        if (props) {
            // The picked callout is now the stored one and can be removed, while Save hides until
            // the next pick.
            props->btnRemoveCallout->gameObject()->SetActive(props->activeCalloutSlot != nullptr);
            props->btnSave->gameObject()->SetActive(false);
        }
        ShowNotice(kSaved, NoticeTone::Success);
        HideLoading();
    });
}

// Changes nothing before the player agrees; the screen and the backend are both checked again at
// that point, since either may have gone while the question was up.
void CanvasProps::RemoveActiveCallout() {
    if (!OverlayManager::Instance) return;
    engine::Ref<CanvasProps> self = RefAs(this);
    OverlayManager::Instance->ShowConfirmation(kRemoveQuestion, [self] {
        FirebaseManager* access = FirebaseManager::Instance;
        if (!access || !self) return;
        if (GameManager::Instance) GameManager::Instance->ShowLoading("");
        // Deletes the field instead of storing -1; Show reads a missing field as no callout. The
        // list of owned callouts stays as it is.
        access->UpdateUserDocument({{"callout", docdb::DeleteField()}}, [self] {
            if (GameManager::Instance) GameManager::Instance->playerCallout = -1;
            CanvasProps* props = self.get();
            if (props) {
                // Clear must run before LoadProps, because Show only adds slots and the old ones
                // would otherwise stand beside the new.
                props->Clear();
                props->LoadProps();
                props->btnSave->gameObject()->SetActive(false);
                props->btnRemoveCallout->gameObject()->SetActive(false);
            }
            ShowNotice(kRemoved, NoticeTone::Success);
            HideLoading();
        });
    });
}
