// The runner, its figure, its obstacles and its layout.
#include "exams/minigame_runner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "content/template.h"
#include "engine/audio.h"
#include "engine/camera2d.h"
#include "engine/time.h"
#include "exams/exam_progress.h"
#include "exams/minigame_hearts.h"
#include "physics/physics2d.h"
#include "shell/audio_manager.h"
#include "ui/builder.h"

namespace {

// Runs a side-scrolling race of three laps in which the figure stays in place while the scenery
// and obstacles move left past it. Show starts a lap, Countdown unpauses it, Distance counts the
// metres down and Goal either starts the next lap or reports a pass. Obstacles find contacts
// through their bodies and call back into OnCollide, which takes a heart and fails the run when
// none is left. The routines wake after waits during which the run may have ended, so they check
// failed_ and ended_ before going on. Report settles the outcome once, and a new run needs the
// object hidden and shown again.
constexpr float kGroundY = -3.0f;
constexpr float kFigureX = -6.0f;
constexpr float kSpawnX = 11.0f;
constexpr float kLeftEdge = -12.0f;
// Scroll speed of the sky's layers, far to near; the ground keeps pace with the obstacles.
constexpr float kLayerSpeeds[] = {0.6f, 1.6f, 8.0f};
constexpr float kTileWidth = 19.2f;

std::string Picture(const std::string& name) { return "pictures/exams/minigames/" + name + ".png"; }

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

engine::AnimationClip Clip(const std::string& name, double length, std::vector<engine::AnimationEventKey> events,
                           std::vector<engine::SpriteKey> frames, bool loop = false) {
    engine::AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.loop = loop;
    clip.events = std::move(events);
    clip.frames = std::move(frames);
    return clip;
}

// No gravity and no rotation: a body made here moves only by the velocity or the teleport its
// owner gives it. The offset is from the object's position, and for shapes standing on the ground
// it is half their height.
physics::Body2D* Collider(engine::GameObject* o, engine::Vec2 size, engine::Vec2 offset, physics::BodyKind kind,
                          bool sensor) {
    auto* body = o->AddComponent<physics::Body2D>();
    body->kind = kind;
    body->size = size;
    body->offset = offset;
    body->isSensor = sensor;
    body->gravityScale = 0;
    body->fixedRotation = true;
    return body;
}

}  // namespace

// ---- The figure ---------------------------------------------------------------------------------

void PlayerRunner::Awake() {
    animator = GetComponent<engine::Animator>();
    if (auto* sprite = GetComponent<engine::SpriteRenderer>()) bodyParts = {sprite};
    // The resting place is remembered once, and each jump is measured from it, so repeated jumps
    // cannot make the figure drift.
    if (auto* t = GetComponent<engine::Transform2D>()) ground_ = t->localPosition;
}

void PlayerRunner::Run(bool running) {
    if (animator) animator->Play(running ? "_runner_default" : "Idle");
}

void PlayerRunner::Jump() {
    if (jumpLeft_ > 0) return;
    jumpLeft_ = kJumpSeconds;
    // A jump cuts a slide short. Zeroing slideLeft_ skips the end of slide step in Update, so the
    // head must be switched back on here, or it would stay untouchable.
    slideLeft_ = 0;
    if (head) head->SetActive(true);
    if (animator) animator->Play("Jump");
}

void PlayerRunner::Slide() {
    // A slide is refused in the air. On the ground, a second slide starts the time afresh rather
    // than adding to it.
    if (jumpLeft_ > 0) return;
    slideLeft_ = kSlideSeconds;
    // Switching the head off takes its collider out of play, which is what lets a bomb pass over.
    if (head) head->SetActive(false);
    if (animator) animator->Play("Slide");
}

void PlayerRunner::Attack() {
    if (animator) animator->Play("Attack");
}

void PlayerRunner::ShowHitBox() {
    if (weaponHitbox) StartRoutine(HitBoxFor());
}

