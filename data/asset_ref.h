// A reference from a catalogue entry to authored content: a picture, a sound or an object.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The text names a file inside a content group ("pictures/catalogue/weapon_1.png") or an
// object template; it is resolved through the content delivery system when used, never when
// the catalogue is loaded, so a catalogue may name content that a later group brings.
// An empty reference means the entry has none.
struct AssetRef {
    std::string reference;

    bool IsSet() const { return !reference.empty(); }
    // The file the reference names, downloaded copy first; none when it names no file.
    std::optional<std::filesystem::path> Resolve() const;

    friend bool operator==(const AssetRef&, const AssetRef&) = default;
};
