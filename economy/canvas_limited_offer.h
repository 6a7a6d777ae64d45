// The limited jutsu offer: a list of jutsu, each in its own panel, for gold or tokens.
#pragma once

#include <string>

#include "ui/text.h"
#include "ui/widgets.h"
#include "world/village_ui_panel.h"

// Loaded by the village under "CanvasLimitedOffer". It lists the jutsu of the offer open on
// the server's clock; a jutsu learned, or whose stronger version is known, shows "Owned". A
// purchase rebuilds every panel. Main thread only.
class CanvasLimitedOffer : public VillageUiPanel {
public:
    static constexpr const char* kTemplate = "CanvasLimitedOffer";
    static constexpr const char* kNoOffer = "No jutsu is on offer right now.";

    ui::Text* eventTitle = nullptr;
    engine::GameObject* grid = nullptr;

    void Buy(const std::string& jutsuId);
    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Rebuild();
    std::string offer_;
};
