// What game code asks of the item catalogue, so it can be asked before the catalogue exists.
#pragma once

#include <optional>

// The item catalogue manager (ItemManager, data/item_manager.h) implements this and registers
// itself as `Instance` when it is created; until then (and in tests that register a stand-in)
// lookups see no catalogue.
class ItemCatalogue {
public:
    virtual ~ItemCatalogue() = default;

    // Whether the clothing with that id is marked female; none when no clothing has the id.
    virtual std::optional<bool> IsClothingFemale(int clothingId) const = 0;

    // The registered catalogue, or none; not owned. Main thread only.
    static inline ItemCatalogue* Instance = nullptr;
};
