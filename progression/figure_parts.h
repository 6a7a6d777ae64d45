// Which layer pictures dress the standing figure, and in which colour, by catalogue item.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The table comes with the figure pictures (written by their generator) and names each
// catalogue item by its `swfName`. A layer picture is drawn in light greys where its colour
// is meant to be multiplied in (clothing by its tint, hair by the chosen colour). Main thread.
class FigureParts {
public:
    static constexpr const char* kReference = "pictures/figures/parts.json";

    struct Layer {
        std::string picture;
        std::string tint;  // "#RRGGBB"; empty draws the picture as it is
        int id = -1;       // the catalogue item's id
        bool female = false;
    };

    // None when the text is not a table of this shape.
    static std::optional<FigureParts> Parse(std::string_view text);
    // The loaded table, or null before the first load has finished (or after it failed).
    static const FigureParts* Loaded();
    // Calls back at once when loaded, else at a later frame once the file is read; with null
    // when it cannot be read (logged). Each call reads the file until one read succeeds.
    static void Load(std::function<void(const FigureParts*)> done);
    // Forgets the loaded table, so that the next Load reads the file again (a content update).
    static void Unload();

    const std::string& Body(bool female) const { return female ? bodyFemale_ : bodyMale_; }
    const std::string& Head(bool female) const { return female ? headFemale_ : headMale_; }
    const std::string& Portrait(bool female) const { return female ? portraitFemale_ : portraitMale_; }
    std::optional<Layer> Clothing(const std::string& swfName) const { return Find(clothing_, swfName); }
    std::optional<Layer> Hair(const std::string& swfName) const { return Find(hair_, swfName); }
    std::optional<Layer> Weapon(const std::string& swfName) const { return Find(weapons_, swfName); }
    std::optional<Layer> Back(const std::string& swfName) const { return Find(back_, swfName); }
    // By catalogue id, for screens shown before the catalogue is loaded (character creation).
    std::optional<Layer> ClothingById(int id) const { return FindId(clothing_, id); }
    std::optional<Layer> HairById(int id) const { return FindId(hair_, id); }
    std::optional<Layer> WeaponById(int id) const { return FindId(weapons_, id); }
    std::optional<Layer> BackById(int id) const { return FindId(back_, id); }
    // Every picture the table names.
    std::vector<std::string> Pictures() const;

private:
    using Layers = std::map<std::string, Layer>;
    static std::optional<Layer> Find(const Layers& layers, const std::string& key);
    static std::optional<Layer> FindId(const Layers& layers, int id);

    std::string bodyMale_, bodyFemale_, headMale_, headFemale_, portraitMale_, portraitFemale_;
    Layers clothing_, hair_, weapons_, back_;
};
