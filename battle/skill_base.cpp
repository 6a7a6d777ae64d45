// Skill object states, sounds and the caster and target every placement component shares.
#include "battle/skill_base.h"

#include <string>

#include "battle/battle_system.h"
#include "battle/character.h"
#include "battle/player.h"
#include "battle/target_system.h"
#include "engine/audio.h"
#include "engine/debug_log.h"
#include "shell/game_utility.h"

void SkillBase::Awake() {
    animator = GetComponent<engine::Animator>();
    // Another skill component of the object may have started the first state already.
    if (animator && !animator->IsPlaying() && animator->HasState(std::string(states[0]))) {
        animator->Play(std::string(states[0]));
    }
    engine::GameObject* o = gameObject();
    if (!o) return;
    if (auto* own = o->GetComponent<engine::AudioSource>()) GameUtility::ApplySfxVolume(own);
    for (std::size_t i = 0; i < o->childCount(); ++i) {
        if (auto* source = o->child(i)->GetComponent<engine::AudioSource>()) GameUtility::ApplySfxVolume(source);
    }
}

void SkillBase::NextState() {
    // With three states the last index is 2: from there 2 + 1 >= 3 refuses, while from 1 the final
    // step still passes.
    if (stateIndex + 1 >= static_cast<int>(states.size())) {
        engine::DebugLog::Warning("skill " + (gameObject() ? gameObject()->name() : std::string("?")) +
                                  " has no state after " + std::string(states[static_cast<std::size_t>(stateIndex)]));
        return;
    }
    // The index advances even without an animator, so the limit on calls holds either way.
    ++stateIndex;
    if (animator) animator->Play(std::string(states[static_cast<std::size_t>(stateIndex)]));
}

// Only "Destroy" is answered here; any other function name returns false with nothing changed.
bool SkillBase::OnAnimationEvent(const engine::AnimationEventKey& key) {
    if (key.function != "Destroy") return false;
    if (gameObject()) engine::Destroy(gameObject());
    return true;
}

Character* SkillBase::CasterOf(const engine::GameObject& object) {
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        if (auto* skill = dynamic_cast<SkillBase*>(object.component(i))) {
            // A skill component that knows no caster is passed over, so a RandomSprite on the same
            // object does not hide the caster a later component knows.
            if (Character* known = skill->KnownCaster()) return known;
        }
    }
    return BattleSystem::Instance ? BattleSystem::Instance->WhosTurn() : nullptr;
}

Character* SkillBase::TargetOf(const Character* caster) {
    if (!caster) return nullptr;
    // The tag is tested first, so a fighter carrying it gets the local player's fighter even when
    // isPlayerNpc is also set.
    if (caster->tag == "PlayerEnemyLive") return Player::Instance;
    if (caster->isPlayerNpc) return caster->currentTarget;
    BattleSystem* battle = BattleSystem::Instance;
    return battle && battle->targetSystem ? battle->targetSystem->Target() : nullptr;
}

engine::Transform2D* SkillBase::BodyPoint(const Character* fighter, StickPoint point) {
    // A negative value becomes a huge unsigned one, so the single upper-bound test below rejects
    // it along with 4 and above.
    const auto index = static_cast<std::size_t>(point);
    if (!fighter || index >= kBodyPointNames.size()) return nullptr;
    auto* root = fighter->GetComponent<engine::Transform2D>();
    return root ? root->Point(kBodyPointNames[index]) : nullptr;
}