engine::Routine PlayerRunner::HitBoxFor() {
    weaponHitbox->SetActive(true);
    // PlaceBodies skips inactive parts, so the hit box has not followed the figure while it was
    // off. It is placed at once here, so it does not spend its 0.1 s at an old spot.
    PlaceBodies();
    co_await engine::Seconds{0.1};
    weaponHitbox->SetActive(false);
}

void PlayerRunner::Flicker() {
    // A new hit restarts the flicker. Two routines at once would undo each other's material; the
    // new one begins on white and ends on the default, whatever state the old one left.
    if (flicker_) StopRoutine(flicker_);
    flicker_ = StartRoutine(FlickerTwice());
}

engine::Routine PlayerRunner::FlickerTwice() {
    for (int i = 0; i < 2; ++i) {
        for (auto* part : bodyParts) part->material = white;
        co_await engine::Seconds{0.1};
        for (auto* part : bodyParts) part->material = spriteDefault;
        co_await engine::Seconds{0.1};
    }
    flicker_ = 0;
}

void PlayerRunner::Update() {
    if (game && game->isPaused) return;
    const double dt = engine::Time::deltaTime();
    auto* t = GetComponent<engine::Transform2D>();
    if (!t) return;
    if (jumpLeft_ > 0) {
        jumpLeft_ = std::max(0.0, jumpLeft_ - dt);
        const double s = 1 - jumpLeft_ / kJumpSeconds;
        // A parabola over the jump's progress s from 0 to 1: at s = 0.25 the figure is at 0.75 of
        // kJumpHeight, at 0.5 at the full height, and at 1 exactly back on the ground.
        t->localPosition = {ground_.x, ground_.y + static_cast<float>(4 * kJumpHeight * s * (1 - s))};
        // The running clip returns only if the jump clip is still showing, so an attack made in
        // the air is not cut off by the landing.
        if (jumpLeft_ == 0 && animator && animator->currentState() == "Jump") animator->Play("_runner_default");
    }
    if (slideLeft_ > 0) {
        slideLeft_ = std::max(0.0, slideLeft_ - dt);
        if (slideLeft_ == 0) {
            if (head) head->SetActive(true);
            // An attack made during the slide plays on.
            if (animator && animator->currentState() == "Slide") animator->Play("_runner_default");
        }
    }
    PlaceBodies();
}

void PlayerRunner::PlaceBodies() {
    auto* t = GetComponent<engine::Transform2D>();
    if (!t) return;
    const engine::Vec2 at = t->WorldPosition();
    if (auto* body = GetComponent<physics::Body2D>()) body->Teleport(at, 0);
    // The parts are teleported to the figure's own position, since each collider's offset already
    // sets how high and how far ahead it sits.
    for (engine::GameObject* part : {head, weaponHitbox}) {
        if (!part || !part->activeInHierarchy()) continue;
        if (auto* body = part->GetComponent<physics::Body2D>()) body->Teleport(at, 0);
    }
}

// Matches the key set at 0.1 s in the Attack clip, so the name there and here must stay the same.
// False means the event was not handled.
bool PlayerRunner::OnAnimationEvent(const engine::AnimationEventKey& key) {
    if (key.function != "ShowHitBox") return false;
    ShowHitBox();
    return true;
}

// ---- Obstacles -----------------------------------------------------------------------------------

void Obstacle::Awake() {
    body = GetComponent<physics::Body2D>();
    sprite = GetComponent<engine::SpriteRenderer>();
    if (body) {
        engine::Ref<Obstacle> self = RefAs(this);
        // The handler holds a Ref and tests it, so a contact that comes in after the obstacle has
        // gone does nothing.
        body->onSensorEnter = [self](const std::string& name, physics::Body2D*) {
            if (self) self->OnContact(name);
        };
    }
}

