// The TP training hall of the village: the day's TP trainings.
#pragma once

#include <string>
#include <vector>

#include "shell/game_utility.h"
#include "ui/text.h"
#include "world/canvas_village_interior.h"

class TpMissionSlot;

// Each time it opens it lists the trainings, then asks the server for the day and the user
// document for what was paid on it; until both answer the entries cannot be begun. Which
// day it is never comes from the device clock. Main thread only.
class CanvasTpTraining : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasTpTraining";
    static constexpr const char* kTitle = "TP Training";
    static constexpr const char* kHint = "Each training pays its TP once a day.";
    static constexpr const char* kNoTrainings = "No trainings today.";

    engine::GameObject* list = nullptr;
    ui::Text* hint = nullptr;
    std::vector<TpMissionSlot*> slots;

    // The server day as the daily records write it: "YYYY-MM-DD" (UTC).
    static std::string DayOf(GameUtility::DateTime when);

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void BuildSlots();
    void ReadDay();
    // Answers of an earlier opening are dropped.
    int generation_ = 0;
};
