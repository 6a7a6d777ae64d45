// Enemy and hired NPC fighters: attacks chosen by the special-attack gauge, hits, death, drops.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "battle/character.h"
#include "data/effect.h"
#include "data/element.h"
#include "data/so_material.h"

// One attack of an NPC, set on its template; its name is also the animation state played for
// it. The damage range is scaled by stat overrides at battle start.
struct NpcAttackInfo {
    NpcAttackInfo() = default;
    NpcAttackInfo(int min, int max) : minDamage(min), maxDamage(max) {}

    int minDamage = 0;
    int maxDamage = 0;
    std::string name;
    Element element = Element::None;
    // Comes right after the special attack.
    bool isSsFollowUp = false;
    bool isSpecial = false;
    // Hits every fighter of the opposing side.
    bool isAoe = false;
    // Removes the target's dispersible buffs first.
    bool disperse = false;
    std::vector<Effect> effect;

    // A whole number from minDamage to maxDamage, both included.
    int RollDamage(engine::Random& random) const { return random.Range(minDamage, maxDamage); }
    friend bool operator==(const NpcAttackInfo&, const NpcAttackInfo&) = default;
};
using AttackInfo = NpcAttackInfo;

// One row of a drop table: `maxQty` trials, each won with `chance`.
struct MaterialDrop {
    // The catalogue entry; the template names it by id, the full entry is looked up when
    // the drops are rolled.
    SOMaterial material;
    int maxQty = 0;
    float chance = 0;

    int RollQuantity(engine::Random& random) const;
    friend bool operator==(const MaterialDrop&, const MaterialDrop&) = default;
};

// An enemy's turn: the effect pass, then (when nothing holds it) a target and an attack whose
// animation keyframes deal the damage ("InflictDamage", "ApplyAttackEffects"), show or hide
// the body ("HideBody") and resume the meters ("RestartATBMeter"). The special attack comes
// when the gauge `ap` passes 99; every other attack fills it by 15 +/- 6. Main thread only.
class EnemyNPC : public Character {
public:
    static constexpr int kApFull = 99;
    static constexpr int kRaidBossGodModeTurn = 19;

    EnemyNPC();

    // Free text of the template; nothing reads it.
    std::string metadata;
    float critPercent = 0.05f;
    float purifyPercent = 0.05f;
    float dodgePercent = 0.05f;
    float resistPercent = 0.05f;
    std::vector<NpcAttackInfo> attackInfos;
    std::vector<MaterialDrop> materialDrops;
    int apIncreasePerAtkAverage = 15;
    int apDiff = 6;
    bool ssFirstTurn = false;
    int turnCounter = 0;
    std::optional<NpcAttackInfo> currentAttack;
    int ap = 0;
    bool hasSpecialAttack = false;
    bool specialJustUsed = false;
    std::optional<NpcAttackInfo> specialAttack;
    std::optional<NpcAttackInfo> followUpAttack;
    std::vector<NpcAttackInfo> normalAttacks;
    bool aoeInProgress = false;
    bool initialized = false;

    // The meter's full event.
    void TakeTurn();
    NpcAttackInfo ChooseAttack();
    void AddAp();

    // ---- Animation events -----------------------------------------------------------------
    void InflictDamage();
    void ApplyAttackEffects(int resumeAfter);
    void RestartATBMeter();
    void HideBody(int hide) { SetBodyPartsHidden(hide == 1); }
    void InflictAreaDamage();
    void ApplySelfEffects();
    bool OnAnimationEvent(const engine::AnimationEventKey& key) override;

    void Hurt(int damage, bool isCrit, DamageEffectivity effectivity, Element element) override;
    void AddHp(int delta) override;
    void CutHp(int amount) override;
    // Runs once: a turn-start effect that takes the last HP and the turn's own HP check (or
    // two hits in one frame) both reach it, and the roster and a raid's settlement must hear
    // of the fall only once.
    void Die();
    // An enemy placed on the player's side fights for it: tagged "EnemyAllyNPC" and flipped.
    void SetAsAlly();
    // Each row's material, RollQuantity() times; with the material catalogue's full entry
    // when it knows the id.
    std::vector<SOMaterial> GetMaterialDrop();
    // "Boss Turn: {0}" on the battle info label, for a raid boss only.
    void ShowBossTurn();
    // Splits attackInfos into the special, the follow-up and the normal attacks.
    void SplitAttacks();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    engine::Routine SetUp();
    void ResumeMeters();
    NpcAttackInfo RandomNormalAttack();
    // The fighters an attack of this enemy aims at: the enemies for an ally, else the
    // player's side.
    std::vector<Character*> OpposingSide() const;
};