void Obstacle::OnContact(const std::string& otherName) {
    // The figure has two bodies with "player" in their names, legs and head, and touched_ makes
    // hitting both cost one heart. "WeaponHitbox" does not match, so a blow never counts as a
    // touch.
    if (touched_ || (game && game->ended()) || Lower(otherName).find("player") == std::string::npos) return;
    touched_ = true;
    if (onPlayerCollide) onPlayerCollide();
    OnPlayer();
}

void Obstacle::Update() {
    const double dt = engine::Time::deltaTime();
    age_ += dt;
    const auto* at = GetComponent<engine::Transform2D>();
    // Gone past the left edge, or 5 s old: either way it leaves with its body and handlers.
    if (age_ >= 5 || (at && at->localPosition.x < kLeftEdge)) {
        gameObject()->SetActive(false);
        // Deactivated first, so Obstacles() leaves it out from this moment on.
        return engine::Destroy(gameObject());
    }
    const bool still = game && game->isPaused;
    // Moved by its velocity, the body stays awake, so its contacts keep being found.
    if (body && body->enabled()) return body->SetVelocity({still ? 0.0f : -speed, 0});
    if (still) return;
    // Used when there is no enabled body. A felled ninja comes here, as its body was switched off,
    // and so keeps sliding left with the ground instead of stopping in mid-screen.
    if (auto* t = GetComponent<engine::Transform2D>()) t->localPosition.x -= speed * static_cast<float>(dt);
}

void Ninja::Awake() {
    Obstacle::Awake();
    animator = GetComponent<engine::Animator>();
}

void Ninja::Update() {
    Obstacle::Update();
    // One swing in a lifetime, 0.7 s after it appears, and none once it is felled.
    if (!swung_ && !felled_ && age_ >= 0.7) {
        swung_ = true;
        if (animator) animator->Play("Attack1");
    }
}

void Ninja::OnContact(const std::string& otherName) {
    // The base class handles the touch on the figure; the rest handles the weapon. One contact
    // name sets off at most one of them unless it holds both "player" and "hitbox".
    Obstacle::OnContact(otherName);
    if (felled_ || Lower(otherName).find("hitbox") == std::string::npos) return;
    felled_ = true;
    // Felled, it can no longer touch the figure.
    if (body) body->SetEnabled(false);
    if (animator) animator->Play("Die");
}

void Pole::OnPlayer() {
    if (auto* source = GetComponent<engine::AudioSource>()) source->PlayOneShot(clip);
    StartRoutine(Stretch());
}

engine::Routine Pole::Stretch() {
    auto* t = GetComponent<engine::Transform2D>();
    if (!t) co_return;
    const engine::Vec2 at = t->localScale;
    // A scale of (1, 1) becomes (1.1, 2) for a tenth of a second. OnPlayer runs once per obstacle,
    // so the scale saved above is the unstretched one.
    t->localScale = {at.x + 0.1f, at.y + 1};
    co_await engine::Seconds{0.1};
    t->localScale = at;
}

void Bomb::OnPlayer() { StartRoutine(Burst()); }

engine::Routine Bomb::Burst() {
    // Only the bomb's own picture is hidden; the object has to live one more second, because the
    // explosion is its child and would vanish with it.
    if (sprite) sprite->SetEnabled(false);
    if (explosion) explosion->SetActive(true);
    co_await engine::Seconds{1};
    gameObject()->SetActive(false);
    engine::Destroy(gameObject());
}

// ---- The run -------------------------------------------------------------------------------------

void MinigameRunner::OnEnable() {
    failed_ = false;
    ended_ = false;
    lap_ = 1;
    spawnTimer_ = 0;
    // Despite its name this is a wait in seconds: the first obstacle comes a little over 3 s after
    // spawning starts.
    obstacleSpawnFrequency = 3;
    minigame_hearts::Refill(life);
    for (std::size_t i = 0; i < skies.size(); ++i) skies[i]->SetActive(i == 0);
    // Obstacles() returns a list of its own, so removing objects here does not disturb the walk
    // over the world's children.
    for (Obstacle* o : Obstacles()) {
        o->gameObject()->SetActive(false);
        engine::Destroy(o->gameObject());
    }
}

