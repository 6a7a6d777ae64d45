// The shooting gallery, its dummies and its layout.
#include "exams/minigame_fps.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "content/template.h"
#include "engine/audio.h"
#include "engine/camera2d.h"
#include "engine/hit_area.h"
#include "engine/input.h"
#include "exams/exam_progress.h"
#include "exams/minigame_hearts.h"
#include "ui/builder.h"

namespace {

constexpr const char* kPictures = "pictures/exams/minigames/";

std::string Picture(const std::string& name) { return std::string(kPictures) + name + ".png"; }

// The name is a copy that is lowered before the search, so the part must be given in lower case:
// "bomb" is found in "BigBomb", while "Bomb" would not be found. The unsigned char parameter keeps
// tolower defined for bytes above 127.
bool NameHolds(std::string name, const char* part) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.find(part) != std::string::npos;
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

}  // namespace

// ---- The dummy ----------------------------------------------------------------------------------

void Dummy::Awake() {
    // A dummy works without any of these components; each use tests for null first.
    animator = GetComponent<engine::Animator>();
    hitbox = GetComponent<engine::BoxHitArea>();
    sound = GetComponent<engine::AudioSource>();
    // Read once and kept, because Hit renames the object and the name no longer tells the kind
    // after that.
    bomb = NameHolds(gameObject()->name(), "bomb");
    // Not to be hit until the Pop clip raises its EnableHitbox event, so a dummy still popping up
    // cannot be tapped.
    if (hitbox) hitbox->SetEnabled(false);
}

void Dummy::EnableHitbox() {
    // The checks keep a late clip event from making a hit or removed dummy tappable again.
    if (hitbox && !isHit && !removed_) hitbox->SetEnabled(true);
}

void Dummy::DisableHitbox() {
    if (hitbox) hitbox->SetEnabled(false);
}

void Dummy::StartIdleTime() {
    // One wait at a time: a repeated clip event while the wait runs does not start a second one.
    if (isHit || removed_ || idleRoutine_) return;
    idleRoutine_ = StartRoutine(Idle());
}

engine::Routine Dummy::Idle() {
    co_await engine::Seconds{idleTime};
    idleRoutine_ = 0;
    // Checked again after the wait, since the dummy may have been hit or removed in the meantime.
    if (isHit || removed_) co_return;
    // The two clips differ in their events. Explode raises the event that calls onExplode, while
    // Fold just switches the hitbox off and removes the dummy, so a bomb left alone costs no
    // heart.
    if (animator) animator->Play(bomb ? "Fold" : "Explode");
}

void Dummy::Explode() {
    // Raised by the Explode clip a little after its start. Removal is left to that clip's later
    // Destroy event, so the picture stays up for the rest of it.
    if (isHit || removed_) return;
    PlayClip(0);
    if (onExplode) onExplode(*this);
}

void Dummy::Hit() {
    if (isHit || removed_) return;
    // Set first, since the other methods test it: a second tap scores nothing, a pending explosion
    // is dropped, and RemoveStanding leaves this dummy alone so its Hit clip can play out and
    // remove it.
    isHit = true;
    // Its name no longer says a dummy stands there: a robot looking for targets skips it.
    gameObject()->SetName("HitDummy");
    if (idleRoutine_) StopRoutine(idleRoutine_);
    idleRoutine_ = 0;
    DisableHitbox();
    PlayClip(1);
    if (animator) animator->Play("Hit");
    // Called last, when the dummy is already in its final state, because the gallery may clear the
    // whole stage from inside this call.
    if (onHit) onHit(*this);
}

void Dummy::Destroy() {
    if (removed_) return;
    // The object can still hang under its point for a while after this. Standing and Waves read
    // the flag to treat the point as free at once, and a later Destroy event returns above.
    removed_ = true;
    if (idleRoutine_) StopRoutine(idleRoutine_);
    idleRoutine_ = 0;
    DisableHitbox();
    // Off at once, so neither its clips nor a tap reach it before the frame ends.
    gameObject()->SetActive(false);
    engine::Destroy(gameObject());
}

void Dummy::PlayClip(std::size_t index) {
    // Clip 0 belongs to the explosion and clip 1 to the hit. A missing clip or audio source means
    // silence, not an error.
    if (sound && index < clips.size()) sound->PlayOneShot(clips[index]);
}

