// The derived fighting values of one fighter: HP and CP pools, agility, multipliers and chances.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/player_data.h"

// Built from a fighter kind. The player kinds derive their values from an element and the
// eight spent stat point counters (element rules and gains of StatFormulaConstants); every
// other kind (enemies, hired allies, pets) keeps the start values and its set-up code
// overwrites what it needs. Main thread only: "Player" reads the save manager's data.
class CharacterStats {
public:
    static constexpr std::string_view KindPlayer = "Player";
    static constexpr std::string_view DefaultElement = "Fire";

    // "Player" reads the save manager's current data and ignores `data` (which may be null);
    // "PlayerAllyNPC", "PlayerEnemyNPC" and "PlayerEnemyLive" read `data` and keep a copy.
    // A player kind without data to read derives from zero points and the default element.
    CharacterStats(std::string kind, const PlayerData* data);
    CharacterStats(const CharacterStats& other);
    CharacterStats& operator=(const CharacterStats& other);
    CharacterStats(CharacterStats&&) noexcept = default;
    CharacterStats& operator=(CharacterStats&&) noexcept = default;
    ~CharacterStats();

    // The values after status effects: made from the kind and player data on first use, then
    // rewritten by every status-effect pass. The same instance on every call.
    CharacterStats& Effective();

    static bool IsPlayerKind(std::string_view kind);

    int hp = 0;
    int maxHp = 0;
    int cp = 0;
    int maxCp = 0;
    float agility = 0;
    float damageMultiplier = 1;
    float dodgeChance = 0.05f;
    float critChance = 0.05f;
    float purifyChance = 0.05f;
    float resistChance = 0;
    // The toughness: share of incoming damage removed.
    float damageReduction = 0;
    std::string element{DefaultElement};
    bool isStunned = false;
    bool isRestricted = false;
    bool isChaotic = false;
    bool isFrozen = false;
    float fireResistance = 0;
    float waterResistance = 0;
    float earthResistance = 0;
    float lightningResistance = 0;
    float windResistance = 0;
    float accuracy = 0;
    std::string kind;
    // The record given for the remote player kinds.
    std::optional<PlayerData> playerData;

    void ResetElementalResistances();

private:
    void Derive(const PlayerData& source);
    std::unique_ptr<CharacterStats> effective_;
};
