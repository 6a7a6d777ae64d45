// A fighter's floating texts one at a time: spawn order, 0.2 s apart on the battle's clock,
// at once after a quiet spell, and never mirrored whichever way the fighter faces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_text_spawns_monitor.h"
#include "battle/canvas_damage.h"
#include "battle_field.h"
#include "engine/time.h"
#include "ui/rect_transform.h"

namespace {

// Measures when each floating text of a fighter becomes visible. A test gives a fighter a pointer,
// spawns texts in one go and lets Watch pump small frames, noting the first moment each text under
// the pointer is active. The delays belong to the battle's clock while Watch measures unscaled
// time, so a changed time scale shows as a changed interval. Each fighter keeps its own queue,
// made with its first text, and a separate record of what it was asked to show.
class TextMonitor : public ::testing::Test, public battle_test::Field {
protected:
    Character* WithPointer(const std::string& name, int position) {
        Character* f = Fighter(name, "EnemyNPC", position, 50, 1000);
        // The pointer is the parent of the texts. A fighter without one gets no text monitor, as
        // the last test shows.
        f->pointerPosition = engine::GameObject::Create("Pointer", f->gameObject())->AddComponent<engine::Transform2D>();
        return f;
    }
    // The texts under the pointer in spawn order, with the time each became visible.
    struct Shown {
        std::string text;
        // Stays negative until the text is first seen, so a text that does not appear within the
        // watch is told apart from one shown at 0.
        double at = -1;
    };
    // The texts are collected once at the start, so everything to be measured must be spawned
    // before this call. Times count from the call, not from the spawn, and are exact to about one
    // step.
    std::vector<Shown> Watch(Character* f, double seconds, double step = 0.01) {
        std::vector<CanvasDamage*> texts;
        std::vector<Shown> out;
        engine::GameObject* pointer = f->pointerPosition->gameObject();
        for (std::size_t i = 0; i < pointer->childCount(); ++i) {
            if (auto* t = pointer->child(i)->GetComponent<CanvasDamage>()) {
                texts.push_back(t);
                // A popup carries a word label and a value label; the active word wins, otherwise
                // the number is read.
                out.push_back({t->word->gameObject()->activeSelf() ? t->word->text : t->value->text});
            }
        }
        // On the wall clock of the player (unscaled), so a faster battle shows texts faster.
        const double start = engine::Time::unscaledTime();
        while (engine::Time::unscaledTime() - start < seconds) {
            world.engine().PumpFrames(1, step);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                if (out[i].at < 0 && texts[i] && texts[i]->gameObject()->activeSelf()) {
                    out[i].at = engine::Time::unscaledTime() - start;
                }
            }
        }
        return out;
    }
};

TEST_F(TextMonitor, FiveTextsOfOneFrameFollowEachOtherAFifthOfASecondApart) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        engine::Time::setTimeScale(scale);
        // Each time scale gets a fresh fighter, so the queue of the first round cannot delay the
        // second.
        Character* f = WithPointer("F" + std::to_string(scale), EastMid);
        f->SpawnDamageValue(10);
        f->SpawnEffectText("Stun", DamageTextKind::Damage);
        f->SpawnDamageValue(30);
        DamagePopupInfo crit;
        crit.text = "40";
        crit.theme = DamageTextTheme::Crit;
        f->SpawnCustomDamageValue(crit);
        f->SpawnEffectText("Purify", DamageTextKind::HpUp);
        ASSERT_NE(f->textMonitor, nullptr) << "made with the first text";
        // At normal speed the fifth text is due at 4 x 0.2 = 0.8 s, so 1.2 s covers them all; at
        // double speed it is due at 0.4 s. The tolerance of 0.021 allows for two frames of 0.01 s.
        const auto shown = Watch(f, 1.2);
        ASSERT_EQ(shown.size(), 5u);
        const std::vector<std::string> order{"10", "Stun", "30", "40", "Purify"};
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].text, order[i]);
            ASSERT_GE(shown[i].at, 0) << i;
            // The interval runs on the battle's clock: at double speed, 0.1 s of the player's.
            EXPECT_NEAR(shown[i].at, 0.2 * static_cast<double>(i) / scale, 0.021) << i;
        }
        EXPECT_EQ(f->textMonitor->released(), 5);
        EXPECT_EQ(f->shownTexts.size(), 5u) << "the record of what was shown stays";
        // The time scale is global and has to be put back for the tests that follow.
        engine::Time::setTimeScale(1);
    }
}

TEST_F(TextMonitor, AfterAQuietSpellTheNextTextShowsAtOnce) {
    Character* f = WithPointer("F", EastMid);
    f->SpawnDamageValue(1);
    Watch(f, 1.0);
    f->SpawnDamageValue(2);
    // The last entry is the newest text, since an earlier one may still be fading under the
    // pointer.
    const auto shown = Watch(f, 0.1);
    ASSERT_FALSE(shown.empty());
    EXPECT_NEAR(shown.back().at, 0, 0.011);
}

TEST_F(TextMonitor, EachFighterHasItsOwnQueue) {
    Character* a = WithPointer("A", EastMid);
    Character* b = WithPointer("B", WestMid);
    a->SpawnDamageValue(1);
    a->SpawnDamageValue(2);
    b->SpawnDamageValue(3);
    const auto shownB = Watch(b, 0.05);
    ASSERT_EQ(shownB.size(), 1u);
    EXPECT_NEAR(shownB[0].at, 0, 0.011) << "another fighter's queue does not hold it back";
    // Only 0.05 s has passed, less than the 0.2 s interval, so the second text of A is still
    // waiting.
    EXPECT_EQ(a->textMonitor->released(), 1);
}

TEST_F(TextMonitor, TextsReadTheRightWayRoundOnBothSides) {
    Character* west = WithPointer("W", WestMid);
    Character* east = WithPointer("E", EastMid);
    spawn->Spawn({west, east});
    // Without a mirrored fighter the check on the text's scale would prove nothing.
    ASSERT_TRUE(east->isFlipped);
    for (Character* f : {west, east}) {
        f->SpawnDamageValue(5);
        auto* rect = f->pointerPosition->gameObject()->child(0)->GetComponent<ui::RectTransform>();
        ASSERT_NE(rect, nullptr);
        EXPECT_GT(rect->scale.x, 0) << f->name << ": the canvas does not take the world's mirroring";
    }
}

TEST_F(TextMonitor, AFinishedTextCallsBackAndAFighterWithoutAPointerOnlyKeepsTheRecord) {
    Character* f = WithPointer("F", EastMid);
    int finished = 0;
    f->SpawnDamageValue(9, [&] { ++finished; });
    // Waits a little longer than one text's whole tween, after which it has called back once and
    // left the pointer.
    Watch(f, CanvasDamage::TWEEN_DUR + 0.2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(f->pointerPosition->gameObject()->childCount(), 0u);

    Character* bare = Fighter("Bare", "EnemyNPC", EastTop, 50, 100);
    bare->SpawnEffectText("Skip", DamageTextKind::Damage);
    EXPECT_EQ(bare->textMonitor, nullptr);
    ASSERT_EQ(bare->shownTexts.size(), 1u);
    EXPECT_EQ(bare->shownTexts[0].effectivity, DamageEffectivity::None);
    EXPECT_TRUE(bare->shownTexts[0].isWord);
}

}  // namespace
