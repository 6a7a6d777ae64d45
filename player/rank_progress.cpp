// The rank progress widget.
#include "player/rank_progress.h"

#include <algorithm>

#include "content/template.h"
#include "data/ninja_rank.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "shell/game_utility.h"
#include "shell/text_list_utils.h"
#include "ui/builder.h"

void RankProgress::ShowRankProgress() {
    // The template does not set button_, so it is looked up on the first refresh and kept.
    if (!button_) button_ = gameObject()->GetComponent<ui::Button>();
    SaveManager* saves = SaveManager::Instance;
    if (!saves || !saves->data) return;
    const PlayerData& data = *saves->data;
    // A rank text that cannot be parsed is treated as Genin.
    const int r = GameUtility::RankToInt(ParseNinjaRank(data.rank).value_or(NinjaRank::Genin));
    const int top = GameUtility::RankToInt(NinjaRank::NinjaTutor);
    // At the top rank, next stays on that rank, so the cast below yields a valid rank and the
    // title shows its name without "Road to".
    const int next = std::min(r + 1, top);
    const auto nextRank = static_cast<NinjaRank>(next);
    if (title) {
        title->text = r >= top ? TextListUtils::SplitCamelCase(ToString(nextRank))
                               : "Road to " + TextListUtils::SplitCamelCase(ToString(nextRank));
    }
    if (pointerGuide) pointerGuide->SetActive(false);
    // Every refresh starts without listeners; otherwise repeated calls would stack them and one
    // press would open the exam several times. At the top rank none is added back.
    if (button_) button_->onClick.RemoveAllListeners();

    // The bar stays full for ranks of 4 and up, which have no level range here.
    float fill = 1;
    switch (r) {
        // Rank 0 runs from level 1 to 20, which is 19 steps: level 1 gives 0, level 10 about 0.47
        // and level 20 gives 1. The next ranks take 20 levels each, so level 45 at rank 2 gives
        // 0.25.
        case 0: fill = static_cast<float>(data.level - 1) / 19.0f; break;
        case 1: fill = static_cast<float>(data.level - 20) / 20.0f; break;
        case 2: fill = static_cast<float>(data.level - 40) / 20.0f; break;
        case 3: fill = static_cast<float>(data.level - 60) / 20.0f; break;
        default: break;
    }
    // Level and rank can be out of step: level 25 still at rank 0 gives 24/19, cut to 1, and a
    // level below the rank's range would give a negative value, raised to 0.
    if (progFill) progFill->SetFill(std::clamp(fill, 0.0f, 1.0f));
    if (r < top && button_) {
        button_->onClick.AddListener([nextRank] {
            // openExam is read when the button is pressed, so it may be set after this refresh;
            // until then a press does nothing.
            if (openExam) openExam(nextRank);
        });
    }
    if (r == 0 && pointerGuide) pointerGuide->SetActive(data.level == 20 && data.chuninExamStage < 5);

    const ResourceManager* resources = ResourceManager::Instance;
    if (nextRankIcon) {
        // Badges are indexed by rank number. Without the manager or a matching entry the sprite is
        // emptied, so no earlier badge remains.
        nextRankIcon->sprite = resources && next < static_cast<int>(resources->ranks.size())
                                   ? resources->ranks[next].badge.reference
                                   : std::string();
    }
}

RankProgress* RankProgress::Create(engine::GameObject* parent) {
    return content::InstantiateAs<RankProgress>(kTemplate, parent, &RegisterTemplate);
}

void RankProgress::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->At(0, 0, 520, 120);
        auto* frame = root.AddComponent<Image>();
        frame->color = pal::kPanel;
        frame->cornerRadius = 18;
        root.AddComponent<Button>();
        auto* widget = root.AddComponent<RankProgress>();
        // Offsets place centres: the icon fills the left, the title and bar the rest.
        widget->title = build::Label(&root, "Title", {315, 36, 370, 44}, "", 30, TextAlign::MiddleLeft, {0, 0});
        widget->progFill = build::Bar(&root, "Progress", {315, 84, 370, 28}, pal::kInk, pal::kGold, {0, 0});
        // The icon spans 16 to 116 across, and the title and bar start at 315 - 185 = 130, leaving
        // a gap of 14.
        widget->nextRankIcon = build::Node(&root, "NextRankIcon", {66, 60, 100, 100}, {0, 0})->AddComponent<Image>();
        widget->nextRankIcon->preserveAspect = true;
        widget->pointerGuide = build::Panel(&root, "PointerGuide", {0, -40, 80, 40}, pal::kAccent, {0.5f, 0});
        build::Label(widget->pointerGuide, "Text", {0, 0, 80, 40}, "!", 30);
        widget->pointerGuide->SetActive(false);
    });
}