void MinigameRunner::OnDisable() {
    isPaused = true;
    spawning_ = false;
    // distance_ is the id of the counting routine, `distance` the length of a lap and metres_ what
    // is left of it.
    distance_ = 0;
    if (AudioManager::Instance) AudioManager::Instance->PlayVillageBgm();
}

void MinigameRunner::Show() {
    // Shown from hidden, OnEnable has set the run up and the first lap starts here.
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    // On an object that was hidden, OnEnable has just cleared ended_. If it was still active after
    // a reported run, the call stops here, so it has to be hidden before it can be run again.
    if (ended_) return;
    if (AudioManager::Instance) AudioManager::Instance->PlayBgm(bgm, 1);
    failed_ = false;
    if (content) content->SetActive(true);
    if (building) building->SetActive(false);
    metres_ = distance;
    if (meters) meters->text = std::to_string(distance) + "m";
    Pause(true);
    StartRoutine(Countdown());
}

engine::Routine MinigameRunner::Countdown() {
    if (countdown) countdown->gameObject()->SetActive(true);
    for (int n = 5; n >= 1; --n) {
        if (countdown) countdown->text = std::to_string(n);
        co_await engine::Seconds{1};
    }
    // Giving up during the five seconds ends the run, and without this check the lap would start
    // after the result was reported.
    if (ended_) co_return;
    // Has to come before Distance starts, because that routine's loop ends as soon as it sees the
    // game paused.
    Pause(false);
    distance_ = StartRoutine(Distance());
    if (countdown) countdown->gameObject()->SetActive(false);
    spawning_ = true;
}

void MinigameRunner::Pause(bool on) {
    isPaused = on;
    if (playerRunner) playerRunner->Run(!on);
}

engine::Routine MinigameRunner::Distance() {
    metres_ = distance - 1;
    while (metres_ > 0 && !isPaused) {
        if (meters) meters->text = std::to_string(metres_) + "m";
        --metres_;
        // Spawning stops as the label shows 20m. Twenty waits of 0.1 s remain, and Goal adds 2 s
        // more, so the last obstacles have about 4 s to pass before the goal banner.
        if (metres_ <= 19) spawning_ = false;
        co_await engine::Seconds{0.1};
    }
    distance_ = 0;
    // The loop also ends when the game is paused by a failure, and then metres are left over. Only
    // a lap counted down to 0 and not failed reaches the goal.
    if (metres_ > 0 || failed_ || ended_) co_return;
    if (meters) meters->text = "0m";
    StartRoutine(Goal());
}

engine::Routine MinigameRunner::Goal() {
    if (building) building->SetActive(true);
    // Play is not paused during these two seconds, so the figure runs on towards the building and
    // contacts still count.
    co_await engine::Seconds{2};
    // A heart lost on the way in still fails the run.
    if (failed_ || ended_) co_return;
    if (success) success->SetActive(true);
    Pause(true);
    co_await engine::Seconds{2};
    // Checked again because the player can give up while the goal banner is showing.
    if (failed_ || ended_) co_return;
    if (lap_ >= 3) co_return Report(true);
    ++lap_;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (auto* t = layers[i]->GetComponent<engine::Transform2D>()) t->localPosition.x = 0;
    }
    // Lap 2 shows the sky at index 1 and lap 3 the one at index 2.
    for (std::size_t i = 0; i < skies.size(); ++i) skies[i]->SetActive(static_cast<int>(i) == lap_ - 1);
    if (success) success->SetActive(false);
    if (failed) failed->SetActive(false);
    // The object is active and the run has not ended, so this only sets up the next lap and its
    // countdown.
    Show();
}

