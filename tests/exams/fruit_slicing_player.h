// A scripted player of the fruit slicing trial: each frame it taps at most one thrown object
// in sight, where it is, through a pointer release on the canvas as the window sends it.
#pragma once

#include <functional>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "exams/minigame_fruit_ninja.h"

namespace testing_support {

class FruitSlicingPlayer {
public:
    explicit FruitSlicingPlayer(MinigameFruitNinja* game) : game_(game) {}

    // Targets of each stage it lets fall before it taps the rest.
    int letFallPerStage = 0;
    bool tapTargets = true;
    bool tapBombs = false;
    int taps = 0;

    // One frame of play (the tap, if any, lands in this frame).
    void Frame() {
        if (game_->stageIndex() != stage_) {
            stage_ = game_->stageIndex();
            fallen_ = 0;
        }
        for (PhysObject* object : game_->Thrown()) {
            if (object->clicked() || Seen(object)) continue;
            const engine::Vec2 at = object->gameObject()->GetComponent<engine::Transform2D>()->WorldPosition();
            if (at.y < -4.6f || at.x < -9.2f || at.x > 9.2f) continue;
            seen_.push_back(object->RefAs(object));
            if (object->isBomb ? !tapBombs : (!tapTargets || fallen_++ < letFallPerStage)) continue;
            const engine::Vec2 point = game_->camera->WorldToScreen(at);
            engine::Input::ReleasePointer({point.x, point.y, false});
            ++taps;
            break;
        }
        engine::Engine::Current().PumpFrames(1);
    }
    // Plays until the predicate holds or the seconds of game time run out.
    bool PlayUntil(const std::function<bool()>& done, double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

private:
    bool Seen(const PhysObject* object) const {
        for (const auto& ref : seen_) {
            if (ref.get() == object) return true;
        }
        return false;
    }
    MinigameFruitNinja* game_;
    std::vector<engine::Ref<PhysObject>> seen_;
    int stage_ = -2;
    int fallen_ = 0;
};

}  // namespace testing_support
