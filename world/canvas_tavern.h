// The tavern building: the mercenaries for hire and the rumours of the village.
#pragma once

#include <vector>

#include "world/canvas_village_interior.h"

class TavernRecruitEntry;
class TavernRumor;

// Every opening lists the catalogue's mercenaries that are not in the played character's team,
// in catalogue order; a hire rebuilds the list, closing destroys it. Main thread only.
class CanvasTavern : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasTavern";
    static constexpr float kRowHeight = 130;
    static constexpr float kRowGap = 16;

    // The rows' parent (the scroll list's content).
    engine::GameObject* grid = nullptr;
    TavernRumor* rumor = nullptr;

    static void RegisterTemplate();

    void ShowMercenaries();
    std::vector<TavernRecruitEntry*> Rows() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ClearRows();

    // The tavern whose list the hire callback rebuilds.
    static inline CanvasTavern* bound_ = nullptr;
};
