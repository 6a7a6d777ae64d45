// What the player's status effects, CP and HP allow of each command, and the texts that say no.
#pragma once

#include <optional>
#include <string>

#include "data/so_jutsu.h"
#include "data/talent_skill.h"

class Character;

// The checks the command menu runs before a command acts; each answers the refusal text, or
// none when the command may go ahead. They read the fighter and change nothing.
struct BattleCommandRules {
    static constexpr const char* kWeaponRefused = "Unable to use weapon due to 'Barrier' or 'Dismantle' effect";
    static constexpr const char* kChargeRefused = "Unable to charge due to 'Charge Disable' effect";
    static constexpr const char* kItemsRefused = "Unable to use items in LIVE PVP.";
    static constexpr const char* kTaijutsuRefused = "Not enough HP to execute a taijutsu!";
    static constexpr const char* kRestricted = "Unable to cast jutsu due to restriction effect";
    static constexpr const char* kBarrier = "Unable to cast talent due to barrier effect";
    static constexpr const char* kExtremeModeNeeded = "You must be in 'Extreme Mode' to use this skill";
    static constexpr const char* kUltimateDance = "Ultimate Dance";
    static constexpr const char* kRetreatQuestion = "Are you sure you wanted to retreat from battle?";

    static bool HasExcitation(const Character& fighter);
    // The CP a cast of the jutsu takes: its cost with every CpCost surcharge (rounded up),
    // none under Excitation. The menu asks for what the cast will really take, so a
    // surcharge never lets a cast through that the fighter cannot pay.
    static int JutsuCost(const SOJutsu& jutsu, const Character& fighter);
    // The talent skill's CP at the fighter's level and that skill level.
    static int TalentCost(const TalentSkill& skill, const Character& fighter, int skillLevel);
    // "Not enough Chakra.\nRequired: {0}\nYour CP: {1}".
    static std::string NotEnoughChakra(int cost, int cp);
    // The HP a taijutsu's recoil takes: floor(factor x max HP), factor 0.05 less the first
    // TaijutsuExpert's share of it.
    static int TaijutsuRecoil(const Character& fighter);

    static std::optional<std::string> Attack(const Character& fighter);
    static std::optional<std::string> Charge(const Character& fighter);
    static std::optional<std::string> Items(bool livePvp);
    // Selecting a taijutsu: the recoil must leave the fighter standing.
    static std::optional<std::string> SelectTaijutsu(const Character& fighter, const SOJutsu& jutsu);
    // Casting from the card: CP first, then Restriction (special class jutsu pass both).
    static std::optional<std::string> CastJutsu(const Character& fighter, const SOJutsu& jutsu);
    // Barrier, then CP, then the Extreme Mode that "Ultimate Dance" needs.
    static std::optional<std::string> CastTalent(const Character& fighter, const TalentSkill& skill, int skillLevel);
};
