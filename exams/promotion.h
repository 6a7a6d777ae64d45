// The promotion ceremony: the badge and name of the rank the character is about to reach.
#pragma once

#include <functional>

#include "data/ninja_rank.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Shown by the exam's claim before anything is granted, so the save model still holds the old
// rank and the next one is the exam's. Times run on the engine clock. Main thread only.
class Promotion : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    static constexpr const char* kTemplate = "Promotion";
    static constexpr const char* kState = "Promotion";
    static constexpr double kOpeningWait = 1;
    static constexpr double kShineSeconds = 1;
    static constexpr double kProceedWait = 2;

    // Run once by the proceed control, then cleared.
    std::function<void()> OnProceed;
    ui::Image* rankIcon = nullptr;
    ui::Text* rankName = nullptr;
    ui::Button* btnProceed = nullptr;
    NinjaRank shownRank = NinjaRank::Genin;
    engine::Animator* animator = nullptr;
    // The sweep of light over the badge: on while it runs, at its place from 0 to 1.
    engine::GameObject* shine = nullptr;
    bool shineOn = false;
    float shineLocation = 0;

    void Proceed();
    void ChangeRankIconToNextRank();
    void ShowShine();
    bool OnAnimationEvent(const engine::AnimationEventKey& key) override;

    // Under the parent, hidden until shown.
    static Promotion* Create(engine::GameObject* parent);
    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Opening();
    engine::Routine ProceedLater();
};
