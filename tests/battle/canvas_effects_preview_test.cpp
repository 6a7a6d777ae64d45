// The effect preview's rows: how each effect reads, its arrows, and its picture.
#include <gtest/gtest.h>

#include "battle/canvas_effects_preview.h"
#include "data/resource_manager.h"
#include "test_world.h"

namespace {

// One effect and the row text expected for it. `percentage` is a fraction, so 0.25 reads as 25%.
struct RowCase {
    EffectKind kind;
    float percentage;
    int constant;
    int turnsLeft;
    bool undispersable;
    const char* text;
};

TEST(EffectSlotTest, RowsReadKindStrengthAndTurnsLeft) {
    // A non-zero constant is shown in place of the percentage, as with DamageAbsorb, which has
    // both and reads 300. TitanMode shows no strength even though its constant is 2. The plural
    // starts above one, so both 1 and 0 read "turn". Rounding shows in 0.125, which gives 12.5 and
    // then 12, and in 0.135, which gives 14.
    const RowCase cases[] = {
        {EffectKind::Weaken, 0.25f, 0, 2, false, "Weaken (25%) (2 turns)"},
        {EffectKind::CpShield, 0, 10, 1, false, "CpShield (10) (1 turn)"},
        {EffectKind::TitanMode, 0, 2, 3, true, "TitanMode (3 turns) <color=yellow>Undisp.</color>"},
        {EffectKind::Strengthen, 0.125f, 0, 0, false, "Strengthen (12%) (0 turn)"},  // halves to even
        {EffectKind::Burn, 0.135f, 0, 5, true, "Burn (14%) (5 turns) <color=yellow>Undisp.</color>"},
        {EffectKind::DamageAbsorb, 0.5f, 300, 2, false, "DamageAbsorb (300) (2 turns)"},
    };
    for (const RowCase& c : cases) {
        Effect e;
        e.name = c.kind;
        e.percentage = c.percentage;
        e.constantValue = c.constant;
        e.turnsLeft = c.turnsLeft;
        e.undispersable = c.undispersable;
        EXPECT_EQ(EffectSlot::TextOf(e), c.text);
    }
}

TEST(EffectSlotTest, ArrowsMarkBuffsAndDebuffsAndThePictureComesFromTheIconList) {
    testing_support::TestWorld world;
    auto* resources = engine::GameObject::Create("Resources")->AddComponent<ResourceManager>();
    // Stun is listed twice with different pictures; the first entry wins.
    resources->effectIcons = {{EffectKind::Stun, {"pictures/stun.png"}}, {EffectKind::Stun, {"pictures/other.png"}}};
    auto* preview = CanvasEffectsPreview::Build(engine::GameObject::Create("Screen"));
    preview->gameObject()->SetActive(true);
    Effect buff;
    buff.name = EffectKind::Strengthen;
    buff.isBuff = true;
    Effect debuff;
    debuff.name = EffectKind::Stun;
    Effect ailment;
    ailment.name = EffectKind::Burn;
    // An ailment gets neither arrow, although its `isBuff` is as unset as the debuff's. The
    // ailment flag therefore has to be looked at before the down arrow is chosen.
    ailment.isAilment = true;
    preview->ShowEffects({buff, debuff, ailment});
    auto rows = preview->Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0]->up->activeSelf());
    EXPECT_FALSE(rows[0]->down->activeSelf());
    EXPECT_FALSE(rows[1]->up->activeSelf());
    EXPECT_TRUE(rows[1]->down->activeSelf());
    EXPECT_FALSE(rows[2]->up->activeSelf());
    EXPECT_FALSE(rows[2]->down->activeSelf());
    EXPECT_EQ(rows[1]->icon->sprite, "pictures/stun.png");
    // Showing again replaces the rows instead of adding to them.
    preview->ShowEffects({buff});
    // The old rows leave the grid only once a frame has run; counting the children earlier could
    // still include them.
    world.Frames(1);
    EXPECT_EQ(preview->grid->childCount(), 1u);
    engine::Destroy(resources->gameObject());
    world.Frames(1);
}

}  // namespace
