// The props building: the player's name colour and battle callout, chosen among those owned.
#pragma once

#include <vector>

#include "docdb/value.h"
#include "ui/widgets.h"
#include "world/canvas_village_interior.h"

class CalloutSlot;
class NameColorSlot;

// Every opening reads the user document afresh ("name_colors", "name_color_active",
// "callouts", "callout") and builds the swatches and lines; closing destroys them. The
// choice reaches the game manager and the status bar only once the document holds it, so a
// failed write leaves the game as the document is. Main thread only.
class CanvasProps : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasProps";
    static constexpr const char* kWhite = "FFFFFF";
    static constexpr const char* kSaved = "Props saved";
    static constexpr const char* kRemoveQuestion = "Remove currently equipped callout?";
    static constexpr const char* kRemoved = "Active callout removed";

    engine::GameObject* ncGrid = nullptr;
    engine::GameObject* calloutGrid = nullptr;
    ui::Button* btnSave = nullptr;
    ui::Button* btnRemoveCallout = nullptr;
    NameColorSlot* activeNameColorSlot = nullptr;
    CalloutSlot* activeCalloutSlot = nullptr;

    static void RegisterTemplate();

    void LoadProps();
    void SelectNameColor(NameColorSlot* slot);
    void SelectCallout(CalloutSlot* slot);
    void Save();
    void RemoveActiveCallout();

    std::vector<NameColorSlot*> Swatches() const;
    std::vector<CalloutSlot*> Lines() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Clear();
    void Show(const docdb::Document& document);
};
