// The save record of one character: what its JSON text is written from and read into.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PlayerData;

// A plain record, one member per player data field, in the order of its JSON text
// (RawDataCodec). Texts and lists may be absent (null in JSON); the empty record has every
// text and list absent except `hairColor`, which is the empty text.
struct RawData {
    using Text = std::optional<std::string>;
    using Texts = std::optional<std::vector<std::string>>;
    using Ints = std::optional<std::vector<int>>;

    RawData() = default;
    // Copies the model; its absent lists become empty ones, so a record of a model always
    // has every list.
    explicit RawData(const PlayerData& model);

    // The first list a player data model cannot be built without that this record lacks, or
    // the empty text when it has them all. Every record the game writes has them.
    std::string_view MissingModelList() const;

    Text id;
    Text name;
    int level = 0;
    int xp = 0;
    Text element;
    Text rank;
    int weaponId = 0;
    int clothingId = 0;
    int hairId = 0;
    int backId = -1;
    int accId = -1;
    Text hairColor = std::string();
    int statPts = 0;
    int ptsHp = 0;
    int ptsCp = 0;
    int ptsStr = 0;
    int ptsFlex = 0;
    int ptsCon = 0;
    int ptsPur = 0;
    int ptsRes = 0;
    int ptsAgi = 0;
    Texts equippedJutsus;
    Ints equippedItems;
    Texts allJutsus;
    Ints allWeapons;
    Ints allClothing;
    Ints allBackItems;
    Ints allAccs;
    Ints allItems;
    Ints allhairs;
    int itemsStorageCapacity = 0;
    Text jsonMaterials;
    Text jsonMissionStars;
    Text jsonMissionRewards;
    int chuninExamStage = 0;
    int joninExamStage = 0;
    int specialJoninExamStage = 0;
    int specialJoninExamSubChapter = 0;
    int ninjaTutorExamStage = 0;
    int ninjaTutorExamSubChapter = 0;
    Texts recruits;
    Texts recruited;
    int bossRaidTokenAttack = 0;
    Text jsonPets;
    Text activePet;
    Ints completedChallengeIds;
    Texts completedOfflineBossIds;
    bool isDailyRewardClaimed = false;
    int curDailyRewardDay = 0;
    int tokenSavingsDailyLimit = 0;
    std::int64_t jutsuSlotsUpgradeTimeLimit = 0;
    Texts jutsuPresets;
    int activePreset = 0;
    int adWatchCountForTeammateReset = 0;
    Text division;

    friend bool operator==(const RawData&, const RawData&) = default;
};
