// The base of a placed skill object: steps its animation through three states and tunes its sounds.
#pragma once

#include <array>
#include <string_view>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/transform2d.h"

class Character;

// Body points a skill object can stick to.
enum class StickPoint : int { RightHand = 0, LeftHand = 1, Hip = 2, BasePoint = 3 };

// A skill object's animator starts in its default state; the caster's animation moves it on
// with NextState ("NextJutsuState"), at most twice. The placement components (Move, Stick,
// Spawn) ask the object's SkillBase for its caster: the jutsu component names it once the
// caster has set it, otherwise the fighter whose turn it is counts. Main thread only.
class SkillBase : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    static constexpr std::array<std::string_view, 3> states{"State1", "State2", "State3"};
    // Names of the body-point objects under a fighter, by StickPoint.
    static constexpr std::array<std::string_view, 4> kBodyPointNames{"RightHand", "LeftHand", "Hip", "BasePoint"};

    engine::Animator* animator = nullptr;
    int stateIndex = 0;

    // The next of the three states. A call past the last state is refused (logged) and the
    // object stays in its last state, so a keyframe too many cannot index past the list.
    void NextState();

    // The caster the derived component knows (a jutsu's `caster`); none here.
    virtual Character* KnownCaster() const { return nullptr; }

    // Keyframes of a plain skill object: "Destroy" ends the object. A jutsu answers its own.
    bool OnAnimationEvent(const engine::AnimationEventKey& key) override;

    // The caster of a component of `object`: the caster the object's SkillBase knows, else
    // the fighter whose turn it is; null outside a battle.
    static Character* CasterOf(const engine::GameObject& object);
    // The caster's target: the local player's fighter for the live opponent, an AI fighter's
    // own target, otherwise the target system's target. Null when there is none.
    static Character* TargetOf(const Character* caster);
    // The fighter's body point, or null when it has none.
    static engine::Transform2D* BodyPoint(const Character* fighter, StickPoint point);

protected:
    // Finds the animator and gives the sound sources of the object and of its direct
    // children the settings' sound-effect volume.
    void Awake() override;
};
