// The save record of one character, copied from the player data model.
#include "data/raw_data.h"

#include "data/player_data.h"

RawData::RawData(const PlayerData& model)
    : id(model.id),
      name(model.name),
      level(model.level),
      xp(model.xp),
      element(model.element),
      rank(model.rank),
      weaponId(model.weaponId),
      clothingId(model.clothingId),
      hairId(model.hairId),
      backId(model.backId),
      accId(model.accId),
      hairColor(model.hairColor),
      statPts(model.statPts),
      ptsHp(model.ptsHp),
      ptsCp(model.ptsCp),
      ptsStr(model.ptsStr),
      ptsFlex(model.ptsFlex),
      ptsCon(model.ptsCon),
      ptsPur(model.ptsPur),
      ptsRes(model.ptsRes),
      ptsAgi(model.ptsAgi),
      equippedJutsus(model.equippedJutsus),
      equippedItems(model.GetEquippedItems()),
      allJutsus(model.allJutsus),
      allWeapons(model.GetAllWeapons()),
      allClothing(model.GetAllClothing()),
      allBackItems(model.GetAllBackItems().value_or(std::vector<int>())),
      allAccs(model.GetAllAccs().value_or(std::vector<int>())),
      allItems(model.GetAllItems()),
      allhairs(model.GetAllHairs()),
      itemsStorageCapacity(model.itemsStorageCapacity),
      jsonMaterials(model.jsonMaterials),
      jsonMissionStars(model.jsonMissionStars),
      jsonMissionRewards(model.jsonMissionRewards),
      chuninExamStage(model.chuninExamStage),
      joninExamStage(model.joninExamStage),
      specialJoninExamStage(model.specialJoninExamStage),
      specialJoninExamSubChapter(model.specialJoninExamSubChapter),
      ninjaTutorExamStage(model.ninjaTutorExamStage),
      ninjaTutorExamSubChapter(model.ninjaTutorExamSubChapter),
      recruits(model.recruits),
      recruited(model.recruited),
      bossRaidTokenAttack(model.bossRaidTokenAttack),
      jsonPets(model.jsonPets),
      activePet(model.activePet),
      completedChallengeIds(model.completedChallengeIds),
      completedOfflineBossIds(model.completedOfflineBossIds),
      isDailyRewardClaimed(model.isDailyRewardClaimed),
      curDailyRewardDay(model.curDailyRewardDay),
      tokenSavingsDailyLimit(model.tokenSavingsDailyLimit),
      jutsuSlotsUpgradeTimeLimit(model.jutsuSlotsUpgradeTimeLimit),
      jutsuPresets(model.jutsuPresets),
      activePreset(model.activePreset),
      adWatchCountForTeammateReset(model.adWatchCountForTeammateReset),
      division(model.division) {}

std::string_view RawData::MissingModelList() const {
    if (!equippedJutsus) return "equippedJutsus";
    if (!equippedItems) return "equippedItems";
    if (!allJutsus) return "allJutsus";
    if (!allWeapons) return "allWeapons";
    if (!allClothing) return "allClothing";
    if (!allItems) return "allItems";
    if (!allhairs) return "allhairs";
    return {};
}
