// The fighter base: HP and CP stores, the damage-intake steps and the common reactions.
#include "battle/character.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <tuple>

#include "battle/atb_system.h"
#include "battle/battle_questions.h"
#include "battle/battle_system.h"
#include "battle/battle_text_spawns_monitor.h"
#include "battle/canvas_char_info.h"
#include "battle/canvas_damage.h"
#include "battle/canvas_health_meter.h"
#include "battle/enemy_npc_raid_boss.h"
#include "battle/player.h"
#include "battle/player_ai.h"
#include "data/text_format.h"
#include "shell/audio_manager.h"
#include "shell/game_utility.h"

namespace {
// A heal's text as the player reads it: the heal colour with a number above zero. A poisoned
// potion shows its loss ("-125") and a blocked heal its "+0" in that colour too; neither
// sounds like a heal, nor does an item that shows no text.
bool ShowsAGain(const DamagePopupInfo& info) {
    // The sign is tested first because "-125" contains digits above zero and would pass the search
    // below. "+0" has none and fails there, while "Damage Absorb 40" counts as a gain.
    if (info.kind != DamageTextKind::HpUp || info.text.starts_with('-')) return false;
    return info.text.find_first_of("123456789") != std::string::npos;
}

// Takes 64-bit values so that a sum of two ints cannot overflow before it is limited. std::clamp
// needs low <= high; raising high to low meets that, and an inverted range then yields low.
int ClampInt(std::int64_t value, std::int64_t low, std::int64_t high) {
    return static_cast<int>(std::clamp(value, low, std::max(low, high)));
}
}  // namespace

Element ParseElement(std::string_view name) { return ElementOf(name).value_or(Element::None); }

void Character::Awake() { EncryptHp(); }

void Character::Start() {
    isPlayerEnemyLive = tag == GameUtility::TagPlayerEnemyLive;
    if (!animator) animator = GetComponent<engine::Animator>();
    // Idle is started only when the animator has that state and is in no state yet, so an
    // animation already under way is not cut off.
    if (animator && animator->HasState("Idle") && animator->currentState().empty()) animator->Play("Idle");
}

void Character::OnDestroy() {
    // A fighter that goes during its own turn (an AI fighter falls to a rebound, the field is
    // cleared) must not stay the turn's owner that a waiting resume reads later.
    if (BattleSystem::Instance && BattleSystem::Instance->currentTurn == this) BattleSystem::Instance->SetWhosTurn(nullptr);
    Handler.Release();
}

// Draws come from the battle's own generator when it has one, and from the shared one otherwise,
// so fighters in one battle use the same sequence.
engine::Random& Character::random() const {
    return BattleSystem::Instance && BattleSystem::Instance->random ? *BattleSystem::Instance->random
                                                                     : engine::Random::Shared();
}

// ---- HP and CP --------------------------------------------------------------------------------

void Character::EncryptHp() {
    // Moves the public hp and maxHp into the private stores the rest of the class works with, then
    // zeroes them. Both must be filled before the call: repeating it without refilling them would
    // store zeros.
    hp_ = hp;
    maxHp_ = maxHp;
    hp = 0;
    maxHp = 0;
}

void Character::AddHp(int delta) {
    // A health meter, when present, works out the new value; otherwise it is summed here. The
    // result is limited again below, so hp_ stays within 0 and maxHp_ either way: without a meter,
    // 80 of 100 plus 50 gives 100, and 80 minus 200 gives 0.
    const int shown = healthMeter ? healthMeter->AddHp(delta) : ClampInt(static_cast<std::int64_t>(hp_) + delta, 0, maxHp_);
    hp_ = ClampInt(shown, 0, maxHp_);
    if (canvasCharInfo) canvasCharInfo->UpdateHp(hp_);
}

int Character::AddCp(int delta) {
    cp = ClampInt(static_cast<std::int64_t>(cp) + delta, 0, maxCp);
    if (canvasCharInfo) canvasCharInfo->UpdateCp(cp);
    return cp;
}

void Character::RestoreHpAndCpInBattle() {
    // Fills both stores by adding kHitCap and letting AddHp and AddCp stop at the maximum. A
    // maximum above kHitCap would not be reached from zero.
    AddHp(kHitCap);
    AddCp(kHitCap);
}

void Character::ReloadMeterData() {
    if (canvasCharInfo) {
        canvasCharInfo->SetData(this);
        // Binding shows maximum over maximum; a raid boss arrives worn down by other players,
        // so its label shows what it has left from the start.
        if (isRaidBoss) canvasCharInfo->UpdateHp(hp_);
    }
    if (!healthMeter) return;
    healthMeter->SetInitialValue(hp_, maxHp_);
    // Once per fighter: every stage reloads, and a second listener would write the label twice.
    if (!meterSubscribed_ && canvasCharInfo) {
        meterSubscribed_ = true;
        // The listener holds a Ref and tests it at each call, so a meter that outlives the info
        // panel does not write to a destroyed label.
        engine::Ref<CanvasCharInfo> info = canvasCharInfo->RefAs(canvasCharInfo);
        healthMeter->OnHealthMove.push_back([info](int value) {
            if (info) info->UpdateHp(value);
        });
    }
}

