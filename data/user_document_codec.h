// The user document "users"/{user id}: the fields of a new character and the mirror of a save.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "data/raw_data.h"
#include "docdb/value.h"

// Pure conversions from a save record to document fields; the access layer writes them.
// The reader back into a player data model is UserDocumentReader.
class UserDocumentCodec {
public:
    static constexpr std::string_view kCollection = "users";

    // The nine fields of a new character's document: "name", "level" 1 (whatever the record
    // holds), "gold" 0, "token" 0, "is_banned" false, "date_created" and "last_online" the
    // server time, "metadata" {"reward_rolls": 5}, "device_id". Written without merge.
    static docdb::Document NewDocument(const RawData& record, std::string_view deviceId,
                                       docdb::Timestamp serverTime);

    // The mirror of the save record, merged into the document after every cloud save. It
    // carries the save model's fields only: never the name and never a balance. "all_backs"
    // only when the record has that list, "item_storage_capacity" only when it is not 0, so
    // the server keeps its earlier value otherwise. Absent texts are written as empty texts
    // and absent lists as empty lists.
    static docdb::Document Mirror(const RawData& record);

    // Every top-level field the mirror can write.
    static std::span<const std::string_view> MirrorFields();
    // The fields that hold balances (gold, tokens, talent points; "metadata" holds the event
    // currencies, the PvP coin and the reward rolls). Only the wallet and the counter
    // operations write them; a save never does.
    static std::span<const std::string_view> BalanceFields();
};
