// The floating text widget: theme and colour by effectivity and crit, words and numbers, the
// info line, and the end of its rise.
#include <gtest/gtest.h>

#include "battle/canvas_damage.h"
#include "battle/screen_anchor.h"
#include "battle_field.h"
#include "content/template.h"

namespace {

using battle_test::Field;

TEST(CanvasDamageTheme, EffectivityWinsOverTheCritAndNoneKeepsTheCritIcon) {
    struct Case {
        DamageEffectivity e;
        bool crit;
        DamageTextTheme theme;
        DamageTextKind kind;
    };
    // Effective and Weak decide both theme and kind, whatever the crit flag says. Critical and
    // None both take the Crit theme, and there the flag picks only the kind: Crit when set, plain
    // Damage when not.
    const Case cases[] = {
        {DamageEffectivity::Effective, false, DamageTextTheme::Effective, DamageTextKind::Effective},
        {DamageEffectivity::Effective, true, DamageTextTheme::Effective, DamageTextKind::Effective},
        {DamageEffectivity::Weak, true, DamageTextTheme::Weak, DamageTextKind::Weak},
        {DamageEffectivity::Critical, true, DamageTextTheme::Crit, DamageTextKind::Crit},
        {DamageEffectivity::Critical, false, DamageTextTheme::Crit, DamageTextKind::Damage},
        {DamageEffectivity::None, true, DamageTextTheme::Crit, DamageTextKind::Crit},
        {DamageEffectivity::None, false, DamageTextTheme::Crit, DamageTextKind::Damage},
    };
    for (const Case& c : cases) {
        const auto [theme, kind] = CanvasDamage::GetTheme(c.e, c.crit);
        EXPECT_EQ(theme, c.theme) << static_cast<int>(c.e) << " crit " << c.crit;
        EXPECT_EQ(kind, c.kind) << static_cast<int>(c.e) << " crit " << c.crit;
    }
}

TEST(CanvasDamageTheme, EachEffectivityHasItsLine) {
    EXPECT_EQ(DamagePopupInfo::GetEffectivityText(DamageEffectivity::Effective), "Super Effective!");
    EXPECT_EQ(DamagePopupInfo::GetEffectivityText(DamageEffectivity::Weak), "Not Very Effective!");
    EXPECT_EQ(DamagePopupInfo::GetEffectivityText(DamageEffectivity::Critical), "Critical!");
    EXPECT_EQ(DamagePopupInfo::GetEffectivityText(DamageEffectivity::None), "");
    // 9 is no member of the enum; an unknown value has to fall through to the empty line, as None
    // does.
    EXPECT_EQ(DamagePopupInfo::GetEffectivityText(static_cast<DamageEffectivity>(9)), "");
}

class FloatingTexts : public ::testing::Test, public Field {
protected:
    // Makes a fresh widget under the field's root. Some tests call it several times, so
    // registering the template again must do no harm.
    CanvasDamage* Text() {
        CanvasDamage::RegisterTemplate();
        return content::Instantiate(CanvasDamage::kTemplate, root)->GetComponent<CanvasDamage>();
    }
};

TEST_F(FloatingTexts, AWordShowsInItsGradientAndHidesTheNumberWithItsInfoLine) {
    CanvasDamage* t = Text();
    DamagePopupInfo info;
    info.text = "Regen";
    info.kind = DamageTextKind::HpUp;
    // `isWord` chooses which of the two labels is used. The word label gets the text and the
    // colour, and the number label is switched off.
    info.isWord = true;
    t->SetCustomValue(info);
    EXPECT_TRUE(t->word->gameObject()->activeSelf());
    EXPECT_EQ(t->word->text, "Regen");
    EXPECT_EQ(t->word->color, t->gradients[1]);
    EXPECT_FALSE(t->value->gameObject()->activeSelf());
    // The info line is a child of the number, so hiding the number hides it too and no separate
    // switch is needed.
    EXPECT_EQ(t->info->gameObject()->parent(), t->value->gameObject()) << "the info line goes with the number";
    EXPECT_FALSE(t->icon->gameObject()->activeSelf());
}

TEST_F(FloatingTexts, ANumberTakesItsThemesIconAndTheEffectivityLine) {
    struct Case {
        DamageTextTheme theme;
        int icon;
    };
    for (const Case c : {Case{DamageTextTheme::Crit, 0}, Case{DamageTextTheme::Effective, 1}, Case{DamageTextTheme::Weak, 2}}) {
        CanvasDamage* t = Text();
        DamagePopupInfo info;
        info.text = "240";
        // Kind, theme and effectivity are set to disagree, which shows that each drives its own
        // part: the kind picks gradient 4, the theme picks the icon, and the effectivity picks the
        // info line. For the Crit theme that means icon 0 beside "Not Very Effective!".
        info.kind = DamageTextKind::Effective;
        info.theme = c.theme;
        info.effectivity = DamageEffectivity::Weak;
        t->SetCustomValue(info);
        EXPECT_EQ(t->value->text, "240");
        EXPECT_EQ(t->value->color, t->gradients[4]);
        EXPECT_TRUE(t->icon->gameObject()->activeSelf());
        EXPECT_EQ(t->icon->sprite, t->icons[static_cast<std::size_t>(c.icon)]);
        EXPECT_EQ(t->info->text, "Not Very Effective!");
    }
    CanvasDamage* out = Text();
    DamagePopupInfo odd;
    odd.text = "7";
    // The kind selects a gradient by position, so a value outside the enum needs the fallback to
    // entry 0 to avoid reading past the list.
    odd.kind = static_cast<DamageTextKind>(42);
    out->SetCustomValue(odd);
    EXPECT_EQ(out->value->color, out->gradients[0]) << "a kind outside the six takes the first gradient";
    // Called on a widget that already shows "7": the new number replaces the old text.
    out->SetValue(12);
    EXPECT_EQ(out->value->text, "12");
    // Any number, a raid boss's included, stands inside its box.
    for (int value : {7, 12, 99999}) {
        out->SetValue(value);
        EXPECT_FALSE(out->value->IsOverflowing()) << value;
    }
}

TEST_F(FloatingTexts, TheRiseEndsByCallingBackThenGoing) {
    CanvasDamage* t = Text();
    int calls = 0;
    t->onFinish = [&] { ++calls; };
    // The widget destroys itself at the end of its rise, so `t` must not be used after that. The
    // `Ref` can still be tested and turns false once the object is gone.
    engine::Ref<engine::GameObject> object = t->gameObject()->ref();
    t->gameObject()->SetActive(true);
    world.Advance(CanvasDamage::TWEEN_DUR * 0.5);
    EXPECT_EQ(calls, 0);
    // 0.5 + 0.6 = 1.1 durations, just past the end. The callback must have run once by now, and
    // not at the halfway point.
    world.Advance(CanvasDamage::TWEEN_DUR * 0.6);
    EXPECT_EQ(calls, 1);
    // Gives the destruction a frame to take effect before the reference is tested.
    world.Frames(1);
    EXPECT_FALSE(object) << "destroyed after its callback";
}

}  // namespace