void MinigameRunner::Update() {
    if (isPaused) return;
    const double dt = engine::Time::deltaTime();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        auto* t = layers[i]->GetComponent<engine::Transform2D>();
        if (!t) continue;
        t->localPosition.x -= kLayerSpeeds[std::min<std::size_t>(i, 2)] * static_cast<float>(dt);
        // One tile width is added rather than the position set to 0, which keeps the overshoot:
        // -19.3 becomes -0.1 and the scroll shows no jerk.
        if (t->localPosition.x <= -kTileWidth) t->localPosition.x += kTileWidth;
    }
    if (!spawning_) return;
    if (spawnTimer_ > obstacleSpawnFrequency) {
        Spawn();
        static constexpr std::pair<double, double> kGaps[] = {{2, 3}, {1.3, 1.8}, {0.8, 1}};
        // The waits shorten with each lap: 2 to 3 s on the first, 1.3 to 1.8 s on the second and
        // 0.8 to 1 s on the third. The clamp keeps the index inside the table.
        const auto& gap = kGaps[std::clamp(lap_, 1, 3) - 1];
        obstacleSpawnFrequency = random->Range(gap.first, gap.second);
        spawnTimer_ = 0;
    }
    spawnTimer_ += dt;
}

std::vector<Obstacle*> MinigameRunner::Obstacles() const {
    std::vector<Obstacle*> out;
    if (!world) return out;
    for (std::size_t i = 0; i < world->childCount(); ++i) {
        auto* o = world->child(i)->GetComponent<Obstacle>();
        if (o && world->child(i)->activeSelf()) out.push_back(o);
    }
    return out;
}

// The object is built detached and joins the world only when its parts, its game and its callback
// are set. The collider and animator are added before the obstacle component, whose Awake looks
// them up.
void MinigameRunner::Spawn() {
    if (obstacles.empty() || !world) return;
    const std::string kind = obstacles[random->Index(obstacles.size())];
    auto tree = engine::GameObject::CreateDetached(kind);
    auto* t = tree->AddComponent<engine::Transform2D>();
    auto* sprite = tree->AddComponent<engine::SpriteRenderer>();
    sprite->sortingOrder = 3;
    Obstacle* obstacle = nullptr;
    if (kind == "Ninja") {
        t->localPosition = {kSpawnX, kGroundY};
        sprite->size = {2.4f, 2.4f};
        sprite->pivot = {0.5f, 0.06f};
        sprite->sprite = Picture("runner_ninja");
        Collider(tree.get(), {1.0f, 2.2f}, {0, 1.1f}, physics::BodyKind::Dynamic, true);
        auto* animator = tree->AddComponent<engine::Animator>();
        animator->AddState("Run", Clip("Run", 0.4, {}, {{0, Picture("runner_ninja")}}, true));
        animator->AddState("Attack1", Clip("Attack1", 0.4, {}, {{0, Picture("runner_ninja_attack")}}), "Run");
        animator->AddState("Die", Clip("Die", 0.6, {}, {{0, Picture("runner_ninja_die")}}));
        obstacle = tree->AddComponent<Ninja>();
    } else if (kind == "Pole") {
        t->localPosition = {kSpawnX, kGroundY};
        sprite->size = {0.8f, 2.0f};
        sprite->sprite = Picture("runner_pole");
        Collider(tree.get(), {0.5f, 1.9f}, {0, 0.95f}, physics::BodyKind::Dynamic, true);
        tree->AddComponent<engine::AudioSource>();
        obstacle = tree->AddComponent<Pole>();
    } else {
        // At head height: the figure slides under it.
        t->localPosition = {kSpawnX, kGroundY + 1.7f};
        sprite->size = {1.1f, 1.1f};
        sprite->sprite = Picture("runner_bomb");
        Collider(tree.get(), {0.9f, 0.9f}, {0, 0.55f}, physics::BodyKind::Dynamic, true);
        auto* bomb = tree->AddComponent<Bomb>();
        auto* burst = engine::GameObject::Create("Explosion", tree.get());
        burst->AddComponent<engine::Transform2D>()->localPosition = {0, -0.4f};
        auto* flash = burst->AddComponent<engine::SpriteRenderer>();
        flash->sprite = Picture("runner_explosion");
        flash->size = {2.2f, 2.2f};
        flash->sortingOrder = 4;
        burst->SetActive(false);
        bomb->explosion = burst;
        obstacle = bomb;
    }
    obstacle->game = this;
    engine::Ref<MinigameRunner> self = RefAs(this);
    obstacle->onPlayerCollide = [self] {
        if (self) self->OnCollide();
    };
    engine::GameObject* placed = engine::GameObject::Attach(std::move(tree), world);
    // Of the three kinds only the ninja has an animator.
    if (auto* a = placed->GetComponent<engine::Animator>()) a->Play("Run");
}

