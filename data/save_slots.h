// The slots record of the device as the save manager holds it while the game runs.
#pragma once

#include <array>
#include <cstddef>
#include <string>

struct RawDataSlot;

// Read and written directly: the local save store sets a slot text, the save selection screen
// clears one when a character is deleted and raises `characterSlots` after a purchase.
class SaveSlots {
public:
    static constexpr std::size_t kSlotCount = 6;

    SaveSlots() = default;
    // An absent slot of the record becomes an empty text.
    explicit SaveSlots(const RawDataSlot& record);

    // Empty when the slot holds no character, else the JSON text of its RawData.
    std::array<std::string, kSlotCount> slots{};
    int characterSlots = 1;

    friend bool operator==(const SaveSlots&, const SaveSlots&) = default;
};