bool Dummy::OnAnimationEvent(const engine::AnimationEventKey& key) {
    using Op = void (Dummy::*)();
    // Maps the event names used in the clips of Create to methods. An event with a new name needs
    // a row here, otherwise the function returns false and nothing runs.
    static const std::pair<const char*, Op> kOps[] = {
        {"EnableHitbox", &Dummy::EnableHitbox}, {"DisableHitbox", &Dummy::DisableHitbox},
        {"StartIdleTime", &Dummy::StartIdleTime}, {"Explode", &Dummy::Explode},
        {"Destroy", &Dummy::Destroy},
    };
    for (const auto& [name, op] : kOps) {
        if (key.function == name) {
            (this->*op)();
            return true;
        }
    }
    return false;
}

Dummy* Dummy::Create(const std::string& name, engine::GameObject* point, double idle) {
    // The tree is put together detached and attached to its point when complete. Dummy is added
    // after the components that its Awake looks up.
    auto tree = engine::GameObject::CreateDetached(name);
    tree->AddComponent<engine::Transform2D>();
    auto* sprite = tree->AddComponent<engine::SpriteRenderer>();
    // The same name test as in Awake, so the pictures and the behaviour agree on which kind this
    // is.
    const std::string kind = NameHolds(name, "bomb") ? "dummy_bomb" : "dummy_normal";
    sprite->sprite = Picture(kind);
    sprite->size = {2.0f, 3.0f};
    sprite->sortingOrder = 2;
    auto* area = tree->AddComponent<engine::BoxHitArea>();
    area->size = {1.7f, 2.7f};
    area->offset = {0, 1.5f};
    tree->AddComponent<engine::AudioSource>();
    auto* animator = tree->AddComponent<engine::Animator>();
    const bool bomb = kind == "dummy_bomb";
    // The hitbox opens at 0.25 seconds and the idle wait starts at 0.28, so a dummy with an idle
    // time of 2 leaves by itself after about 2.28 seconds. Both events must stay inside the clip's
    // 0.3 seconds.
    animator->AddState("Pop",
                       Clip("Pop", 0.3, {{0.25, "EnableHitbox"}, {0.28, "StartIdleTime"}},
                            {{0, Picture(kind + "_pop")}, {0.15, Picture(kind)}}),
                       "Idle");
    animator->AddState("Idle", Clip("Idle", 1, {}, {{0, Picture(kind)}}, true));
    animator->AddState("Hit", Clip("Hit", 0.4, {{0.38, "Destroy"}}, {{0, Picture(kind + "_hit")}}));
    // The hitbox closes at the first moment, so a dummy that has begun to explode can no longer be
    // tapped. The heart is lost at 0.15 seconds and the object goes at 0.48, just before the clip
    // ends.
    animator->AddState("Explode", Clip("Explode", 0.5, {{0, "DisableHitbox"}, {0.15, "Explode"}, {0.48, "Destroy"}},
                                       {{0, Picture(kind + "_explode")}}));
    animator->AddState("Fold", Clip("Fold", 0.4, {{0, "DisableHitbox"}, {0.38, "Destroy"}}, {{0, Picture(kind + "_fold")}}));
    (void)bomb;
    auto* dummy = tree->AddComponent<Dummy>();
    dummy->idleTime = idle;
    engine::GameObject* placed = engine::GameObject::Attach(std::move(tree), point);
    // Started after attaching, and looked up through the attached object. Without this no clip
    // event would fire and the dummy would neither open its hitbox nor leave.
    if (auto* a = placed->GetComponent<engine::Animator>()) a->Play("Pop");
    return dummy;
}

// ---- The gallery -------------------------------------------------------------------------------

void MinigameFps::Show() {
    // Activating the object is what resets the game through OnEnable. Play itself waits for Begin.
    gameObject()->SetActive(true);
    if (bg) bg->SetActive(true);
}

void MinigameFps::OnEnable() {
    score_ = 0;
    stage_ = 0;
    playing_ = false;
    finished_ = false;
    if (sky && !skies.empty()) sky->sprite = skies[0];
    if (instructions) instructions->SetActive(true);
    if (wellDone) wellDone->SetActive(false);
    minigame_hearts::Refill(life);
    // Takes away dummies left over from an earlier showing, which would otherwise keep their
    // points occupied.
    RemoveStanding();
    // Chosen before RefreshCount, which reads the required score from it, so the count behind the
    // instructions already shows the goal of the first stage.
    if (!stageConfigs.empty()) activeConfig = stageConfigs[0];
    RefreshCount();
}

