// The base of every fighter on the battle field: HP and CP, stats, effects, widgets, reactions.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/delivery.h"
#include "data/battle_data.h"
#include "data/character_stats.h"
#include "data/effect.h"
#include "data/element.h"
#include "engine/animator.h"
#include "engine/random.h"
#include "engine/sprite_renderer.h"
#include "engine/transform2d.h"

class CanvasCharInfo;
class CanvasHealthMeter;

// "Fire" ... "Wind"; any other text is None.
Element ParseElement(std::string_view name);

enum class DamageEffectivity : int { Effective = 0, Weak = 1, Critical = 2, None = 3 };

// The colour gradient of a floating text.
// Words of status effects use the plain gradient (`Damage`).
enum class DamageTextKind : int { Damage = 0, HpUp = 1, CpUp = 2, Crit = 3, Effective = 4, Weak = 5 };
// The icon beside a floating text.
enum class DamageTextTheme : int { None = 0, Crit = 1, Effective = 2, Weak = 3 };

class BattleTextSpawnsMonitor;

// What one floating battle text shows; made by the caller, read once by the text widget.
struct DamagePopupInfo {
    std::string text;
    DamageTextKind kind = DamageTextKind::Damage;
    bool isWord = false;
    DamageTextTheme theme = DamageTextTheme::None;
    DamageEffectivity effectivity = DamageEffectivity::Effective;

    // "Super Effective!", "Not Very Effective!", "Critical!"; empty for None and others.
    static std::string GetEffectivityText(DamageEffectivity e);
    std::string EffectivityText() const { return GetEffectivityText(effectivity); }
};

