// The runner of the second Special Jounin stage: three laps of 400 m past ninjas, poles and bombs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/so_dialogue.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/sprite_renderer.h"

namespace physics {
class Body2D;
}
namespace ui {
class Text;
}

class MinigameRunner;

// The running figure. Its legs and its head are two colliders named after the player; a jump
// lifts both along an arc, a slide takes the head away, and the attack shows the weapon's
// collider, whose name holds "hitbox", for 0.1 s. Main thread only.
class PlayerRunner : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    static constexpr double kJumpSeconds = 0.7;
    static constexpr float kJumpHeight = 3.0f;
    static constexpr double kSlideSeconds = 0.8;

    engine::GameObject* weaponHitbox = nullptr;
    engine::GameObject* head = nullptr;
    engine::Animator* animator = nullptr;
    std::vector<engine::SpriteRenderer*> bodyParts;
    std::shared_ptr<const engine::Material> white = engine::Material::WhiteFlash();
    std::shared_ptr<const engine::Material> spriteDefault = engine::Material::Default();
    // Whose pause holds the figure still.
    MinigameRunner* game = nullptr;

    void Run(bool running);
    void Jump();
    void Slide();
    void Attack();
    void Flicker();
    void ShowHitBox();
    bool jumping() const { return jumpLeft_ > 0; }
    bool sliding() const { return slideLeft_ > 0; }

    bool OnAnimationEvent(const engine::AnimationEventKey& key) override;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Routine FlickerTwice();
    engine::Routine HitBoxFor();
    void PlaceBodies();
    engine::Vec2 ground_;
    double jumpLeft_ = 0;
    double slideLeft_ = 0;
    engine::RoutineId flicker_ = 0;
};

// An obstacle coming in from the right. It moves while its runner is not paused, goes 5 s
// after it was placed, and costs the figure at most one heart however many of the figure's
// colliders it touches. Main thread only.
class Obstacle : public engine::Behaviour {
public:
    float speed = 8;
    MinigameRunner* game = nullptr;
    physics::Body2D* body = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    std::function<void()> onPlayerCollide;

    bool touched() const { return touched_; }
    // What a collider entering the obstacle's does: the figure's costs a heart once.
    virtual void OnContact(const std::string& otherName);

protected:
    void Awake() override;
    void Update() override;
    virtual void OnPlayer() {}
    double age_ = 0;
    bool touched_ = false;
};

// Swings at the figure 0.7 s after it was placed; a hit of the weapon fells it first.
class Ninja : public Obstacle {
public:
    engine::Animator* animator = nullptr;
    bool felled() const { return felled_; }
    void OnContact(const std::string& otherName) override;

protected:
    void Awake() override;
    void Update() override;

private:
    bool swung_ = false;
    bool felled_ = false;
};

// Stands on the ground; bends as the figure runs into it.
class Pole : public Obstacle {
public:
    std::string clip = "audio/sfx/hit.wav";

protected:
    void OnPlayer() override;

private:
    engine::Routine Stretch();
};

// Flies at head height; bursts on the figure.
class Bomb : public Obstacle {
public:
    engine::GameObject* explosion = nullptr;

protected:
    void OnPlayer() override;

private:
    engine::Routine Burst();
};

// Three laps, each a countdown, 40 s of running and the goal building. Obstacles touching the
// figure cost hearts, which carry over and never come back. A run starts when the driver shows
// it and ends with exactly one of OnPassed (the third goal) and OnFail (2 s after the last
// heart, or at once on giving up). It never closes the exam screen. Main thread only.
class MinigameRunner : public engine::Behaviour {
public:
    static constexpr int kDistance = 400;

    std::function<void()> OnPassed;
    std::function<void()> OnFail;
    SODialogue dlgIntro, dlgPassed, dlgFailed;
    // This runner's pause; its obstacles and spawner stop while it holds.
    bool isPaused = true;
    std::vector<std::string> obstacles{"Ninja", "Pole", "Bomb"};
    std::vector<engine::GameObject*> skies;
    engine::GameObject* building = nullptr;
    std::vector<engine::GameObject*> layers;
    PlayerRunner* playerRunner = nullptr;
    engine::GameObject* clickBlocker = nullptr;
    ui::Text* countdown = nullptr;
    engine::GameObject* life = nullptr;
    std::string heartEmpty;
    engine::GameObject* content = nullptr;
    engine::GameObject* world = nullptr;
    engine::GameObject* success = nullptr;
    engine::GameObject* failed = nullptr;
    ui::Text* meters = nullptr;
    std::string bgm = "audio/music/ninja_tower.ogg";
    double obstacleSpawnFrequency = 3;
    int distance = kDistance;
    engine::Random* random = &engine::Random::Shared();

    int lap() const { return lap_; }
    bool spawning() const { return spawning_; }
    bool failedRun() const { return failed_; }
    bool ended() const { return ended_; }
    int metres() const { return metres_; }
    std::vector<Obstacle*> Obstacles() const;

    void Show();
    void Jump();
    void Slide();
    void Attack();
    void GiveUp();
    // The pass of this stage: Special Jounin (1, 2).
    void RecordExamPass();
    // What an obstacle touching the figure does.
    void OnCollide();

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Pause(bool on);
    void Action(const char* trigger);
    void Spawn();
    void Report(bool passed);
    engine::Routine Countdown();
    engine::Routine Distance();
    engine::Routine Goal();
    engine::Routine FailLater();
    engine::Routine Unblock();
    double spawnTimer_ = 0;
    bool spawning_ = false;
    int lap_ = 1;
    int metres_ = 0;
    bool failed_ = false;
    bool ended_ = false;
    engine::RoutineId distance_ = 0;
};