void MinigameRunner::Action(const char* trigger) {
    if (isPaused || ended_ || !playerRunner) return;
    // The blocker stops clicks on the buttons; this check holds calls that reach the actions some
    // other way to the same half-second pause.
    if (clickBlocker && clickBlocker->activeSelf()) return;
    const std::string t = trigger;
    if (t == "Jump") playerRunner->Jump();
    if (t == "Slide") playerRunner->Slide();
    if (t == "Attack") playerRunner->Attack();
    StartRoutine(Unblock());
}

engine::Routine MinigameRunner::Unblock() {
    if (clickBlocker) clickBlocker->SetActive(true);
    co_await engine::Seconds{0.5};
    if (clickBlocker) clickBlocker->SetActive(false);
}

void MinigameRunner::Jump() { Action("Jump"); }
void MinigameRunner::Slide() { Action("Slide"); }
void MinigameRunner::Attack() { Action("Attack"); }

void MinigameRunner::OnCollide() {
    if (failed_ || ended_ || isPaused) return;
    if (playerRunner) playerRunner->Flicker();
    // LoseOne returns the hearts left, so from three the first two hits return here and the third
    // goes on to fail the run. An empty heartEmpty falls back on the shared picture.
    if (minigame_hearts::LoseOne(life, heartEmpty.empty() ? minigame_hearts::kEmpty : heartEmpty) > 0) return;
    // The pause also ends the Distance loop, and failed_, set below, keeps that routine from going
    // on to the goal.
    Pause(true);
    spawning_ = false;
    if (failed) failed->SetActive(true);
    failed_ = true;
    StartRoutine(FailLater());
}

engine::Routine MinigameRunner::FailLater() {
    co_await engine::Seconds{2};
    // If the player gave up during the wait, the run is already reported and this does nothing.
    Report(false);
}

// Works during the countdown too, and reports at once, without the two-second wait that follows a
// lost last heart.
void MinigameRunner::GiveUp() {
    if (ended_) return;
    Pause(true);
    spawning_ = false;
    failed_ = true;
    if (failed) failed->SetActive(true);
    Report(false);
}

void MinigameRunner::Report(bool passed) {
    if (ended_) return;
    ended_ = true;
    isPaused = true;
    spawning_ = false;
    // The callback is copied before it is called, so it may replace or clear OnPassed and OnFail
    // while it runs. ended_ is set by then, so it cannot cause a second report.
    auto result = passed ? OnPassed : OnFail;
    if (result) result();
}

// Kept apart from Report, which only calls the callbacks and writes no progress.
void MinigameRunner::RecordExamPass() { ExamProgress::Record(NinjaRank::SpecialJounin, 1, 2); }

// ---- The layout ---------------------------------------------------------------------------------

