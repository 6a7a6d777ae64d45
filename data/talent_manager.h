// The talent catalogue, the main player's talents and the TP cost of every skill level.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/tables.h"
#include "data/player_talent.h"
#include "data/talent_skill.h"
#include "docdb/value.h"
#include "engine/game_object.h"

// A component of the main scene's catalogue object, registered as `Instance` when created
// unless a live one is registered already. On the same object it finds (or adds) the main
// player's PlayerTalent. The catalogue arrives with the other catalogue files
// (SetTalents); the level curves from "battle/level_curves.json", loaded when the manager
// is created unless a caller has set `xpCurves` already. Main thread only.
class TalentManager : public engine::Behaviour {
public:
    static inline TalentManager* Instance = nullptr;
    static constexpr const char* kCurvesReference = "battle/level_curves.json";
    static constexpr const char* kTpCostCurve = "tp_cost_per_level";

    // The catalogue, in catalogue order.
    std::vector<Talent> talents;
    PlayerTalent* mainPlayerTalent = nullptr;
    std::shared_ptr<const content::LevelCurves> xpCurves;

    // Replaces the catalogue: prices move into Price and the skills' values into their
    // properties, once, here.
    void SetTalents(std::vector<Talent> catalogue);
    void EncryptTalentPrices();

    // Exact, case-sensitive names; none when the catalogue lacks the talent or the skill.
    const Talent* FindTalent(std::string_view talentName) const;
    std::optional<Talent> GetTalentInfo(std::string_view talentName) const;
    std::optional<TalentSkill> GetTalentSkillInfo(std::string_view talentName, std::string_view skillName) const;
    // The first skill of that name, talents in catalogue order.
    std::optional<TalentSkill> GetTalentSkillInfo(std::string_view skillName) const;

    // The TP price of raising a skill from level - 1 to `level` (1..10), truncated; none
    // when the curves are not loaded, lack the curve, or the level is outside 1..10, so a
    // missing table never makes a level free.
    std::optional<int> GetTpCost(int level) const;
    // The same price in curves read elsewhere (the shared world's server reads its own).
    static std::optional<int> TpCostIn(const content::LevelCurves& curves, int level);

    // The talent names a user document holds (the first key of the field's map); none when
    // the field is missing, not a map or empty. Slot 0..2 reads "talent_secret_1".."3";
    // any other slot reads "talent_secret_1".
    static std::optional<std::string> GetPlayerTalentName(const docdb::Document& userData);
    static std::optional<std::string> GetPlayerSecretTalentName(int slotIndex, const docdb::Document& userData);

protected:
    void Awake() override;
    void OnDestroy() override;
};