// ---- Hits and reactions -----------------------------------------------------------------------

void Character::Hurt(int damage, bool isCrit, DamageEffectivity effectivity, Element /*element*/) {
    // Only presents the hit: reaction, sound and number. The HP loss is not applied here. A plain
    // hit takes the short path through SpawnDamageValue; a critical or one with an effectivity
    // gets its theme from CanvasDamage.
    PlayHurtReaction();
    AudioManager::Cue(isCrit ? Sfx::CriticalHit : Sfx::Hit);
    if (effectivity == DamageEffectivity::None && !isCrit) return SpawnDamageValue(damage);
    DamagePopupInfo info;
    info.text = std::to_string(damage);
    std::tie(info.theme, info.kind) = CanvasDamage::GetTheme(effectivity, isCrit);
    info.effectivity = effectivity;
    SpawnCustomDamageValue(info);
}

void Character::PlayHurtReaction() {
    if (tag == "EnemyNPC" && bodyParts.size() == 1) return;
    if (BattleSystem::Instance) BattleSystem::Instance->SpawnHurtSparks(this);
    StartFlicker();
}

void Character::StartFlicker() {
    if (IsActiveAndEnabled()) StartRoutine(Flicker());
}

engine::Routine Character::Flicker() {
    std::vector<std::shared_ptr<const engine::Material>> saved;
    // A missing part is saved as null to keep the indexes of saved in step with bodyParts. The two
    // passes of white and normal take about 0.4 seconds together.
    for (auto* part : bodyParts) saved.push_back(part ? part->material : nullptr);
    for (int pass = 0; pass < 2; ++pass) {
        for (auto* part : bodyParts) {
            if (part) part->material = white;
        }
        co_await engine::Seconds{0.1};
        for (std::size_t i = 0; i < bodyParts.size(); ++i) {
            if (bodyParts[i]) bodyParts[i]->material = saved[i];
        }
        co_await engine::Seconds{0.1};
    }
}

bool Character::IsDodge(float attackerAccuracy) {
    const CharacterStats* stats = statsMod ? &statsMod->Effective() : nullptr;
    const double dodge = stats ? stats->dodgeChance : 0.0;
    // Rounded to a ten-thousandth of a percent: 0.05f is a hair above 0.05, and must not win
    // the draw of 5 that an exact 5 % loses.
    const double percent = std::round((dodge - static_cast<double>(attackerAccuracy)) * 100.0 * 1e4) / 1e4;
    // A dodge chance of 0.25 against an accuracy of 0.05 gives 20: draws 0 to 19 dodge and 20 is a
    // hit. When accuracy equals or exceeds the dodge chance, the result is zero or negative and no
    // draw dodges.
    return percent > random().Range(0, 99);
}

void Character::Dodge() {
    DamagePopupInfo info;
    info.text = "Dodge";
    info.isWord = true;
    if (auto* player = dynamic_cast<Player*>(this)) {
        player->ApplyGearEffects(ApplicationCondition::Dodge, nullptr);
        player->ApplyPassiveTalentEffects(ApplicationCondition::Dodge, nullptr);
    }
    // A dodge ends the attacker's action as a hit would.
    if (BattleSystem::Instance && BattleSystem::Instance->atbSystem) BattleSystem::Instance->atbSystem->Resume();
    SetBodyPartsHidden(true);
    AudioManager::Cue(Sfx::Dodge);
    if (BattleSystem::Instance) BattleSystem::Instance->SpawnDodgeEffect(this);
    ShowBody();
    SpawnCustomDamageValue(info);
}

void Character::SkipTurn() {
    SpawnEffectText("Skip", DamageTextKind::Damage);
    if (BattleSystem::Instance && BattleSystem::Instance->atbSystem) BattleSystem::Instance->atbSystem->Resume();
}

void Character::ShowCharInfoDetails(bool show) {
    if (canvasCharInfo) canvasCharInfo->ShowHiddenInfo(show);
}

void Character::SetBodyPartsHidden(bool hidden) {
    for (auto* part : bodyParts) {
        if (part && part->gameObject()) part->gameObject()->SetActive(!hidden);
    }
}

bool Character::IsPlayerLike() const {
    return tag == BattleQuestions::TagPlayer || tag == GameUtility::TagPlayerEnemyLive || dynamic_cast<const PlayerAi*>(this);
}

