// The promotion buttons' reading of the end date and what they show.
#include "economy/limited_event_button.h"

#include <functional>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "economy/limited_event_commands.h"
#include "ui/builder.h"

namespace {

// Shows limited-event buttons while their event runs and shuts them off otherwise. ReadEventSpan
// fetches the configuration, finds the end date and asks the server's clock for the distance to
// it; a negative span means the event still runs. LimitedEventButton and LimitedEventGrid start a
// reading whenever they are enabled, and their Show applies the answer. Both number their
// readings, so a late answer from an earlier showing is ignored.
bool Runs(std::chrono::microseconds span, bool known) {
    return known && std::chrono::duration_cast<std::chrono::seconds>(span).count() < 0;
}

// Walks the whole subtree, so labels nested at any depth are reached. A matching name without a
// Text component is passed over, and its children are still searched.
void ShowTimeLeft(engine::GameObject* root, const std::string& text) {
    if (!root) return;
    if (root->name() == "TimeLeft") {
        if (auto* label = root->GetComponent<ui::Text>()) label->text = text;
    }
    for (std::size_t i = 0; i < root->childCount(); ++i) ShowTimeLeft(root->child(i), text);
}

}  // namespace

void ReadEventSpan(engine::Behaviour& owner, const std::string& eventNameKey,
                   std::function<void(std::chrono::microseconds, bool)> shown) {
    FirebaseManager* access = FirebaseManager::Instance;
    // `shown` may run before this function returns, as it does here, or later from a callback. It
    // does not run at all if the owner is gone by then.
    if (!access) return shown(std::chrono::microseconds(0), false);
    engine::Ref<engine::Behaviour> self = owner.RefAs(&owner);
    access->FetchSystemConfig([self, eventNameKey, shown](std::optional<docdb::Document> config) {
        if (!self) return;
        const auto end = config ? limited_event::EndOf(*config, eventNameKey) : std::nullopt;
        if (!end) return shown(std::chrono::microseconds(0), false);
        ServerTime::Since(*end, [self, shown](ServerTime::TimeSpan span) {
            if (self) shown(span, true);
        });
    });
}

void LimitedEventButton::Awake() {
    if (!button) button = gameObject()->GetComponent<ui::Button>();
    // Child 0 is taken to be the "running" marker, here and in Show; AttachEventPromo puts it
    // there.
    if (gameObject()->childCount() > 0) gameObject()->child(0)->SetActive(false);
    if (button) button->interactable = false;
}

void LimitedEventButton::OnEnable() {
    const std::uint64_t reading = ++reading_;
    engine::Ref<LimitedEventButton> self = RefAs(this);
    ReadEventSpan(*this, eventNameKey, [self, reading](std::chrono::microseconds span, bool known) {
        // If the button is hidden and shown again, reading 1 may answer after reading 2 has begun;
        // 1 no longer equals `reading_`, so it is dropped.
        if (LimitedEventButton* shown = self.get(); shown && reading == shown->reading_) shown->Show(span, known);
    });
}

void LimitedEventButton::Show(std::chrono::microseconds span, bool known) {
    const bool runs = Runs(span, known);
    if (timeLeft) timeLeft->text = runs ? limited_event::TimeLeftText(span) : kOver;
    if (button) button->interactable = runs;
    if (gameObject()->childCount() > 0) gameObject()->child(0)->SetActive(runs);
}

void LimitedEventGrid::OnEnable() {
    for (std::size_t i = 0; i < gameObject()->childCount(); ++i) {
        // Everything but the loading sign is hidden until the answer comes, and Show turns nothing
        // else on if the event is over.
        if (gameObject()->child(i) != loading) gameObject()->child(i)->SetActive(false);
    }
    if (loading) loading->SetActive(true);
    const std::uint64_t reading = ++reading_;
    engine::Ref<LimitedEventGrid> self = RefAs(this);
    ReadEventSpan(*this, eventNameKey, [self, reading](std::chrono::microseconds span, bool known) {
        if (LimitedEventGrid* shown = self.get(); shown && reading == shown->reading_) shown->Show(span, known);
    });
}

void LimitedEventGrid::Show(std::chrono::microseconds span, bool known) {
    if (Runs(span, known)) {
        for (std::size_t i = 0; i < gameObject()->childCount(); ++i) {
            engine::GameObject* child = gameObject()->child(i);
            if (child == loading) continue;
            const auto* disabler = child->GetComponent<LimitedEventButtonDisabler>();
            // A child without a disabler is shown; one with it stays hidden while `isDisabled` is
            // set.
            child->SetActive(!disabler || !disabler->isDisabled);
        }
        ShowTimeLeft(gameObject(), limited_event::TimeLeftText(span));
    }
    if (loading) loading->SetActive(false);
}

LimitedEventButton* AttachEventPromo(ui::Button* button, const std::string& eventNameKey) {
    namespace pal = ui::build::palette;
    engine::GameObject* object = button->gameObject();
    auto* marker = ui::build::Label(object, "Running", {0, -38, 200, 26}, "NOW ON", 20);
    marker->color = pal::kGold;
    // Needed because Awake and Show switch child 0; in another place, some other child of the
    // button would be toggled.
    marker->gameObject()->SetAsFirstSibling();
    auto* left = ui::build::Label(object, "TimeLeft", {0, 38, 200, 26}, LimitedEventButton::kOver, 20);
    left->color = pal::kGold;
    auto* promo = object->AddComponent<LimitedEventButton>();
    promo->eventNameKey = eventNameKey;
    promo->timeLeft = left;
    promo->button = button;
    // Awake ran before the fields were set: the marker and the button wait for the reading.
    marker->gameObject()->SetActive(false);
    button->interactable = false;
    return promo;
}
