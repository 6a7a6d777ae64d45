// Builds a player data model from a user document: the other direction of the save mirror.
#pragma once

#include <string>

#include "data/codec_result.h"
#include "data/player_data.h"
#include "docdb/value.h"

// Starts from the empty model and takes the mirrored fields one by one. Numbers, booleans
// and numeric texts convert to integers (32 bits, saturating); texts are read from any
// scalar. The fields of the identity, lists, JSON texts, exam stages, "stats" and "gear"
// (except "gear"."accessory_id") must be present and convertible: a missing or null one
// fails with MissingField, a value that does not convert with WrongType, and a failed read
// leaves `data` the empty model. The optional fields read as absent, 0, -1 or the empty
// text when missing or null. The reader does not set `id`, nor any field the mirror does not
// carry.
class UserDocumentReader {
public:
    explicit UserDocumentReader(const docdb::Document& document);

    // The model read; the empty model when the read failed.
    PlayerData data;
    CodecStatus status = CodecStatus::Ok;
    std::string message;

    bool ok() const { return status == CodecStatus::Ok; }

    static CodecResult<PlayerData> Read(const docdb::Document& document);
    // "is_banned" is present and false, and "gear", "stats", "element", "rank" and "jutsus"
    // are all present: another player's document that can be shown and fought.
    static bool IsComplete(const docdb::Document& fields);
};
