// Talents and their skills as the catalogue authors them, with the level curves of a skill.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/asset_ref.h"
#include "data/so_jutsu.h"

// Where a talent's skill levels are stored: the one extreme talent or a numbered secret slot.
enum class TalentType : int { Extreme = 0, Secret = 1 };

// The highest level a skill can be raised to; level 0 is "not learned".
inline constexpr int kTalentSkillMaxLevel = 10;

// One skill of a talent's tree. Damage and CP cost grow with the skill level and the
// character's level; effect strength, duration and chance grow with the skill level only.
// The five integer values are read through their properties after EncryptValues, which the
// talent runs once when the catalogue is installed.
struct TalentSkill {
    TalentType talentType = TalentType::Extreme;
    // Unique across the whole catalogue: the key of the skill's level in the stored talent data.
    std::string name;
    AssetRef icon;
    // The skill's visual, loaded when it is cast.
    AssetRef assetRef;
    // Passive skills are never cast; their effects apply by condition.
    bool isPassive = false;
    bool isAoe = false;
    bool undodgeable = false;
    DisperseTarget disperseTarget = DisperseTarget::None;
    DebuffClearTarget debuffClearTarget = DebuffClearTarget::None;
    std::string animationName;
    int minLevelDamage = 0;
    int maxLevelDamage = 0;
    int minLevelCp = 0;
    int maxLevelCp = 0;
    int cooldown = 0;
    float minConstantValue = 0;
    float maxConstantValue = 0;
    // Fractions: 0.25 means 25 %.
    float minEffectPercentage = 0;
    float maxEffectPercentage = 0;
    float minEffectTurns = 0;
    float maxEffectTurns = 0;
    float minEffectChance = 0;
    float maxEffectChance = 0;
    // Empty, or a JSON object text {"pre-requisite": [skill names], "level": n}.
    std::string metadata;
    // Placeholders "[constant]", "[percentage]", "[turns]" and "[chance]".
    std::string desc;
    JutsuEffect jutsuEffect;

    int MinLevelDamage() const { return minLevelDamage_; }
    int MaxLevelDamage() const { return maxLevelDamage_; }
    int MinLevelCp() const { return minLevelCp_; }
    int MaxLevelCp() const { return maxLevelCp_; }
    int Cooldown() const { return cooldown_; }
    // Copies the five authored integers into the properties; the authored fields keep theirs.
    void EncryptValues();

    // `characterLevel` is P, `skillLevel` L. Half of each end (truncated) is the range; the
    // skill part follows L / 10 and the character part (P - 40) / 40, both clamped to 0..1,
    // each truncated before they are added.
    int GetDamage(int characterLevel, int skillLevel) const;
    int CalculateCp(int characterLevel, int skillLevel) const;

    // The effect curves over t = (L - 1) / 9 clamped to 0..1: constant, percentage and chance
    // follow t squared, the turns follow t.
    int GetConstantValueForLevel(int skillLevel) const;
    float GetEffectPercentage(int skillLevel) const;
    float GetEffectChance(int skillLevel) const;
    int GetEffectTurns(int skillLevel) const;

    // The description with its placeholders filled for the level.
    std::string GetDescriptionForLevel(int skillLevel) const;
    // The description followed by the type, damage, CP cost and cooldown lines.
    std::string GetTooltip(int skillLevel, int characterLevel) const;

    // (skill name, required level) per listed skill, in authored order; none when the
    // metadata is empty, unreadable or lists no prerequisites.
    std::optional<std::vector<std::pair<std::string, int>>> GetPrerequisites() const;
    // Whether the main player's talents hold every listed skill at its required level.
    bool MeetsPrerequisites(TalentType kind) const;

    friend bool operator==(const TalentSkill&, const TalentSkill&) = default;

private:
    int minLevelDamage_ = 0;
    int maxLevelDamage_ = 0;
    int minLevelCp_ = 0;
    int maxLevelCp_ = 0;
    int cooldown_ = 0;
};

// One talent of the catalogue with its skill tree. The authored price moves into Price once
// (EncryptPrice), when the talent manager receives the catalogue.
struct Talent {
    // Unique: the key of the talent in the stored talent data.
    std::string name;
    AssetRef icon;
    std::string desc;
    // The price is in tokens when set, in gold otherwise.
    bool isPriceToken = false;
    int price = 0;
    std::vector<TalentSkill> talentSkills;

    int Price() const { return price_; }
    void EncryptPrice();
    // EncryptValues on every skill.
    void EncryptSkillValues();
    // The kind of the talent, as its skills carry it (Extreme for a talent without skills).
    TalentType Type() const;

    friend bool operator==(const Talent&, const Talent&) = default;

private:
    int price_ = 0;
};
