// A fighter's effect bar: one icon per received effect copy, and the button to the preview.
#pragma once

#include <functional>
#include <vector>

#include "data/effect.h"
#include "engine/game_object.h"
#include "ui/widgets.h"

class CanvasEffectsPreview;
class EffectIcon;

// On the fighter's widget object (`Character::canvasEffects`); the fighter's effect code
// adds, removes, counts down and pulses its icons. Kinds that work unseen (regeneration,
// heals, CP restores, agility) get no icon. Of several icons of one kind only the one with
// the most turns left shows. Main thread only.
class CanvasEffects : public engine::Behaviour {
public:
    static constexpr float kIconSpacing = 44;

    // The battle screen's preview panel; CanvasEffectsPreview::Instance when left unset.
    CanvasEffectsPreview* canvasEffectsPreview = nullptr;
    // Parent of the icons, in display order.
    engine::GameObject* container = nullptr;
    // The preview button; its object is named "BtnPreview" (the target system finds it so).
    ui::Button* btnShowEffects = nullptr;
    // The fighter's camera, handed over by the fighter; nothing here draws through it yet.
    engine::GameObject* focusCam = nullptr;

    // Shows or hides the command menu while the preview is open. The battle's command menu
    // connects itself; unset, the preview opens without one.
    static inline std::function<void(bool)> ToggleCommandMenu;

    static bool HasNoIcon(EffectKind kind);

    void AddEffect(const Effect& e);
    // Every icon of the copy with that id.
    void RemoveEffect(const Effect& e);
    void Pulsate(const Effect& e);
    void ReduceEffectTurns();
    void Clear();
    // Destroys the icons whose copy (by id) is not among `keep`.
    void ClearAllExcept(const std::vector<Effect>& keep);
    void ShowPreviewButton(bool show);
    // The preview button's action: opens the preview with the effects of the icons, or
    // closes it; the command menu and every preview button hide while it is open.
    void ShowEffects();
    void CollapseDuplicateIcons();

    // The icons that still count, in container order (hidden ones included).
    std::vector<EffectIcon*> Icons() const;
    std::vector<EffectIcon*> VisibleIcons() const;

    // The bar as the fighter templates lay it out: a row of icons and the preview button,
    // on an object named "CanvasEffects" under `parent`.
    static CanvasEffects* Build(engine::GameObject* parent, float x, float y);

protected:
    void Awake() override;

private:
    CanvasEffectsPreview* Preview() const;
    // Shows every icon, then hides all but the longest-lasting of each kind; pulses the
    // survivors of a comparison only when asked (a new icon arrived).
    void Collapse(bool pulse);
    void Layout();
};
