// What game code asks of the jutsu catalogue, so it can be asked before the catalogue exists.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The jutsu catalogue manager (JutsuManager, data/jutsu_manager.h) implements this and
// registers itself as `Instance` when it is created; until then (and in tests that register a
// stand-in) lookups see no catalogue.
class JutsuCatalogue {
public:
    virtual ~JutsuCatalogue() = default;

    // The metadata text (a JSON object, or empty) of the jutsu with that id; none when no
    // jutsu has the id.
    virtual std::optional<std::string> GetJutsuMetadata(std::string_view jutsuId) const = 0;

    // The registered catalogue, or none; not owned. Main thread only.
    static inline JutsuCatalogue* Instance = nullptr;
};
