// The village widget that shows the road to the next ninja rank and opens its exam.
#pragma once

#include <functional>

#include "data/ninja_rank.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Refreshed when first started and whenever the village asks (ShowRankProgress). The exam
// screens belong to the village: `openExam` is how the widget reaches them, set by the
// village when it carries the exams. A top-rank character sees the bar full and its own
// badge, and the button does nothing. Main thread only.
class RankProgress : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "RankProgress";

    static inline std::function<void(NinjaRank)> openExam;

    ui::Image* nextRankIcon = nullptr;
    ui::Image* progFill = nullptr;
    ui::Text* title = nullptr;
    engine::GameObject* pointerGuide = nullptr;

    void ShowRankProgress();
    float Fill() const { return progFill ? progFill->fillAmount : 0; }

    static RankProgress* Create(engine::GameObject* parent);
    static void RegisterTemplate();

protected:
    void Start() override { ShowRankProgress(); }

private:
    ui::Button* button_ = nullptr;
};
