// A boss or monster the hunting house lists: its picture and the mission that fights it.
#pragma once

#include <string>

#include "world/mission_data.h"

// Plain record; the raid documents' "id" indexes a list of them.
struct HuntingHouseEnemyRecord {
    std::string bossIcon;  // picture reference
    MissionData missionData;
};
