// The user document's creation fields and the mirror of a save record.
#include "data/user_document_codec.h"

#include "data/raw_data_codec.h"

namespace {

// Kept by hand beside the save codec's own field list, which is what Mirror really writes from: a
// field added there has to be added here too, or MirrorFields no longer covers the mirror.
// "is_data_sync" is set by Mirror itself.
constexpr std::string_view kMirrorFields[] = {
    "level", "xp", "rank", "element", "jutsus", "all_jutsus", "all_weapons", "all_clothing",
    "all_hairs", "all_items", "all_accessories", "equipped_items", "materials", "pets",
    "mission_rewards", "mission_stars", "exam_chunin_stage", "exam_jounin_stage",
    "exam_special_jounin_stage", "exam_special_jounin_sub_chapter", "exam_ninja_tutor",
    "exam_ninja_tutor_sub_chapter", "division", "jutsu_slots_upgrade_time_limit", "stats", "gear",
    "is_data_sync", "all_backs", "item_storage_capacity",
};

// "metadata" stands for the whole map, so no mirror field may share that name.
constexpr std::string_view kBalanceFields[] = {"gold", "token", "tp", "metadata"};

// Turns an absent text into an empty one, so the field is still written as a text.
docdb::Value Text(const RawData::Text& text) { return text.value_or(std::string()); }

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
    // The fields come from the save codec's field list; the flag says the document holds them.
    docdb::Document mirror = RawDataCodec::Mirror(record);
    // Replaces a flag the save codec may already have put in, where a plain insert would keep the
    // old value.
    mirror.insert_or_assign("is_data_sync", true);
    return mirror;
}

// The span views a constant array with static lifetime, so callers may keep it.
std::span<const std::string_view> UserDocumentCodec::MirrorFields() { return kMirrorFields; }

std::span<const std::string_view> UserDocumentCodec::BalanceFields() { return kBalanceFields; }
