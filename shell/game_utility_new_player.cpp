// The game utility's save model of a brand-new character.
#include "data/player_data.h"
#include "data/raw_data.h"
#include "shell/game_utility.h"

PlayerData GameUtility::NewPlayerData() {
    RawData record;
    record.id = "user_" + RandomAlphanumeric(12);
    record.name = record.id;
    record.level = 1;
    record.xp = 0;
    record.element = "Fire";
    record.rank = std::string(ToString(NinjaRank::Genin));
    record.division = std::string();
    record.weaponId = 0;
    record.clothingId = 0;
    record.hairId = 0;
    record.backId = -1;
    record.hairColor = "#282828FF";
    record.statPts = 0;
    record.ptsHp = record.ptsCp = record.ptsStr = record.ptsFlex = 0;
    record.ptsCon = record.ptsPur = record.ptsRes = record.ptsAgi = 0;
    record.equippedItems = std::vector<int>{0, 1};
    std::vector<std::string> slots{"fire-0"};
    slots.insert(slots.end(), 7, std::string(EmptySlot));
    slots.insert(slots.end(), 2, std::string(LockedSlot));
    record.equippedJutsus = std::move(slots);
    record.allWeapons = std::vector<int>{0};
    record.allItems = std::vector<int>{0, 1};
    record.allClothing = std::vector<int>();
    record.allhairs = std::vector<int>();
    record.allBackItems = std::vector<int>();
    record.recruits = std::vector<std::string>();
    record.allJutsus = std::vector<std::string>{"fire-0"};
    record.itemsStorageCapacity = 15;
    record.jsonMaterials = std::string();
    record.jsonMissionStars = std::string();
    record.jsonMissionRewards = std::string();
    record.jsonPets = std::string();
    record.chuninExamStage = 0;
    record.joninExamStage = 0;
    record.specialJoninExamStage = 0;
    return PlayerData(record);
}
