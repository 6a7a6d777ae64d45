// Jutsu entries: techniques learned at an academy, equipped in slots and cast in battle.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/asset_ref.h"
#include "data/effect.h"

// Settings of the quick-time event a cast runs.
struct JutsuQTE {
    int tokens = 0;
    // Time limit in seconds.
    float time = 0;
    friend bool operator==(const JutsuQTE&, const JutsuQTE&) = default;
};

// The effects a jutsu (or a talent skill) applies.
struct JutsuEffect {
    std::vector<Effect> effects;
    friend bool operator==(const JutsuEffect&, const JutsuEffect&) = default;
};

enum class DisperseTarget : int { None = 0, Enemy = 1, Self = 2 };
enum class DebuffClearTarget : int { None = 0, Enemy = 1, Self = 2 };
enum class SusanooType : int { None = 0, Trigger = 1, Active = 2 };

// An authored entry; the jutsu manager hands out copies.
class SOJutsu {
public:
    // The school, a hyphen and a number ("fire-0", "taijutsu-700"); the school is one of
    // "fire", "water", "lightning", "earth", "wind", "taijutsu", "genjutsu".
    std::string id;
    bool qteEnabled = true;
    bool isDamageAoe = false;
    bool useHandSeals = false;
    // The jutsu's visual effect.
    AssetRef assetRef;
    AssetRef icon;
    int minDamage = 0;
    int maxDamage = 0;
    int cpCost = 0;
    int coolDown = 0;
    int levelRequirement = 0;
    int scrollsCost = 0;
    // In tokens when isPriceToken is set, else gold.
    int price = 0;
    bool isPriceToken = false;
    // A JSON object text, or empty: "currency", "jutsu-prereq", "jutsu-postreq".
    std::string metadata;
    std::string name;
    std::string animationName;
    // Authoring name of the artwork; nothing reads it.
    std::string swfName;
    std::string desc;
    JutsuQTE jutsuQte;
    DisperseTarget disperseTarget = DisperseTarget::None;
    DebuffClearTarget debuffClearTarget = DebuffClearTarget::None;
    SusanooType susanooType = SusanooType::None;
    bool undodgeable = false;
    JutsuEffect jutsuEffect;

    // Level, description, damage, cooldown and CP; the effects are not listed.
    std::string GetTooltipText() const;
    int GetPrice() const { return price; }
    // The part of the id before the first hyphen (the whole id without one), first character
    // upper-cased: "fire-0" gives "Fire". An empty id gives the empty text.
    std::string GetIdPrefixCapitalized() const;
    bool IsTaijutsu() const;
    // The text of the metadata's "currency"; none when the metadata is empty, is not a JSON
    // object or has no such key.
    std::optional<std::string> GetCurrency() const;
    // The part of the id before the first hyphen, as the manager's lists are chosen by it.
    std::string_view School() const;

    friend bool operator==(const SOJutsu&, const SOJutsu&) = default;
};

// A numbered susanoo form: an effect that summons one carries the number in its
// constantValue, and the battle casts this jutsu for it.
struct SusanooData {
    int id = 0;
    SOJutsu jutsu;
    friend bool operator==(const SusanooData&, const SusanooData&) = default;
};

// Authored data of a susanoo's hits; nothing in the game reads it yet.
struct SOSusanoo {
    int id = 0;
    int damagePerHit = 0;
    std::vector<Effect> hitEffects;
    friend bool operator==(const SOSusanoo&, const SOSusanoo&) = default;
};
