// Lookups of the smaller catalogues.
#include "data/content_catalogue.h"

#include "data/catalogue_lookup.h"

using catalogue_lookup::FirstCopy;

// Answers lookups over the authored lists by searching them from the front and handing out copies.
// Awake and OnDestroy tie the shared Instance pointer to the component's life, so callers going
// through Instance depend on the component being awake.
void ContentCatalogue::Awake() { engine::RegisterInstance(Instance, this); }

void ContentCatalogue::OnDestroy() { engine::UnregisterInstance(Instance, this); }

std::optional<SOPet> ContentCatalogue::GetPet(std::string_view id) const {
    return FirstCopy(pets, [id](const SOPet& pet) { return pet.Id() == id; });
}

std::optional<std::vector<PetAttackInfo>> ContentCatalogue::GetPetAttacks(std::string_view assetRef) const {
    for (const PetAttackList& list : petAttacks) {
        // Matches the reference of the battle object, not a pet id. A list found without attacks
        // gives an empty vector, which callers can tell apart from the nullopt of an unknown
        // reference.
        if (list.assetRef.reference == assetRef) return list.attacks;
    }
    return std::nullopt;
}

std::optional<SODialogue> ContentCatalogue::GetDialogue(std::string_view id) const {
    return FirstCopy(dialogues, [id](const SODialogue& dialogue) { return dialogue.id == id; });
}

std::optional<GachaPool> ContentCatalogue::GetGachaPool(std::string_view id) const {
    return FirstCopy(gachaPools, [id](const GachaPool& pool) { return pool.id == id; });
}

std::optional<SOChallenge> ContentCatalogue::GetChallenge(int id) const {
    return FirstCopy(challenges, [id](const SOChallenge& challenge) { return challenge.id == id; });
}

std::optional<SOHuntingHouseOfflineBoss> ContentCatalogue::GetOfflineBoss(std::string_view id) const {
    return FirstCopy(offlineBosses, [id](const SOHuntingHouseOfflineBoss& boss) { return boss.id == id; });
}
