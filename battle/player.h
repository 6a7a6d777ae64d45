// The player's own fighter: stats from the save, and the part the shell sets outside battles.
#pragma once

#include "battle/character.h"
#include "shell/game_utility.h"

// The turn commands (jutsu, items, talents) grow with the battle menu; what is here builds
// the fighter from the save model and takes hits. Main thread only.
class Player : public Character {
public:
    // The player's last-online time, set from the user document when it is loaded.
    static inline GameUtility::DateTime lastOnline{};
    // The local player's fighter while a battle holds one.
    static inline Player* Instance = nullptr;
    // The body part the save's hair colour tints.
    static constexpr const char* kHairPart = "Hair";

    void Hurt(int damage, bool isCrit, DamageEffectivity effectivity, Element element) override;
    void CutHp(int amount) override;

protected:
    // Stats, HP, CP, agility, element, name and level from the save model.
    void Awake() override;
    void OnDestroy() override;
};
