// The TP trainings of the training hall, from content.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "world/mission_data.h"

struct TpTraining {
    // The key of the training's daily record in the user document.
    std::string id;
    MissionData mission;
};

// battle/tp_trainings.json: {"trainings": [{"id", "name", "level", "tp", "description",
// "battleData"}]}. Read whole or not at all: a malformed entry fails the read with its reason
// (logged), and the next use tries again. Main thread only.
class TpTrainingCatalogue {
public:
    static constexpr const char* kReference = "battle/tp_trainings.json";

    // The trainings, read on first use; none when they cannot be read.
    static const std::vector<TpTraining>* Get();
    static std::optional<std::vector<TpTraining>> Parse(const std::string& text, std::string& error);
    static void Reset();
};
