// The shooting gallery of the fourth Special Jounin stage: tap the dummies before they blow up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/so_dialogue.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/sprite_renderer.h"

namespace engine {
class BoxHitArea;
class AudioSource;
class Camera2D;
}  // namespace engine
namespace ui {
class Text;
}

class MinigameFps;

// One dummy on a spawn point. Its clips drive it: the pop-up enables the hit box and starts
// the idle time, the explosion calls Explode, and every end calls Destroy. The handlers are the
// dummy's own, set by the minigame that placed it, so a dummy of a gallery that has gone (or of
// another one) reaches nobody. Main thread only.
class Dummy : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    bool isHit = false;
    // 0 = explosion, 1 = hit.
    std::vector<std::string> clips{"audio/sfx/jutsu_fire.wav", "audio/sfx/hit.wav"};
    double idleTime = 2;
    bool bomb = false;
    engine::Animator* animator = nullptr;
    engine::BoxHitArea* hitbox = nullptr;
    engine::AudioSource* sound = nullptr;
    std::function<void(Dummy&)> onHit;
    std::function<void(Dummy&)> onExplode;

    void EnableHitbox();
    void DisableHitbox();
    void StartIdleTime();
    void Explode();
    // Stops the idle time and removes the dummy at the end of the frame.
    void Destroy();
    void Hit();
    bool removed() const { return removed_; }

    bool OnAnimationEvent(const engine::AnimationEventKey& key) override;

    // A dummy of the kind the name says ("bomb" in any case makes a bomb dummy), on `point`.
    static Dummy* Create(const std::string& name, engine::GameObject* point, double idleTime);

protected:
    void Awake() override;

private:
    engine::Routine Idle();
    void PlayClip(std::size_t index);
    engine::RoutineId idleRoutine_ = 0;
    bool removed_ = false;
};

// Three stages of waves; each is cleared by its required number of hits, and an unhit normal
// dummy that explodes costs one of three hearts, which never come back. A run starts each time
// the minigame is shown and ends with exactly one OnFinish: true after the third clear, false
// the moment the last heart goes. It never closes the exam screen. Main thread only.
class MinigameFps : public engine::Behaviour {
public:
    struct StageConfig {
        int requiredScore = 5;
        double dummyIdleTime = 2;
        double waitTimeBeforeSpawnNewDummies = 2;
        int minDummySpawn = 1;
        int maxDummySpawn = 2;
        double bombDummySpawnProbability = 0;
    };

    static constexpr const char* kNormal = "DummyNormal";
    static constexpr const char* kBomb = "DummyBomb";

    std::function<void(bool)> OnFinish;
    SODialogue dlgIntro, dlgPassed, dlgFailed;
    // The settings of the stage in play.
    StageConfig activeConfig;
    engine::GameObject* bg = nullptr;
    // Looks at the field; taps go through it.
    engine::Camera2D* camera = nullptr;
    engine::GameObject* spawnPoints = nullptr;
    engine::SpriteRenderer* sky = nullptr;
    std::vector<std::string> skies;
    ui::Text* dummyCount = nullptr;
    engine::GameObject* life = nullptr;
    std::string heartEmpty;
    engine::GameObject* instructions = nullptr;
    engine::GameObject* wellDone = nullptr;
    std::vector<StageConfig> stageConfigs;
    // The waves' draws; a test seeds its own.
    engine::Random* random = &engine::Random::Shared();

    int score() const { return score_; }
    int stageIndex() const { return stage_; }
    bool playing() const { return playing_; }
    // The dummies standing now, on the spawn points in order.
    std::vector<Dummy*> Standing() const;

    void Show();
    // The instruction panel's start control.
    void Begin();
    // A release of the pointer at a canvas point: the dummy whose enabled hit box is there.
    void TapAt(float canvasX, float canvasY);
    // The pass of this stage: Special Jounin (3, 2).
    void RecordExamPass();

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void StartStage();
    void RefreshCount();
    void OnDummyHit(Dummy& dummy);
    void OnDummyExplode(Dummy& dummy);
    void StageClear();
    void RemoveStanding();
    void Finish(bool passed);
    engine::Routine Waves();
    engine::Routine NextStage();
    engine::RoutineId waves_ = 0;
    int score_ = 0;
    int stage_ = 0;
    bool playing_ = false;
    bool finished_ = false;
};
