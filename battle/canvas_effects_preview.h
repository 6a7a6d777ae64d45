// The effect preview: a panel listing one fighter's effects with strengths and turns left.
#pragma once

#include <string>
#include <vector>

#include "data/effect.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

class CanvasEffects;

// One row of the preview.
class EffectSlot : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "battle/EffectSlot";

    ui::Image* icon = nullptr;
    ui::Text* name = nullptr;
    engine::GameObject* up = nullptr;
    engine::GameObject* down = nullptr;

    static void RegisterTemplate();
    // The row's text: "{kind} ({percent}%) ({turns} {unit})" for an effect by percentage,
    // "{kind} ({amount}) ({turns} {unit})" for one by amount, "TitanMode ({turns} {unit})"
    // for the transformation, with " <color=yellow>Undisp.</color>" after an undispersable one.
    static std::string TextOf(const Effect& e);
    void SetData(const Effect& e);
};

// One panel on the battle screen, registered as Instance while it exists; hidden until a
// fighter's preview button opens it. Hiding it (its close button, or the opening bar's
// button) destroys its rows and gives the command menu and the preview buttons back.
class CanvasEffectsPreview : public engine::Behaviour {
public:
    static inline CanvasEffectsPreview* Instance = nullptr;

    engine::GameObject* grid = nullptr;
    ui::Button* btnClose = nullptr;
    // Says so when the fighter has no effect to list.
    ui::Text* emptyText = nullptr;
    // The bar that opened the panel; closing goes back through it.
    CanvasEffects* opener = nullptr;

    void ShowEffects(const std::vector<Effect>& effects);
    bool IsOpen() const { return gameObject()->activeSelf(); }
    // Closes through the bar that opened it, so the menu and the buttons come back.
    void Close();
    // The rows shown now, top first.
    std::vector<EffectSlot*> Rows() const;

    // The panel, hidden, under the battle screen's root.
    static CanvasEffectsPreview* Build(engine::GameObject* parent);

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override;

private:
    std::vector<EffectSlot*> rows_;
};
