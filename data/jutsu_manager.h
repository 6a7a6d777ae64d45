// The jutsu catalogue: one list per school, the susanoo forms and the empty-slot placeholder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/jutsu_catalogue.h"
#include "data/so_jutsu.h"
#include "engine/game_object.h"

// The authored lists, as the catalogue files fill them.
struct JutsuLists {
    std::vector<SOJutsu> fireJutsus;
    std::vector<SOJutsu> waterJutsus;
    std::vector<SOJutsu> lightningJutsus;
    std::vector<SOJutsu> earthjutsus;
    std::vector<SOJutsu> windjutsus;
    std::vector<SOJutsu> taijutsus;
    std::vector<SOJutsu> genjutsus;
    std::vector<SusanooData> susanoos;
    // Stands for an empty or a locked slot.
    SOJutsu empty;

    // The list of a school named exactly as in jutsu ids ("fire", "taijutsu"); none for any
    // other text.
    std::vector<SOJutsu>* SchoolList(std::string_view school);
    const std::vector<SOJutsu>* SchoolList(std::string_view school) const;
};

// A component of the main scene's catalogue object, registered as `Instance` (and as the jutsu
// catalogue the game utility asks) when created unless a live one is registered already.
// Jutsu lookups hand out copies; the susanoo forms are shared. Main thread only.
class JutsuManager : public engine::Behaviour, public JutsuCatalogue, public JutsuLists {
public:
    static inline JutsuManager* Instance = nullptr;

    SOJutsu GetEmpty() const { return empty; }
    // "EMPTY" and "LOCKED" give the placeholder; otherwise the school before the first hyphen
    // picks the list and the whole id must match. None for any other id.
    std::optional<SOJutsu> GetJutsuById(std::string_view id) const;
    // The authored jutsu of the form with that number (not a copy), or none.
    const SOJutsu* GetSusanooData(int id) const;

    std::optional<std::string> GetJutsuMetadata(std::string_view jutsuId) const override;

protected:
    void Awake() override;
    void OnDestroy() override;
};
