// The JSON text of one character's save record: its member table.
#include "data/raw_data_codec.h"

#include "data/json_record.h"

namespace {

using M = JsonRecord::Member<RawData>;

const std::array kMembers{
    M{"id", &RawData::id},
    M{"name", &RawData::name},
    M{"level", &RawData::level},
    M{"xp", &RawData::xp},
    M{"element", &RawData::element},
    M{"rank", &RawData::rank},
    M{"weaponId", &RawData::weaponId},
    M{"clothingId", &RawData::clothingId},
    M{"hairId", &RawData::hairId},
    M{"backId", &RawData::backId},
    M{"accId", &RawData::accId},
    M{"hairColor", &RawData::hairColor},
    M{"statPts", &RawData::statPts},
    M{"ptsHp", &RawData::ptsHp},
    M{"ptsCp", &RawData::ptsCp},
    M{"ptsStr", &RawData::ptsStr},
    M{"ptsFlex", &RawData::ptsFlex},
    M{"ptsCon", &RawData::ptsCon},
    M{"ptsPur", &RawData::ptsPur},
    M{"ptsRes", &RawData::ptsRes},
    M{"ptsAgi", &RawData::ptsAgi},
    M{"equippedJutsus", &RawData::equippedJutsus},
    M{"equippedItems", &RawData::equippedItems},
    M{"allJutsus", &RawData::allJutsus},
    M{"allWeapons", &RawData::allWeapons},
    M{"allClothing", &RawData::allClothing},
    M{"allBackItems", &RawData::allBackItems},
    M{"allAccs", &RawData::allAccs},
    M{"allItems", &RawData::allItems},
    M{"allhairs", &RawData::allhairs},
    M{"itemsStorageCapacity", &RawData::itemsStorageCapacity},
    M{"jsonMaterials", &RawData::jsonMaterials},
    M{"jsonMissionStars", &RawData::jsonMissionStars},
    M{"jsonMissionRewards", &RawData::jsonMissionRewards},
    M{"chuninExamStage", &RawData::chuninExamStage},
    M{"joninExamStage", &RawData::joninExamStage},
    M{"specialJoninExamStage", &RawData::specialJoninExamStage},
    M{"specialJoninExamSubChapter", &RawData::specialJoninExamSubChapter},
    M{"ninjaTutorExamStage", &RawData::ninjaTutorExamStage},
    M{"ninjaTutorExamSubChapter", &RawData::ninjaTutorExamSubChapter},
    M{"recruits", &RawData::recruits},
    M{"recruited", &RawData::recruited},
    M{"bossRaidTokenAttack", &RawData::bossRaidTokenAttack},
    M{"jsonPets", &RawData::jsonPets},
    M{"activePet", &RawData::activePet},
    M{"completedChallengeIds", &RawData::completedChallengeIds},
    M{"completedOfflineBossIds", &RawData::completedOfflineBossIds},
    M{"isDailyRewardClaimed", &RawData::isDailyRewardClaimed},
    M{"curDailyRewardDay", &RawData::curDailyRewardDay},
    M{"tokenSavingsDailyLimit", &RawData::tokenSavingsDailyLimit},
    M{"jutsuSlotsUpgradeTimeLimit", &RawData::jutsuSlotsUpgradeTimeLimit},
    M{"jutsuPresets", &RawData::jutsuPresets},
    M{"activePreset", &RawData::activePreset},
    M{"adWatchCountForTeammateReset", &RawData::adWatchCountForTeammateReset},
    M{"division", &RawData::division},
};

}  // namespace

std::string RawDataCodec::Write(const RawData& record) {
    return JsonRecord::Write(record, kMembers);
}

CodecResult<RawData> RawDataCodec::Read(std::string_view json) {
    return JsonRecord::Read(json, kMembers);
}

CodecResult<RawData> RawDataCodec::ReadCharacter(std::string_view json) {
    CodecResult<RawData> result = Read(json);
    if (!result) return result;
    std::string_view missing = result.value.MissingModelList();
    if (!missing.empty()) {
        return CodecResult<RawData>::Failure(
            CodecStatus::MissingField,
            "member \"" + std::string(missing) + "\" is missing or null; the character needs it");
    }
    return result;
}