bool Character::RollsElsewhere() const { return tag == GameUtility::TagPlayerEnemyLive && BattleQuestions::IsOnlinePvp(); }

const Effect* Character::FirstEffect(EffectKind kind) const {
    // The earliest entry wins when a kind occurs twice. The pointer leads into effects itself, so
    // do not keep it across a change to that list.
    for (const Effect& e : effects) {
        if (e.name == kind) return &e;
    }
    return nullptr;
}

// Order matters, as each step works on what the last one left. With damage 100, reduction 0.2 and
// a critical: 100 - 20 = 80, doubled to 160. An absorb of 0.25 heals 40 and leaves 120, which the
// reactive effects see before the CP shield does. A dry run changes neither HP nor CP.
int Character::ResolveIncomingDamage(int damage, bool isCrit, bool dryRun) {
    const double reduction = statsMod ? statsMod->Effective().damageReduction : 0.0;
    std::int64_t d = damage - static_cast<std::int64_t>(reduction * damage);
    if (isCrit) d *= 2;
    // Full reduction still leaves a hit of 1; only the steps after this one can bring it down to
    // 0.
    int hit = ClampInt(d, 1, kHitCap);
    hit = AbsorbDamage(hit, dryRun);
    hit = ApplyReactiveEffects(hit, dryRun);
    return ShieldDamageWithCp(hit, dryRun);
}

int Character::AbsorbDamage(int damage, bool dryRun) {
    if (damage == 0) return 0;
    const Effect* absorb = FirstEffect(EffectKind::DamageAbsorb);
    if (!absorb) return damage;
    const int heal = TextFormat::RoundToInt(static_cast<double>(absorb->percentage) * damage);
    if (!dryRun) AddHp(heal);
    SpawnEffectText(TextFormat::Format("Damage Absorb {0}", heal), DamageTextKind::HpUp);
    return damage - heal;
}

int Character::ApplyReactiveEffects(int damage, bool dryRun) {
    const bool serene = FirstEffect(EffectKind::SereneMind) != nullptr;
    const bool rage = FirstEffect(EffectKind::Rage) != nullptr;
    const bool reactive = FirstEffect(EffectKind::ReactiveForce) != nullptr;
    // For a hit of 50, SereneMind or Rage sends back 50, and ReactiveForce sends back 10. The
    // first two take precedence, so one hit rebounds once at most.
    if (!dryRun) {
        if (serene || rage) {
            ReboundDamage(damage);
        } else if (reactive) {
            ReboundDamage(static_cast<int>(damage * 0.2));
        }
    }
    // SereneMind alone cancels the hit for this fighter; under Rage or ReactiveForce it still
    // lands in full. A dry run returns the hit unchanged.
    return serene && !dryRun ? 0 : damage;
}

void Character::ReboundDamage(int damage) {
    // The attacker is taken to be whoever owns the current turn. Damage during the fighter's own
    // turn, or during a pet's, therefore does not rebound.
    Character* attacker = BattleSystem::Instance ? BattleSystem::Instance->currentTurn : nullptr;
    if (!attacker || attacker == this || attacker->isPet) return;
    if (attacker->isRaidBoss) return attacker->SpawnEffectText("Damage Rebound Immune", DamageTextKind::Damage);
    const double reduction = attacker->statsMod ? attacker->statsMod->Effective().damageReduction : 0.0;
    // The attacker's own reduction applies: 50 at 0.1 costs 45. Unlike an incoming hit, a rebound
    // may fall to 0.
    const int rebound = ClampInt(damage - static_cast<std::int64_t>(reduction * damage), 0, kHitCap);
    attacker->CutHp(rebound);
    attacker->SpawnEffectText(TextFormat::Format("Damage Rebound {0}", rebound), DamageTextKind::Damage);
}

int Character::ShieldDamageWithCp(int damage, bool dryRun) {
    if (damage == 0) return 0;
    const Effect* shield = FirstEffect(EffectKind::CpShield);
    if (!shield) return damage;
    const int ratio = shield->constantValue;
    // A positive ratio is the damage one CP pays for, rounded down: 50 at ratio 3 costs 16. Ratio
    // 0 blocks for free, and -1 makes the cost negative, so the fighter gains CP equal to the hit.
    const std::int64_t cost = ratio == 0 ? 0 : ratio == -1 ? -static_cast<std::int64_t>(damage) : damage / ratio;
    std::int64_t paid = 0;
    int remaining = 0;
    // The shield pays for the whole hit or none of it. At a cost of 16, 16 CP block everything;
    // with 15 the full damage goes through and no CP is spent.
    if (cp - cost < 0) {
        remaining = std::abs(damage);
    } else {
        paid = cost;
    }
    if (dryRun) return damage;
    AddCp(ClampInt(-paid, INT32_MIN, INT32_MAX));
    return remaining;
}

