// The in-memory state of one character: construction from its save record and list edits.
#include "data/player_data.h"

#include <algorithm>

#include "data/raw_data.h"

namespace {

template <class T>
T OrEmpty(const std::optional<T>& value) {
    return value ? *value : T();
}

void AddOrRemove(std::vector<int>& list, int id, bool add) {
    if (add) {
        list.push_back(id);
        return;
    }
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) list.erase(it);
}

}  // namespace

PlayerData::PlayerData(const RawData& record)
    : id(OrEmpty(record.id)),
      name(OrEmpty(record.name)),
      level(record.level),
      xp(record.xp),
      element(OrEmpty(record.element)),
      rank(OrEmpty(record.rank)),
      weaponId(record.weaponId),
      clothingId(record.clothingId),
      hairId(record.hairId),
      accId(record.accId),
      backId(record.backId),
      hairColor(OrEmpty(record.hairColor)),
      statPts(record.statPts),
      ptsHp(record.ptsHp),
      ptsCp(record.ptsCp),
      ptsStr(record.ptsStr),
      ptsFlex(record.ptsFlex),
      ptsCon(record.ptsCon),
      ptsPur(record.ptsPur),
      ptsRes(record.ptsRes),
      ptsAgi(record.ptsAgi),
      equippedJutsus(OrEmpty(record.equippedJutsus)),
      allJutsus(OrEmpty(record.allJutsus)),
      itemsStorageCapacity(record.itemsStorageCapacity),
      jsonMaterials(OrEmpty(record.jsonMaterials)),
      jsonMissionStars(OrEmpty(record.jsonMissionStars)),
      jsonMissionRewards(OrEmpty(record.jsonMissionRewards)),
      chuninExamStage(record.chuninExamStage),
      joninExamStage(record.joninExamStage),
      specialJoninExamStage(record.specialJoninExamStage),
      specialJoninExamSubChapter(record.specialJoninExamSubChapter),
      ninjaTutorExamStage(record.ninjaTutorExamStage),
      ninjaTutorExamSubChapter(record.ninjaTutorExamSubChapter),
      recruits(OrEmpty(record.recruits)),
      recruited(OrEmpty(record.recruited)),
      bossRaidTokenAttack(record.bossRaidTokenAttack),
      jsonPets(OrEmpty(record.jsonPets)),
      activePet(OrEmpty(record.activePet)),
      completedChallengeIds(OrEmpty(record.completedChallengeIds)),
      completedOfflineBossIds(OrEmpty(record.completedOfflineBossIds)),
      isDailyRewardClaimed(record.isDailyRewardClaimed),
      curDailyRewardDay(record.curDailyRewardDay),
      tokenSavingsDailyLimit(record.tokenSavingsDailyLimit),
      jutsuSlotsUpgradeTimeLimit(record.jutsuSlotsUpgradeTimeLimit),
      jutsuPresets(OrEmpty(record.jutsuPresets)),
      activePreset(record.activePreset),
      adWatchCountForTeammateReset(record.adWatchCountForTeammateReset),
      division(OrEmpty(record.division)),
      equippedItems_(OrEmpty(record.equippedItems)),
      allWeapons_(OrEmpty(record.allWeapons)),
      allClothing_(OrEmpty(record.allClothing)),
      allBackItems_(OrEmpty(record.allBackItems)),
      allAccs_(OrEmpty(record.allAccs)),
      allItems_(OrEmpty(record.allItems)),
      allhairs_(OrEmpty(record.allhairs)) {}

void PlayerData::SetEquippedItem(int id, bool equipped) {
    AddOrRemove(equippedItems_, id, equipped);
}

void PlayerData::SetOwnedWeapon(int id, bool owned) { AddOrRemove(allWeapons_, id, owned); }

void PlayerData::SetOwnedClothing(int id, bool owned) { AddOrRemove(allClothing_, id, owned); }

void PlayerData::SetOwnedBackItem(int id, bool owned) {
    if (!allBackItems_) allBackItems_.emplace();
    AddOrRemove(*allBackItems_, id, owned);
}

void PlayerData::SetOwnedAccessory(int id, bool owned) {
    if (!allAccs_) allAccs_.emplace();
    AddOrRemove(*allAccs_, id, owned);
}

void PlayerData::SetStoredItem(int id, bool add) { AddOrRemove(allItems_, id, add); }

void PlayerData::SetOwnedHair(int id, bool owned) { AddOrRemove(allhairs_, id, owned); }