void MinigameFps::OnDisable() {
    // With this false, taps, hits and explosions that still arrive change neither the score nor
    // the hearts.
    playing_ = false;
    waves_ = 0;
}

void MinigameFps::Begin() {
    // A finished game cannot begin again until OnEnable resets it. The test for configs also
    // protects StartStage, which would compute index -1 from an empty list.
    if (playing_ || finished_ || stageConfigs.empty()) return;
    if (instructions) instructions->SetActive(false);
    playing_ = true;
    StartStage();
}

void MinigameFps::StartStage() {
    // If there are fewer configs than stages, the last one is used again: with two configs, stage_
    // 2 takes index 1.
    activeConfig = stageConfigs[static_cast<std::size_t>(std::min<int>(stage_, static_cast<int>(stageConfigs.size()) - 1))];
    RefreshCount();
    waves_ = StartRoutine(Waves());
}

void MinigameFps::RefreshCount() {
    if (dummyCount) dummyCount->text = std::to_string(score_) + "/" + std::to_string(activeConfig.requiredScore);
}

// Walks the two levels under spawnPoints, points and then dummies. A dummy that was hit but is
// still playing its clip is included; callers that care test isHit.
std::vector<Dummy*> MinigameFps::Standing() const {
    std::vector<Dummy*> out;
    if (!spawnPoints) return out;
    for (std::size_t i = 0; i < spawnPoints->childCount(); ++i) {
        engine::GameObject* point = spawnPoints->child(i);
        for (std::size_t j = 0; j < point->childCount(); ++j) {
            auto* dummy = point->child(j)->GetComponent<Dummy>();
            if (dummy && !dummy->removed()) out.push_back(dummy);
        }
    }
    return out;
}

engine::Routine MinigameFps::Waves() {
    // The goal is tested once per wave, after the wait. A stage cleared in the middle of the wait
    // is ended by StageClear, which stops this routine.
    while (score_ < activeConfig.requiredScore) {
        const int n = random->Range(activeConfig.minDummySpawn, activeConfig.maxDummySpawn);
        std::vector<engine::GameObject*> free;
        for (std::size_t i = 0; spawnPoints && i < spawnPoints->childCount(); ++i) {
            engine::GameObject* point = spawnPoints->child(i);
            bool taken = false;
            for (std::size_t j = 0; j < point->childCount(); ++j) {
                auto* dummy = point->child(j)->GetComponent<Dummy>();
                // A hit dummy still playing its clip holds its point too, so a new one does not
                // pop up inside it.
                taken = taken || (dummy && !dummy->removed());
            }
            if (!taken) free.push_back(point);
        }
        // A wave larger than the free points places what fits instead of drawing forever.
        for (int k = 0; k < n && !free.empty(); ++k) {
            const bool bombDummy = random->Value() < activeConfig.bombDummySpawnProbability;
            const std::size_t at = random->Index(free.size());
            engine::GameObject* point = free[at];
            // A point used in this wave leaves the list, so two dummies of one wave do not land on
            // the same point.
            free.erase(free.begin() + static_cast<std::ptrdiff_t>(at));
            Dummy* dummy = Dummy::Create(bombDummy ? kBomb : kNormal, point, activeConfig.dummyIdleTime);
            engine::Ref<MinigameFps> self = RefAs(this);
            dummy->onHit = [self](Dummy& d) {
                if (self) self->OnDummyHit(d);
            };
            dummy->onExplode = [self](Dummy& d) {
                if (self) self->OnDummyExplode(d);
            };
        }
        // The pause follows each wave, even one that found no free point, so the loop cannot spin
        // without giving up control.
        co_await engine::Seconds{activeConfig.waitTimeBeforeSpawnNewDummies};
    }
    waves_ = 0;
}

void MinigameFps::Update() {
    if (!playing_) return;
    const auto& release = engine::Input::GetPointerUp();
    // A release over a control belongs to that control, so pressing Give Up does not also shoot a
    // dummy behind it.
    if (release && !release->overControl) TapAt(release->x, release->y);
}

