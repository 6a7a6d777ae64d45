// Derivation of a fighter's values from its element and stat points.
#include "data/character_stats.h"

#include "data/element.h"
#include "data/elemental_stats.h"
#include "data/save_manager.h"
#include "data/stat_formula_constants.h"

// Kinds that are not player kinds keep the member defaults. "KindPlayer" reads the current save
// and ignores `data`; the other player kinds use `data` and keep a copy, so that Effective can
// derive the values again later.
CharacterStats::CharacterStats(std::string kindText, const PlayerData* data) : kind(std::move(kindText)) {
    if (!IsPlayerKind(kind)) return;
    const PlayerData* source = data;
    if (kind == KindPlayer) {
        source = SaveManager::Instance && SaveManager::Instance->data ? &*SaveManager::Instance->data : nullptr;
    } else if (data) {
        playerData = *data;
    }
    // With no save or no data the values come from a default PlayerData, so a player kind is still
    // derived.
    Derive(source ? *source : PlayerData{});
}

// Written by hand because `effective_` is a unique_ptr: the copy gets its own effective stats, not
// shared ones. A new member must be added to this list or copies lose its value.
CharacterStats::CharacterStats(const CharacterStats& other)
    : hp(other.hp), maxHp(other.maxHp), cp(other.cp), maxCp(other.maxCp), agility(other.agility),
      damageMultiplier(other.damageMultiplier), dodgeChance(other.dodgeChance), critChance(other.critChance),
      purifyChance(other.purifyChance), resistChance(other.resistChance), damageReduction(other.damageReduction),
      element(other.element), isStunned(other.isStunned), isRestricted(other.isRestricted), isChaotic(other.isChaotic),
      isFrozen(other.isFrozen), fireResistance(other.fireResistance), waterResistance(other.waterResistance),
      earthResistance(other.earthResistance), lightningResistance(other.lightningResistance),
      windResistance(other.windResistance), accuracy(other.accuracy), kind(other.kind), playerData(other.playerData),
      effective_(other.effective_ ? std::make_unique<CharacterStats>(*other.effective_) : nullptr) {}

CharacterStats& CharacterStats::operator=(const CharacterStats& other) {
    // The full copy is built before anything here changes. The temporary must reach the move
    // assignment, since this overload would call itself without end.
    if (this != &other) *this = CharacterStats(other);
    return *this;
}

CharacterStats::~CharacterStats() = default;

CharacterStats& CharacterStats::Effective() {
    // Created on first use from the kind and the stored data, not from the current fields, so
    // damage already taken here is not carried over. For the player it reads the save at that
    // moment.
    if (!effective_) effective_ = std::make_unique<CharacterStats>(kind, playerData ? &*playerData : nullptr);
    return *effective_;
}

bool CharacterStats::IsPlayerKind(std::string_view k) {
    return k == KindPlayer || k == "PlayerAllyNPC" || k == "PlayerEnemyNPC" || k == "PlayerEnemyLive";
}

void CharacterStats::Derive(const PlayerData& d) {
    const StatFormulaConstants c;
    element = d.element.empty() ? std::string(DefaultElement) : d.element;
    const ElementalStats e(element);
    // This local is the element and hides the member `kind`. A name that matches no element leaves
    // it empty; all five flags are then false and no bonus applies.
    const std::optional<Element> kind = ElementOf(element);
    const bool fire = kind == Element::Fire, water = kind == Element::Water, earth = kind == Element::Earth;
    const bool lightning = kind == Element::Lightning, wind = kind == Element::Wind;
    // Integer gains are truncated once from the float factor (30 x 1.5 = 45).
    const int boostedPool = static_cast<int>(c.earthHpWaterCpFactor * static_cast<float>(c.hpCpPerPoint));

    // Earth gets the boosted amount and wind a reduced one. With the 45 above, 10 points give an
    // earth fighter 450 on top of the base. Current and maximum start equal.
    int hpPerPoint = c.hpCpPerPoint;
    if (earth) hpPerPoint = boostedPool;
    if (wind) hpPerPoint = c.hpCpPerPoint - c.windHpPenalty;
    hp = maxHp = e.baseHp + d.ptsHp * hpPerPoint;
    cp = maxCp = e.baseCp + d.ptsCp * (water ? boostedPool : c.hpCpPerPoint);

    float agilityPerPoint = c.agilityPerPoint;
    if (wind) agilityPerPoint = c.agilityPerPoint + c.windAgilityBonus;
    if (earth) agilityPerPoint = c.agilityPerPoint - c.earthAgilityPenalty;
    agility = e.baseAgility + agilityPerPoint * static_cast<float>(d.ptsAgi);

    // The element factor scales only the gain per point, never the base value, so a fighter with
    // no points spent gets no benefit from it.
    auto gain = [&](bool boosted, float factor) { return boosted ? c.damagePerPoint * factor : c.damagePerPoint; };
    damageMultiplier = e.baseDamageMultiplier + gain(fire, c.fireDamageLightningCritFactor) * static_cast<float>(d.ptsStr);
    critChance = e.baseCritChance + gain(lightning, c.fireDamageLightningCritFactor) * static_cast<float>(d.ptsCon);
    dodgeChance = e.baseDodgeChance + gain(wind, c.windDodgeFactor) * static_cast<float>(d.ptsFlex);
    purifyChance = e.basePurifyChance + gain(water, c.waterPurifyFactor) * static_cast<float>(d.ptsPur);
    // The same points feed resist chance and damage reduction at the same rate, and no element
    // boosts either.
    resistChance = e.baseResistChance + c.resistancePerPoint * static_cast<float>(d.ptsRes);
    damageReduction = e.baseDamageReduction + c.resistancePerPoint * static_cast<float>(d.ptsRes);
}

// Derive does not touch these five values, so deriving again is no substitute for this call.
void CharacterStats::ResetElementalResistances() {
    fireResistance = waterResistance = earthResistance = lightningResistance = windResistance = 0;
}
