// The division choice a Special Jounin makes before the promotion.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/division_type.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "ui/text.h"
#include "ui/widgets.h"

// One control per division, named by the division; the panel shows the chosen one's jutsu
// from the resource catalogue's `divisions`. Main thread only.
class CanvasDivisionSelection : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasDivisionSelection";

    std::function<void(DivisionType)> onConfirm;
    ui::Text* className = nullptr;
    ui::Text* classDesc = nullptr;
    std::vector<ui::Button*> btnClasses;
    DivisionType selected = DivisionType::Intelligence;

    // A name that is no division shows Intelligence.
    void SelectClass(const std::string& name);
    void OnConfirm();
    // Whether the control's highlight is running.
    bool Highlighted(const ui::Button* button) const;

    static CanvasDivisionSelection* Create(engine::GameObject* parent);
    static void RegisterTemplate();

protected:
    void OnEnable() override;

private:
    std::vector<engine::TweenId> highlights_;
};