void MinigameFps::TapAt(float canvasX, float canvasY) {
    if (!playing_ || !camera) return;
    const engine::Vec2 at = camera->ScreenToWorld({canvasX, canvasY});
    for (engine::BoxHitArea* area : engine::BoxHitArea::HitTest(at)) {
        auto* dummy = area->GetComponent<Dummy>();
        // Dummies hang under a point and the point under spawnPoints, so the second parent tells
        // whether this one belongs to this gallery. Other hit areas are passed over and the search
        // goes on.
        if (!dummy || !spawnPoints || dummy->gameObject()->parent()->parent() != spawnPoints) continue;
        dummy->Hit();
        // One tap strikes one dummy at most, the first match in the order HitTest gives, even
        // where hitboxes overlap.
        return;
    }
}

void MinigameFps::OnDummyHit(Dummy&) {
    if (!playing_) return;
    ++score_;
    // The label is updated before the stage can clear, so it shows the full count during the
    // praise. StageClear resets the score without touching the label, and StartStage refreshes it.
    RefreshCount();
    if (score_ >= activeConfig.requiredScore) StageClear();
}

void MinigameFps::OnDummyExplode(Dummy&) {
    if (!playing_) return;
    // The run goes on while LoseOne returns more than zero. An empty heartEmpty falls back to the
    // shared default picture.
    if (minigame_hearts::LoseOne(life, heartEmpty.empty() ? minigame_hearts::kEmpty : heartEmpty) > 0) return;
    if (waves_) StopRoutine(waves_);
    waves_ = 0;
    RemoveStanding();
    Finish(false);
}

void MinigameFps::RemoveStanding() {
    for (Dummy* dummy : Standing()) {
        // Destroy calls neither onHit nor onExplode, so clearing the field changes no score and
        // costs no heart. Dummies already hit are left to finish their clip.
        if (!dummy->isHit) dummy->Destroy();
    }
}

void MinigameFps::StageClear() {
    if (wellDone) wellDone->SetActive(true);
    RemoveStanding();
    ++stage_;
    score_ = 0;
    // Needed because the score is 0 again: a wave routine left waiting would wake, find the goal
    // not reached, and place dummies during the break.
    if (waves_) StopRoutine(waves_);
    waves_ = 0;
    // stage_ counts cleared stages here, so 1 and 2 lead on to the next stage and 3 passes the
    // game.
    if (stage_ > 2) return Finish(true);
    StartRoutine(NextStage());
}

engine::Routine MinigameFps::NextStage() {
    // Between stages no dummy stands, so nothing can cost a heart here.
    co_await engine::Seconds{1};
    // The sky changes one second into the break, the praise goes after two and the waves start
    // after three. A stage without a sky of its own keeps the current one.
    if (sky && static_cast<std::size_t>(stage_) < skies.size()) sky->sprite = skies[static_cast<std::size_t>(stage_)];
    co_await engine::Seconds{1};
    if (wellDone) wellDone->SetActive(false);
    co_await engine::Seconds{1};
    if (playing_) StartStage();
}

void MinigameFps::Finish(bool passed) {
    // The first result stands, so giving up after the game has ended reports nothing more.
    if (finished_) return;
    finished_ = true;
    playing_ = false;
    // Stops the waves and also a break between stages, which would otherwise start the next stage
    // after the end.
    StopAllRoutines();
    waves_ = 0;
    if (!passed) {
        RemoveStanding();
        // Given up in the break after a clear: the stopped break would leave its praise up
        // under the failure.
        if (wellDone) wellDone->SetActive(false);
    }
    // Comes last, when the game is fully stopped, since the handler may hide or close the screen.
    if (OnFinish) OnFinish(passed);
}

void MinigameFps::RecordExamPass() { ExamProgress::Record(NinjaRank::SpecialJounin, 3, 2); }

// ---- The layout ---------------------------------------------------------------------------------

