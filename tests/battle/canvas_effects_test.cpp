// The effect bar: icons per effect, one shown per kind, turn counts kept in step with the
// fighter's effects, and the preview it opens and closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_system.h"
#include "battle/canvas_effects.h"
#include "battle/canvas_effects_preview.h"
#include "battle/effect_icon.h"
#include "battle/enemy_npc.h"
#include "battle/spawn_system.h"
#include "battle/target_system.h"
#include "test_world.h"
#include "ui/rect_transform.h"

namespace {

// Builds an effect as if it had just landed, with all its turns left. The id tells copies of one
// kind apart: tests pass a newly built effect with the same id to remove, pulse or keep an icon.
Effect Fx(EffectKind kind, int turns, std::string id, bool buff = true, bool undispersable = false) {
    Effect e;
    e.name = kind;
    e.turns = e.turnsLeft = turns;
    e.isBuff = buff;
    e.undispersable = undispersable;
    e.id = std::move(id);
    return e;
}

// Ids in row order, so a comparison checks the order of the icons as well as which ones are there.
std::vector<std::string> IdsOf(const std::vector<EffectIcon*>& icons) {
    std::vector<std::string> out;
    for (EffectIcon* icon : icons) out.push_back(icon->GetEffect().id);
    return out;
}

class Bar : public ::testing::Test {
protected:
    void SetUp() override {
        root = engine::GameObject::Create("Hud");
        bar = CanvasEffects::Build(root, 0, 0);
    }
    testing_support::TestWorld world;
    engine::GameObject* root = nullptr;
    CanvasEffects* bar = nullptr;
};

TEST_F(Bar, KindsThatWorkUnseenGetNoIcon) {
    struct Case {
        EffectKind kind;
        bool icon;
    };
    for (Case c : {Case{EffectKind::Heal, false}, Case{EffectKind::AgiUp, false}, Case{EffectKind::HpRegen, false},
                   Case{EffectKind::CPRestoreFixedInstant, false}, Case{EffectKind::Stun, true},
                   Case{EffectKind::Weaken, true}, Case{EffectKind::TitanMode, true}}) {
        // The bar is shared by all the cases, so it is emptied first, with a frame for the old
        // icon to go. Otherwise the count would include the previous case.
        bar->Clear();
        world.Frames(1);
        bar->AddEffect(Fx(c.kind, 2, "a"));
        EXPECT_EQ(bar->Icons().size(), c.icon ? 1u : 0u) << EffectKindName(c.kind);
        // The static query has to agree with what `AddEffect` did for the same kind.
        EXPECT_EQ(CanvasEffects::HasNoIcon(c.kind), !c.icon);
    }
}

TEST_F(Bar, OneIconShowsPerKindTheLongestLasting) {
    bar->AddEffect(Fx(EffectKind::Strengthen, 3, "a"));
    bar->AddEffect(Fx(EffectKind::Strengthen, 2, "b"));
    bar->AddEffect(Fx(EffectKind::Weaken, 1, "c", false));
    // Of the two Strengthen copies, a with 3 turns beats b with 2. Weaken is another kind and does
    // not compete with them.
    EXPECT_EQ(IdsOf(bar->VisibleIcons()), (std::vector<std::string>{"a", "c"}));
    bar->AddEffect(Fx(EffectKind::Strengthen, 5, "d"));
    // With 5 turns d replaces a. Icons keep the order in which they were added, so d comes after c
    // and does not take a's old place.
    EXPECT_EQ(IdsOf(bar->VisibleIcons()), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(bar->Icons().size(), 4u) << "hidden icons stay in the row";
    // Removing the shown copy brings the next longest back.
    bar->RemoveEffect(Fx(EffectKind::Strengthen, 0, "d"));
    // The hidden copies are compared again: a with 3 turns against b with 2. The effect passed for
    // removal had 0 turns, so the match does not depend on the turn count.
    EXPECT_EQ(IdsOf(bar->VisibleIcons()), (std::vector<std::string>{"a", "c"}));
}

TEST_F(Bar, AnUndispersableEarlierCopyIsNeverCompared) {
    bar->AddEffect(Fx(EffectKind::Strengthen, 2, "u", true, true));
    bar->AddEffect(Fx(EffectKind::Strengthen, 3, "a"));
    // By turns alone, a with 3 would hide u with 2. Since u is undispersable it is left out of the
    // comparison, and both icons stay visible.
    EXPECT_EQ(IdsOf(bar->VisibleIcons()), (std::vector<std::string>{"u", "a"}));
}

TEST_F(Bar, TurnsCountDownAndIconsGoAtZero) {
    bar->AddEffect(Fx(EffectKind::Stun, 2, "s", false));
    bar->AddEffect(Fx(EffectKind::Protection, 1, "p"));
    bar->ReduceEffectTurns();
    // Protection goes from 1 to 0 and leaves; Stun goes from 2 to 1 and stays. The next call takes
    // Stun to 0 as well.
    ASSERT_EQ(bar->Icons().size(), 1u);
    EXPECT_EQ(bar->Icons()[0]->TurnsShown(), 1);
    EXPECT_EQ(bar->Icons()[0]->turns->text, "1");
    bar->ReduceEffectTurns();
    EXPECT_TRUE(bar->Icons().empty());
    // `Icons()` drops an expired icon at once, but its object is only expected to be gone from the
    // container after a frame.
    world.Frames(1);
    EXPECT_EQ(bar->container->childCount(), 0u);
}

TEST_F(Bar, ClearAllExceptKeepsTheListedCopies) {
    bar->AddEffect(Fx(EffectKind::Stun, 2, "s", false));
    bar->AddEffect(Fx(EffectKind::Protection, 3, "p"));
    bar->AddEffect(Fx(EffectKind::Burn, 3, "b", false));
    // The kept effect is a separate object built with the same values, so copies are matched by
    // content and not by address.
    bar->ClearAllExcept({Fx(EffectKind::Burn, 3, "b", false)});
    EXPECT_EQ(IdsOf(bar->Icons()), (std::vector<std::string>{"b"}));
}

TEST_F(Bar, ANewIconPulsesOnce) {
    bar->AddEffect(Fx(EffectKind::Stun, 2, "s", false));
    EffectIcon* icon = bar->Icons()[0];
    EXPECT_TRUE(icon->IsPulsing());
    // One second outlasts the pulse. The scale must be back at exactly 1, or an icon would stay a
    // little too large after each pulse.
    world.Advance(1);
    EXPECT_FALSE(icon->IsPulsing());
    EXPECT_FLOAT_EQ(icon->GetComponent<ui::RectTransform>()->scale.x, 1.0f);
    // A second pulse is possible on the same icon, which is found through the effect's id even
    // though the turns differ.
    bar->Pulsate(Fx(EffectKind::Stun, 0, "s"));
    EXPECT_TRUE(icon->IsPulsing());
}

// The bar as a fighter's effects drive it.
class FighterBar : public ::testing::Test {
protected:
    void SetUp() override {
        system = engine::GameObject::Create("Battle")->AddComponent<BattleSystem>();
        // A fixed seed makes the battle's random rolls the same on every run.
        system->random = &random;
        fighter = engine::GameObject::Create("Enemy")->AddComponent<EnemyNPC>();
        fighter->tag = "EnemyNPC";
        fighter->SetMaxHp(1000);
        fighter->SetHp(1000);
        fighter->statsMod.emplace("EnemyNPC", nullptr);
        // With no chance to purify or resist, an effect the tests land cannot be lost to a roll,
        // which would make the icon counts vary.
        fighter->statsMod->purifyChance = 0;
        fighter->statsMod->resistChance = 0;
        bar = CanvasEffects::Build(fighter->gameObject(), 0, 0);
        // The fighter holds the bar's game object, not the component. This link is what lets its
        // effect changes reach the icons.
        fighter->canvasEffects = bar->gameObject();
    }
    // Adds the effect through the fighter and never touches the bar, so an icon appears only if
    // the fighter passes the effect on. The return value is a copy of the last effect in the
    // fighter's list, which must not be empty at that point.
    Effect Land(EffectKind kind, int turns, bool buff, bool undispersable = false) {
        Effect e;
        e.name = kind;
        e.turns = turns;
        e.isBuff = buff;
        e.undispersable = undispersable;
        e.isInnateAbility = true;
        e.unresistable = true;
        fighter->AddEffect(e, false);
        return fighter->effects.back();
    }
    std::vector<int> Turns() {
        std::vector<int> out;
        for (EffectIcon* icon : bar->Icons()) out.push_back(icon->TurnsShown());
        return out;
    }
    testing_support::TestWorld world;
    engine::Random random{3};
    BattleSystem* system = nullptr;
    EnemyNPC* fighter = nullptr;
    CanvasEffects* bar = nullptr;
};

TEST_F(FighterBar, IconsFollowTheEffectsAsTheyLandExpireAndGo) {
    Land(EffectKind::Weaken, 2, false);
    Land(EffectKind::Protection, 3, true);
    Land(EffectKind::Heal, 1, true);  // consumed unseen
    EXPECT_EQ(Turns(), (std::vector<int>{2, 3}));
    // Each `ApplyEffects(true)` takes one turn off fighter and bar alike: {2, 3} becomes {1, 2}.
    // The next call brings Weaken to 0 and removes it, leaving Protection with 1.
    fighter->ApplyEffects(true);
    EXPECT_EQ(Turns(), (std::vector<int>{1, 2}));
    fighter->ApplyEffects(true);
    EXPECT_EQ(Turns(), (std::vector<int>{1}));
    ASSERT_EQ(fighter->effects.size(), 1u);
    // Equal counts could still hide a mix-up, so the surviving icon is also matched to the
    // surviving effect by id.
    EXPECT_EQ(bar->Icons()[0]->GetEffect().id, fighter->effects[0].id);
    fighter->RemoveAllEffects();
    EXPECT_TRUE(bar->Icons().empty());
}

TEST_F(FighterBar, AnUndispersableEffectKeepsItsIconThroughRemovals) {
    Land(EffectKind::TitanMode, 3, true, true);
    Land(EffectKind::Bleed, 3, false);
    // Naming the kind does not remove TitanMode, and neither does clearing everything. Bleed is
    // dispersable and goes, so one effect and one icon are left.
    fighter->RemoveFirstEffectOfKind(EffectKind::TitanMode);
    fighter->RemoveAllEffects();
    ASSERT_EQ(fighter->effects.size(), 1u);
    ASSERT_EQ(bar->Icons().size(), 1u);
    EXPECT_EQ(bar->Icons()[0]->GetEffect().name, EffectKind::TitanMode);
    // The `true` argument makes the removal take undispersable effects too, and the icon has to
    // follow.
    fighter->RemoveEffects(fighter->effects, true);
    EXPECT_TRUE(bar->Icons().empty());
}

TEST_F(FighterBar, AnEffectWithoutTurnsKeepsItsIcon) {
    // Zero turns means no time limit here, not already expired. Three turn starts must neither
    // remove the effect nor its icon, unlike a counted effect that reaches zero.
    Land(EffectKind::Strengthen, 0, true);
    for (int turn = 0; turn < 3; ++turn) fighter->ApplyEffects(true);
    EXPECT_EQ(fighter->effects.size(), 1u);
    EXPECT_EQ(bar->Icons().size(), 1u);
}

TEST_F(FighterBar, AStunPulsesAtTheTurnStart) {
    Land(EffectKind::Stun, 3, false);
    // Lets the pulse that every new icon makes run out; otherwise the checks below could not tell
    // it from the pulse at the turn start.
    world.Advance(1);
    ASSERT_FALSE(bar->Icons()[0]->IsPulsing());
    // With `false` the call is not a turn start, so the stun must stay still. Only the call with
    // `true` sets off the pulse.
    fighter->ApplyEffects(false);
    EXPECT_FALSE(bar->Icons()[0]->IsPulsing());
    fighter->ApplyEffects(true);
    EXPECT_TRUE(bar->Icons()[0]->IsPulsing());
}

// The preview opened from a fighter's bar on a field with a target system.
class Preview : public FighterBar {
protected:
    void SetUp() override {
        // Has to come first: it creates the battle system, the fighter and the first bar that the
        // lines below build on.
        FighterBar::SetUp();
        spawn = system->gameObject()->AddComponent<SpawnSystem>();
        system->spawnSystem = spawn;
        system->targetSystem = engine::GameObject::Create("Targets")->AddComponent<TargetSystem>();
        system->targetSystem->gameObject()->SetActive(false);
        spawn->characters.push_back(fighter);
        other = engine::GameObject::Create("Other")->AddComponent<EnemyNPC>();
        other->tag = "EnemyNPC";
        otherBar = CanvasEffects::Build(other->gameObject(), 0, 0);
        other->canvasEffects = otherBar->gameObject();
        // Both fighters are in the spawn list, because opening the preview from one bar must hide
        // the buttons on both.
        spawn->characters.push_back(other);
        preview = CanvasEffectsPreview::Build(engine::GameObject::Create("Screen"));
        // Stands in for the real command menu and logs each request in order, so a missing or
        // repeated call shows up in the list.
        CanvasEffects::ToggleCommandMenu = [this](bool show) { menuShown.push_back(show); };
    }
    // The hook is static and its lambda captures this fixture. Left set, a later call would reach
    // an object that no longer exists.
    void TearDown() override { CanvasEffects::ToggleCommandMenu = nullptr; }
    bool Shown(CanvasEffects* b) { return b->btnShowEffects->gameObject()->activeSelf(); }

    SpawnSystem* spawn = nullptr;
    EnemyNPC* other = nullptr;
    CanvasEffects* otherBar = nullptr;
    CanvasEffectsPreview* preview = nullptr;
    std::vector<bool> menuShown;
};

TEST_F(Preview, OpensWithTheIconsEffectsAndHidesTheMenuAndEveryButton) {
    // `Build` registers the preview as the shared instance. The bars are given no pointer to it,
    // and it starts closed.
    ASSERT_EQ(CanvasEffectsPreview::Instance, preview);
    EXPECT_FALSE(preview->IsOpen());
    Land(EffectKind::Weaken, 2, false);
    Land(EffectKind::HpRegen, 2, true);  // no icon: not listed
    Land(EffectKind::Stun, 1, false);
    ASSERT_TRUE(bar->btnShowEffects->Click());
    EXPECT_TRUE(preview->IsOpen());
    EXPECT_EQ(menuShown, (std::vector<bool>{false}));
    EXPECT_FALSE(Shown(bar));
    EXPECT_FALSE(Shown(otherBar));
    ASSERT_EQ(preview->Rows().size(), 2u);
    EXPECT_FALSE(preview->emptyText->gameObject()->activeSelf());
    // `Land` sets neither a percentage nor a constant, so the strength reads 0%. The rows keep the
    // order in which the effects landed.
    EXPECT_EQ(preview->Rows()[0]->name->text, "Weaken (0%) (2 turns)");
    EXPECT_EQ(preview->Rows()[1]->name->text, "Stun (0%) (1 turn)");

    ASSERT_TRUE(preview->btnClose->Click());
    EXPECT_FALSE(preview->IsOpen());
    EXPECT_EQ(menuShown, (std::vector<bool>{false, true}));
    EXPECT_TRUE(Shown(bar));
    EXPECT_TRUE(Shown(otherBar));
    world.Frames(1);
    EXPECT_TRUE(preview->Rows().empty());
    EXPECT_EQ(preview->grid->childCount(), 0u) << "closing removes the rows";
}

TEST_F(Preview, TheOpeningBarsButtonClosesItTooAndEachBarListsItsOwn) {
    Land(EffectKind::Weaken, 2, false);
    // `ShowEffects` is a toggle: the first call opens the preview and the second, from the same
    // bar, closes it. The menu log therefore reads hidden, then shown.
    bar->ShowEffects();
    ASSERT_TRUE(preview->IsOpen());
    bar->ShowEffects();
    EXPECT_FALSE(preview->IsOpen());
    EXPECT_EQ(menuShown, (std::vector<bool>{false, true}));
    EXPECT_TRUE(Shown(otherBar));
    // Opening again lists the effects as they are now.
    Land(EffectKind::Bleed, 3, false);
    otherBar->ShowEffects();
    // No frame has run since the preview was closed, so `Rows()` must already leave out Weaken's
    // old row. The empty text takes the place of the list.
    EXPECT_TRUE(preview->Rows().empty()) << "the other fighter has no effects";
    EXPECT_TRUE(preview->emptyText->gameObject()->activeSelf());
    // Closes the other fighter's preview first, so that the next call opens this bar's list. It
    // now holds Weaken and the Bleed landed in between, two rows.
    otherBar->ShowEffects();
    bar->ShowEffects();
    EXPECT_EQ(preview->Rows().size(), 2u);
}

}  // namespace
