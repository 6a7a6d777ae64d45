// The JSON text of one character's save record (a slot text of the saved game).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

    // The user document's reader takes each mirrored field through this, walked from the same
    // field list: the field's path in the document ("stats.ptsHp": a member of the map
    // "stats"), whether it must be there, and the model's field. Each returns true when it
    // set `out`; the reader keeps its own first failure.
    class MirrorReader {
    public:
        // Required: missing or null fails. Nullable: missing fails, null leaves the field as
        // it is. Optional: missing or null leaves the field as it is.
        enum class Need { Required, Nullable, Optional };
        virtual ~MirrorReader() = default;
        virtual bool Take(std::string_view path, Need need, int& out) = 0;
        virtual bool Take(std::string_view path, Need need, std::int64_t& out) = 0;
        virtual bool Take(std::string_view path, Need need, bool& out) = 0;
        virtual bool Take(std::string_view path, Need need, std::string& out) = 0;
        virtual bool Take(std::string_view path, Need need, std::vector<std::string>& out) = 0;
        virtual bool Take(std::string_view path, Need need, std::vector<int>& out) = 0;
    };
    static void ReadMirror(MirrorReader& reader, PlayerData& model);
};