void MinigameFps::RegisterTemplate() {
    content::Templates::Register("MinigameFps", [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* game = root.AddComponent<MinigameFps>();
        game->stageConfigs = {
            {5, 2.6, 2.2, 1, 2, 0.2},
            {8, 2.2, 1.8, 2, 3, 0.25},
            {10, 1.8, 1.5, 2, 4, 0.3},
        };
        game->skies = {Picture("fps_sky_1"), Picture("fps_sky_2"), Picture("fps_sky_3")};
        game->heartEmpty = minigame_hearts::kEmpty;
        auto* bg = build::Fill(&root, "Bg");
        bg->AddComponent<Image>()->color = pal::kInk;
        game->bg = bg;

        // The field: 19.2 by 10.8 world units over the whole canvas.
        auto* world = engine::GameObject::Create("World", bg);
        world->AddComponent<engine::Transform2D>();
        game->camera = world->AddComponent<engine::Camera2D>();
        // This is half the visible height: 5.4 units up and 5.4 down make the 10.8 that the sky
        // below is sized to.
        game->camera->orthographicSize = 5.4f;
        auto* skyObject = engine::GameObject::Create("Sky", world);
        skyObject->AddComponent<engine::Transform2D>();
        auto* sky = skyObject->AddComponent<engine::SpriteRenderer>();
        sky->sortingLayer = engine::SortingLayer::Background;
        sky->size = {19.2f, 10.8f};
        sky->pivot = {0.5f, 0.5f};
        game->sky = sky;
        auto* points = engine::GameObject::Create("SpawnPoints", world);
        points->AddComponent<engine::Transform2D>();
        // Four points in the upper row and three in the lower, set between them. Neighbours in a
        // row are 4 units apart and a dummy is 2 wide, which leaves 2 units free. Seven points
        // also cap how many dummies can stand at once.
        const engine::Vec2 kPoints[] = {{-6, -0.9f}, {-2, -0.9f}, {2, -0.9f}, {6, -0.9f}, {-4, -4.6f}, {0, -4.6f}, {4, -4.6f}};
        int index = 0;
        for (const engine::Vec2& at : kPoints) {
            auto* point = engine::GameObject::Create("Point" + std::to_string(++index), points);
            point->AddComponent<engine::Transform2D>()->localPosition = at;
        }
        game->spawnPoints = points;

        // Below the top band, which other bars may cover.
        game->life = minigame_hearts::Build(bg, 40, 320);
        // On a shade of its own: the skies behind it run from pale to dark.
        build::Panel(bg, "CountShade", {-170, 360, 260, 80}, pal::kShade, {1, 0})->GetComponent<Image>()->raycastTarget = false;
        auto* count = build::Label(bg, "DummyCount", {-170, 360, 220, 70}, "0/0", 44, TextAlign::MiddleCenter, {1, 0});
        count->color = pal::kGold;
        game->dummyCount = count;
        engine::Ref<MinigameFps> self = game->RefAs(game);
        auto* giveUp = build::TextButton(bg, "BtnGiveUp", {-130, -70, 220, 80}, "Give Up", pal::kButton, 30, {1, 1});
        giveUp->onClick.AddListener([self] {
            // Also works while the instructions are up: Finish does not ask whether play has
            // begun, so the game then ends as failed.
            if (self) self->Finish(false);
        });

        auto* instructions = build::Panel(bg, "Instructions", {0, 80, 1000, 560}, pal::kPanel);
        instructions->GetComponent<Image>()->cornerRadius = 18;
        build::Label(instructions, "Title", {0, -200, 900, 70}, "Shooting Gallery", 48)->color = pal::kGold;
        build::Label(instructions, "Text", {0, -40, 900, 200},
                     "Tap each training dummy before it explodes.\nLeave the bomb dummies alone.\nClear three stages; three "
                     "explosions and you fail.",
                     30)
            ->color = pal::kText;
        auto* start = build::TextButton(instructions, "BtnStart", {0, 190, 300, 90}, "Start", pal::kAccent, 36);
        start->onClick.AddListener([self] {
            if (self) self->Begin();
        });
        game->instructions = instructions;
        auto* done = build::Panel(bg, "WellDone", {0, 100, 700, 160}, pal::kPanel);
        done->GetComponent<Image>()->cornerRadius = 18;
        // The praise takes no pointer input, so it does not block what lies behind it while it
        // shows.
        done->GetComponent<Image>()->raycastTarget = false;
        build::Label(done, "Text", {0, 0, 660, 120}, "Well done!", 64)->color = pal::kGold;
        done->SetActive(false);
        game->wellDone = done;
        root.SetActive(false);
    });
}
