// Save records for the data tests and the data benchmark: a fully filled character and a small one.
#pragma once

#include <string>
#include <vector>

#include "data/raw_data.h"

// Builds records in memory only. The output depends on nothing but the arguments, so two calls
// with the same sizes give equal records to compare.
class SampleRecords {
public:
    // Every member holds a value other than the empty record's, so a field lost on the way
    // shows up; the lists have the given sizes (at least three jutsu, the equipped ones),
    // with repeated ids in the owned items.
    static RawData Full(int items = 300, int jutsu = 150, int pets = 40) {
        // The equipped list below reads all[0] to all[2], so a smaller request is raised to three.
        if (jutsu < 3) jutsu = 3;
        RawData r;
        r.id = "user_Ab3dEf9hIj0K";
        r.name = "Kaito-r_99";
        r.level = 57;
        r.xp = 12345;
        r.element = "Lightning";
        r.rank = "SpecialJounin";
        r.weaponId = 12;
        r.clothingId = 34;
        r.hairId = 5;
        r.backId = 7;
        r.accId = 3;
        r.hairColor = "#A0B1C2FF";
        r.statPts = 4;
        r.ptsHp = 10;
        r.ptsCp = 11;
        r.ptsStr = 12;
        r.ptsFlex = 13;
        r.ptsCon = 14;
        r.ptsPur = 15;
        r.ptsRes = 16;
        r.ptsAgi = 17;
        std::vector<std::string> all;
        const char* schools[] = {"fire",      "water",    "wind",    "earth",
                                 "lightning", "genjutsu", "taijutsu"};
        for (int i = 0; i < jutsu; ++i) {
            // The school cycles through seven names while the number keeps counting, so each id is
            // unique: 0 gives "fire-0", 8 gives "water-8".
            all.push_back(std::string(schools[i % 7]) + "-" + std::to_string(i));
        }
        r.allJutsus = all;
        // Ten slots: three owned jutsu, five empty and two locked.
        r.equippedJutsus = std::vector<std::string>{all[0], all[1], all[2], "EMPTY", "EMPTY",
                                                    "EMPTY", "EMPTY", "EMPTY", "LOCKED", "LOCKED"};
        r.equippedItems = std::vector<int>{0, 1, 1, 4};
        std::vector<int> ids;
        // Ids start over after 96. With 300 items, 0 to 96 come three times and 0 to 8 a fourth;
        // with 97 or fewer nothing repeats.
        for (int i = 0; i < items; ++i) ids.push_back(i % 97);
        r.allItems = ids;
        // Weapons and clothing are the leading parts of the same id list: 300 items give 50
        // weapons (0 to 49) and 60 clothes (0 to 59). The division rounds down, so fewer than six
        // items leave the weapons empty.
        r.allWeapons = std::vector<int>(ids.begin(), ids.begin() + items / 6);
        r.allClothing = std::vector<int>(ids.begin(), ids.begin() + items / 5);
        r.allBackItems = std::vector<int>{7, 8, 8, 9};
        r.allAccs = std::vector<int>{3, 2, 1};
        r.allhairs = std::vector<int>{5, 6, 7, 5};
        r.itemsStorageCapacity = 400;
        r.jsonMaterials = R"({"scroll":{"scroll_fire_1":12,"scroll_wind_2":3},)"
                          R"("part":{"91_ginkotsu_pristine_pelt":9999}})";
        // In a raw string the backslashes stay in the text, so the JSON key itself contains quotes
        // and a reader or writer has to handle the escapes.
        r.jsonMissionStars = R"({"Forest Ambush":3,"River \"Crossing\"":2})";
        r.jsonMissionRewards = R"({"genin":[0,1],"chunin":[0]})";
        r.chuninExamStage = 3;
        r.joninExamStage = 2;
        r.specialJoninExamStage = 1;
        r.specialJoninExamSubChapter = 4;
        r.ninjaTutorExamStage = 5;
        r.ninjaTutorExamSubChapter = 6;
        r.recruits = std::vector<std::string>{"user_Teammate00001", "user_Teammate00002"};
        r.recruited = std::vector<std::string>{"user_Rested0000001"};
        r.bossRaidTokenAttack = 2;
        std::string petsText = "{";
        for (int i = 0; i < pets; ++i) {
            // The comma goes before every pet but the first, which keeps the text valid JSON; no
            // pets give "{}".
            if (i > 0) petsText += ",";
            // Pet 5, for example, becomes "pet_5":[1,5007].
            petsText += "\"pet_" + std::to_string(i) + "\":[" + std::to_string(i % 4) + "," +
                        std::to_string(1000 * i + 7) + "]";
        }
        r.jsonPets = petsText + "}";
        // This pet is in jsonPets only when at least two pets are asked for.
        r.activePet = "pet_1";
        r.completedChallengeIds = std::vector<int>{1, 2, 3, 5, 8};
        r.completedOfflineBossIds = std::vector<std::string>{"boss_tiger", "boss_crab"};
        r.isDailyRewardClaimed = true;
        r.curDailyRewardDay = 6;
        r.tokenSavingsDailyLimit = 20;
        r.jutsuSlotsUpgradeTimeLimit = 4102444800LL;  // beyond 32 bits
        r.jutsuPresets = std::vector<std::string>{R"(["fire-0","EMPTY"])", R"(["water-1"])"};
        r.activePreset = 1;
        r.adWatchCountForTeammateReset = 3;
        r.division = "Medical";
        return r;
    }
};
