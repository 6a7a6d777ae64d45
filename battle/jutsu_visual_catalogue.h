// Jutsu object templates from content: placement, states and keyframes of every jutsu's visual.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "battle/skill_base.h"
#include "engine/animator.h"
#include "engine/game_object.h"

// One authored visual of battle/jutsu_visuals.json.
struct JutsuVisualDefinition {
    enum class Placement { None, Move, Stick, Spawn };

    // The template name the jutsu's assetRef names ("objects/jutsu/fire-0").
    std::string templateName;
    // The jutsu id the object carries.
    std::string jutsu;
    bool noFlip = false;
    std::string sprite;
    float width = 1.6f;
    float height = 1.6f;
    Placement placement = Placement::None;
    struct MoveData {
        engine::Vec2 startOffset, offset;
        float dur = 0.5f;
        bool destroyOnFinish = false;
    } move;
    struct StickData {
        engine::Vec2 offset;
        StickPoint stickTo = StickPoint::RightHand;
        bool forceIdentityRotation = false;
        bool destroyOnDisable = false;
    } stick;
    struct SpawnData {
        engine::Vec2 offset;
        bool spawnToSelf = false;
        bool forceMidSpawn = false;
    } spawn;
    struct RandomSpriteData {
        std::vector<std::string> sprites;
        float frequency = 0.1f;
        bool randomFrequency = false;
        float randomFrequencyDelay = 0;
    };
    std::optional<RandomSpriteData> randomSprite;
    // "State1" .. "State3", in order; the first is the state the object starts in.
    std::vector<engine::AnimationClip> states;
};

// A caster's jutsu animation (the state a jutsu's animationName names on the fighter): the
// fighter frame it shows and the keyframes the fighter answers (SpawnJutsu, NextJutsuState,
// InflictTaijutsuDamage).
struct CasterAnimation {
    std::string frame = "cast";
    engine::AnimationClip clip;
};

// Reads the file once and registers one template per visual. A failed read leaves every
// jutsu object missing (each load then fails with its own logged line) and is tried again at
// the next battle. Main thread only.
class JutsuVisualCatalogue {
public:
    static constexpr const char* kReference = "battle/jutsu_visuals.json";

    struct File {
        std::vector<JutsuVisualDefinition> visuals;
        std::map<std::string, CasterAnimation> casterAnimations;
    };

    static bool Ready();
    static const std::string& error();
    // Reads and registers unless that has succeeded already.
    static void EnsureLoaded();
    // Parses a visuals file; a malformed entry fails the whole file with its reason. States
    // must be named "State1".. in order, at most three, and every keyframe needs a function.
    static std::optional<File> Parse(const std::string& text, std::string& error);
    // The casters' animations of the loaded file (empty before a successful load).
    static const std::map<std::string, CasterAnimation>& CasterAnimations();
    // The template's root, filled from the definition: transform, picture, animator, the
    // placement component and the skill component.
    static void Build(const JutsuVisualDefinition& definition, engine::GameObject& root);
    static void Register(const JutsuVisualDefinition& definition);
    // Forgets the file and drops the templates it registered, as if never loaded.
    static void Reset();
};
