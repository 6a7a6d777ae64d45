// The fruit slicing trial.
#include "exams/minigame_fruit_ninja.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "content/template.h"
#include "data/text_format.h"
#include "engine/camera2d.h"
#include "engine/hit_area.h"
#include "engine/main_thread.h"
#include "engine/sprite_renderer.h"
#include "exams/exam_commands.h"
#include "exams/minigame_hearts.h"
#include "exams/minigame_token_spend.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// Lowercases its own copy of the name, so part must be given in lower case: "BigBomb" becomes
// "bigbomb" and contains "bomb". The unsigned char parameter matters because std::tolower is
// undefined for negative values other than EOF.
bool NameHas(std::string name, std::string_view part) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.find(part) != std::string::npos;
}

}  // namespace

// ---- Thrown objects ----------------------------------------------------------------------------

void PhysObject::Awake() {
    // The kind comes from the object's name, so the object must be named before this component is
    // added. MinigameFruitNinja::Throw reads isBomb straight after adding it.
    isBomb = NameHas(gameObject()->name(), "bomb");
    if (!body) body = GetComponent<physics::Body2D>();
}

void PhysObject::Start() { StartRoutine(Expire()); }

// The upper limit on an object's life, whatever its path; Update usually has grounds to remove it
// sooner.
engine::Routine PhysObject::Expire() {
    co_await engine::Seconds{lifetime};
    engine::Destroy(gameObject());
}

// The downward speed check matters: an object still rising below the line is on its way into view
// and must stay. The side limits apply whichever way it moves.
void PhysObject::Update() {
    if (!body || gameObject()->destroyPending()) return;
    auto* at = GetComponent<engine::Transform2D>();
    if (!at) return;
    const engine::Vec2 p = at->WorldPosition();
    if ((p.y < outOfSightY && body->Velocity().y < 0) || p.x > outOfSightX || p.x < -outOfSightX) {
        engine::Destroy(gameObject());
    }
}

// Needs isLeft, the body and the transform's position to be set first. It moves the body to the
// transform's place at a random angle, then pushes it.
void PhysObject::Throw(engine::Random& random) {
    if (!body) return;
    auto* at = GetComponent<engine::Transform2D>();
    body->Teleport(at ? at->WorldPosition() : engine::Vec2{}, static_cast<float>(random.Range(-360, 359)));
    body->AddTorque(static_cast<float>(random.Range(10, 149)), physics::ForceMode::Impulse);
    const float dx = static_cast<float>(random.Range(-250, 249));
    const float dy = static_cast<float>(random.Range(-250, 249));
    // Objects from the left are pushed right and the others left. With the registered mass of 100,
    // an impulse of 1350 by 1900 works out at 13.5 units per second sideways and 19 upward, each
    // varied by at most 2.5 by the random part.
    body->AddForce({(isLeft ? 1350.0f : -1350.0f) + dx, 1900.0f + dy}, physics::ForceMode::Impulse);
    body->SetGravityScale(2);
}

void PhysObject::Click() {
    if (clicked_ || gameObject()->destroyPending()) return;
    clicked_ = true;
    // Out of the simulation at once, so another tap of this frame cannot find it.
    gameObject()->SetActive(false);
    engine::Destroy(gameObject());
    // Calls a copy, because the handler can lead to the minigame being hidden, and OnDisable
    // clears the static OnClick while the call is still running.
    if (auto handler = OnClick) handler(isBomb);
}

// ---- The run -----------------------------------------------------------------------------------

void MinigameFruitNinja::Awake() {
    // Fills in just what is still null, and needs field for it. RegisterTemplate assigns the world
    // and the camera itself.
    if (!physicsWorld && field) physicsWorld = field->GetComponent<physics::PhysicsWorld2D>();
    if (!camera && field) camera = field->GetComponent<engine::Camera2D>();
}

