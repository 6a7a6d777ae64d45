// The element change building of the village: uses a held element change item.
#pragma once

#include "ui/text.h"
#include "ui/widgets.h"
#include "world/canvas_village_interior.h"

// Shows whether the character holds an element change item; its button opens the element
// change window with that item, which takes it from storage when the change is made.
class CanvasElementChange : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasElementChange";
    static constexpr const char* kNoItem = "You hold no element change item.";

    ui::Text* note = nullptr;
    ui::Button* btnUse = nullptr;

    static void RegisterTemplate();
    void Refresh();
    void Use();

protected:
    void OnEnable() override;
};
