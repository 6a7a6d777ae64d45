// One fighter's talents: the extreme talent and the three secret slots with their skill levels.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/talent_skill.h"
#include "docdb/value.h"
#include "engine/game_object.h"

// The stored form of one talent: {talent name: {skill name: level}}, exactly one outer key.
using TalentData = docdb::Map;
// (skill name, level) pairs in the order of the talent's inner map.
using TalentSkillsData = std::vector<std::pair<std::string, int>>;

inline constexpr int kSecretTalentSlots = 3;

// The signed-in character's is TalentManager::mainPlayerTalent, filled from the own user
// document; AI fighters and live opponents carry their own, filled from the other player's
// document. Skill records come from the talent catalogue (TalentManager::Instance) by name,
// so a talent the catalogue lacks has no record and no skills. Empty slots answer none,
// 0 (extreme level) or -1 (secret level), never an error. Main thread only.
class PlayerTalent : public engine::Behaviour {
public:
    // The user document fields: "talent_extreme", then "talent_secret_1" to "talent_secret_3".
    static constexpr const char* kExtremeField = "talent_extreme";
    static constexpr std::array<const char*, kSecretTalentSlots> kSecretFields = {"talent_secret_1", "talent_secret_2",
                                                                                    "talent_secret_3"};

    std::optional<TalentData> extremeTalent;
    std::array<std::optional<TalentData>, kSecretTalentSlots> secretTalents;

    // Reads the four talent fields of a user document (own or another player's). This is
    // where stored talents enter: only the slots whose field the document holds are set; a
    // field that is not a map, is empty, or names a talent the loaded catalogue lacks empties
    // its slot; a level that is not a number reads 0 and levels are held within 0..10. The
    // own document is read once per game scene, into a fresh record.
    void SetFromUserDocument(const docdb::Document& userData);
    // The same check for one stored field's value; none for anything that is no talent.
    static std::optional<TalentData> ReadTalentField(const docdb::Value& value);

    // ---- Setting and clearing ----------------------------------------------------------
    // A slot outside 0..2 is ignored; none empties the slot.
    void SetSecretTalent(int slot, std::optional<TalentData> data);
    void SetExtremeTalent(std::optional<TalentData> data);
    // Removes the extreme talent.
    void Delete();

    // ---- Presence ----------------------------------------------------------------------
    bool HasActiveExtremeTalent() const;
    bool HasSecretTalent(int slot) const;
    // Slot 0 or slot 1 holds a talent (slot 2 is not looked at).
    bool HasAnySecretTalent() const;
    int GetSecretTalentCount() const;
    // The lowest empty slot, or -1 when all three are filled.
    int GetSecretTalentEmptySlot() const;
    bool IsSecretTalentAcquired(std::string_view talentName) const;

    // ---- Talent records ----------------------------------------------------------------
    // The talent's name (the first key of its map); none for an empty slot.
    std::optional<std::string> GetExtremeTalentName() const;
    std::optional<std::string> GetSecretTalentName(int slot) const;
    std::optional<Talent> GetExtremeTalentInfo() const;
    std::optional<Talent> GetSecretTalentInfo(int slot) const;

    // ---- Skill levels ------------------------------------------------------------------
    // Empty without an extreme talent.
    TalentSkillsData GetExtremeTalentSkillsData() const;
    std::optional<TalentSkillsData> GetSecretTalentSkillsData(int slot) const;
    // 0 when the skill is not in the extreme talent's data.
    int GetExtremeTalentSkillLevel(std::string_view skillName) const;
    // Slot 0, then slot 1 (slot 1 wins); -1 when neither holds the skill.
    int GetSecretTalentSkillLevel(std::string_view skillName) const;
    // By the skill's talent type.
    int GetTalentSkillLevel(const TalentSkill& skill) const;
    // The first filled slot among the first GetSecretTalentCount() whose data holds the
    // skill; -1 when none does.
    int GetSecretTalentIndex(std::string_view skillName) const;

    // ---- Skill records -----------------------------------------------------------------
    std::optional<TalentSkill> GetExtremeTalentSkill(std::string_view skillName) const;
    std::optional<TalentSkill> GetSecretTalentSkill(int slot, std::string_view skillName) const;
    // One entry per stored skill, in stored order; an entry is none when the catalogue
    // lacks the skill.
    std::vector<std::optional<TalentSkill>> GetExtremeTalentSkills() const;
    std::optional<std::vector<std::optional<TalentSkill>>> GetSecretTalentSkills(int slot) const;
    // The passive ones, in order; may be empty.
    std::vector<TalentSkill> GetPassiveExtremeTalentSkills() const;
    // None when the slot is empty or no skill of it is passive.
    std::optional<std::vector<TalentSkill>> GetPassiveSecretTalentSkills(int slot) const;

private:
    const TalentData* SecretData(int slot) const;
};