void MinigameFruitNinja::OnEnable() {
    // A new number makes callbacks kept from an earlier showing fail their run check.
    ++run_;
    // One before the first stage, since NextRound increments the index before using it.
    stageIndex_ = -1;
    thrown_ = hits_ = 0;
    current_.reset();
    decided_.reset();
    delivered_ = false;
    inputActive_ = false;
    phase_ = Phase::Shown;
    throwRoutine_ = 0;
    RefillHearts();
    if (stageChangePopUp) stageChangePopUp->SetActive(false);
    if (bombClicked) bombClicked->SetActive(false);
    if (failed) failed->SetActive(false);
    if (complete) complete->SetActive(false);
    if (startControl) startControl->SetActive(true);
    if (stage) stage->text = TextFormat::Format("Stage: {0}/{1}", 0, stages.size());
    if (targetCount) targetCount->text.clear();
    // OnClick is static and can outlive this object, so the handler holds a Ref and the run number
    // in place of a bare this.
    engine::Ref<MinigameFruitNinja> self = RefAs(this);
    const int run = run_;
    PhysObject::OnClick = [self, run](bool isBomb) {
        MinigameFruitNinja* game = self.get();
        if (game && game->run_ == run) game->OnTap(isBomb);
    };
}

void MinigameFruitNinja::OnDisable() {
    inputActive_ = false;
    throwRoutine_ = 0;
    PhysObject::OnClick = nullptr;
    ClearField();
    // True once Deliver has reported. It also starts out true, so a hide before the first showing
    // reports nothing.
    if (delivered_) return;
    // Left before the end: the run still reports once, its decided result or a failure, and
    // after this frame, since whoever hid the minigame may be closing the screen.
    delivered_ = true;
    phase_ = Phase::Reported;
    // Hidden during the two seconds of the "Trial Complete" banner, the run still reports true;
    // hidden in the middle of a stage, nothing is decided yet and it reports false.
    const bool passed = decided_.value_or(false);
    // The posted task carries copies and never touches this object, which may be gone by the time
    // it runs.
    auto report = OnFinish;
    engine::MainThread::Post([report, passed] {
        if (report) report(passed);
    });
}

// Taps count on release, and only while Round has input switched on. The camera turns the pointer
// position into a world point and the physics world finds the body there; a body without a
// PhysObject is ignored.
void MinigameFruitNinja::Update() {
    if (!inputActive_ || !camera || !physicsWorld) return;
    const std::optional<engine::Vec2> point = physics::PhysicsWorld2D::PointerReleaseInWorld(*camera);
    if (!point) return;
    physics::Body2D* hit = physicsWorld->OverlapPoint(*point);
    if (PhysObject* object = hit ? hit->GetComponent<PhysObject>() : nullptr) object->Click();
}

void MinigameFruitNinja::NextRound() {
    // The start control begins the first stage once; later stages follow by themselves.
    if (phase_ != Phase::Shown && phase_ != Phase::StageEnd && phase_ != Phase::Restoring) return;
    if (startControl) startControl->SetActive(false);
    // A lost stage has already had its index stepped back, so this lands on it again: losing stage
    // 1 goes to 0 and returns to 1. After a clear it moves on.
    ++stageIndex_;
    thrown_ = 0;
    // With three stages, clearing the last brings the index to 3 and the run is passed. An empty
    // stage list passes at the first call.
    if (stageIndex_ >= static_cast<int>(stages.size())) return Decide(true);
    if (stage) {
        stage->text = TextFormat::Format("Stage: {0}/{1}", stageIndex_ + 1, stages.size());
    }
    phase_ = Phase::Announcing;
    // The id is kept so that OutOfHealth and Decide can stop the round while it waits.
    throwRoutine_ = StartRoutine(Round());
}