// ---- Texts ------------------------------------------------------------------------------------

std::string DamagePopupInfo::GetEffectivityText(DamageEffectivity e) {
    switch (e) {
        case DamageEffectivity::Effective: return "Super Effective!";
        case DamageEffectivity::Weak: return "Not Very Effective!";
        case DamageEffectivity::Critical: return "Critical!";
        case DamageEffectivity::None: break;
    }
    return {};
}

// The monitor is created on first need, on the object of pointerPosition. Without that object the
// result is null.
BattleTextSpawnsMonitor* Character::EnsureTextMonitor() {
    if (!textMonitor && pointerPosition && pointerPosition->gameObject()) {
        textMonitor = pointerPosition->gameObject()->AddComponent<BattleTextSpawnsMonitor>();
    }
    return textMonitor;
}

void Character::SpawnDamageValue(int value, std::function<void()> onFinish) {
    DamagePopupInfo info;
    info.text = std::to_string(value);
    // The text is recorded before the popup is made, so shownTexts gets it even when Make returns
    // null. When Make does return one, textMonitor must already be set for the Enqueue below.
    shownTexts.push_back(info);
    if (CanvasDamage* text = CanvasDamage::Make(*this, std::move(onFinish))) {
        text->SetValue(value);
        textMonitor->Enqueue(text);
    }
}

void Character::SpawnCustomDamageValue(const DamagePopupInfo& info, std::function<void()> onFinish) {
    // Every heal shows its number this way: potions, regeneration, drains, revivals.
    if (ShowsAGain(info)) AudioManager::Cue(Sfx::Heal);
    shownTexts.push_back(info);
    if (CanvasDamage* text = CanvasDamage::Make(*this, std::move(onFinish))) {
        text->SetCustomValue(info);
        textMonitor->Enqueue(text);
    }
}

void Character::SpawnEffectText(const std::string& text, DamageTextKind kind) {
    DamagePopupInfo info;
    info.text = text;
    info.kind = kind;
    info.isWord = true;
    info.effectivity = DamageEffectivity::None;
    // Shares the path of the other custom texts, so an HpUp text with a number above zero also
    // plays the heal sound.
    SpawnCustomDamageValue(info);
}

// ---- Movement and drawing ---------------------------------------------------------------------

void Character::TeleportToOriginalPosition() {
    if (auto* t = GetComponent<engine::Transform2D>()) t->SetWorldPosition(originalPosition);
    // Orders are set from the saved list, not added to the current ones, so repeated calls do not
    // pile up and shifts from AddBodySortingOrder are dropped: a saved 5 becomes 7. Parts beyond
    // the saved list keep their order.
    for (std::size_t i = 0; i < bodyParts.size() && i < bodyPartsOriginalOrder.size(); ++i) {
        if (bodyParts[i]) bodyParts[i]->sortingOrder = bodyPartsOriginalOrder[i] + 2;
    }
    ToggleAtbMeter(1);
}

// Takes an int because animation events pass one: 1 shows the meter and any other value hides it.
void Character::ToggleAtbMeter(int show) {
    if (atbMeter) atbMeter->SetActive(show == 1);
}

void Character::LoadBodyPartsOriginalOrderLayer() {
    // Call this while the parts have their resting orders, since a shift in effect would be saved
    // as the original. Missing parts are stored as 0 to keep the indexes matched.
    bodyPartsOriginalOrder.clear();
    for (auto* part : bodyParts) bodyPartsOriginalOrder.push_back(part ? part->sortingOrder : 0);
}

void Character::AddBodySortingOrder(int delta) {
    for (auto* part : bodyParts) {
        if (part) part->sortingOrder += delta;
    }
}

// Tests the runtime type, so it must be called on a fully built fighter; within the Character
// constructor the cast would not find the derived class.
void Character::DetectRaidBoss() { isRaidBoss = dynamic_cast<const EnemyNPCRaidBoss*>(this) != nullptr; }

void Character::Flip() {
    // Negating x mirrors the fighter and keeps its size, so a second call restores both the scale
    // and isFlipped.
    if (auto* t = GetComponent<engine::Transform2D>()) t->localScale.x = -t->localScale.x;
    isFlipped = !isFlipped;
}

// Returns true when the event was handled here and false for a name it does not know, so the
// caller can tell the two apart.
bool Character::OnAnimationEvent(const engine::AnimationEventKey& key) {
    if (key.function == "Flicker") return StartFlicker(), true;
    if (key.function == "ShowBody") return ShowBody(), true;
    if (key.function == "ToggleAtbMeter") return ToggleAtbMeter(key.intParameter), true;
    return false;
}