// HP lives behind Hp()/MaxHp(); the template fields `hp` and `maxHp` only carry the authored
// values until EncryptHp moves them. HP stays within 0..MaxHp and CP within 0..maxCp. Kinds
// (enemies, players) lower HP in their Hurt and then call the base for the display.
// Main thread only.
class Character : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    static constexpr int kHitCap = 999999;
    static constexpr int kTargetSortingLift = 100;

    std::vector<std::function<void(Character*)>> OnDeath;
    engine::GameObject* atbMeter = nullptr;
    CanvasHealthMeter* healthMeter = nullptr;
    engine::GameObject* overdriveMeter = nullptr;
    engine::GameObject* canvasEffects = nullptr;
    CanvasCharInfo* canvasCharInfo = nullptr;

    // The fighter kind: "Player", "PlayerAllyNPC", "EnemyNPC", "EnemyAllyNPC",
    // "PlayerEnemyNPC", "PlayerEnemyLive" or "Pet".
    std::string tag;
    std::string name;
    int level = 1;
    int exp = 0;
    int maxHp = 0;
    int hp = 0;
    int maxCp = 0;
    int cp = 0;
    float agi = 0;
    Element element = Element::None;
    std::optional<CharacterStats> statsMod;
    engine::Transform2D* pointerPosition = nullptr;
    engine::Vec2 spawnOffset;
    bool isAlly = false;
    int position = WestMid;
    std::vector<Effect> effects;
    engine::Vec2 originalPosition;
    bool isFlipped = false;
    bool isPlayerNpc = false;
    bool isPlayerEnemyLive = false;
    bool isPet = false;
    bool isDead = false;
    int petInstanceId = 0;
    int turnCount = 0;
    std::shared_ptr<const engine::Material> spriteDefault = engine::Material::Default();
    std::shared_ptr<const engine::Material> white = engine::Material::WhiteFlash();
    std::vector<engine::SpriteRenderer*> bodyParts;
    std::vector<int> bodyPartsOriginalOrder;
    engine::Animator* animator = nullptr;
    Character* currentTarget = nullptr;
    bool isRaidBoss = false;
    // Of a pet: the fighter that brought it (drains by a pet feed its master).
    Character* master = nullptr;
    // Set by the roster once the place's sorting offset has been added to the body parts.
    bool IsBodyOrderSorted = false;
    // Set by the player kinds when their Titan form is due; the scheduler casts it.
    bool spawnSusanoo = false;
    // The load that brought this fighter's template, released with the fighter.
    content::DownloadHandle Handler;
    // The texts this fighter was asked to show, oldest first (the floating texts show them
    // one at a time through textMonitor; tests and logs read this list).
    std::vector<DamagePopupInfo> shownTexts;
    // Releases this fighter's floating texts one by one; made with the first text when the
    // kind has not added its own.
    BattleTextSpawnsMonitor* textMonitor = nullptr;

    // ---- HP and CP ----------------------------------------------------------------------
    int Hp() const { return hp_; }
    void SetHp(int value) { hp_ = value; }
    int MaxHp() const { return maxHp_; }
    void SetMaxHp(int value) { maxHp_ = value; }
    int RawHp() const { return hp; }
    virtual void EncryptHp();
    virtual void AddHp(int delta);
    virtual int AddCp(int delta);
    virtual void CutHp(int /*amount*/) {}
    void RestoreHpAndCpInBattle();
    void ReloadMeterData();

    // ---- Hits and reactions ---------------------------------------------------------------
    // The display part of a hit; HP is the kind's business.
    virtual void Hurt(int damage, bool isCrit, DamageEffectivity effectivity, Element element);
    void PlayHurtReaction();
    void StartFlicker();
    bool IsDodge(float attackerAccuracy);
    void Dodge();
    void SkipTurn();
    void ShowBody() { SetBodyPartsHidden(false); }
    void SetBodyPartsHidden(bool hidden);
    // Reveals or hides the info panel's hidden details (a Scout effect on the player).
    void ShowCharInfoDetails(bool show);

    // The hit as every kind takes it: the effective damage reduction (truncated), doubled on
    // a critical hit, held within 1..999999, then AbsorbDamage, ApplyReactiveEffects and
    // ShieldDamageWithCp in that order. Returns what is left for HP.
    int ResolveIncomingDamage(int damage, bool isCrit, bool dryRun = false);
    int AbsorbDamage(int damage, bool dryRun);
    int ApplyReactiveEffects(int damage, bool dryRun);
    void ReboundDamage(int damage);
    int ShieldDamageWithCp(int damage, bool dryRun);

    // ---- Floating texts -------------------------------------------------------------------
    // A text object under pointerPosition, queued on textMonitor; onFinish runs when it has
    // risen and vanished. Without a pointer (a bare fighter in a test) only shownTexts grows.
    void SpawnDamageValue(int value, std::function<void()> onFinish = {});
    void SpawnCustomDamageValue(const DamagePopupInfo& info, std::function<void()> onFinish = {});
    // Adds the monitor at pointerPosition unless the fighter has one.
    BattleTextSpawnsMonitor* EnsureTextMonitor();
    void SpawnEffectText(const std::string& text, DamageTextKind kind);

    // ---- Movement and drawing ----------------------------------------------------------------
    void TeleportToOriginalPosition();
    void ToggleAtbMeter(int show);
    void LoadBodyPartsOriginalOrderLayer();
    void AddBodySortingOrder(int delta);
    void Flip();
    // isRaidBoss := the fighter is a raid boss.
    void DetectRaidBoss();
    // The first effect of the kind, or null.
    const Effect* FirstEffect(EffectKind kind) const;
    bool HasEffect(EffectKind kind) const { return FirstEffect(kind) != nullptr; }

    // ---- Status effects (character_effects.cpp) -----------------------------------------------
    // Landing: the chance roll (skipped for innate abilities), the Titan Mode replacement, the
    // resist roll, then ReceiveEffects.
    void AddEffect(Effect effect, bool applyAsTurnStart);
    bool IsResisted(const Effect& effect);
    // A resisted effect only shows "{0} Resisted"; any other is kept as a received copy.
    void ReceiveEffects(const Effect& effect, bool applyAsTurnStart);
    void ShowEffectResisted(EffectKind kind);
    void ApplyEffects(bool isTurnStart);
    // The effect pass: the countdown (turn start only), purify roll, debuff resist, the
    // instant step, every effect's pass (and turn-start) behaviour, then the effective stats.
    void ProcessAppliedEffects(bool isTurnStart);
    // The one-shot kinds, the first effect of each, consumed before their amount acts.
    void ProcessInstantEffects();
    void PurifyOrSignal();
    void ProcessPurify();
    // Removes each listed effect (by its id); undispersable ones stay unless included.
    void RemoveEffects(const std::vector<Effect>& list, bool includeUndispersable);
    void RemoveAllEffects();
    void RemoveFirstEffectOfKind(EffectKind kind);
    // The dispersible effects removed by a disperse (buffs) and by purify (debuffs).
    std::vector<Effect> DispersibleBuffs() const;
    std::vector<Effect> DispersibleDebuffs() const;
    // A CoolDown effect's turns off the jutsu cooldowns this fighter's commands keep; the
    // command menu and the AI fighter give it their cooldowns.
    virtual void LowerCooldowns(int /*turns*/) {}
    // The player kinds show or hide their weapon and cast their Titan form; others have none.
    virtual void ShowWeapon(bool /*show*/) {}
    // Starts the cast of the numbered form; false when none was started.
    virtual bool CastSusanoo(int /*form*/) { return false; }
    // The player's own fighter, AI fighters and the live opponent.
    bool IsPlayerLike() const;
    // In a live match the opponent's device rolls this fighter's chances (its effects, its
    // blows, its forced actions); this copy only applies what the room brings back.
    bool RollsElsewhere() const;

    // The battle's random source (the shared one outside a battle).
    engine::Random& random() const;
    // Animation events every fighter answers: "Flicker", "ShowBody", "ToggleAtbMeter".
    bool OnAnimationEvent(const engine::AnimationEventKey& key) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // A draw of the battle's random source; a chance of 0 never lands.
    bool RollChance(double chance);

private:
    engine::Routine Flicker();

    int hp_ = 0;
    int maxHp_ = 0;
    bool meterSubscribed_ = false;
    // Heals of the running effect pass turn into damage (Poison without DebuffResist).
    bool invertHeals_ = false;

    int HealByRules(int heal) const;
    // A drained amount the fighter whose turn it is (a pet's master) gains under the drain rules.
    void FeedDrainer(int amount);
    void ChangeHp(int delta);
    void ShowNumber(int value, DamageTextKind kind, bool isWord);
    struct PassValues;
    void PassBehaviour(const Effect& effect, bool isTurnStart, PassValues& working);
};
