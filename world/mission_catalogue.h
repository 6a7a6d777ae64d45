// The story missions by grade, from content; their enemies' drops are the fighters' own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ninja_rank.h"
#include "world/mission_data.h"

// The missions of one grade's board.
struct MissionGrade {
    std::string grade;
    // The lowest rank allowed to take them.
    NinjaRank rank = NinjaRank::Genin;
    std::vector<std::string> starRewards;
    std::vector<MissionData> missions;
};

// battle/missions.json: {"groups": [{"grade", "rank" (rank name), "starRewards", "missions":
// [{"name", "level", "gold", "xp", "tp", "description", "dialogue" (a dialogue id of
// catalogues/dialogues.json), "battleData"}]}]}. The file is read whole or not at all: a malformed entry fails
// the read with its reason (logged), and the next use tries again. Main thread only.
class MissionCatalogue {
public:
    static constexpr const char* kReference = "battle/missions.json";
    static constexpr const char* kDialogues = "catalogues/dialogues.json";

    struct Data {
        std::vector<MissionGrade> grades;
    };

    // The catalogue, read on first use; none when it cannot be read.
    static const Data* Get();
    // Parses the missions text with the dialogues it names (a dialogue id the list lacks is
    // an error).
    static std::optional<Data> Parse(const std::string& text, const std::vector<SODialogue>& dialogues,
                                     std::string& error);
    // The first mission of that name on any board.
    static std::optional<MissionData> Find(std::string_view name);
    static void Reset();
};