// One attempt at the current stage: 5.5 seconds of banners, the throws, a last wait, then the
// tally. It ends by calling NextRound or OutOfHealth, or just stops if the phase changed during
// the closing banner.
engine::Routine MinigameFruitNinja::Round() {
    ShowBanner("New Round Starting...");
    co_await engine::Seconds{1.5};
    for (const char* count : {"3", "2", "1", "START!"}) {
        ShowBanner(count);
        co_await engine::Seconds{1};
    }
    if (stageChangePopUp) stageChangePopUp->SetActive(false);

    phase_ = Phase::Playing;
    inputActive_ = true;
    // Works on a copy, so the corrections below leave the configured stage as it was.
    FruitNinjaStage settings = stages[static_cast<std::size_t>(stageIndex_)];
    settings.bombFrequency = std::clamp(settings.bombFrequency, 0.0f, kMostBombs);
    // Keeps the range in order: a minimum of 2 with a maximum of 1 becomes a fixed delay of 2
    // seconds.
    settings.spawnDelayMax = std::max(settings.spawnDelayMin, settings.spawnDelayMax);
    // Must be set before ShowTargets and Throw, which both do nothing without it.
    current_ = settings;
    hits_ = 0;
    ShowTargets();
    // Bombs do not raise thrown_, so they come on top of the targets. A stage of 4 targets with a
    // bomb share of 0.1 throws about 4.4 objects on average.
    while (thrown_ < settings.totalTarget) {
        co_await engine::Seconds{random->Range(static_cast<double>(settings.spawnDelayMin),
                                               static_cast<double>(settings.spawnDelayMax))};
        Throw();
    }
    // Input stays on here, so the last objects thrown can still be tapped before the hits are
    // counted.
    co_await engine::Seconds{5};

    // The stage is over for every tap, whatever its banner says next.
    phase_ = Phase::StageEnd;
    inputActive_ = false;
    ClearField();
    // Every target must be hit. Each object reports one tap at most, so hits_ cannot pass the
    // number thrown.
    if (hits_ >= settings.totalTarget) {
        ShowBanner("Stage Clear");
        co_await engine::Seconds{1.5};
        if (phase_ != Phase::StageEnd) co_return;
        if (stageChangePopUp) stageChangePopUp->SetActive(false);
        // Cleared before NextRound because this routine is the one it names: after the last stage
        // Decide would otherwise stop the routine it is being called from.
        throwRoutine_ = 0;
        NextRound();
        co_return;
    }
    const int missed = settings.totalTarget - hits_;
    ShowBanner(TextFormat::Format("Missed {0} {1}", missed, missed == 1 ? "target" : "targets"));
    const int left = LoseHeart();
    // Steps back so that the next NextRound replays this stage. OutOfHealth relies on this having
    // happened whenever the phase is no longer Playing.
    --stageIndex_;
    co_await engine::Seconds{1.5};
    if (phase_ != Phase::StageEnd) co_return;
    if (stageChangePopUp) stageChangePopUp->SetActive(false);
    // OutOfHealth stops the routine with this id, which here would be the one running.
    throwRoutine_ = 0;
    if (left == 0) {
        OutOfHealth();
    } else {
        NextRound();
    }
}

void MinigameFruitNinja::Throw() {
    if (!field || !current_) return;
    const bool left = random->Range(0, 1) == 0;
    const std::vector<engine::Vec2>& points = left ? spawnPointsLeft : spawnPointsRight;
    // The draw comes before the check for an empty bomb list, so it uses up a random value either
    // way. Without bombs a target is thrown instead.
    const bool bomb = random->Value() < current_->bombFrequency && !bombs.empty();
    const std::vector<PhysObjectTemplate>& kinds = bomb ? bombs : physObjects;
    if (points.empty() || kinds.empty()) return;
    const engine::Vec2 at = points[random->Index(points.size())];
    const PhysObjectTemplate& kind = kinds[random->Index(kinds.size())];

    auto* object = engine::GameObject::Create(kind.name, field);
    // The position must be in place before PhysObject::Throw, which teleports the body to wherever
    // the transform is.
    object->AddComponent<engine::Transform2D>()->localPosition = at;
    auto* picture = object->AddComponent<engine::SpriteRenderer>();
    picture->sprite = kind.sprite;
    // The round body is as wide as the picture: a fingertip on the fruit's rim still counts.
    picture->size = {kind.radius * 2, kind.radius * 2};
    picture->pivot = {0.5f, 0.5f};
    // Where tools aim a tap at the object (the body decides what a tap hits).
    object->AddComponent<engine::BoxHitArea>()->size = {kind.radius * 1.4f, kind.radius * 1.4f};
    auto* body = object->AddComponent<physics::Body2D>();
    body->shape = physics::Shape::Circle;
    body->radius = kind.radius;
    body->mass = kind.mass;
    // Thrown objects pass through one another.
    body->isSensor = true;
    auto* thrownObject = object->AddComponent<PhysObject>();
    thrownObject->body = body;
    thrownObject->isLeft = left;
    // Counts targets alone; this is what brings Round's loop to its end.
    if (!thrownObject->isBomb) ++thrown_;
    thrownObject->Throw(*random);
}

