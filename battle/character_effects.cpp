// Status effects on a fighter: landing and resisting, received copies, the effect pass and removal.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "battle/battle_questions.h"
#include "battle/battle_system.h"
#include "battle/canvas_effects.h"
#include "battle/character.h"
#include "data/text_format.h"
#include "data/text_util.h"
#include "pvp/live_pvp_system.h"

namespace {
// Upper limit of a single HP drain in the instant step: 999999.
constexpr int kCap = Character::kHitCap;

int Rounded(double value) { return TextFormat::RoundToInt(value); }

// The inner max keeps std::clamp's rule that low must not exceed high. With a high below low the
// result is low, so a limit of -5 over a low of 0 gives 0.
int Clamp(std::int64_t value, std::int64_t low, std::int64_t high) {
    return static_cast<int>(std::clamp(value, low, std::max(low, high)));
}

std::string Number(int value) { return std::to_string(value); }

// Null when the fighter has no effect bar or the bar object lacks the component. Callers test the
// result, so effects work the same on a fighter without a display.
CanvasEffects* EffectBarOf(const Character& fighter) {
    return fighter.canvasEffects ? fighter.canvasEffects->GetComponent<CanvasEffects>() : nullptr;
}

// The kinds whose icon pulses when they act at the start of their fighter's turn.
bool PulsesAtTurnStart(EffectKind kind) {
    switch (kind) {
        case EffectKind::Burn:
        case EffectKind::Stun:
        case EffectKind::Restriction:
        case EffectKind::Chaos:
        case EffectKind::InternalInjury:
        case EffectKind::Barrier:
        case EffectKind::BurnCp:
        case EffectKind::Dismantle:
        case EffectKind::ChargeDisable:
        case EffectKind::Freeze: return true;
        default: return false;
    }
}
}  // namespace

// The values one pass builds from the base stats before they become the effective ones.
struct Character::PassValues {
    // Sums are kept as double and narrowed to float when the pass ends. The four flags start false
    // in each pass, so a stun ends with the first pass that no longer finds a Stun effect.
    double damageMultiplier = 1, dodge = 0, crit = 0, reduction = 0, resist = 0, purify = 0, accuracy = 0;
    bool stunned = false, restricted = false, chaotic = false, frozen = false;
};

// A chance of 0.25 lands on a draw of 0.25 or less. A chance of 0 or below returns without
// drawing, so it does not advance the random source.
bool Character::RollChance(double chance) {
    // A chance of 0 never lands, even on the rare draw of exactly 0.
    if (chance <= 0) return false;
    return random().Value() <= chance;
}

// ---- Landing ----------------------------------------------------------------------------------

namespace {
// Null means the battle runs locally, and callers then do the work themselves. With a room they
// hand the step over and return.
LivePvpSystem* LiveRoom() { return BattleQuestions::IsOnlinePvp() ? LivePvpSystem::Instance : nullptr; }
}  // namespace

// Taken by value because the resist result is written into the effect before it is passed on. The
// order matters: a failed chance roll returns before any other effect is touched and before a
// resist draw is spent.
void Character::AddEffect(Effect effect, bool applyAsTurnStart) {
    // The owner's device lands the effect and the room brings it to both copies.
    if (RollsElsewhere()) return;
    if (!effect.isInnateAbility && !RollChance(effect.chance)) return;
    // Forms are told apart by constantValue: landing form 2 while form 1 runs removes form 1,
    // while a running effect of the same form stays. The others are gathered as copies first,
    // since RemoveEffects erases from the list being walked here.
    if (effect.name == EffectKind::TitanMode && !BattleQuestions::IsOnlinePvp()) {
        std::vector<Effect> other;
        for (const Effect& e : effects) {
            if (e.name == EffectKind::TitanMode && e.constantValue != effect.constantValue) other.push_back(e);
        }
        RemoveEffects(other, false);
    }
    effect.isResisted = IsResisted(effect);
    // The resist result is already decided and goes along inside the effect, so receiving it needs
    // no further draw.
    if (LivePvpSystem* live = LiveRoom()) return live->EnqueueEffect(std::move(effect), applyAsTurnStart, this, false);
    ReceiveEffects(effect, applyAsTurnStart);
}

