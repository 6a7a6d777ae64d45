// The in-memory slots of the device, copied from their save record.
#include "data/save_slots.h"

#include "data/raw_data_slot.h"

SaveSlots::SaveSlots(const RawDataSlot& record)
    : slots{record.slot0.value_or(""), record.slot1.value_or(""), record.slot2.value_or(""),
            record.slot3.value_or(""), record.slot4.value_or(""), record.slot5.value_or("")},
      characterSlots(record.characterSlots) {}
