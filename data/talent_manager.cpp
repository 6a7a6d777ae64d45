// The talent catalogue's lookups, the TP cost curve and the talent names of user documents.
#include "data/talent_manager.h"

#include <cmath>

#include "engine/debug_log.h"

namespace {

// Holds the talent catalogue and answers lookups by name, prices skill levels from a separately
// loaded curve table, and reads talent names out of user documents. Awake starts the load of the
// curves and SetTalents installs the catalogue, so the two parts can become available at different
// times. Until then lookups and costs return none. The document readers are static and touch
// neither.
std::optional<std::string> FirstKeyOf(const docdb::Document& userData, std::string_view field) {
    const docdb::Value* value = docdb::FindField(userData, field);
    const docdb::Map* map = value ? value->if_map() : nullptr;
    if (!map || map->empty()) return std::nullopt;
    // The map's key is the talent's name; the value stored under it is not read here.
    return map->begin()->first;
}

}  // namespace

void TalentManager::Awake() {
    engine::RegisterInstance(Instance, this);
    mainPlayerTalent = gameObject()->GetComponent<PlayerTalent>();
    if (!mainPlayerTalent) mainPlayerTalent = gameObject()->AddComponent<PlayerTalent>();
    // Covers talents already in the list. A repeated call does no harm: a price of 500 moves to
    // Price() and leaves 0 behind, and the next pass keeps the 500.
    EncryptTalentPrices();
    if (xpCurves) return;
    // The callback holds a Ref instead of a bare `this`, because the load may finish after this
    // manager is gone.
    engine::Ref<TalentManager> self = RefAs(this);
    content::LevelCurves::Load(kCurvesReference, [self](content::TableResult<content::LevelCurves> result) {
        // `xpCurves` is tested a second time since a caller may have set it while the load was
        // running; those curves win.
        if (!self || self->xpCurves) return;
        if (!result.ok()) {
            engine::DebugLog::Error("Talent level curves: " + result.message);
            return;
        }
        self->xpCurves = std::make_shared<const content::LevelCurves>(std::move(*result.table));
    });
}

void TalentManager::OnDestroy() { engine::UnregisterInstance(Instance, this); }

void TalentManager::SetTalents(std::vector<Talent> catalogue) {
    talents = std::move(catalogue);
    EncryptTalentPrices();
    // The skills' damage, CP and cooldown properties stay 0 until this copy, so it has to follow
    // the replacement of the list.
    for (Talent& talent : talents) talent.EncryptSkillValues();
}

void TalentManager::EncryptTalentPrices() {
    for (Talent& talent : talents) talent.EncryptPrice();
}

// The pointer leads into `talents` and dangles once SetTalents replaces the list; GetTalentInfo
// and GetTalentSkillInfo return copies that outlive it.
const Talent* TalentManager::FindTalent(std::string_view talentName) const {
    for (const Talent& talent : talents) {
        if (talent.name == talentName) return &talent;
    }
    return nullptr;
}

std::optional<Talent> TalentManager::GetTalentInfo(std::string_view talentName) const {
    const Talent* talent = FindTalent(talentName);
    return talent ? std::optional<Talent>(*talent) : std::nullopt;
}

std::optional<TalentSkill> TalentManager::GetTalentSkillInfo(std::string_view talentName, std::string_view skillName) const {
    const Talent* talent = FindTalent(talentName);
    if (!talent) return std::nullopt;
    for (const TalentSkill& skill : talent->talentSkills) {
        if (skill.name == skillName) return skill;
    }
    return std::nullopt;
}

std::optional<TalentSkill> TalentManager::GetTalentSkillInfo(std::string_view skillName) const {
    for (const Talent& talent : talents) {
        for (const TalentSkill& skill : talent.talentSkills) {
            if (skill.name == skillName) return skill;
        }
    }
    return std::nullopt;
}

std::optional<int> TalentManager::GetTpCost(int level) const {
    if (!xpCurves) return std::nullopt;
    return TpCostIn(*xpCurves, level);
}

std::optional<int> TalentManager::TpCostIn(const content::LevelCurves& curves, int level) {
    if (level < 1 || level > kTalentSkillMaxLevel) return std::nullopt;
    // A curve authored shorter than the levels would repeat its last price for the rest;
    // the level's own entry must exist.
    if (curves.Levels(kTpCostCurve) < static_cast<std::size_t>(level)) return std::nullopt;
    std::optional<double> value = curves.Get(kTpCostCurve, level);
    // An unusable entry gives no price instead of a wrong one. An authored 0 passes and is a real
    // price of 0.
    if (!value || !std::isfinite(*value) || *value < 0) return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<std::string> TalentManager::GetPlayerTalentName(const docdb::Document& userData) {
    return FirstKeyOf(userData, PlayerTalent::kExtremeField);
}

std::optional<std::string> TalentManager::GetPlayerSecretTalentName(int slotIndex, const docdb::Document& userData) {
    // An index outside the range becomes slot 0, not the nearest slot: 5 reads the first field,
    // not the last.
    const int slot = slotIndex >= 0 && slotIndex < kSecretTalentSlots ? slotIndex : 0;
    return FirstKeyOf(userData, PlayerTalent::kSecretFields[slot]);
}