// Without Unyielding, buffs and unresistable effects pass without a roll. The rest are rolled
// against the effective resist chance, which is the value the last effect pass wrote, or 0 for a
// fighter without stats.
bool Character::IsResisted(const Effect& effect) {
    // Tested ahead of the unresistable flag, so Unyielding stops even an unresistable debuff, and
    // does so without a roll.
    if (HasEffect(EffectKind::Unyielding) && (effect.isAilment || !effect.isBuff)) return true;
    if (effect.unresistable || effect.IsBuff()) return false;
    const double resist = statsMod ? statsMod->Effective().resistChance : 0.0;
    return RollChance(resist);
}

// Nothing is merged here: the same kind landing twice is held as two entries, and FirstEffect
// finds the older one. Appending may move the vector's storage, so no pointer or reference into
// effects may be kept across this call.
void Character::ReceiveEffects(const Effect& effect, bool applyAsTurnStart) {
    if (effect.isResisted) {
        // Both copies show it when the owner's word comes back.
        if (LivePvpSystem* live = LiveRoom()) return live->SendIsEffectResistedSignal(this, std::string(EffectKindName(effect.name)));
        return ShowEffectResisted(effect.name);
    }
    effects.push_back(Effect::Received(effect, TextUtil::RandomAlphanumeric(4)));
    // The bar gets the stored copy rather than the argument, because later removals and bar
    // updates work from the stored effects.
    if (CanvasEffects* bar = EffectBarOf(*this)) bar->AddEffect(effects.back());
    // Without applyImmediately the effect is held and shown, but the effective stats stay as they
    // are until the next pass.
    if (effect.applyImmediately) ApplyEffects(applyAsTurnStart);
}

void Character::ShowEffectResisted(EffectKind kind) {
    SpawnEffectText(TextFormat::Format("{0} Resisted", EffectKindName(kind)), DamageTextKind::Damage);
}

// ---- Removal ----------------------------------------------------------------------------------

void Character::RemoveEffects(const std::vector<Effect>& list, bool includeUndispersable) {
    // The list must not be the effects member itself, as entries are erased from that during the
    // walk; callers pass copies. Each entry removes at most one effect, and an entry no longer
    // held is skipped. The effective stats are not rebuilt here, so a removed bonus lasts until
    // the next pass.
    for (const Effect& gone : list) {
        if (gone.undispersable && !includeUndispersable) continue;
        // Id and kind must both match, so a second effect of the same kind is left alone.
        auto it = std::find_if(effects.begin(), effects.end(),
                               [&](const Effect& e) { return e.id == gone.id && e.name == gone.name; });
        if (it != effects.end()) effects.erase(it);
    }
    if (CanvasEffects* bar = EffectBarOf(*this)) bar->ClearAllExcept(effects);
}

// Undispersable effects survive this in spite of the name. The effective stats keep their values
// until the next pass.
void Character::RemoveAllEffects() {
    std::erase_if(effects, [](const Effect& e) { return !e.undispersable; });
    if (CanvasEffects* bar = EffectBarOf(*this)) bar->ClearAllExcept(effects);
}

// Takes away one effect per call, so a second effect of the same kind remains for a later call or
// pass.
void Character::RemoveFirstEffectOfKind(EffectKind kind) {
    auto it = std::find_if(effects.begin(), effects.end(), [kind](const Effect& e) { return e.name == kind; });
    // An undispersable effect stays, and so does its icon: the bar shows what the fighter has.
    if (it == effects.end() || it->undispersable) return;
    effects.erase(it);
    if (CanvasEffects* bar = EffectBarOf(*this)) bar->ClearAllExcept(effects);
}

// Returns copies, which lets a caller hand the result straight to RemoveEffects while that erases
// from the fighter's own list.
std::vector<Effect> Character::DispersibleBuffs() const {
    std::vector<Effect> out;
    for (const Effect& e : effects) {
        if (e.isBuff && !e.undispersable) out.push_back(e);
    }
    return out;
}

// Anything not flagged as a buff counts as a debuff here, whether or not it is an ailment.
std::vector<Effect> Character::DispersibleDebuffs() const {
    std::vector<Effect> out;
    for (const Effect& e : effects) {
        if (!e.isBuff && !e.undispersable) out.push_back(e);
    }
    return out;
}

void Character::PurifyOrSignal() {
    // The purge itself runs on both copies when the signal comes back.
    if (LivePvpSystem* live = LiveRoom()) return live->SendPurifySignal(this);
    ProcessPurify();
}

