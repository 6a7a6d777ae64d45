// The save record of every character slot, copied from the in-memory slots.
#include "data/raw_data_slot.h"

#include "data/save_slots.h"

RawDataSlot::RawDataSlot(const SaveSlots& slots)
    : slot0(slots.slots[0]),
      slot1(slots.slots[1]),
      slot2(slots.slots[2]),
      slot3(slots.slots[3]),
      slot4(slots.slots[4]),
      slot5(slots.slots[5]),
      characterSlots(slots.characterSlots) {}
