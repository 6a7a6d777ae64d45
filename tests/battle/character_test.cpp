// The fighter base: one table of hits through a kind's intake, CP bounds, dodges and the flicker.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "battle/battle_system.h"
#include "battle/enemy_npc.h"
#include "engine/debug_log.h"
#include "test_world.h"

namespace {

// Builds small fighters and sends them through a hit, a CP change, a dodge draw or a turn change,
// then reads back the HP, CP, texts and materials that result. The fixture gives each test its own
// world and a battle system that draws from a seeded random source. Tests make fighters with Make,
// set effects or body parts on them directly, and then call Hurt or a narrower step. Hurt takes no
// attacker, so a test that needs one puts it in the system's currentTurn before the call.
Effect MakeEffect(EffectKind kind, float percentage = 0, int constant = 0) {
    Effect e;
    e.name = kind;
    e.percentage = percentage;
    e.constantValue = constant;
    return e;
}

class Fighters : public ::testing::Test {
protected:
    // Runs after the fixture's members are constructed, so the world already exists when the
    // battle object is created. The system holds only a pointer to the fixture's random source, so
    // a test can reseed it later and the system sees the change.
    void SetUp() override {
        system = engine::GameObject::Create("Battle")->AddComponent<BattleSystem>();
        system->random = &random;
    }
    // Takes the current value before the maximum, for HP and for CP alike. CP and its maximum
    // default to 0, so a fighter made without them cannot gain any CP.
    EnemyNPC* Make(const char* name, int hp, int maxHp, int cp = 0, int maxCp = 0, float reduction = 0) {
        auto* f = engine::GameObject::Create(name)->AddComponent<EnemyNPC>();
        f->tag = "EnemyNPC";
        f->SetMaxHp(maxHp);
        f->SetHp(hp);
        f->maxCp = maxCp;
        f->cp = cp;
        // The modifiers must be emplaced before the next line writes through them, and tests that
        // set a dodge chance later rely on this too.
        f->statsMod.emplace("EnemyNPC", nullptr);
        f->statsMod->Effective().damageReduction = reduction;
        return f;
    }
    testing_support::TestWorld world;
    engine::Random random{99};
    BattleSystem* system = nullptr;
};

// Every rule of a hit in one place: reduction, the critical double, the 1..999999 hold, absorb
// (halves to even), the rebounds, the CP shield, their order, and HP within 0..max.
TEST_F(Fighters, HitsPassReductionAbsorbReboundAndShieldInOrder) {
    // Rows fill these fields by position, so a new field or a changed order means editing every
    // row.
    struct Case {
        const char* what;
        int damage;
        bool crit;
        float reduction;
        std::vector<Effect> effects;
        int hp, maxHp, cp, maxCp;
        float attackerReduction;
        bool attackerIsRaidBoss;
        bool attackerIsPet;
        // The attacker's expected HP also picks its starting HP in the loop below.
        int wantHp, wantCp, wantAttackerHp;
        const char* wantText;  // the target's last text ("" to skip)
        // Unlike the target's text, an empty string here is checked: the attacker must have shown
        // no text at all.
        const char* wantAttackerText;
    };
    // Large enough that a capped hit still leaves HP: 5000000 - 999999 = 4000001. With 1000 HP, a
    // capped and an uncapped hit would both end at 0.
    constexpr int kBig = 5000000;
    // The last row runs through most steps: 200 halved is 100, the critical makes it 200, absorb
    // heals 50 (500 to 550) and leaves 150. The shield would need 150 / 5 = 30 CP but has 10, so
    // it pays nothing and HP ends at 400. In the "reduction truncates" row the 33.3 taken off is
    // cut to 33, leaving 67; cutting the 66.7 that remains would give 66.
    const Case cases[] = {
        {"plain hit", 100, false, 0, {}, 1000, 1000, 0, 0, 0, false, false, 900, 0, 1000, "100", ""},
        {"reduction truncates", 100, false, 0.333f, {}, 1000, 1000, 0, 0, 0, false, false, 933, 0, 1000, "67", ""},
        {"critical doubles after reduction", 100, true, 0.25f, {}, 1000, 1000, 0, 0, 0, false, false, 850, 0, 1000, "150", ""},
        {"a hit is at least 1", 0, false, 0, {}, 1000, 1000, 0, 0, 0, false, false, 999, 0, 1000, "1", ""},
        {"full reduction still hits 1", 100, false, 1, {}, 1000, 1000, 0, 0, 0, false, false, 999, 0, 1000, "1", ""},
        {"a single hit stops at 999999", 2000000, false, 0, {}, kBig, kBig, 0, 0, 0, false, false, kBig - 999999, 0, 1000, "999999", ""},
        {"a critical hit stops at 999999", 600000, true, 0, {}, kBig, kBig, 0, 0, 0, false, false, kBig - 999999, 0, 1000, "999999", ""},
        {"HP never goes below 0", 2000, false, 0, {}, 500, 1000, 0, 0, 0, false, false, 0, 0, 1000, "2000", ""},
        {"absorb heals a share and takes the rest", 100, false, 0, {MakeEffect(EffectKind::DamageAbsorb, 0.25f)}, 500, 1000, 0, 0, 0, false, false, 450, 0, 1000, "75", ""},
        {"absorb rounds 2.5 to 2", 5, false, 0, {MakeEffect(EffectKind::DamageAbsorb, 0.5f)}, 500, 1000, 0, 0, 0, false, false, 499, 0, 1000, "3", ""},
        {"absorb rounds 3.5 to 4", 7, false, 0, {MakeEffect(EffectKind::DamageAbsorb, 0.5f)}, 500, 1000, 0, 0, 0, false, false, 501, 0, 1000, "3", ""},
        {"absorb heal stops at the maximum", 100, false, 0, {MakeEffect(EffectKind::DamageAbsorb, 0.5f)}, 1000, 1000, 0, 0, 0, false, false, 950, 0, 1000, "50", ""},
        {"serene mind takes nothing and rebounds all", 300, false, 0, {MakeEffect(EffectKind::SereneMind)}, 1000, 1000, 0, 0, 0.1f, false, false, 1000, 0, 730, "0", "Damage Rebound 270"},
        {"rage rebounds and still takes the hit", 300, false, 0, {MakeEffect(EffectKind::Rage)}, 1000, 1000, 0, 0, 0, false, false, 700, 0, 700, "300", "Damage Rebound 300"},
        {"reactive force rebounds a fifth", 301, false, 0, {MakeEffect(EffectKind::ReactiveForce)}, 1000, 1000, 0, 0, 0, false, false, 699, 0, 940, "301", "Damage Rebound 60"},
        {"a rebound stops at 999999", 999999, false, 0, {MakeEffect(EffectKind::SereneMind)}, 1000, 1000, 0, 0, 0, false, false, 1000, 0, kBig - 999999, "0", "Damage Rebound 999999"},
        {"a raid boss is immune to rebounds", 300, false, 0, {MakeEffect(EffectKind::SereneMind)}, 1000, 1000, 0, 0, 0, true, false, 1000, 0, 1000, "0", "Damage Rebound Immune"},
        {"a pet attacker takes no rebound", 300, false, 0, {MakeEffect(EffectKind::SereneMind)}, 1000, 1000, 0, 0, 0, false, true, 1000, 0, 1000, "0", ""},
        {"the shield pays damage / ratio in CP", 95, false, 0, {MakeEffect(EffectKind::CpShield, 0, 10)}, 1000, 1000, 50, 200, 0, false, false, 1000, 41, 1000, "0", ""},
        {"a short shield pays nothing and lets the hit through", 95, false, 0, {MakeEffect(EffectKind::CpShield, 0, 10)}, 1000, 1000, 8, 200, 0, false, false, 905, 8, 1000, "95", ""},
        {"ratio -1 absorbs the hit into CP", 95, false, 0, {MakeEffect(EffectKind::CpShield, 0, -1)}, 1000, 1000, 10, 200, 0, false, false, 1000, 105, 1000, "0", ""},
        {"CP gained stops at its maximum", 95, false, 0, {MakeEffect(EffectKind::CpShield, 0, -1)}, 1000, 1000, 150, 200, 0, false, false, 1000, 200, 1000, "0", ""},
        {"absorb comes before the shield", 100, false, 0, {MakeEffect(EffectKind::CpShield, 0, 10), MakeEffect(EffectKind::DamageAbsorb, 0.5f)}, 500, 1000, 50, 200, 0, false, false, 550, 45, 1000, "0", ""},
        {"serene mind leaves the shield nothing to pay", 300, false, 0, {MakeEffect(EffectKind::SereneMind), MakeEffect(EffectKind::CpShield, 0, 10)}, 1000, 1000, 50, 200, 0, false, false, 1000, 50, 700, "0", "Damage Rebound 300"},
        {"reduction before absorb and shield", 200, true, 0.5f, {MakeEffect(EffectKind::DamageAbsorb, 0.25f), MakeEffect(EffectKind::CpShield, 0, 5)}, 500, 1000, 10, 200, 0, false, false, 400, 10, 1000, "150", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the row with the capped rebound starts its attacker at kBig; the others start at
        // 1000, full in both cases.
        EnemyNPC* attacker = Make("attacker", c.wantAttackerHp == kBig - 999999 ? kBig : 1000, c.wantAttackerHp == kBig - 999999 ? kBig : 1000, 0, 0, c.attackerReduction);
        attacker->isRaidBoss = c.attackerIsRaidBoss;
        attacker->isPet = c.attackerIsPet;
        EnemyNPC* target = Make("target", c.hp, c.maxHp, c.cp, c.maxCp, c.reduction);
        target->effects = c.effects;
        // Must be set before the hit, as this is how a rebound finds whom to strike.
        system->currentTurn = attacker;
        target->Hurt(c.damage, c.crit, DamageEffectivity::None, Element::Fire);
        // The absorb heal lands before the damage: at full HP, 1000 + 50 is held at 1000 and then
        // loses 50, giving 950. The other order would end at 1000.
        EXPECT_EQ(target->Hp(), c.wantHp);
        // The CP price is cut to a whole number: 95 / 10 costs 9, so 50 becomes 41. In the row
        // with both effects the shield is listed first, yet absorb still halves 100 to 50 before
        // it, so it costs 5 and not 10.
        EXPECT_EQ(target->cp, c.wantCp);
        // A rebound passes through the attacker's own reduction: 300 at 0.1 takes 270, leaving
        // 730.
        EXPECT_EQ(attacker->Hp(), c.wantAttackerHp);
        EXPECT_GE(target->Hp(), 0);
        EXPECT_LE(target->Hp(), target->MaxHp());
        EXPECT_EQ(target->isDead, c.wantHp == 0);
        if (*c.wantText) {
            // Stops the test before back() is called on an empty list, which would be undefined.
            // The remaining rows are then not run.
            ASSERT_FALSE(target->shownTexts.empty());
            EXPECT_EQ(target->shownTexts.back().text, c.wantText);
        }
        if (*c.wantAttackerText) {
            ASSERT_FALSE(attacker->shownTexts.empty());
            EXPECT_EQ(attacker->shownTexts.back().text, c.wantAttackerText);
        } else {
            EXPECT_TRUE(attacker->shownTexts.empty());
        }
        engine::Destroy(attacker->gameObject());
        engine::Destroy(target->gameObject());
        // Each row gets a new pair of fighters, so no HP, effect or text carries over to the next.
        world.Frames(1);
    }
}

TEST_F(Fighters, DryRunsChangeNothingButStillShowTheAbsorb) {
    EnemyNPC* f = Make("f", 500, 1000, 50, 200);
    f->effects = {MakeEffect(EffectKind::DamageAbsorb, 0.25f), MakeEffect(EffectKind::CpShield, 0, 10)};
    // The flag asks for a dry run: the result is the 75 a real hit would leave, but the 25 is not
    // healed.
    EXPECT_EQ(f->AbsorbDamage(100, true), 75);
    EXPECT_EQ(f->Hp(), 500);
    EXPECT_EQ(f->shownTexts.back().text, "Damage Absorb 25");
    // A dry shield hands the damage back whole, even though 50 CP would cover the price of 9.
    EXPECT_EQ(f->ShieldDamageWithCp(95, true), 95);
    EXPECT_EQ(f->cp, 50);
    EXPECT_EQ(f->AbsorbDamage(0, false), 0);
}

TEST_F(Fighters, CpStaysWithinZeroAndItsMaximum) {
    struct Case {
        int cp, maxCp, delta, want;
    };
    // The fourth row overflows an int if the sum is formed before it is clamped: 10 + 2147483647.
    // The third has a maximum of 0, so nothing can be gained.
    for (const Case c : {Case{30, 200, -50, 0}, Case{30, 200, 500, 200}, Case{0, 0, 100, 0}, Case{10, 200, 2147483647, 200},
                         Case{10, 200, -2147483647, 0}}) {
        EnemyNPC* f = Make("f", 1, 1, c.cp, c.maxCp);
        EXPECT_EQ(f->AddCp(c.delta), c.want) << c.cp << " + " << c.delta;
        engine::Destroy(f->gameObject());
    }
    EnemyNPC* f = Make("f", 10, 100);
    // The same overflow for HP: 10 plus the largest int must end at the maximum of 100.
    f->AddHp(2147483647);
    EXPECT_EQ(f->Hp(), 100);
    f->RestoreHpAndCpInBattle();
    EXPECT_EQ(f->Hp(), 100);
}

TEST_F(Fighters, DodgeChanceMinusAccuracyAgainstADrawFrom0To99) {
    struct Case {
        float dodge, accuracy;
        double share;
    };
    // The expected share is dodge minus accuracy, held at 0 when accuracy is the larger, as in
    // 0.05 - 0.2.
    for (const Case c : {Case{0.05f, 0, 0.05}, Case{0.05f, 0.05f, 0}, Case{0.05f, 0.2f, 0}, Case{0.5f, 0.1f, 0.4}}) {
        EnemyNPC* f = Make("f", 1, 1);
        f->statsMod->Effective().dodgeChance = c.dodge;
        // Reseeding for each row makes its count repeatable and independent of the rows before it.
        random.Seed(7);
        int dodged = 0;
        const int n = 100000;
        for (int i = 0; i < n; ++i) dodged += f->IsDodge(c.accuracy) ? 1 : 0;
        // The tolerance is 400 in 100000. At 0.05 about 5000 dodges are expected; counting a draw
        // equal to the chance as a dodge would give about 6000 and fail.
        EXPECT_NEAR(dodged, c.share * n, n * 0.004) << c.dodge << " - " << c.accuracy;
        engine::Destroy(f->gameObject());
    }
}

TEST_F(Fighters, TheFlickerTurnsTheBodyWhiteTwiceAndPutsTheMaterialsBack) {
    EnemyNPC* f = Make("f", 100, 100);
    std::vector<engine::SpriteRenderer*> parts;
    for (const char* name : {"body", "weapon"}) {
        parts.push_back(engine::GameObject::Create(name, f->gameObject())->AddComponent<engine::SpriteRenderer>());
    }
    // The parts must be in place before the hit, since their number decides whether the fighter
    // flickers.
    f->bodyParts = parts;
    f->Hurt(10, false, DamageEffectivity::None, Element::Fire);
    EXPECT_TRUE(parts[0]->IsFlashing());
    EXPECT_TRUE(parts[1]->IsFlashing());
    EXPECT_EQ(system->hurtSparksSpawned, 1);
    // The advances add up: white at once, normal at 0.15 s, white again at 0.25 s and normal at
    // 0.55 s.
    world.Advance(0.15);
    EXPECT_FALSE(parts[0]->IsFlashing());
    world.Advance(0.1);
    EXPECT_TRUE(parts[0]->IsFlashing());
    world.Advance(0.3);
    EXPECT_FALSE(parts[0]->IsFlashing());
    EXPECT_EQ(parts[1]->material, engine::Material::Default());

    EnemyNPC* single = Make("single", 100, 100);
    single->bodyParts = {engine::GameObject::Create("only", single->gameObject())->AddComponent<engine::SpriteRenderer>()};
    single->Hurt(10, false, DamageEffectivity::None, Element::Fire);
    EXPECT_FALSE(single->bodyParts[0]->IsFlashing()) << "a one-part enemy neither sparks nor flickers";
    // Still the one spark from the two-part fighter's hit, since the count belongs to the shared
    // system.
    EXPECT_EQ(system->hurtSparksSpawned, 1);
    EXPECT_EQ(single->shownTexts.back().text, "10");
}

TEST_F(Fighters, TheHitTextShowsTheCriticalTheme) {
    EnemyNPC* f = Make("f", 1000, 1000);
    f->Hurt(120, false, DamageEffectivity::None, Element::Fire);
    EXPECT_EQ(f->shownTexts.back().theme, DamageTextTheme::None) << "a plain number";
    EXPECT_EQ(f->shownTexts.back().kind, DamageTextKind::Damage);
    // 60 doubled shows the same "120" as the plain hit before it, so only theme and kind tell the
    // two apart.
    f->Hurt(60, true, DamageEffectivity::None, Element::Fire);
    EXPECT_EQ(f->shownTexts.back().text, "120");
    EXPECT_EQ(f->shownTexts.back().theme, DamageTextTheme::Crit);
    EXPECT_EQ(f->shownTexts.back().kind, DamageTextKind::Crit);
}

}  // namespace

namespace {

TEST_F(Fighters, AFighterThatGoesDuringItsTurnIsNoLongerWhoseTurnItIs) {
    EnemyNPC* f = Make("f", 100, 100);
    EnemyNPC* other = Make("other", 100, 100);
    system->SetWhosTurn(f);
    // Losing a bystander must leave the turn alone, which rules out clearing it whenever any
    // fighter goes.
    engine::Destroy(other->gameObject());
    world.Frames(1);
    EXPECT_EQ(system->WhosTurn(), f);
    engine::Destroy(f->gameObject());
    world.Frames(1);
    EXPECT_EQ(system->WhosTurn(), nullptr) << "a waiting resume must not read a fighter that is gone";
}

}  // namespace
