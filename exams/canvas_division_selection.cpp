// The division choice panel.
#include "exams/canvas_division_selection.h"

#include <algorithm>
#include <array>

#include "content/template.h"
#include "data/resource_manager.h"
#include "ui/builder.h"

namespace {

// Left-to-right order of the buttons. Each ToString text becomes a button's object name and
// caption, and SelectClass finds the button again by that name, so ParseDivisionType has to read
// the same text back.
constexpr std::array kDivisions{DivisionType::Intelligence, DivisionType::Sensation, DivisionType::Assault,
                                DivisionType::Offense, DivisionType::Medical};
const ui::Color kWhite{1, 1, 1, 1};

}  // namespace

// Each showing starts again at Intelligence; a choice left from an earlier showing is dropped.
void CanvasDivisionSelection::OnEnable() { SelectClass(std::string(ToString(DivisionType::Intelligence))); }

void CanvasDivisionSelection::SelectClass(const std::string& name) {
    selected = ParseDivisionType(name).value_or(DivisionType::Intelligence);
    // What is shown and highlighted is the division taken, so an unknown name never labels
    // one division's jutsu with another name.
    const std::string shown(ToString(selected));
    // Stays null when there is no catalogue or no entry for the division; the title still names
    // the division then and the description is blank.
    const Division* record = nullptr;
    if (const ResourceManager* resources = ResourceManager::Instance) {
        const auto it = std::find_if(resources->divisions.begin(), resources->divisions.end(),
                                     [this](const Division& d) { return d.division == selected; });
        if (it != resources->divisions.end()) record = &*it;
    }
    if (className) className->text = shown + " Division";
    if (classDesc) classDesc->text = record ? "<b>" + record->jutsu.name + "</b>\n" + record->jutsu.desc : std::string();

    // Old pulses end before the colours go back to white. They loop without end, so one left
    // running would tint its button again on its next step.
    for (engine::TweenId id : highlights_) engine::Tweens::Kill(id);
    highlights_.clear();
    for (ui::Button* button : btnClasses) {
        if (auto* image = button->GetComponent<ui::Image>()) image->color = kWhite;
    }
    for (ui::Button* button : btnClasses) {
        auto* image = button->GetComponent<ui::Image>();
        if (!image || button->gameObject()->name() != shown) continue;
        // The tween calls back after this method has returned, so it holds a Ref and tests it on
        // each step instead of keeping a bare pointer.
        engine::Ref<ui::Image> target = image->RefAs(image);
        engine::TweenOptions pulse;
        // Loops without end, there and back: blue moves between 1 and 0.55 while red and green
        // stay at 1, so the button swings between white and a yellow tint.
        pulse.loops = -1;
        pulse.yoyo = true;
        highlights_.push_back(engine::Tweens::To(
            button->gameObject(), 1, 0.55f, 0.6,
            [target](float at) {
                if (ui::Image* picture = target.get()) picture->color = ui::Color{1, 1, at, 1};
            },
            engine::Ease::SineInOut, {}, pulse));
    }
}

// The stored ids don't say which button they belong to, so some pulse must be running and the
// button must bear the selected division's name. A null button gives false.
bool CanvasDivisionSelection::Highlighted(const ui::Button* button) const {
    return std::any_of(highlights_.begin(), highlights_.end(), [button](engine::TweenId id) {
        return engine::Tweens::IsRunning(id);
    }) && button && button->gameObject()->name() == ToString(selected);
}

void CanvasDivisionSelection::OnConfirm() {
    if (onConfirm) onConfirm(selected);
}

CanvasDivisionSelection* CanvasDivisionSelection::Create(engine::GameObject* parent) {
    return content::InstantiateAs<CanvasDivisionSelection>(kTemplate, parent, &CanvasDivisionSelection::RegisterTemplate);
}

void CanvasDivisionSelection::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.SetActive(false);
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<Image>()->color = pal::kShade;
        auto* panel = root.AddComponent<CanvasDivisionSelection>();
        auto* frame = build::Panel(&root, "Frame", {0, 0, 1500, 820}, pal::kPanel);
        frame->GetComponent<Image>()->cornerRadius = 18;
        build::Label(frame, "Title", {0, -340, 1200, 80}, "Choose your division", 52)->color = pal::kGold;
        engine::Ref<CanvasDivisionSelection> self = panel->RefAs(panel);
        // Buttons are 260 wide and 280 apart, so five run from x -560 to 560, centred on the
        // frame; a sixth would not fit its 1500 width.
        float x = -560;
        for (DivisionType division : kDivisions) {
            const std::string name(ToString(division));
            auto* button = build::TextButton(frame, name, {x, -200, 260, 100}, name, pal::kButton, 30);
            // The listener keeps its own copy of the name, since the loop's string ends with each
            // pass.
            button->onClick.AddListener([self, name] {
                if (CanvasDivisionSelection* open = self.get()) open->SelectClass(name);
            });
            panel->btnClasses.push_back(button);
            x += 280;
        }
        panel->className = build::Label(frame, "ClassName", {0, -60, 1200, 80}, "", 46);
        panel->className->color = pal::kGold;
        panel->classDesc = build::Label(frame, "ClassDesc", {0, 110, 1300, 220}, "", 32);
        auto* confirm = build::TextButton(frame, "BtnConfirm", {0, 320, 320, 96}, "Confirm", pal::kButton, 40);
        confirm->onClick.AddListener([self] {
            if (CanvasDivisionSelection* open = self.get()) open->OnConfirm();
        });
    });
}
