// The user document's creation fields and the mirror of a save record.
#include "data/user_document_codec.h"

namespace {

constexpr std::string_view kMirrorFields[] = {
    "level", "xp", "rank", "element", "jutsus", "all_jutsus", "all_weapons", "all_clothing",
    "all_hairs", "all_items", "all_accessories", "equipped_items", "materials", "pets",
    "mission_rewards", "mission_stars", "exam_chunin_stage", "exam_jounin_stage",
    "exam_special_jounin_stage", "exam_special_jounin_sub_chapter", "exam_ninja_tutor",
    "exam_ninja_tutor_sub_chapter", "division", "jutsu_slots_upgrade_time_limit", "stats", "gear",
    "is_data_sync", "all_backs", "item_storage_capacity",
};

constexpr std::string_view kBalanceFields[] = {"gold", "token", "tp", "metadata"};

docdb::Value Text(const RawData::Text& text) { return text.value_or(std::string()); }

docdb::Value Texts(const RawData::Texts& list) {
    docdb::List out;
    if (list) out.assign(list->begin(), list->end());
    return out;
}

docdb::Value Ints(const RawData::Ints& list) {
    docdb::List out;
    if (list) out.assign(list->begin(), list->end());
    return out;
}

}  // namespace

docdb::Document UserDocumentCodec::NewDocument(const RawData& record, std::string_view deviceId,
                                               docdb::Timestamp serverTime) {
    return {
        {"name", Text(record.name)},
        {"level", 1},
        {"gold", 0},
        {"token", 0},
        {"is_banned", false},
        {"date_created", serverTime},
        {"last_online", serverTime},
        {"metadata", docdb::Map{{"reward_rolls", 5}}},
        {"device_id", deviceId},
    };
}

docdb::Document UserDocumentCodec::Mirror(const RawData& record) {
    docdb::Document mirror{
        {"level", record.level},
        {"xp", record.xp},
        {"rank", Text(record.rank)},
        {"element", Text(record.element)},
        {"jutsus", Texts(record.equippedJutsus)},
        {"all_jutsus", Texts(record.allJutsus)},
        {"all_weapons", Ints(record.allWeapons)},
        {"all_clothing", Ints(record.allClothing)},
        {"all_hairs", Ints(record.allhairs)},
        {"all_items", Ints(record.allItems)},
        {"all_accessories", Ints(record.allAccs)},
        {"equipped_items", Ints(record.equippedItems)},
        {"materials", Text(record.jsonMaterials)},
        {"pets", Text(record.jsonPets)},
        {"mission_rewards", Text(record.jsonMissionRewards)},
        {"mission_stars", Text(record.jsonMissionStars)},
        {"exam_chunin_stage", record.chuninExamStage},
        {"exam_jounin_stage", record.joninExamStage},
        {"exam_special_jounin_stage", record.specialJoninExamStage},
        {"exam_special_jounin_sub_chapter", record.specialJoninExamSubChapter},
        {"exam_ninja_tutor", record.ninjaTutorExamStage},
        {"exam_ninja_tutor_sub_chapter", record.ninjaTutorExamSubChapter},
        {"division", Text(record.division)},
        {"jutsu_slots_upgrade_time_limit", record.jutsuSlotsUpgradeTimeLimit},
        {"stats", docdb::Map{{"statPts", record.statPts},
                             {"ptsHp", record.ptsHp},
                             {"ptsCp", record.ptsCp},
                             {"ptsStr", record.ptsStr},
                             {"ptsFlex", record.ptsFlex},
                             {"ptsCon", record.ptsCon},
                             {"ptsPur", record.ptsPur},
                             {"ptsRes", record.ptsRes},
                             {"ptsAgi", record.ptsAgi}}},
        {"gear", docdb::Map{{"weapon_id", record.weaponId},
                            {"clothing_id", record.clothingId},
                            {"hair_id", record.hairId},
                            {"back_id", record.backId},
                            {"hair_color", Text(record.hairColor)},
                            {"accessory_id", record.accId}}},
        {"is_data_sync", true},
    };
    if (record.allBackItems) mirror.emplace("all_backs", Ints(record.allBackItems));
    if (record.itemsStorageCapacity != 0) mirror.emplace("item_storage_capacity", record.itemsStorageCapacity);
    return mirror;
}

std::span<const std::string_view> UserDocumentCodec::MirrorFields() { return kMirrorFields; }

std::span<const std::string_view> UserDocumentCodec::BalanceFields() { return kBalanceFields; }
