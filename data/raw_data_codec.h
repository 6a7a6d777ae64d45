// The JSON text of one character's save record (a slot text of the saved game).
#pragma once

#include <string>
#include <string_view>

#include "data/codec_result.h"
#include "data/raw_data.h"
#include "docdb/value.h"

class PlayerData;

// Compact JSON, members in the record's order, absent texts and lists as null, the JSON texts
// of materials, missions and pets as ordinary strings. Nothing here throws.
class RawDataCodec {
public:
    static std::string Write(const RawData& record);
    // Missing members keep the empty record's values and unknown members are ignored; corrupt
    // or truncated text and members of the wrong type fail.
    static CodecResult<RawData> Read(std::string_view json);
    // Read, and also fail with MissingField when the record lacks a list a player data model
    // needs: the read for a slot that is about to be played.
    static CodecResult<RawData> ReadCharacter(std::string_view json);
    // The copies between record and model, from the same field list as the text: to the model
    // absent texts and lists become empty; to the record every text and list is present.
    static void CopyToModel(const RawData& record, PlayerData& model);
    static void CopyToRecord(const PlayerData& model, RawData& record);
    // The fields the user document mirrors, at their paths there (UserDocumentCodec::Mirror).
    static docdb::Document Mirror(const RawData& record);
};
