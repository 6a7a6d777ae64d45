// Status effects: one table over every kind (landing, resisting, purifying, its pass, expiry), then
// the rules where kinds meet (stacking, Poison and its cures, raid boss immunities, drains).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_system.h"
#include "battle/enemy_npc.h"
#include "test_world.h"

namespace {

// Puts status effects on bare fighters and checks what each pass of ApplyEffects does to HP, CP,
// effective stats and shown texts. Fx builds an effect, AddEffect decides whether it lands, and
// ApplyEffects acts on the list, counts turns down and removes what is used up. One table takes
// every kind through that whole path; the later tests cover what happens when kinds meet. Drains
// pay the fighter whose turn the battle system holds, so tests with a drain set that first.
class CooldownFighter : public EnemyNPC {
public:
    // Adds up the turns asked for, so that the CoolDown row can be checked without any real
    // cooldowns.
    void LowerCooldowns(int turns) override { lowered += turns; }
    int lowered = 0;
};

class Effects : public ::testing::Test {
protected:
    void SetUp() override {
        system = engine::GameObject::Create("Battle")->AddComponent<BattleSystem>();
        // A seeded source makes the chance rolls the same on every run.
        system->random = &random;
    }
    // Builds a fighter with exact HP and CP. CooldownFighter is asked for where LowerCooldowns has
    // to be observed.
    template <class T = EnemyNPC>
    T* Make(const char* name, const char* tag, int hp, int maxHp, int cp, int maxCp) {
        auto* f = engine::GameObject::Create(name)->AddComponent<T>();
        f->tag = tag;
        f->SetMaxHp(maxHp);
        f->SetHp(hp);
        f->maxCp = maxCp;
        f->cp = cp;
        // Gives each fighter its own stats, so that one case cannot leave changed values for the
        // next.
        f->statsMod.emplace("EnemyNPC", nullptr);
        // A purify by chance at turn start would remove debuffs and ailments under test; the
        // Poison test turns it on where it wants it.
        f->statsMod->purifyChance = 0;
        return f;
    }
    testing_support::TestWorld world;
    engine::Random random{7};
    BattleSystem* system = nullptr;
};

// With neither flag set the effect counts as a debuff; buff and ailment are named outright. The
// default of 3 turns outlives a single pass.
Effect Fx(EffectKind kind, float pct = 0, int constant = 0, int turns = 3, bool buff = false, bool ailment = false) {
    Effect e;
    e.name = kind;
    e.percentage = pct;
    e.constantValue = constant;
    e.turns = turns;
    e.isBuff = buff;
    e.isAilment = ailment;
    return e;
}

// What the fighter and the drainer look like after the first turn-start pass.
struct Want {
    int hp = 500, cp = 200, drainerHp = 500, drainerCp = 100;
    float damageMultiplier = 1, dodge = 0.05f, crit = 0.05f, reduction = 0, accuracy = 0, resist = 0;
    bool stunned = false, restricted = false, chaotic = false, frozen = false;
    const char* text = "";  // the first text of the pass ("" when none)
};

enum Class { Buff, Debuff, Ailment };

// Percentages of HP and CP are taken from the maximum: 0.1 gives 100 of 1000 HP and 40 of 400 CP,
// so Burn leaves 400 HP and CpRegen 240 CP. Chances are added and may fall below zero, as with
// Numb: 0.05 - 0.1 = -0.05. The fixed kinds use the constant 30 instead, so HealFixed leads to 530
// HP.
struct KindCase {
    EffectKind kind;
    Class cls;
    bool instant;  // consumed by the first pass
    float pct;
    Want want;
};

// Every kind with percentage 0.1 (or the one given) and constant 30, on a fighter of 500/1000 HP
// and 200/400 CP tagged "PlayerAllyNPC", while a drainer of 500 HP and 100/400 CP has the turn.
const KindCase kKinds[] = {
    {EffectKind::Strengthen, Buff, false, 0.1f, {.damageMultiplier = 1.1f}},
    {EffectKind::Flexible, Buff, false, 0.1f, {.dodge = 0.15f}},
    {EffectKind::Concentration, Buff, false, 0.1f, {.crit = 0.15f}},
    {EffectKind::Protection, Buff, false, 0.1f, {.reduction = 0.1f}},
    {EffectKind::Weaken, Debuff, false, 0.1f, {.damageMultiplier = 0.9f}},
    {EffectKind::Numb, Debuff, false, 0.1f, {.dodge = -0.05f}},
    {EffectKind::Distract, Debuff, false, 0.1f, {.crit = -0.05f}},
    {EffectKind::Bleed, Debuff, false, 0.1f, {.reduction = -0.1f}},
    {EffectKind::Burn, Ailment, false, 0.1f, {.hp = 400, .text = "100"}},
    {EffectKind::Stun, Ailment, false, 0.1f, {.stunned = true, .text = "Stun"}},
    {EffectKind::CpRegen, Buff, false, 0.1f, {.cp = 240, .text = "40"}},
    {EffectKind::Attention, Buff, false, 0.1f, {.accuracy = 0.1f}},
    {EffectKind::Blind, Debuff, false, 0.1f, {.accuracy = -0.1f}},
    {EffectKind::Restriction, Ailment, false, 0.1f, {.restricted = true, .text = "Restriction"}},
    {EffectKind::InstantPurify, Buff, true, 0.1f, {.text = "Purify"}},
    {EffectKind::CpDrain, Debuff, true, 0.1f, {.cp = 160, .drainerCp = 140, .text = "CP Drain 40"}},
    {EffectKind::HpRegen, Buff, false, 0.1f, {.hp = 600, .text = "100"}},
    {EffectKind::Chaos, Ailment, false, 0.1f, {.chaotic = true, .text = "Chaos"}},
    {EffectKind::CutHp, Debuff, true, 0.1f, {.hp = 400, .text = "HP Reduction (100)"}},
    {EffectKind::Combustion, Buff, false, 0.1f, {.damageMultiplier = 1.5f, .text = "Combustion"}},
    {EffectKind::Engross, Buff, false, 0.1f, {.crit = 1.05f, .accuracy = 0.4f, .text = "Energize"}},
    {EffectKind::HpDrain, Debuff, true, 0.1f, {.hp = 400, .drainerHp = 600, .text = "HP Drain 100"}},
    {EffectKind::Heal, Buff, true, 0.1f, {.hp = 600, .text = "100"}},
    {EffectKind::SereneMind, Buff, false, 0.1f, {}},
    {EffectKind::CoolDown, Buff, true, 0.1f, {.text = "CD -(30)"}},
    {EffectKind::Rage, Buff, false, 0.1f, {}},
    {EffectKind::DebuffResist, Buff, false, 0.1f, {}},
    {EffectKind::CpShield, Buff, false, 0.1f, {}},
    {EffectKind::HealFixed, Buff, false, 0.1f, {.hp = 530, .text = "30"}},
    {EffectKind::Excitation, Buff, false, 0.1f, {}},
    {EffectKind::ReactiveForce, Buff, false, 0.1f, {}},
    {EffectKind::HealFixedInstant, Buff, true, 0.1f, {.hp = 530, .text = "30"}},
    {EffectKind::InternalInjury, Ailment, false, 0.1f, {.text = "Internal Injury"}},
    {EffectKind::CalmMind, Buff, false, 0.1f, {}},
    {EffectKind::DamageAbsorb, Buff, false, 0.1f, {}},
    {EffectKind::Barrier, Buff, false, 0.1f, {.text = "Barrier"}},
    {EffectKind::HpDrainFixed, Debuff, true, 0.1f, {.hp = 470, .drainerHp = 530, .text = "HP Drain 30"}},
    {EffectKind::CPRestoreInstant, Buff, true, 0.1f, {.cp = 240, .text = "40"}},
    // Heals only below the percentage of HP: 500/1000 is below 0.6.
    {EffectKind::ConditionalHealFixed, Buff, false, 0.6f, {.hp = 530, .text = "30"}},
    {EffectKind::Unyielding, Buff, false, 0.1f, {.reduction = 0.1f, .resist = 0.1f, .text = "Guard"}},
    {EffectKind::CPRegenFixed, Buff, false, 0.1f, {.cp = 230, .text = "30"}},
    {EffectKind::TaijutsuExpert, Buff, false, 0.1f, {}},
    {EffectKind::CutCp, Debuff, true, 0.1f, {.cp = 160, .text = "CP Reduction (40)"}},
    {EffectKind::AgiUp, Buff, false, 0.1f, {}},
    {EffectKind::ExtremeMode, Buff, false, 0.1f, {}},
    {EffectKind::HPRegenFixed, Buff, false, 0.1f, {.hp = 530, .text = "30"}},
    {EffectKind::TitanMode, Buff, false, 0.1f, {}},
    {EffectKind::Poison, Ailment, false, 0.1f, {}},
    {EffectKind::BurnCp, Ailment, false, 0.1f, {.cp = 160, .text = "CP Burn (40)"}},
    {EffectKind::Dismantle, Ailment, false, 0.1f, {.text = "Dismantle"}},
    {EffectKind::ChargeDisable, Ailment, false, 0.1f, {.text = "Charge Disable"}},
    {EffectKind::Scout, Buff, false, 0.1f, {}},
    {EffectKind::Freeze, Ailment, false, 0.1f, {.hp = 400, .reduction = 0.8f, .frozen = true, .text = "Frozen (-100)"}},
    {EffectKind::CpCost, Debuff, false, 0.1f, {}},
    {EffectKind::HealItemValueIncrease, Buff, false, 0.1f, {}},
    {EffectKind::CPRestoreFixedInstant, Buff, true, 0.1f, {.cp = 230, .text = "30"}},
    {EffectKind::PierceHp, Debuff, true, 0.1f, {.hp = 470, .text = "Pierce (30)"}},
    {EffectKind::CutCpFixed, Debuff, true, 0.1f, {.cp = 170, .text = "CP Reduction (30)"}},
};
// A new kind without a row stops the build here. Together with the order check at the top of the
// loop, it makes sure each kind is tested by its own row.
static_assert(std::size(kKinds) == kEffectKindCount);

TEST_F(Effects, EveryKindLandsIsResistedPurifiedPassesAndExpires) {
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        const KindCase& c = kKinds[i];
        ASSERT_EQ(static_cast<int>(c.kind), static_cast<int>(i)) << "the table follows the kind numbers";
        const std::string kindName(EffectKindName(c.kind));
        SCOPED_TRACE(kindName);
        // Every effect carries both a percentage and the constant 30, so a kind that read the
        // wrong one of the two would end at another number.
        const Effect effect = Fx(c.kind, c.pct, 30, 3, c.cls == Buff, c.cls == Ailment);

        // Lands with chance 1 as a copy with its own id and all its turns; chance 0 never lands.
        auto* f = Make<CooldownFighter>("F", "PlayerAllyNPC", 500, 1000, 200, 400);
        // Landing alone does not act: the effect waits in the list until a pass, and this fighter
        // gets none.
        f->AddEffect(effect, false);
        ASSERT_EQ(f->effects.size(), 1u);
        EXPECT_EQ(f->effects[0].id.size(), 4u);
        EXPECT_EQ(f->effects[0].turnsLeft, 3);
        Effect never = effect;
        // The effect that landed above stays, so a list still of size 1 shows that this copy was
        // refused.
        never.chance = 0;
        f->AddEffect(never, false);
        EXPECT_EQ(f->effects.size(), 1u);

        // With resist chance 1, debuffs and ailments are resisted with their text; buffs land.
        auto* r = Make("R", "PlayerAllyNPC", 500, 1000, 200, 400);
        // Written straight into the effective values. It holds for the checks below because no
        // pass runs on this fighter to work them out again.
        r->statsMod->Effective().resistChance = 1;
        r->AddEffect(effect, false);
        if (c.cls == Buff) {
            EXPECT_EQ(r->effects.size(), 1u);
            EXPECT_TRUE(r->shownTexts.empty());
        } else {
            EXPECT_TRUE(r->effects.empty());
            ASSERT_EQ(r->shownTexts.size(), 1u);
            EXPECT_EQ(r->shownTexts[0].text, kindName + " Resisted");
        }
        // An unresistable copy lands anyway.
        Effect unresistable = effect;
        unresistable.unresistable = true;
        // Emptied first, since a buff from the check above would still be in the list and spoil
        // the count.
        r->effects.clear();
        r->AddEffect(unresistable, false);
        EXPECT_EQ(r->effects.size(), 1u);

        // Purify takes debuffs and ailments, never buffs, and never an undispersable one.
        f->ProcessPurify();
        EXPECT_EQ(f->effects.size(), c.cls == Buff ? 1u : 0u);
        Effect fixed = effect;
        fixed.undispersable = true;
        // A buff survived the purify above, so the list is cleared before the undispersable copy
        // goes in.
        f->effects.clear();
        f->AddEffect(fixed, false);
        f->ProcessPurify();
        EXPECT_EQ(f->effects.size(), 1u);

        // The first turn-start pass.
        auto* drainer = Make("D", "EnemyNPC", 500, 1000, 100, 400);
        // A drain names no receiver of its own; HP and CP go to whoever has the turn when the pass
        // runs. With CpDrain, 40 CP move from the fighter (200 to 160) to the drainer (100 to
        // 140).
        system->SetWhosTurn(drainer);
        // A fresh fighter, as the ones above have been purified or given a resist chance.
        auto* p = Make<CooldownFighter>("P", "PlayerAllyNPC", 500, 1000, 200, 400);
        p->AddEffect(effect, false);
        // The argument true makes this a turn-start pass, the one in which the turns of the
        // effects are counted down.
        p->ApplyEffects(true);
        const Want& w = c.want;
        const CharacterStats& s = p->statsMod->Effective();
        EXPECT_EQ(p->Hp(), w.hp);
        EXPECT_EQ(p->cp, w.cp);
        EXPECT_EQ(drainer->Hp(), w.drainerHp);
        EXPECT_EQ(drainer->cp, w.drainerCp);
        EXPECT_NEAR(s.damageMultiplier, w.damageMultiplier, 1e-5);
        EXPECT_NEAR(s.dodgeChance, w.dodge, 1e-5);
        EXPECT_NEAR(s.critChance, w.crit, 1e-5);
        EXPECT_NEAR(s.damageReduction, w.reduction, 1e-5);
        EXPECT_NEAR(s.accuracy, w.accuracy, 1e-5);
        EXPECT_NEAR(s.resistChance, w.resist, 1e-5);
        EXPECT_EQ(s.isStunned, w.stunned);
        EXPECT_EQ(s.isRestricted, w.restricted);
        EXPECT_EQ(s.isChaotic, w.chaotic);
        EXPECT_EQ(s.isFrozen, w.frozen);
        // Only the first text is compared, and a row without one demands that the list is empty or
        // starts with an empty text.
        EXPECT_EQ(p->shownTexts.empty() ? std::string() : p->shownTexts[0].text, w.text);
        if (c.kind == EffectKind::CoolDown) {
            EXPECT_EQ(p->lowered, 30);
        }

        // An instant kind is consumed by that pass; any other ends at its third turn start.
        if (c.instant) {
            EXPECT_TRUE(p->effects.empty());
        } else {
            ASSERT_EQ(p->effects.size(), 1u);
            // Three turns go to 2 on the first pass; the second pass keeps the effect, and the
            // third, which would leave 0, removes it.
            EXPECT_EQ(p->effects[0].turnsLeft, 2);
            p->ApplyEffects(true);
            EXPECT_EQ(p->effects.size(), 1u);
            p->ApplyEffects(true);
            EXPECT_TRUE(p->effects.empty());
        }
        for (auto* o : {f->gameObject(), r->gameObject(), drainer->gameObject(), p->gameObject()}) engine::Destroy(o);
        // The drainer has just been handed to Destroy, so the battle system must not go on holding
        // it as the fighter on turn.
        system->SetWhosTurn(nullptr);
        world.Frames(1);
    }
}