void MinigameRunner::RegisterTemplate() {
    content::Templates::Register("MinigameRunner", [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* game = root.AddComponent<MinigameRunner>();
        game->heartEmpty = minigame_hearts::kEmpty;
        auto* content = build::Fill(&root, "Content");
        content->AddComponent<Image>()->color = pal::kInk;
        game->content = content;

        auto* world = engine::GameObject::Create("World", content);
        world->AddComponent<engine::Transform2D>();
        world->AddComponent<engine::Camera2D>()->orthographicSize = 5.4f;
        world->AddComponent<physics::PhysicsWorld2D>()->gravity = {0, 0};
        game->world = world;
        auto sprite = [](engine::GameObject* parent, const std::string& name, const std::string& picture, engine::Vec2 at,
                         engine::Vec2 size, engine::SortingLayer layer, int order, engine::Vec2 pivot = {0.5f, 0.5f}) {
            auto* o = engine::GameObject::Create(name, parent);
            o->AddComponent<engine::Transform2D>()->localPosition = at;
            auto* s = o->AddComponent<engine::SpriteRenderer>();
            s->sprite = picture;
            s->size = size;
            s->sortingLayer = layer;
            s->sortingOrder = order;
            s->pivot = pivot;
            return o;
        };
        for (int i = 1; i <= 3; ++i) {
            game->skies.push_back(sprite(world, "Sky" + std::to_string(i), Picture("runner_sky_" + std::to_string(i)), {0, 0},
                                         {19.2f, 10.8f}, engine::SortingLayer::Background, 0));
        }
        // Each layer is two tiles side by side that slide left and wrap.
        const char* kLayers[] = {"clouds", "mountains", "ground"};
        // The mountains stand on the ground line, the clouds above them.
        const float kLayerY[] = {2.6f, kGroundY, kGroundY - 2.4f};
        const float kLayerH[] = {3.0f, 4.2f, 2.4f};
        for (int i = 0; i < 3; ++i) {
            // Raises the first letter and appends the rest, so "clouds" names its object "Clouds"
            // while the picture keeps the lower case.
            auto* layer = engine::GameObject::Create(std::string(1, static_cast<char>(std::toupper(kLayers[i][0]))) + (kLayers[i] + 1), world);
            layer->AddComponent<engine::Transform2D>();
            for (int tile = 0; tile < 2; ++tile) {
                sprite(layer, "Tile" + std::to_string(tile + 1), Picture(std::string("runner_") + kLayers[i]),
                       {kTileWidth * static_cast<float>(tile), kLayerY[i]}, {kTileWidth, kLayerH[i]},
                       engine::SortingLayer::Background, 1 + i, {0.5f, 0});
            }
            // The order far to near must match kLayerSpeeds, which Update reads by the same index.
            game->layers.push_back(layer);
        }
        game->building = sprite(world, "Building", Picture("runner_building"), {6.5f, kGroundY}, {4.4f, 5.2f},
                                engine::SortingLayer::Default, 1, {0.5f, 0});

        // The figure: legs and head collide as the player, the weapon as its hit box.
        auto* figure = engine::GameObject::Create("PlayerRunner", world);
        figure->AddComponent<engine::Transform2D>()->localPosition = {kFigureX, kGroundY};
        auto* look = figure->AddComponent<engine::SpriteRenderer>();
        look->sprite = Picture("runner_run_1");
        // The figure's canvas is 480 by 384 with the feet 12 above its bottom edge.
        look->size = {3.5f, 2.8f};
        look->pivot = {0.5f, 0.03f};
        look->sortingOrder = 5;
        Collider(figure, {0.9f, 1.3f}, {0, 0.65f}, physics::BodyKind::Kinematic, false);
        auto* head = engine::GameObject::Create("PlayerHead", figure);
        head->AddComponent<engine::Transform2D>();
        // The head's box starts at 1.3 above the feet, just where the legs' box ends, so the two
        // cover the standing figure without a gap.
        Collider(head, {0.9f, 1.2f}, {0, 1.9f}, physics::BodyKind::Kinematic, false);
        auto* weapon = engine::GameObject::Create("WeaponHitbox", figure);
        weapon->AddComponent<engine::Transform2D>();
        // Reaches from 0.5 to 3.1 ahead of the figure, so a ninja can be felled before it touches
        // the legs.
        Collider(weapon, {2.6f, 2.0f}, {1.8f, 1.2f}, physics::BodyKind::Kinematic, false);
        weapon->SetActive(false);
        auto* animator = figure->AddComponent<engine::Animator>();
        animator->AddState("_runner_default",
                           Clip("_runner_default", 0.4, {}, {{0, Picture("runner_run_1")}, {0.2, Picture("runner_run_2")}}, true));
        animator->AddState("Idle", Clip("Idle", 1, {}, {{0, Picture("runner_idle")}}, true));
        // The clip lasts as long as the jump itself, so a change to kJumpSeconds keeps picture and
        // arc together; the slide is tied to its time in the same way.
        animator->AddState("Jump", Clip("Jump", PlayerRunner::kJumpSeconds, {}, {{0, Picture("runner_jump")}}));
        animator->AddState("Slide", Clip("Slide", PlayerRunner::kSlideSeconds, {}, {{0, Picture("runner_slide")}}));
        animator->AddState("Attack", Clip("Attack", 0.35, {{0.1, "ShowHitBox"}}, {{0, Picture("runner_attack")}}),
                           "_runner_default");
        auto* runner = figure->AddComponent<PlayerRunner>();
        runner->head = head;
        runner->weaponHitbox = weapon;
        runner->game = game;
        game->playerRunner = runner;

        engine::Ref<MinigameRunner> self = game->RefAs(game);
        game->life = minigame_hearts::Build(content, 40, 320);
        build::Panel(content, "MetersShade", {-170, 360, 260, 80}, pal::kShade, {1, 0})->GetComponent<Image>()->raycastTarget =
            false;
        game->meters = build::Label(content, "Meters", {-170, 360, 220, 70}, "400m", 44, TextAlign::MiddleCenter, {1, 0});
        game->meters->color = pal::kGold;
        game->countdown = build::Label(content, "Countdown", {0, -60, 400, 200}, "5", 150);
        game->countdown->color = pal::kGold;
        game->countdown->gameObject()->SetActive(false);
        auto* buttons = build::Node(content, "Actions", {0, -120, 1100, 150}, {0.5f, 1});
        struct ActionButton {
            const char* name;
            const char* caption;
            void (MinigameRunner::*act)();
        };
        static constexpr ActionButton kButtons[] = {{"BtnJump", "Jump", &MinigameRunner::Jump},
                                                    {"BtnSlide", "Slide", &MinigameRunner::Slide},
                                                    {"BtnAttack", "Attack", &MinigameRunner::Attack}};
        float x = -370;
        for (const ActionButton& b : kButtons) {
            auto* button = build::TextButton(buttons, b.name, {x, 0, 320, 130}, b.caption, pal::kAccent, 40);
            // The member pointer is copied into the handler, and the Ref is tested before use, so
            // a press after the game has gone does nothing.
            button->onClick.AddListener([self, act = b.act] {
                if (self) (self.get()->*act)();
            });
            x += 370;
        }
        // Over the buttons, it takes the presses that come too soon after an action.
        auto* blocker = build::Fill(buttons, "ClickBlocker");
        blocker->AddComponent<Image>()->color = {0, 0, 0, 0.25f};
        blocker->SetActive(false);
        game->clickBlocker = blocker;
        auto* giveUp = build::TextButton(content, "BtnGiveUp", {-130, -70, 220, 80}, "Give Up", pal::kButton, 30, {1, 1});
        giveUp->onClick.AddListener([self] {
            if (self) self->GiveUp();
        });
        auto banner = [content](const char* name, const char* text, Color colour) {
            auto* panel = build::Panel(content, name, {0, -60, 700, 160}, pal::kPanel);
            panel->GetComponent<Image>()->cornerRadius = 18;
            panel->GetComponent<Image>()->raycastTarget = false;
            build::Label(panel, "Text", {0, 0, 660, 120}, text, 64)->color = colour;
            panel->SetActive(false);
            return panel;
        };
        game->success = banner("Success", "Goal!", pal::kGold);
        game->failed = banner("Failed", "Failed!", pal::kAccent);
        // The whole root starts hidden, so the first Show activates it and OnEnable sets up the
        // run.
        root.SetActive(false);
    });
}
