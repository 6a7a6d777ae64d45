// The smaller catalogues other subsystems read: pets, dialogues, gacha pools, challenges and
// offline bosses.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "data/so_challenge.h"
#include "data/so_dialogue.h"
#include "data/so_gacha_reward.h"
#include "data/so_hunting_house_offline_boss.h"
#include "data/so_pet.h"
#include "engine/game_object.h"

// The authored lists, as the catalogue files fill them.
struct ContentLists {
    std::vector<SOPet> pets;
    // The attacks of each pet's battle object.
    std::vector<PetAttackList> petAttacks;
    std::vector<SODialogue> dialogues;
    std::vector<GachaPool> gachaPools;
    std::vector<SOChallenge> challenges;
    std::vector<SOHuntingHouseOfflineBoss> offlineBosses;
};

// A component of the main scene's catalogue object, registered as `Instance` when created
// unless a live one is registered already. Lookups hand out copies of the first matching
// entry in list order, or none. Main thread only.
class ContentCatalogue : public engine::Behaviour, public ContentLists {
public:
    static inline ContentCatalogue* Instance = nullptr;

    std::optional<SOPet> GetPet(std::string_view id) const;
    // The attacks authored for the battle object with that reference.
    std::optional<std::vector<PetAttackInfo>> GetPetAttacks(std::string_view assetRef) const;
    std::optional<SODialogue> GetDialogue(std::string_view id) const;
    std::optional<GachaPool> GetGachaPool(std::string_view id) const;
    std::optional<SOChallenge> GetChallenge(int id) const;
    std::optional<SOHuntingHouseOfflineBoss> GetOfflineBoss(std::string_view id) const;

protected:
    void Awake() override;
    void OnDestroy() override;
};
