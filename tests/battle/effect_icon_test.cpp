// One icon of the effect bar: its marks from the effect and its own countdown.
#include <gtest/gtest.h>

#include "battle/effect_icon.h"
#include "content/template.h"
#include "test_world.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace {

class Icon : public ::testing::Test {
protected:
    EffectIcon* Make(const Effect& e) {
        EffectIcon* icon = content::InstantiateAs<EffectIcon>(EffectIcon::kTemplate, nullptr, &EffectIcon::RegisterTemplate);
        icon->SetData(e);
        return icon;
    }
    testing_support::TestWorld world;
};

TEST_F(Icon, MarksFollowTheEffectsClassification) {
    struct Case {
        bool isBuff, isAilment, undispersable;
        bool up, down, star;
    };
    for (Case c : {Case{true, false, false, true, false, false}, Case{false, false, true, false, true, true},
                   Case{false, true, false, false, false, false}, Case{true, true, false, false, false, false}}) {
        Effect e;
        e.name = EffectKind::Stun;
        e.turns = 4;
        e.isBuff = c.isBuff;
        e.isAilment = c.isAilment;
        e.undispersable = c.undispersable;
        EffectIcon* icon = Make(e);
        EXPECT_EQ(icon->arrowUp->gameObject()->activeSelf(), c.up);
        EXPECT_EQ(icon->arrowDown->gameObject()->activeSelf(), c.down);
        EXPECT_EQ(icon->star->activeSelf(), c.star);
        EXPECT_EQ(icon->turns->text, "4");
    }
}

TEST_F(Icon, AKindWithoutAPictureShowsItsInitials) {
    Effect e;
    e.name = EffectKind::CpShield;
    EffectIcon* icon = Make(e);
    EXPECT_TRUE(icon->icon->sprite.empty());
    EXPECT_EQ(icon->initials->text, "CS");
}

TEST_F(Icon, CountsDownAndGoesAtZero) {
    Effect e;
    e.name = EffectKind::Bleed;
    e.turns = 2;
    EffectIcon* icon = Make(e);
    engine::Ref<engine::GameObject> alive = icon->gameObject()->ref();
    icon->ReduceTurn();
    EXPECT_EQ(icon->turns->text, "1");
    EXPECT_FALSE(icon->IsGone());
    icon->ReduceTurn();
    EXPECT_TRUE(icon->IsGone());
    icon->ReduceTurn();
    EXPECT_EQ(icon->TurnsShown(), 0) << "a gone icon counts no further";
    world.Frames(1);
    EXPECT_FALSE(alive);
}

// An effect of no set length counts on below zero for as long as the battle runs, so the count
// grows a digit and a sign past the two characters of a short effect and must still fit.
TEST_F(Icon, ALongCountFitsItsCorner) {
    Effect e;
    e.name = EffectKind::Bleed;
    e.turns = 0;
    EffectIcon* icon = Make(e);
    for (int i = 0; i < 120; ++i) icon->ReduceTurn();
    ASSERT_EQ(icon->turns->text, "-120");
    EXPECT_FALSE(icon->turns->IsOverflowing());
}

TEST_F(Icon, PulseGrowsAndSettlesBack) {
    Effect e;
    e.name = EffectKind::Stun;
    EffectIcon* icon = Make(e);
    auto* rect = icon->GetComponent<ui::RectTransform>();
    icon->Pulsate();
    world.Advance(0.25);
    EXPECT_GT(rect->scale.x, 1.3f);
    world.Advance(1);
    EXPECT_FLOAT_EQ(rect->scale.x, 1.0f);
    EXPECT_FALSE(icon->IsPulsing());
}

}  // namespace