// Ailments go first and by their own flag, since one that is also flagged as a buff would be
// missed by the debuff list. The debuffs are gathered after that removal, so no effect is listed
// twice. The text appears even when there was nothing to remove.
void Character::ProcessPurify() {
    std::vector<Effect> ailments;
    for (const Effect& e : effects) {
        if (e.isAilment && !e.undispersable) ailments.push_back(e);
    }
    RemoveEffects(ailments, false);
    RemoveEffects(DispersibleDebuffs(), false);
    SpawnEffectText("Purify", DamageTextKind::CpUp);
}

// ---- Amounts ------------------------------------------------------------------------------------

int Character::HealByRules(int heal) const {
    // Inversion comes before the InternalInjury test, and that test stops only positive heals. A
    // heal of 50 becomes 0 under InternalInjury alone, but -50 when heals are inverted, with or
    // without InternalInjury.
    if (invertHeals_ && heal >= 1) heal = -heal;
    if (heal > 0 && HasEffect(EffectKind::InternalInjury)) heal = 0;
    return heal;
}

// The base CutHp does nothing, so a loss takes effect only in kinds that override it. A delta of 0
// goes to AddHp.
void Character::ChangeHp(int delta) {
    // HP taken outside a hit goes through the kind's CutHp, so a fighter brought to 0 falls
    // instead of standing on at 0 HP.
    if (delta < 0) return CutHp(-delta);
    AddHp(delta);
}

// The sign is kept in the text, so an inverted heal of 50 reads "-50".
void Character::ShowNumber(int value, DamageTextKind kind, bool isWord) {
    DamagePopupInfo info;
    info.text = Number(value);
    info.kind = kind;
    info.isWord = isWord;
    SpawnCustomDamageValue(info);
}

// Pays the drained amount to the fighter whose turn it is, or to the master if that is a pet.
// Nobody is paid when there is no such fighter or it is the drained one. The drainer's Poison is
// looked up directly because invertHeals_ here belongs to the drained fighter's pass. A drain of
// 300 gives 300, 0 under InternalInjury, and -300 under Poison, even with both.
void Character::FeedDrainer(int amount) {
    Character* drainer = BattleSystem::Instance ? BattleSystem::Instance->WhosTurn() : nullptr;
    if (drainer && drainer->isPet) drainer = drainer->master;
    if (!drainer || drainer == this) return;
    const bool poisoned = drainer->HasEffect(EffectKind::Poison);
    int gain = poisoned ? -amount : amount;
    if (gain > 0 && drainer->HasEffect(EffectKind::InternalInjury)) gain = 0;
    drainer->ChangeHp(gain);
    drainer->ShowNumber(gain, poisoned ? DamageTextKind::Damage : DamageTextKind::HpUp, false);
}

// ---- The effect pass ------------------------------------------------------------------------------

void Character::ApplyEffects(bool isTurnStart) {
    // Outside a live room the pass runs at once and makes its own purify roll. In a room that roll
    // is made here, and ProcessAppliedEffects skips it online, so the chance is not drawn twice.
    LivePvpSystem* live = LiveRoom();
    if (!live) return ProcessAppliedEffects(isTurnStart);
    // The pass runs on both copies from the room, so its one draw, the purify chance, is
    // drawn here by the owner and goes out ahead of the apply request.
    if (isTurnStart && !RollsElsewhere() && statsMod && RollChance(statsMod->purifyChance)) PurifyOrSignal();
    live->EnqueueApplyEffects(isTurnStart, this);
}

