// The skill object of a cast jutsu or talent skill: one hit's dodge, cleansing, effects, damage
// roll and elemental effectivity.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "battle/character.h"
#include "battle/skill_base.h"
#include "data/effect.h"
#include "data/so_jutsu.h"
#include "data/talent_skill.h"
#include "engine/game_object.h"

class Player;

// On every placed skill object (and on the loaded instance a taijutsu hits through). The
// object's own animation calls InflictDamage (once per hit), AddEffects(1) and Destroy at its
// frames. The skill is a jutsu when `jutsuInfo` is set and a talent skill when `talentSkill`
// names one. Main thread only; `aoeInProgress` guards the re-entry of one area hit.
class Jutsu : public SkillBase {
public:
    // The casting fighter; unset on a taijutsu's loaded instance (see GetCaster).
    Player* caster = nullptr;
    // The talent skill being cast; an empty record (empty name) on a jutsu's object.
    TalentSkill talentSkill;
    // The jutsu definition, set on a jutsu template; none on a talent skill's object.
    std::optional<SOJutsu> jutsuInfo;
    // The object keeps its facing whichever way the caster looks.
    bool noFlip = false;
    bool aoeInProgress = false;

    // Stores the caster and mirrors the object to face the caster's way.
    void SetData(Player* castBy);
    // One hit of the skill.
    void InflictDamage();
    // (damage before the target's intake, critical).
    std::pair<float, bool> CalculateJutsuDamage();
    // Cleansing, the caster's offensive gear and talent effects, and the skill's own effects
    // for a target that was hit.
    void CheckJutsuEffect(Character* target);
    // Applies the skill's effects; 1 resumes the scheduler afterwards.
    void AddEffects(int resumeAfter);
    // The effects of `c` whose isBuff equals `buffs`, in list order.
    static std::vector<Effect> GetBuffs(const Character* c, bool buffs);
    void Destroy();
    // `caster`, else the player fighter whose turn it is.
    Player* GetCaster() const;
    // Non-pet fighters of the roster on the caster's side (caster included) or the other side.
    std::vector<Character*> GetAllies() const;
    std::vector<Character*> GetEnemies() const;

    bool IsJutsu() const { return jutsuInfo.has_value(); }
    bool IsTalentSkill() const;
    // The attack element: the jutsu id's school ("Fire" ... "Taijutsu", "Genjutsu"), "None"
    // for a talent skill.
    std::string AttackElement() const;

    // Steps of a hit.
    void ResolveHit();
    void InflictAreaDamage();
    void ApplyCleanse(Character* target);
    void ApplyDisperse(Character* target);
    void ApplyDebuffClear(Character* target);
    bool TryGenjutsuRebound(const Effect& effect, Character* target);
    // A live match's landing of one effect: the chance and the resistance, then the room.
    void SendEffect(const Effect& effect, Character* target);
    // A talent skill's effect with the values of the caster's skill level (a copy; the
    // catalogue's record stays as authored).
    Effect ScaleTalentEffect(const Effect& effect) const;

    Character* KnownCaster() const override;
    // "InflictDamage", "AddEffects" (int parameter) and "Destroy" from the object's keyframes.
    bool OnAnimationEvent(const engine::AnimationEventKey& key) override;

protected:
    void OnDestroy() override;

private:
    const std::vector<Effect>& SkillEffects() const;
    bool Undodgeable() const;
    bool IsAreaSkill() const;
    // The fighter this hit lands on: the target system's for the human player, the AI
    // fighter's own target otherwise.
    Character* HitTarget() const;
    // The effective stats of the fighter whose turn it is (the caster's when none is).
    const CharacterStats* HitStats() const;
    // `caster` held weakly: a skill object may outlive its caster by a few frames.
    engine::Ref<Player> casterRef_;
};
