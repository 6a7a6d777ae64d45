// The character slots in memory.
#include "data/local_save_store.h"

#include "data/player_data.h"
#include "data/raw_data_codec.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "engine/debug_log.h"

// Characters are kept as JSON text in the save manager's slots record, which every read and write
// without a record of its own reaches through GetSlots. Reads run through ReadSlotState, and
// writes end in the overload that takes a record. The returned pointer leads into the manager's
// optional, so it must not outlive that value.
SaveSlots* LocalSaveStore::GetSlots() {
    SaveManager* manager = SaveManager::Instance;
    return manager && manager->dataSlot ? &*manager->dataSlot : nullptr;
}

LocalSaveStore::SlotRead LocalSaveStore::ReadSlotState(int slot) {
    SlotRead read;
    const SaveSlots* slots = GetSlots();
    // The range check guards the index below. kActiveSlot is not resolved for reads, so -1 comes
    // back as Empty.
    if (!slots || !IsStoredSlot(slot)) return read;
    const std::string& text = slots->slots[static_cast<std::size_t>(slot)];
    if (text.empty()) return read;
    CodecResult<RawData> record = RawDataCodec::ReadCharacter(text);
    if (!record) {
        read.state = SlotState::Corrupt;
        read.problem = record.message;
        engine::DebugLog::Error("Save slot " + std::to_string(slot) + " holds no readable character: " + record.message);
        return read;
    }
    read.state = SlotState::Character;
    read.data.emplace(record.value);
    return read;
}

std::optional<PlayerData> LocalSaveStore::ReadSlot(int slot) { return ReadSlotState(slot).data; }

void LocalSaveStore::WriteSlot(SaveSlots& slots, const RawData& record, int slot) {
    // Resolved before the range check, so an active slot outside 0 to 2 also writes nothing.
    if (slot == kActiveSlot) slot = SaveManager::activeDataSlot;
    if (!IsStoredSlot(slot)) return;
    slots.slots[static_cast<std::size_t>(slot)] = RawDataCodec::Write(record);
}

void LocalSaveStore::WriteSlot(const RawData& record, int slot) {
    if (SaveSlots* slots = GetSlots()) WriteSlot(*slots, record, slot);
}

void LocalSaveStore::CreateCharacter(int slot) {
    SaveManager* manager = SaveManager::Instance;
    if (!manager) {
        engine::DebugLog::Error("No save manager to create a character in");
        return;
    }
    // The manager's current data and the slot's old text are replaced without being looked at, so
    // callers must check the slot first.
    manager->data = PlayerData::NewCharacter();
    WriteSlot(RawData(*manager->data), slot);
    engine::DebugLog::Info(TextFormat::Format("New save data created on slot # {0}", slot));
}