// A target raises the hits. A bomb costs a heart, and losing the last one ends the stage at once,
// without waiting for the remaining throws.
void MinigameFruitNinja::OnTap(bool isBomb) {
    if (phase_ != Phase::Playing) return;
    if (!isBomb) {
        ++hits_;
        ShowTargets();
        return;
    }
    const int left = LoseHeart();
    // Flash uses bombClicked without a check, so the check is made here.
    if (bombClicked) StartRoutine(Flash());
    if (!bombSound.empty() && AudioManager::Instance) AudioManager::Instance->PlaySfx(bombSound, 1, 2);
    if (left == 0) OutOfHealth();
}

engine::Routine MinigameFruitNinja::Flash() {
    bombClicked->SetActive(true);
    co_await engine::Seconds{0.4};
    bombClicked->SetActive(false);
}

void MinigameFruitNinja::ShowTargets() {
    if (!targetCount || !current_) return;
    const int total = current_->totalTarget;
    // Shows what is still to be hit, not what has been: 2 hits out of 6 read "Target: 4/6".
    targetCount->text =
        TextFormat::Format("Target: {0}/{1}", std::max(0, total - hits_), total);
}

// The row of heart objects is itself the count; no separate number is kept that could drift from
// it.
int MinigameFruitNinja::HeartsLeft() const { return minigame_hearts::CountFull(life); }

int MinigameFruitNinja::LoseHeart() { return minigame_hearts::LoseOne(life); }

void MinigameFruitNinja::RefillHearts() { minigame_hearts::Refill(life); }

void MinigameFruitNinja::ShowBanner(const std::string& text) {
    if (stageChangePopUpText) stageChangePopUpText->text = text;
    if (stageChangePopUp) stageChangePopUp->SetActive(true);
}

// ---- Hearts bought back ------------------------------------------------------------------------

void MinigameFruitNinja::OutOfHealth() {
    // Does nothing if the question is already open or the run is ending.
    if (phase_ == Phase::OutOfHealth || phase_ == Phase::Ending || phase_ == Phase::Reported) return;
    // A bomb in play leaves the stage index on the stage; a stage end has stepped it back.
    if (phase_ == Phase::Playing) --stageIndex_;
    phase_ = Phase::OutOfHealth;
    // After a bomb the round is still waiting between throws and has to be stopped. When Round
    // itself calls this, the id is already 0.
    if (throwRoutine_) StopRoutine(throwRoutine_);
    throwRoutine_ = 0;
    inputActive_ = false;
    ClearField();
    if (stageChangePopUp) stageChangePopUp->SetActive(false);
    engine::Ref<MinigameFruitNinja> self = RefAs(this);
    const int run = run_;
    // The answer may come after the player gave up or the minigame was hidden or shown again. It
    // counts only for the same run, still waiting on this question.
    auto live = [self, run]() -> MinigameFruitNinja* {
        MinigameFruitNinja* game = self.get();
        return game && game->run_ == run && game->phase_ == Phase::OutOfHealth ? game : nullptr;
    };
    OverlayManager* overlay = OverlayManager::Instance;
    // With nobody to ask, the run fails instead of waiting for an answer that cannot come.
    if (!overlay) return Fail();
    overlay->ShowConfirmation(
        kRestoreQuestion,
        [live] {
            if (MinigameFruitNinja* game = live()) game->Restore();
        },
        [live] {
            if (MinigameFruitNinja* game = live()) game->Fail();
        });
}

