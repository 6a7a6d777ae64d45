// The JSON text of the slots record: the content of the cloud saved game.
#pragma once

#include <string>
#include <string_view>

#include "data/codec_result.h"
#include "data/raw_data_slot.h"

// One compact object "slot0" ... "slot5" (each a character's JSON text escaped as a string)
// and "characterSlots". Nothing here throws.
class RawDataSlotCodec {
public:
    static std::string Write(const RawDataSlot& record);
    // Missing members keep the empty record's values and unknown members are ignored; corrupt
    // or truncated text and members of the wrong type fail.
    static CodecResult<RawDataSlot> Read(std::string_view json);
};