TEST_F(Effects, StatKindsStackInListOrder) {
    struct Case {
        const char* what;
        std::vector<Effect> effects;
        float damageMultiplier, reduction;
    };
    // Multipliers compound from 1: 1.2 x 1.2 = 1.44, and 1.2 x 0.5 = 0.6. A Weaken of 1.5 would
    // give 1 - 1.5 = -0.5 and is held to 0. Reductions add up, except that Unyielding sets its own
    // value: 0.2 + 0.2 is replaced by 0.3, while a Protection listed after it adds to 0.3 and
    // makes 0.5.
    const Case cases[] = {
        {"two Strengthen compound", {Fx(EffectKind::Strengthen, 0.2f), Fx(EffectKind::Strengthen, 0.2f)}, 1.44f, 0},
        {"Strengthen then Weaken", {Fx(EffectKind::Strengthen, 0.2f), Fx(EffectKind::Weaken, 0.5f)}, 0.6f, 0},
        {"a Weaken above 1 clamps to 0", {Fx(EffectKind::Weaken, 1.5f)}, 0, 0},
        {"Unyielding replaces what came before",
         {Fx(EffectKind::Protection, 0.2f), Fx(EffectKind::Protection, 0.2f), Fx(EffectKind::Unyielding, 0.3f)}, 1, 0.3f},
        {"a Protection after Unyielding adds", {Fx(EffectKind::Unyielding, 0.3f), Fx(EffectKind::Protection, 0.2f)}, 1, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* f = Make("F", "EnemyNPC", 500, 1000, 0, 0);
        // Landed as buffs: Unyielding resists debuffs, and these cases are about the sums.
        for (Effect e : c.effects) {
            e.isBuff = true;
            f->AddEffect(e, false);
        }
        f->ApplyEffects(false);
        EXPECT_NEAR(f->statsMod->Effective().damageMultiplier, c.damageMultiplier, 1e-5);
        EXPECT_NEAR(f->statsMod->Effective().damageReduction, c.reduction, 1e-5);
        // The base values are never touched.
        EXPECT_FLOAT_EQ(f->statsMod->damageMultiplier, 1);
        engine::Destroy(f->gameObject());
    }
}

TEST_F(Effects, PoisonInvertsHealsUntilDebuffResistCuresIt) {
    struct Case {
        const char* what;
        bool debuffResist;
        bool internalInjury;
        bool purifyAtTurnStart;
        int wantHp;
        DamageTextKind wantKind;
        bool poisonStays;
    };
    // The regen is worth 0.1 of 1000, so 500 HP become 600 when it heals and 400 when Poison turns
    // it round. A purify in the same pass takes the Poison away but not its hold on this regen.
    // Internal Injury leaves HP at 500, yet a number of the healing kind is still shown.
    const Case cases[] = {
        {"poisoned regen damages", false, false, false, 400, DamageTextKind::Damage, true},
        {"debuff resist removes poison and heals", true, false, false, 600, DamageTextKind::HpUp, false},
        {"purified this pass: still inverted", false, false, true, 400, DamageTextKind::Damage, false},
        {"internal injury stops the heal", false, true, false, 500, DamageTextKind::HpUp, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* f = Make("F", "EnemyNPC", 500, 1000, 0, 0);
        // A chance of 1 in place of the 0 set by Make lets the turn-start pass purify without
        // fail.
        if (c.purifyAtTurnStart) f->statsMod->purifyChance = 1;
        // Poison goes on before Debuff Resist, so it is already in the list when the resist
        // arrives and has to be cured, not just kept from landing.
        if (!c.internalInjury) f->AddEffect(Fx(EffectKind::Poison, 0, 0, 5, false, true), false);
        if (c.internalInjury) f->AddEffect(Fx(EffectKind::InternalInjury, 0, 0, 5, false, true), false);
        if (c.debuffResist) f->AddEffect(Fx(EffectKind::DebuffResist, 0, 0, 5, true), false);
        f->AddEffect(Fx(EffectKind::HpRegen, 0.1f, 0, 5, true), false);
        // Drops any text shown while the effects landed, so that only those of the pass are
        // searched.
        f->shownTexts.clear();
        f->ApplyEffects(true);
        EXPECT_EQ(f->Hp(), c.wantHp);
        const DamagePopupInfo* number = nullptr;
        for (const auto& t : f->shownTexts) {
            // Words such as the name of an effect are passed over; if several numbers were shown,
            // the last one is kept.
            if (!t.isWord) number = &t;
        }
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->kind, c.wantKind);
        if (c.wantHp == 400) {
            // The inverted heal is written with a minus sign, as a loss.
            EXPECT_EQ(number->text, "-100");
        }
        // The case with Internal Injury never had Poison, so there is nothing to ask about it.
        if (!c.internalInjury) {
            EXPECT_EQ(f->HasEffect(EffectKind::Poison), c.poisonStays);
        }
        engine::Destroy(f->gameObject());
    }
}

TEST_F(Effects, RaidBossImmunitiesConsumeWithoutActing) {
    auto* boss = Make("Boss", "EnemyNPC", 5000, 5000, 100, 100);
    boss->isRaidBoss = true;
    // On another fighter this Freeze would take 0.1 of the maximum HP, here 500 of 5000.
    boss->AddEffect(Fx(EffectKind::Freeze, 0.1f, 0, 5, false, true), false);
    boss->AddEffect(Fx(EffectKind::CutCp, 0.1f), false);
    boss->AddEffect(Fx(EffectKind::CutCpFixed, 0, 30), false);
    boss->ApplyEffects(true);
    EXPECT_EQ(boss->Hp(), 5000);
    EXPECT_EQ(boss->cp, 100);
    // Only the loss of HP is refused; the boss is frozen all the same.
    EXPECT_TRUE(boss->statsMod->Effective().isFrozen);
    std::vector<std::string> texts;
    for (const auto& t : boss->shownTexts) texts.push_back(t.text);
    // Freeze was added first but its text comes second: a pass works through the kinds in its own
    // order, not in the order they landed.
    EXPECT_EQ(texts, (std::vector<std::string>{"CP Reduction Immune", "Freeze Immune"}));
    // The immunity ended the step: the fixed cut waits for the next pass and is met there.
    EXPECT_TRUE(boss->HasEffect(EffectKind::CutCpFixed));
    boss->ApplyEffects(false);
    // The second pass uses the fixed cut up, and the CP is still 100, so the immunity covers both
    // forms of the cut.
    EXPECT_FALSE(boss->HasEffect(EffectKind::CutCpFixed));
    EXPECT_EQ(boss->cp, 100);
}

TEST_F(Effects, DrainsAndTimingEdges) {
    // CP drained from a fighter without CP is measured on its HP and held to the drainer's CP.
    auto* drainer = Make("D", "Player", 500, 1000, 0, 300);
    system->SetWhosTurn(drainer);
    auto* enemy = Make("E", "EnemyNPC", 4000, 4000, 0, 0);
    enemy->AddEffect(Fx(EffectKind::CpDrain, 0.5f), false);
    enemy->ApplyEffects(false);
    // Half of 4000 HP would be 2000 CP, but the drainer has room for only 300, and the text shows
    // that amount too.
    EXPECT_EQ(drainer->cp, 300);
    EXPECT_EQ(enemy->cp, 0);
    EXPECT_EQ(enemy->shownTexts.at(0).text, "CP Drain 300");

    // A one-turn effect received outside the receiver's turn is gone before it acts.
    auto* f = Make("F", "EnemyNPC", 500, 1000, 0, 0);
    f->AddEffect(Fx(EffectKind::Stun, 0, 0, 1, false, true), false);
    // The count goes from 1 to 0 before effects act, so neither the stun nor its text appears.
    f->ApplyEffects(true);
    EXPECT_TRUE(f->effects.empty());
    EXPECT_FALSE(f->statsMod->Effective().isStunned);
    EXPECT_TRUE(f->shownTexts.empty());

    // An effect of 0 turns never expires; undispersable ones expire all the same.
    f->AddEffect(Fx(EffectKind::Protection, 0.1f, 0, 0, true), false);
    // Two turns are fewer than the five passes below, so the Bleed must run out although purify
    // could not remove it.
    Effect fixed = Fx(EffectKind::Bleed, 0.1f, 0, 2);
    fixed.undispersable = true;
    f->AddEffect(fixed, false);
    for (int turn = 0; turn < 5; ++turn) f->ApplyEffects(true);
    ASSERT_EQ(f->effects.size(), 1u);
    EXPECT_EQ(f->effects[0].name, EffectKind::Protection);

    // Purify shows even when there is nothing to purify.
    f->shownTexts.clear();
    f->ProcessPurify();
    ASSERT_EQ(f->shownTexts.size(), 1u);
    EXPECT_EQ(f->shownTexts[0].text, "Purify");

    // A drain that empties a fighter brings it down.
    auto* weak = Make("W", "EnemyNPC", 20, 1000, 0, 0);
    // The drainer from the top of this test still has the turn and would be the one to receive
    // this HP.
    weak->AddEffect(Fx(EffectKind::HpDrainFixed, 0, 50), false);
    weak->ApplyEffects(false);
    // 20 - 50 is held to 0; the fixed drain does not leave HP negative.
    EXPECT_EQ(weak->Hp(), 0);
    EXPECT_TRUE(weak->isDead);
}

TEST_F(Effects, UnyieldingResistsEveryDebuffAndTitanModeKeepsOneForm) {
    auto* f = Make("F", "EnemyNPC", 500, 1000, 0, 0);
    f->AddEffect(Fx(EffectKind::Unyielding, 0.3f, 0, 5, true), false);
    Effect unresistable = Fx(EffectKind::Stun, 0, 0, 3, false, true);
    // Elsewhere this flag gets an effect past a resist chance of 1; Unyielding refuses it
    // nevertheless.
    unresistable.unresistable = true;
    f->AddEffect(unresistable, false);
    EXPECT_EQ(f->effects.size(), 1u);
    EXPECT_EQ(f->shownTexts.at(0).text, "Stun Resisted");

    Effect titan = Fx(EffectKind::TitanMode, 0, 1, 5, true);
    f->AddEffect(titan, false);
    // The constant tells the forms of Titan Mode apart, so the second effect is another form and
    // not a repeat of the first.
    titan.constantValue = 2;
    f->AddEffect(titan, false);
    int forms = 0;
    // Unyielding is in the list as well, so Titan Mode effects are counted by kind and not by the
    // length of the list.
    for (const Effect& e : f->effects) forms += e.name == EffectKind::TitanMode ? 1 : 0;
    EXPECT_EQ(forms, 1);
    // The form that landed last is the one kept.
    EXPECT_EQ(f->FirstEffect(EffectKind::TitanMode)->constantValue, 2);

    // Landing with applyImmediately runs a pass at once.
    Effect now = Fx(EffectKind::Strengthen, 0.5f, 0, 3, true);
    now.applyImmediately = true;
    f->AddEffect(now, false);
    // 1 x 1.5 is there without a call to ApplyEffects in this test, so it can only come from the
    // pass run on landing.
    EXPECT_NEAR(f->statsMod->Effective().damageMultiplier, 1.5f, 1e-5);
}

}  // namespace