void MinigameFruitNinja::Restore() {
    // Leaving OutOfHealth first makes any further answer to the question fall through its live
    // check.
    phase_ = Phase::Restoring;
    engine::Ref<MinigameFruitNinja> self = RefAs(this);
    const int run = run_;
    auto live = [self, run]() -> MinigameFruitNinja* {
        MinigameFruitNinja* game = self.get();
        return game && game->run_ == run && game->phase_ == Phase::Restoring ? game : nullptr;
    };
    SpendOnMinigame(
        kHeartsSale, HeartsSale(), kRestoreReason, kNotEnoughTokens,
        [live] {
            MinigameFruitNinja* game = live();
            if (!game) return;
            game->RefillHearts();
            // NextRound accepts the Restoring phase, and the index was stepped back earlier, so
            // the player replays the lost stage with full hearts.
            game->NextRound();
        },
        [live] {
            if (MinigameFruitNinja* game = live()) game->Fail();
        });
}

// ---- The result --------------------------------------------------------------------------------

void MinigameFruitNinja::GiveUp() {
    if (phase_ == Phase::Ending || phase_ == Phase::Reported) return;
    Fail();
}

void MinigameFruitNinja::Fail() { Decide(false); }

// The first decision stands and later calls are ignored. It stops play and shows the result
// banner, while the report itself waits for EndAfter, or for OnDisable if the minigame is hidden
// first.
void MinigameFruitNinja::Decide(bool passed) {
    if (decided_ || delivered_) return;
    decided_ = passed;
    phase_ = Phase::Ending;
    inputActive_ = false;
    if (throwRoutine_) StopRoutine(throwRoutine_);
    throwRoutine_ = 0;
    ClearField();
    if (startControl) startControl->SetActive(false);
    if (stageChangePopUp) stageChangePopUp->SetActive(false);
    if (engine::GameObject* banner = passed ? complete : failed) banner->SetActive(true);
    StartRoutine(EndAfter(passed));
}

engine::Routine MinigameFruitNinja::EndAfter(bool passed) {
    co_await engine::Seconds{2};
    Deliver(passed);
}

void MinigameFruitNinja::Deliver(bool passed) {
    if (delivered_) return;
    // Set before the handler runs: if that hides the minigame, OnDisable sees the report as made
    // and does not send a second one.
    delivered_ = true;
    phase_ = Phase::Reported;
    // A copy: the handler may close the screen and this minigame with it.
    auto report = OnFinish;
    if (report) report(passed);
}

void MinigameFruitNinja::ClearField() {
    // Thrown returns a separate list, so changing the children does not disturb the loop.
    // Deactivating comes first because destruction is only pending after Destroy.
    for (PhysObject* object : Thrown()) {
        object->gameObject()->SetActive(false);
        engine::Destroy(object->gameObject());
    }
}

std::vector<PhysObject*> MinigameFruitNinja::Thrown() const {
    std::vector<PhysObject*> out;
    if (!field) return out;
    for (std::size_t i = 0; i < field->childCount(); ++i) {
        engine::GameObject* child = field->child(i);
        // Objects tapped or expired this frame can still be children of the field, but no longer
        // count as live.
        if (child->destroyPending()) continue;
        if (auto* object = child->GetComponent<PhysObject>()) out.push_back(object);
    }
    return out;
}

// ---- The layout --------------------------------------------------------------------------------

namespace {

constexpr const char* kPictures = "pictures/exams/fruit/";

std::string Picture(const char* name) { return std::string(kPictures) + name + ".png"; }

}  // namespace

