// The JSON text of the slots record: the content of the cloud saved game.
#pragma once

#include <string>
#include <string_view>

#include "data/codec_result.h"
#include "data/raw_data_slot.h"

// One compact object: "formatVersion" first, then "slot0" ... "slot5" (each a character's
// JSON text escaped as a string) and "characterSlots". Nothing here throws.
//
// The form version lets a player's saves outlive changes of the record: a text of an older
// form is brought up to the current one, step by step, before it is read, and the next
// commit writes the current form; a text of a newer form (a newer game on the same account)
// is refused, so it is never replaced by what this game understood of it.
class RawDataSlotCodec {
public:
    // The record's current form. Texts written before the record carried a version have
    // none and are form 1; form 2 is form 1 with the version member.
    static constexpr int kFormatVersion = 2;
    static constexpr const char* kFormatVersionMember = "formatVersion";

    static std::string Write(const RawDataSlot& record);
    // Missing members keep the empty record's values and unknown members are ignored; corrupt
    // or truncated text, members of the wrong type and forms newer than the current one fail.
    static CodecResult<RawDataSlot> Read(std::string_view json);
};