// Each pass starts again from the base stats, so running it repeatedly does not pile bonuses up:
// with a base multiplier of 1, a Strengthen of 0.2 gives 1.2 after every pass, not 1.44 after the
// second. Passes outside the turn start refresh the stats without spending turns or firing
// turn-start behaviour.
void Character::ProcessAppliedEffects(bool isTurnStart) {
    if (isTurnStart) {
        // The countdown comes before the effects act. An effect with 3 turns left acts at two turn
        // starts, with 2 and then 1 left, and is erased at the third before it can act.
        for (Effect& e : effects) --e.turnsLeft;
        // Expiry is not a removal: undispersable effects run out too; turns 0 never does.
        std::erase_if(effects, [](const Effect& e) { return e.turnsLeft == 0; });
        if (CanvasEffects* bar = EffectBarOf(*this)) {
            bar->ReduceEffectTurns();
            // The icons count on their own; none may outlive its effect.
            bar->ClearAllExcept(effects);
        }
    }
    // A fighter without stats (not set up yet) passes from the start values.
    std::optional<CharacterStats> fallback;
    // The fallback is declared outside the condition because base refers to it until the end of
    // the pass. HP and CP effects still act on a fighter without stats; only the computed stats
    // are dropped.
    if (!statsMod) fallback.emplace("EnemyNPC", nullptr);
    const CharacterStats& base = statsMod ? *statsMod : *fallback;
    PassValues working;
    working.damageMultiplier = base.damageMultiplier;
    working.dodge = base.dodgeChance;
    working.crit = base.critChance;
    working.reduction = base.damageReduction;
    working.resist = base.resistChance;
    working.purify = base.purifyChance;
    working.accuracy = base.accuracy;

    const bool poisoned = HasEffect(EffectKind::Poison);
    if (isTurnStart && !BattleQuestions::IsOnlinePvp() && RollChance(base.purifyChance)) PurifyOrSignal();
    // DebuffResist clears the dispersible debuffs in every pass, not just at turn start. It also
    // switches inversion off, so a Poison that is undispersable and stays does not harm through
    // heals.
    if (HasEffect(EffectKind::DebuffResist)) {
        RemoveEffects(DispersibleDebuffs(), false);
        invertHeals_ = false;
    } else {
        invertHeals_ = poisoned;
    }
    // Must follow the setting of invertHeals_, which the instant heals read, and come before the
    // walk, which then sees only the effects that are left.
    ProcessInstantEffects();

    // By index: a pass behaviour may bring the fighter down, and the walk stops there.
    for (std::size_t i = 0; i < effects.size() && !isDead; ++i) {
        // A copy, so it stays valid if a behaviour changes the effects vector while it runs.
        const Effect e = effects[i];
        if (isTurnStart && PulsesAtTurnStart(e.name)) {
            if (CanvasEffects* bar = EffectBarOf(*this)) bar->Pulsate(e);
        }
        PassBehaviour(e, isTurnStart, working);
    }
    // Cleared so that inversion holds for this pass alone and does not leak into later heals.
    invertHeals_ = false;

    if (!statsMod) return;
    // Only the effective values are overwritten; the base ones stay intact for the next pass. The
    // damage multiplier alone is held at 0 or above. The others may leave their usual range: a
    // dodge of 0.05 under a Numb of 0.2 is stored as -0.15.
    CharacterStats& out = statsMod->Effective();
    out.damageMultiplier = static_cast<float>(std::max(0.0, working.damageMultiplier));
    out.dodgeChance = static_cast<float>(working.dodge);
    out.critChance = static_cast<float>(working.crit);
    out.damageReduction = static_cast<float>(working.reduction);
    out.resistChance = static_cast<float>(working.resist);
    out.purifyChance = static_cast<float>(working.purify);
    out.accuracy = static_cast<float>(working.accuracy);
    out.isStunned = working.stunned;
    out.isRestricted = working.restricted;
    out.isChaotic = working.chaotic;
    out.isFrozen = working.frozen;
}

