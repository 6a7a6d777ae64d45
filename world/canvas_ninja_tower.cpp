// The ninja tower's entry panel.
#include "world/canvas_ninja_tower.h"

#include "content/template.h"
#include "hub/hub_navigation.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

// Shows a village panel whose button leads to the ninja tower screen. RegisterTemplate stores a
// builder that lays the panel out, fills `main` and `btnGo` and ties the button to GoToNinjaTower,
// which passes the request on to HubNavigation. OnEnable runs the shared interior's opening first
// and then pops in the `main` that the builder set.
void CanvasNinjaTower::OnEnable() {
    CanvasVillageInterior::OnEnable();
    if (main) GameUtility::PopIn(main);
}

void CanvasNinjaTower::GoToNinjaTower() {
    if (HubNavigation::Instance) HubNavigation::Instance->ToNinjaTowerScreen();
}

void CanvasNinjaTower::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* tower = Build<CanvasNinjaTower>(root, kTitle);
        // The click listener holds this reference instead of the raw pointer, so it can tell when
        // the panel has been destroyed and do nothing.
        engine::Ref<CanvasNinjaTower> self = tower->RefAs(tower);
        tower->main = build::Panel(tower->body, "Main", {0, 0, 900, 560}, pal::kPanelLight);
        tower->main->GetComponent<Image>()->cornerRadius = 18;
        build::Label(tower->main, "Title", {0, -200, 840, 70}, kTitle, 48)->color = pal::kGold;
        build::Label(tower->main, "Line", {0, -40, 800, 180},
                     "Climb the season's floors, each stronger than the last. Three energy a day; the top 50 "
                     "claim the season's reward.",
                     30)
            ->color = pal::kText;
        tower->btnGo = build::TextButton(tower->main, "BtnGo", {0, 180, 360, 110}, "Enter", pal::kAccent, 40);
        tower->btnGo->onClick.AddListener([self] {
            if (self) self->GoToNinjaTower();
        });
        root.SetActive(false);
    });
}