void MinigameFruitNinja::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* game = root.AddComponent<MinigameFruitNinja>();
        game->bombSound = "audio/sfx/critical_hit.wav";
        game->physObjects = {{"Peach", Picture("peach"), 0.7f, 100},
                             {"Melon", Picture("melon"), 0.8f, 100},
                             {"Persimmon", Picture("persimmon"), 0.65f, 100}};
        // The name does the work here: it contains "bomb", which is what PhysObject::Awake looks
        // for.
        game->bombs = {{"Bomb", Picture("bomb"), 0.65f, 100}};
        // Below the bottom edge (5.4 units under the middle), near each side.
        game->spawnPointsLeft = {{-8.4f, -6.2f}, {-6.8f, -6.2f}, {-5.2f, -6.2f}};
        game->spawnPointsRight = {{8.4f, -6.2f}, {6.8f, -6.2f}, {5.2f, -6.2f}};
        // A gentle first stage, then quicker throws and more bombs.
        game->stages = {{4, 1.8f, 2.4f, 0.1f}, {6, 1.0f, 1.8f, 0.2f}, {8, 0.6f, 1.3f, 0.3f}};

        // The play field: the backdrop and the world of thrown objects, 10.8 units high.
        auto* main = build::Fill(&root, "Main");
        auto* backdrop = main->AddComponent<Image>();
        backdrop->sprite = Picture("backdrop");
        backdrop->raycastTarget = false;
        auto* field = engine::GameObject::Create("Field", main);
        field->AddComponent<engine::Transform2D>();
        game->camera = field->AddComponent<engine::Camera2D>();
        // Half the view's height. On a 16:9 view this reaches 9.6 units to each side, so the
        // objects' limit of 10.6 lies one unit beyond the edge.
        game->camera->orthographicSize = 5.4f;
        game->physicsWorld = field->AddComponent<physics::PhysicsWorld2D>();
        game->field = field;
        game->main = main;

        auto* flash = build::Fill(&root, "BombClicked");
        auto* glare = flash->AddComponent<Image>();
        glare->color = {1.0f, 0.55f, 0.35f, 0.45f};
        glare->raycastTarget = false;
        game->bombClicked = flash;

        // Below the corner where the frame rate may show.
        game->life = minigame_hearts::Build(&root, 75, 80);
        game->stage = build::Label(&root, "Stage", {0, 60, 520, 64}, "", 42, TextAlign::MiddleCenter, {0.5f, 0});
        game->stage->color = pal::kGold;
        game->targetCount = build::Label(&root, "TargetCount", {0, 124, 520, 56}, "", 36, TextAlign::MiddleCenter, {0.5f, 0});
        game->targetCount->color = pal::kText;

        auto* popUp = build::Panel(&root, "StageChangePopUp", {0, -60, 900, 150}, {0.10f, 0.08f, 0.12f, 0.85f});
        popUp->GetComponent<Image>()->cornerRadius = 18;
        popUp->GetComponent<Image>()->raycastTarget = false;
        game->stageChangePopUpText = build::Label(popUp, "Text", {0, 0, 860, 130}, "", 64);
        game->stageChangePopUpText->color = pal::kGold;
        game->stageChangePopUp = popUp;

        auto endBanner = [&root](const char* name, const char* caption, Color colour) {
            auto* banner = build::Panel(&root, name, {0, -60, 900, 170}, {0.10f, 0.08f, 0.12f, 0.9f});
            banner->GetComponent<Image>()->cornerRadius = 18;
            build::Label(banner, "Text", {0, 0, 860, 150}, caption, 72)->color = colour;
            return banner;
        };
        game->failed = endBanner("Failed", "Trial Failed", pal::kAccent);
        game->complete = endBanner("Complete", "Trial Complete", pal::kGold);

        // The button listeners hold a Ref and test it, so a click after the minigame is gone does
        // nothing.
        engine::Ref<MinigameFruitNinja> self = game->RefAs(game);
        auto* start = build::TextButton(&root, "BtnStart", {0, 140, 380, 120}, "Start", pal::kAccent, 48);
        start->onClick.AddListener([self] {
            if (self) self->NextRound();
        });
        game->startControl = start->gameObject();
        auto* giveUp = build::TextButton(&root, "BtnGiveUp", {-150, -90, 240, 80}, "Give Up", pal::kButton, 30, {1, 1});
        giveUp->onClick.AddListener([self] {
            if (self) self->GiveUp();
        });
        // Hidden until the exam screen shows it, play field first.
        main->SetActive(false);
        root.SetActive(false);
    });
}