// Effects act in the order they are held, and for damage that order counts because Strengthen and
// Weaken scale the running value while Combustion adds to it. From 1, Combustion then Strengthen
// 0.2 gives 1.8, the reverse gives 1.7.
void Character::PassBehaviour(const Effect& e, bool turnStart, PassValues& w) {
    const double pct = e.percentage;
    const int maxHpValue = MaxHp();
    switch (e.name) {
        case EffectKind::Strengthen: w.damageMultiplier += w.damageMultiplier * pct; break;
        case EffectKind::Weaken: w.damageMultiplier -= w.damageMultiplier * pct; break;
        case EffectKind::Flexible: w.dodge += pct; break;
        case EffectKind::Numb: w.dodge -= pct; break;
        case EffectKind::Concentration: w.crit += pct; break;
        case EffectKind::Distract: w.crit -= pct; break;
        case EffectKind::Protection: w.reduction += pct; break;
        case EffectKind::Bleed: w.reduction -= pct; break;
        case EffectKind::Attention: w.accuracy += pct; break;
        case EffectKind::Blind: w.accuracy -= pct; break;
        case EffectKind::Combustion:
            w.damageMultiplier += 0.5;
            if (turnStart) SpawnEffectText("Combustion", DamageTextKind::Damage);
            break;
        case EffectKind::Engross:
            w.crit += 1.0;
            w.accuracy += 0.4;
            if (turnStart) SpawnEffectText("Energize", DamageTextKind::Damage);
            break;
        case EffectKind::Unyielding:
            // Assigned, not added, so earlier changes are replaced while later ones still count.
            // With Unyielding at 0.5, a Protection of 0.2 held before it leaves a reduction of
            // 0.5, one held after it makes 0.7.
            w.resist = pct;
            w.reduction = pct;
            if (turnStart) SpawnEffectText("Guard", DamageTextKind::Damage);
            break;
        case EffectKind::Stun:
            w.stunned = true;
            if (turnStart) SpawnEffectText("Stun", DamageTextKind::Damage);
            break;
        case EffectKind::Restriction:
            w.restricted = true;
            if (turnStart) SpawnEffectText("Restriction", DamageTextKind::Damage);
            break;
        case EffectKind::Chaos:
            w.chaotic = true;
            if (turnStart) SpawnEffectText("Chaos", DamageTextKind::Damage);
            break;
        case EffectKind::Freeze:
            w.frozen = true;
            // The frozen flag and the extra reduction apply in every pass and to raid bosses too.
            // A boss is immune only to the HP loss at turn start.
            w.reduction += 0.8;
            if (!turnStart) break;
            if (isRaidBoss) {
                SpawnEffectText("Freeze Immune", DamageTextKind::Damage);
            } else {
                const Effect* first = FirstEffect(EffectKind::Freeze);
                const int amount = static_cast<int>(std::floor(static_cast<double>(first ? first->percentage : 0) * maxHpValue));
                SpawnEffectText(TextFormat::Format("Frozen (-{0})", amount), DamageTextKind::Damage);
                CutHp(amount);
            }
            break;
        case EffectKind::InternalInjury:
            if (turnStart) SpawnEffectText("Internal Injury", DamageTextKind::Damage);
            break;
        case EffectKind::Barrier:
            if (turnStart) SpawnEffectText("Barrier", DamageTextKind::Damage);
            break;
        case EffectKind::Dismantle:
            if (turnStart) SpawnEffectText("Dismantle", DamageTextKind::Damage);
            break;
        case EffectKind::ChargeDisable:
            if (turnStart) SpawnEffectText("Charge Disable", DamageTextKind::Damage);
            break;
        case EffectKind::Burn:
            if (!turnStart) break;
            if (isRaidBoss) {
                SpawnEffectText("Burn Immune", DamageTextKind::Damage);
            } else {
                // Truncated, whereas the CP amounts are rounded: 0.25 of 1011 is 252.75, which
                // burns 252 HP here but would be 253 in BurnCp.
                const int amount = static_cast<int>(pct * maxHpValue);
                SpawnDamageValue(amount);
                CutHp(amount);
            }
            break;
        case EffectKind::BurnCp:
            if (!turnStart) break;
            if (isRaidBoss) {
                SpawnEffectText("CP Burn Immune", DamageTextKind::Damage);
            } else {
                // For the tag "EnemyNPC" the share is measured on max HP, for all others on max
                // CP. A share of 0.25 on an EnemyNPC with 2000 max HP gives 500.
                const int amount = Rounded(pct * (tag == "EnemyNPC" ? maxHpValue : maxCp));
                SpawnEffectText(TextFormat::Format("CP Burn ({0})", amount), DamageTextKind::Damage);
                AddCp(-amount);
            }
            break;
        case EffectKind::CpRegen:
            if (!turnStart) break;
            {
                const int amount = Rounded(pct * maxCp);
                // The result of AddCp is not used, so the text shows the computed amount even when
                // the fighter is already near maxCp.
                AddCp(amount);
                ShowNumber(amount, DamageTextKind::CpUp, false);
            }
            break;
        case EffectKind::CPRegenFixed:
            if (!turnStart) break;
            AddCp(e.constantValue);
            ShowNumber(e.constantValue, DamageTextKind::CpUp, false);
            break;
        case EffectKind::HpRegen:
        case EffectKind::HealFixed:
        case EffectKind::ConditionalHealFixed:
        case EffectKind::HPRegenFixed: {
            if (!turnStart) break;
            // Heals only while the HP share is strictly below the percentage: at 0.5 a fighter
            // with 499 of 1000 HP is healed, one with 500 is not. The max HP test comes first to
            // avoid dividing by 0.
            if (e.name == EffectKind::ConditionalHealFixed &&
                !(maxHpValue > 0 && pct > static_cast<double>(Hp()) / maxHpValue))
                break;
            // HpRegen takes a share of max HP, the other three a fixed amount. A heal stopped by
            // InternalInjury still shows its 0.
            const int heal = HealByRules(e.name == EffectKind::HpRegen ? Rounded(pct * maxHpValue) : e.constantValue);
            ChangeHp(heal);
            const bool damageColour = heal < 0 && e.name != EffectKind::HPRegenFixed;
            ShowNumber(heal, damageColour ? DamageTextKind::Damage : DamageTextKind::HpUp, false);
            break;
        }
        default:
            // Hit effects, the instant kinds (consumed earlier) and kinds read elsewhere.
            break;
    }
}

