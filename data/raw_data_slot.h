// The save record of every character slot of the device: the content of the cloud saved game.
#pragma once

#include <optional>
#include <string>

class SaveSlots;

// Six slot texts, each empty or the compact JSON text of one character's RawData, and the
// number of unlocked slots. A slot may be absent (null in JSON); the empty record has six
// empty texts. Slots 3 to 5 belong to the format only: the game keeps them as they were read.
struct RawDataSlot {
    using Text = std::optional<std::string>;

    RawDataSlot() = default;
    explicit RawDataSlot(const SaveSlots& slots);

    Text slot0 = std::string();
    Text slot1 = std::string();
    Text slot2 = std::string();
    Text slot3 = std::string();
    Text slot4 = std::string();
    Text slot5 = std::string();
    int characterSlots = 1;

    friend bool operator==(const RawDataSlot&, const RawDataSlot&) = default;
};
