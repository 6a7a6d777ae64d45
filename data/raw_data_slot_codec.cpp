// The JSON text of the slots record: its member table.
#include "data/raw_data_slot_codec.h"

#include "data/json_record.h"

namespace {

using M = JsonRecord::Member<RawDataSlot>;

const std::array kMembers{
    M{"slot0", &RawDataSlot::slot0}, M{"slot1", &RawDataSlot::slot1},
    M{"slot2", &RawDataSlot::slot2}, M{"slot3", &RawDataSlot::slot3},
    M{"slot4", &RawDataSlot::slot4}, M{"slot5", &RawDataSlot::slot5},
    M{"characterSlots", &RawDataSlot::characterSlots},
};

}  // namespace

std::string RawDataSlotCodec::Write(const RawDataSlot& record) {
    return JsonRecord::Write(record, kMembers);
}

CodecResult<RawDataSlot> RawDataSlotCodec::Read(std::string_view json) {
    return JsonRecord::Read(json, kMembers);
}