// Handles at most one effect of each kind per pass, in a fixed order. isDead is tested again after
// steps that can lower HP, so a fallen fighter is not healed or drained further and its remaining
// instant effects stay unconsumed.
void Character::ProcessInstantEffects() {
    if (effects.empty() || isDead) return;
    const int maxHpValue = MaxHp();
    // Does not remove anything. It returns a copy so that the values can still be read after
    // RemoveFirstEffectOfKind has erased the original.
    auto take = [this](EffectKind kind) -> std::optional<Effect> {
        const Effect* found = FirstEffect(kind);
        if (!found) return std::nullopt;
        return *found;
    };

    // Runs ahead of the drains and cuts, so those among them that are dispersible debuffs are gone
    // before they can act.
    if (auto e = take(EffectKind::InstantPurify)) {
        SpawnEffectText("Purify", DamageTextKind::Damage);
        RemoveFirstEffectOfKind(EffectKind::InstantPurify);
        RemoveEffects(DispersibleDebuffs(), false);
    }
    if (auto e = take(EffectKind::CpDrain)) {
        Character* drainer = BattleSystem::Instance ? BattleSystem::Instance->WhosTurn() : nullptr;
        if (drainer && drainer->isPet) drainer = drainer->master;
        // Any tag containing "Player" uses max CP, which includes "PlayerAllyNPC" and
        // "PlayerEnemyLive". Enemy kinds and pets use max HP.
        const int pool = tag.find("Player") != std::string::npos ? maxCp : maxHpValue;
        // Capped at what the drainer can hold: 0.25 of a 3000 HP pool is 750, but a drainer with
        // 400 max CP takes 400. With no drainer, or when the fighter would drain itself, the limit
        // is 0 and the effect is used up without moving any CP.
        const int amount = Clamp(Rounded(e->percentage * pool), 0, drainer && drainer != this ? drainer->maxCp : 0);
        SpawnEffectText(TextFormat::Format("CP Drain {0}", amount), DamageTextKind::Damage);
        RemoveFirstEffectOfKind(EffectKind::CpDrain);
        AddCp(-amount);
        if (drainer && drainer != this) {
            drainer->AddCp(amount);
            drainer->ShowNumber(amount, DamageTextKind::CpUp, false);
        }
    }
    // The dead test stands inside the loop because the first drain can bring the fighter down
    // before the fixed one is reached.
    for (EffectKind kind : {EffectKind::HpDrain, EffectKind::HpDrainFixed}) {
        if (isDead) return;
        auto e = take(kind);
        if (!e) continue;
        if (isRaidBoss) {
            SpawnEffectText("HP Drain Immune", DamageTextKind::Damage);
            RemoveFirstEffectOfKind(kind);
            continue;
        }
        // The lower bound of 0 keeps a negative value from turning the drain into a heal.
        const int amount = kind == EffectKind::HpDrain ? Clamp(Rounded(e->percentage * maxHpValue), 0, kCap)
                                                       : Clamp(e->constantValue, 0, kCap);
        SpawnEffectText(TextFormat::Format("HP Drain {0}", amount), DamageTextKind::Damage);
        // Removed before HP changes, so a pass started by the HP loss would not find the same
        // drain again.
        RemoveFirstEffectOfKind(kind);
        ChangeHp(-amount);
        // Runs even if the loss brought the fighter down, and pays the full amount, not just the
        // HP that was left.
        FeedDrainer(amount);
    }
    if (isDead) return;
    if (auto e = take(EffectKind::CutHp)) {
        RemoveFirstEffectOfKind(EffectKind::CutHp);
        if (isRaidBoss) {
            SpawnEffectText("HP Reduction Immune", DamageTextKind::Damage);
        } else {
            const int amount = Rounded(e->percentage * maxHpValue);
            SpawnEffectText(TextFormat::Format("HP Reduction ({0})", amount), DamageTextKind::Damage);
            CutHp(amount);
        }
    }
    if (isDead) return;
    // Unlike the drains and cuts, this has no raid boss exemption.
    if (auto e = take(EffectKind::PierceHp)) {
        SpawnEffectText(TextFormat::Format("Pierce ({0})", e->constantValue), DamageTextKind::Damage);
        RemoveFirstEffectOfKind(EffectKind::PierceHp);
        ChangeHp(-e->constantValue);
    }
    if (isDead) return;
    if (auto e = take(EffectKind::Heal)) {
        // The heal passes the Poison and InternalInjury rules and can come out negative, which is
        // why a dead test follows the HP change.
        const int heal = HealByRules(Rounded(e->percentage * maxHpValue));
        RemoveFirstEffectOfKind(EffectKind::Heal);
        ShowNumber(heal, heal < 0 ? DamageTextKind::Damage : DamageTextKind::HpUp, true);
        ChangeHp(heal);
    }
    if (isDead) return;
    if (auto e = take(EffectKind::CoolDown)) {
        SpawnEffectText(TextFormat::Format("CD -({0})", e->constantValue), DamageTextKind::Damage);
        RemoveFirstEffectOfKind(EffectKind::CoolDown);
        LowerCooldowns(e->constantValue);
    }
    if (auto e = take(EffectKind::HealFixedInstant)) {
        const int heal = HealByRules(e->constantValue);
        RemoveFirstEffectOfKind(EffectKind::HealFixedInstant);
        ShowNumber(heal, heal < 0 ? DamageTextKind::Damage : DamageTextKind::HpUp, true);
        ChangeHp(heal);
    }
    if (isDead) return;
    if (auto e = take(EffectKind::CPRestoreInstant)) {
        // CP restores skip HealByRules, so neither Poison nor InternalInjury affects them.
        const int amount = Rounded(e->percentage * maxCp);
        RemoveFirstEffectOfKind(EffectKind::CPRestoreInstant);
        ShowNumber(amount, DamageTextKind::CpUp, true);
        AddCp(amount);
    }
    if (auto e = take(EffectKind::CPRestoreFixedInstant)) {
        RemoveFirstEffectOfKind(EffectKind::CPRestoreFixedInstant);
        ShowNumber(e->constantValue, DamageTextKind::CpUp, true);
        AddCp(e->constantValue);
    }
    if (auto e = take(EffectKind::CutCp)) {
        RemoveFirstEffectOfKind(EffectKind::CutCp);
        if (isRaidBoss) {
            // The boss's immunity ends the step: a CutCpFixed waits for the next pass.
            SpawnEffectText("CP Reduction Immune", DamageTextKind::Damage);
            return;
        }
        // Same choice of pool as BurnCp: max HP for the tag "EnemyNPC", max CP otherwise.
        const int amount = Rounded(e->percentage * (tag == "EnemyNPC" ? maxHpValue : maxCp));
        SpawnEffectText(TextFormat::Format("CP Reduction ({0})", amount), DamageTextKind::Damage);
        AddCp(-amount);
    }
    if (auto e = take(EffectKind::CutCpFixed)) {
        // Consumed before the boss test, so an immune boss uses the effect up too and does not
        // show the text again for it.
        RemoveFirstEffectOfKind(EffectKind::CutCpFixed);
        if (isRaidBoss) {
            SpawnEffectText("CP Reduction Immune", DamageTextKind::Damage);
        } else {
            SpawnEffectText(TextFormat::Format("CP Reduction ({0})", e->constantValue), DamageTextKind::Damage);
            AddCp(-e->constantValue);
        }
    }
}
