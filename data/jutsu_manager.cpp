// Jutsu lookups and the registration of the jutsu catalogue.
#include "data/jutsu_manager.h"

#include "data/catalogue_lookup.h"
#include "data/player_data.h"

// The manager registers itself under two pointers and finds jutsus by routing an id to one
// school's list. If the first registration is refused, the second is not tried. GetJutsuMetadata
// builds on GetJutsuById, which relies on SchoolList; susanoo forms are found by number instead.
void JutsuManager::Awake() {
    if (!engine::RegisterInstance(Instance, this)) return;
    engine::RegisterInstance(JutsuCatalogue::Instance, static_cast<JutsuCatalogue*>(this));
}

void JutsuManager::OnDestroy() {
    engine::UnregisterInstance(JutsuCatalogue::Instance, static_cast<JutsuCatalogue*>(this));
    engine::UnregisterInstance(Instance, this);
}

const std::vector<SOJutsu>* JutsuLists::SchoolList(std::string_view school) const {
    if (school == "wind") return &windjutsus;
    if (school == "earth") return &earthjutsus;
    if (school == "genjutsu") return &genjutsus;
    if (school == "water") return &waterJutsus;
    if (school == "fire") return &fireJutsus;
    if (school == "taijutsu") return &taijutsus;
    if (school == "lightning") return &lightningJutsus;
    return nullptr;
}

std::vector<SOJutsu>* JutsuLists::SchoolList(std::string_view school) {
    // The cast to const selects the other overload; without it this would call itself forever.
    // Dropping const again is sound because this object is not const here.
    return const_cast<std::vector<SOJutsu>*>(static_cast<const JutsuLists*>(this)->SchoolList(school));
}

std::optional<SOJutsu> JutsuManager::GetJutsuById(std::string_view id) const {
    // Must come before the split, since neither placeholder names a school and both would end as
    // none.
    if (id == PlayerData::kEmptySlot || id == PlayerData::kLockedSlot) return empty;
    // "fire-12" has its hyphen at 4, giving "fire". Without a hyphen the whole id is taken as the
    // school.
    const std::vector<SOJutsu>* list = SchoolList(id.substr(0, id.find('-')));
    if (!list) return std::nullopt;
    return catalogue_lookup::FirstCopy(*list, [id](const SOJutsu& jutsu) { return jutsu.id == id; });
}

const SOJutsu* JutsuManager::GetSusanooData(int id) const {
    for (const SusanooData& form : susanoos) {
        // The pointer leads into `susanoos`, so changing that list can leave it dangling.
        if (form.id == id) return &form.jutsu;
    }
    return nullptr;
}

std::optional<std::string> JutsuManager::GetJutsuMetadata(std::string_view jutsuId) const {
    std::optional<SOJutsu> jutsu = GetJutsuById(jutsuId);
    if (!jutsu) return std::nullopt;
    return jutsu->metadata;
}
