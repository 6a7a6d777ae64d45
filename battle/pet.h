// The pet fighter: a companion with its own meter that attacks beside its master.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/delivery.h"
#include "content/tables.h"
#include "data/character_stats.h"
#include "data/so_pet.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/transform2d.h"

class CanvasATBMeter;
class Character;

namespace ui {
class Text;
}

// Not a fighter itself: it owns a proxy fighter record (`battleCharacter`, a `Character` on
// the pet's own object tagged "Pet") that the scheduler and the field see, with the pet's
// meter and agility. Its level follows from its total XP through the "xp" curve of its curve
// table; base damage and agility come from the "min-damage", "max-damage" and "agi" curves.
// The pets screen and the mission result use the XP operations outside battle.
//
// Outside input is held to what the pet has: the unlocked skill index within the attack list,
// total XP not below 0, curves that are missing give 0 rather than negative damage or agility.
// Every turn ends: a pet without a ready unlocked attack (or facing no enemy) skips its turn,
// and each attack resumes the scheduler when its animation ends. Main thread only.
class Pet : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    static constexpr int kMaxLevel = 80;
    static constexpr int kSortingOrderAttacking = 35;
    static constexpr int kSortingOrderResting = 10;

    // The command panel raises it with the chosen attack; PerformAttack unless in auto mode.
    std::function<void(int)> OnSelectAttack;
    std::string name;
    CanvasATBMeter* atbMeter = nullptr;
    engine::Vec2 spawnOffset{-1.6f, 0.1f};
    float agi = 0;
    engine::Vec2 originalPosition;
    bool isAutoMode = false;
    Character* master = nullptr;
    ui::Text* label = nullptr;
    std::vector<PetAttackInfo> attackInfos;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    std::shared_ptr<const content::LevelCurves> xpCurves;
    int baseMinDamage = 0;
    int baseMaxDamage = 0;
    Character* battleCharacter = nullptr;
    bool facingFlipped = false;
    engine::Animator* animator = nullptr;
    std::optional<CharacterStats> stats;
    Character* autoTarget = nullptr;
    bool isAreaPass = false;
    content::DownloadHandle instanceHandle;

    // ---- Experience (also used outside battle) ---------------------------------------------
    // Stores the total and the XP within the level; the level from walking the "xp" curve,
    // held within 1..80.
    int CalculateLevel(int totalXp);
    int GetXpToNextLevel(int level) const;
    // Adds to the total and returns it; the level is not recomputed.
    int AddTotalXp(int amount);
    int TotalXp() const { return totalXp_; }
    int CurrentXp() const { return currentXp_; }
    int Level() const { return level_; }
    int UnlockedSkillIndex() const { return unlockedSkillIndex_; }
    // A named curve at the level; -1 when the table lacks it.
    double Curve(std::string_view curve, int level) const;

    // ---- Battle ------------------------------------------------------------------------------
    // properties = [unlocked skill index, total XP]; missing entries count as 0.
    void SetData(const std::vector<int>& properties, Character* owner, content::DownloadHandle handle);
    const std::vector<PetAttackInfo>& AttackInfos() const { return attackInfos; }
    int GetInstanceId() const;
    // The attack being performed, or null between attacks.
    const PetAttackInfo* CurrentAttack() const;
    int currentAttackIndex() const { return currentAttack_; }

    // The pet's turn: target, cooldown tick, then its own pick or the command panel.
    void HandleMeterFull();
    void TickCooldowns();
    // A uniform pick among the unlocked attacks that are ready; a pet with none skips its turn.
    void AutoSelectAttack();
    // Plays the attack (its cooldown starts); an index that names no unlocked, ready attack,
    // or a field without enemies, passes the turn instead.
    void PerformAttack(int index);
    // True when the attack at the index can be performed now.
    bool CanPerform(int index) const;
    void InflictDamage();
    void InflictAreaDamage();
    void AddEffects(bool resume);
    // The field's non-pet fighters on the side opposite the master.
    std::vector<Character*> GetOpposingCharacters() const;
    void TeleportToTarget(float dx);
    void TeleportToOriginalPosition();
    void ToggleAtbMeter(int show);
    void Flip();
    void RemoveAllCooldown();
    // Turns that ended with a skip (no ready attack, no enemy).
    int skippedTurns() const { return skippedTurns_; }

    bool OnAnimationEvent(const engine::AnimationEventKey& key) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Character* TurnTarget() const;
    void SkipTurn();
    void EndAttack();
    void ResumeScheduler();
    void JoinRunningScheduler();
    void WireMeter();

    int level_ = 1;
    int totalXp_ = 0;
    int currentXp_ = 0;
    int unlockedSkillIndex_ = 0;
    int currentAttack_ = -1;
    int instanceId_ = 0;
    int skippedTurns_ = 0;
    // The hit of the running attack has landed (a clip without the event lands it at its end).
    bool hitDone_ = false;
    CanvasATBMeter* wiredMeter_ = nullptr;
};
