// The enemy fighter: attack choice by the special gauge, its turn, hits dealt and taken, one
// fall however many paths reach it, and the material drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/enemy_npc_raid_boss.h"
#include "battle_field.h"
#include "engine/animator.h"

namespace {

using battle_test::Field;

// Drives enemy fighters on a battle field and reads the outcome from HP, shown texts, the gauge,
// the animator's state and the turn meter. Enemies are built with dodge and crit at 0, so a hit
// takes a known amount unless a test changes the stats. In a played turn, TakeTurn starts the
// attack's animation and the clip's event lands the hit, so those tests call Animate first and
// advance the clock past the event. Other tests skip the turn and call ChooseAttack, InflictDamage
// or Hurt directly.
NpcAttackInfo Attack(const std::string& name, int damage, bool special = false, bool followUp = false) {
    NpcAttackInfo a(damage, damage);
    a.name = name;
    a.isSpecial = special;
    a.isSsFollowUp = followUp;
    return a;
}

using battle_test::SetStats;

class Enemies : public ::testing::Test, public Field {
protected:
    // The type parameter lets the raid boss share this setup with the plain enemy.
    template <class T = EnemyNPC>
    T* Enemy(const std::string& name, int position, int hp = 500, std::vector<NpcAttackInfo> attacks = {Attack("Strike", 40)}) {
        auto* e = Fighter<T>(name, "EnemyNPC", position, 50, hp);
        e->attackInfos = std::move(attacks);
        // The split has to follow the assignment so that it works on the attacks given here.
        e->SplitAttacks();
        // With both chances at 0 a Strike of 40 takes a hero from 1000 to exactly 960.
        SetStats(e, [](CharacterStats& s) {
            s.dodgeChance = 0;
            s.critChance = 0;
        });
        return e;
    }
    // An animator whose attack states land the hit at 0.4 s, as the authored enemies do.
    static void Animate(EnemyNPC* e) {
        // Each attack gets a state under its own name, so this must run after attackInfos is
        // final; an attack added later would have no state to play.
        auto* animator = e->gameObject()->AddComponent<engine::Animator>();
        for (const auto& a : e->attackInfos) {
            engine::AnimationClip clip;
            clip.name = a.name;
            clip.length = 0.8;
            // The tests look 0.5 s after the turn began, past this event but before the clip ends
            // at 0.8 s.
            clip.events = {{0.4, "InflictDamage"}};
            animator->AddState(a.name, clip);
        }
        e->animator = animator;
    }
    std::vector<std::string> Texts(const Character* c) const {
        std::vector<std::string> out;
        for (const auto& t : c->shownTexts) out.push_back(t.text);
        return out;
    }
};

// The gauge: with a special attack every pick but the special adds 15 +/- 6, the special comes
// once the gauge passes 99 and resets it; a follow-up comes right after each special.
TEST_F(Enemies, TheSpecialComesWhenTheGaugePassesNinetyNine) {
    struct Case {
        const char* what;
        bool special, followUp, ssFirstTurn;
        std::vector<std::string> wantStart;
    };
    const Case cases[] = {
        {"no special: normals only", false, false, true, {"Strike", "Strike", "Strike"}},
        {"special opening, then its follow-up", true, true, true, {"Special", "FollowUp", "Strike"}},
        {"special opening without a follow-up", true, false, true, {"Special", "Strike", "Strike"}},
        {"no opening: normals first", true, true, false, {"Strike", "Strike", "Strike"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<NpcAttackInfo> attacks{Attack("Strike", 10)};
        if (c.special) attacks.push_back(Attack("Special", 30, true));
        if (c.followUp) attacks.push_back(Attack("FollowUp", 20, false, true));
        // The gauge gains are random, so the limits below are checked over 40 different sequences.
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            random.Seed(seed);
            // Each seed gets a new enemy, whose gauge and opening have not been used by an earlier
            // run.
            EnemyNPC* e = Enemy("E" + std::to_string(seed), EastMid, 500, attacks);
            e->ssFirstTurn = c.ssFirstTurn;
            std::vector<std::string> picks;
            std::vector<int> gaugeAfter;
            for (int turn = 0; turn < 60; ++turn) {
                picks.push_back(e->ChooseAttack().name);
                // The gauge is read after each pick, so both lists share an index and a special
                // shows its own reset.
                gaugeAfter.push_back(e->ap);
            }
            for (std::size_t i = 0; i < c.wantStart.size(); ++i) EXPECT_EQ(picks[i], c.wantStart[i]) << i;
            if (!c.special) {
                EXPECT_EQ(e->ap, 0) << "without a special the gauge never moves";
                continue;
            }
            // Between two specials: 5 to 12 gauge-filling picks (follow-up included).
            int last = -1, specials = 0;
            for (int i = 0; i < 60; ++i) {
                if (picks[static_cast<std::size_t>(i)] != "Special") continue;
                ++specials;
                EXPECT_EQ(gaugeAfter[static_cast<std::size_t>(i)], 0) << "a special resets the gauge";
                // A special on the very last pick has its follow-up outside the recorded turns.
                if (c.followUp && i + 1 < 60) {
                    EXPECT_EQ(picks[static_cast<std::size_t>(i + 1)], "FollowUp");
                }
                if (last >= 0) {
                    const int between = i - last - 1;
                    // The gauge has to pass 99 from 0 with gains of 9 to 21. At best four picks
                    // give 84 and the fifth 105; at worst eleven give exactly 99, which is not
                    // enough, and the twelfth 108.
                    EXPECT_GE(between, 5) << "seed " << seed;
                    EXPECT_LE(between, 12) << "seed " << seed;
                }
                last = i;
            }
            // Even the slowest cycle is 12 picks and a special, 13 turns in all, which fits four
            // times into 60 without an opening special.
            EXPECT_GE(specials, 4);
            engine::Destroy(e->gameObject());
        }
    }
}

TEST_F(Enemies, EachGaugeGainIsFifteenPlusOrMinusSix) {
    EnemyNPC* e = Enemy("E", EastMid);
    int low = 100, high = 0;
    // No attack is chosen here, so nothing resets the gauge and it climbs far beyond 99. Each gain
    // is taken as a difference, and 2000 rolls are plenty for both extremes to turn up.
    for (int i = 0; i < 2000; ++i) {
        const int before = e->ap;
        e->AddAp();
        low = std::min(low, e->ap - before);
        high = std::max(high, e->ap - before);
    }
    EXPECT_EQ(low, 9);
    EXPECT_EQ(high, 21);
}

// A whole turn: the attack's animation lands the hit on the player's side and the meters go on.
TEST_F(Enemies, ATurnPlaysTheAttackWhoseKeyframeLandsTheHit) {
    EnemyNPC* e = Enemy("E", EastMid, 500, {Attack("Strike", 40)});
    Animate(e);
    // A hired fighter on the player's side: a kind whose intake lowers HP.
    auto* hero = Enemy("Hero", WestMid, 1000);
    spawn->Spawn({hero, e});
    e->TakeTurn();
    EXPECT_EQ(e->turnCounter, 1);
    // The state starts within TakeTurn itself, while the damage waits for the event at 0.4 s.
    EXPECT_EQ(e->animator->currentState(), "Strike");
    EXPECT_EQ(hero->Hp(), 1000) << "nothing lands before the keyframe";
    world.Advance(0.5);
    EXPECT_EQ(hero->Hp(), 960);
    // The hit also ends the turn: the meters may go on and the target is let go, so the next turn
    // starts without an old one.
    EXPECT_TRUE(atb->resumeWaiting());
    EXPECT_EQ(e->currentTarget, nullptr);
}

TEST_F(Enemies, AHeldEnemyPassesItsTurnSilently) {
    struct Case {
        const char* what;
        EffectKind kind;
    };
    for (const Case c : {Case{"stunned", EffectKind::Stun}, Case{"frozen", EffectKind::Freeze},
                         Case{"behind a barrier", EffectKind::Barrier}, Case{"dismantled", EffectKind::Dismantle}}) {
        SCOPED_TRACE(c.what);
        EnemyNPC* e = Enemy(std::string("E") + c.what, EastMid);
        Animate(e);
        auto* hero = Fighter("Hero", "Player", WestMid, 50, 1000);
        spawn->Spawn({hero, e});
        Effect held;
        held.name = c.kind;
        held.turns = held.turnsLeft = 3;
        held.percentage = 0.1f;
        // The effect goes straight into the list, past any chance or resistance roll, and with
        // three turns left it still holds when the turn begins.
        e->effects.push_back(held);
        // Texts shown earlier are dropped, so the search for "Skip" sees this turn's texts only.
        e->shownTexts.clear();
        // Cancelling first makes the resume checked below this turn's own, not one left by the
        // case before.
        atb->Cancel();
        e->TakeTurn();
        EXPECT_NE(e->animator->currentState(), "Strike");
        // A turn that is passed still counts as a turn.
        EXPECT_EQ(e->turnCounter, 1);
        EXPECT_TRUE(atb->resumeWaiting());
        for (const auto& t : e->shownTexts) EXPECT_NE(t.text, "Skip");
        world.Advance(1);
        EXPECT_EQ(hero->Hp(), 1000);
        // Both fighters leave and a frame runs before the next case puts new ones on the same
        // positions.
        spawn->RemoveAllCharacters();
        world.Frames(1);
    }
}

// Reduction truncated, the crit doubled, the raid boss's tally before the shields, and a hit
// of nothing still takes one HP.
TEST_F(Enemies, TheIntakeReducesDoublesTalliesAndTakesAtLeastOne) {
    struct Case {
        const char* what;
        int damage;
        bool crit;
        float reduction;
        bool boss;
        int wantTaken;
        std::int64_t wantTally;
    };
    // 100 less a quarter is 75, and the crit makes it 150. A full reduction turns 10 into 0, which
    // the floor raises to 1, and the tally follows the HP really lost.
    const Case cases[] = {
        {"reduced and doubled", 100, true, 0.25f, false, 150, 0},
        {"a raid boss tallies the same", 100, true, 0.25f, true, 150, 150},
        {"a hit of 0 takes 1", 0, false, 0, false, 1, 0},
        {"fully reduced takes 1, and the boss tallies the 1 it lost", 10, false, 1.0f, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyNPC* e = c.boss ? Enemy<EnemyNPCRaidBoss>("Boss", EastMid, 1000) : Enemy("E", EastMid, 1000);
        SetStats(e, [&](CharacterStats& s) { s.damageReduction = c.reduction; });
        // The crit is handed in as a flag, so the enemy's own critChance plays no part.
        e->Hurt(c.damage, c.crit, DamageEffectivity::None, Element::Fire);
        EXPECT_EQ(e->Hp(), 1000 - c.wantTaken);
        // Only the raid boss keeps a tally; for the plain enemy wantTally is not looked at.
        if (auto* boss = dynamic_cast<EnemyNPCRaidBoss*>(e)) {
            EXPECT_EQ(boss->TotalDamageTaken, c.wantTally);
        }
        engine::Destroy(e->gameObject());
    }
}

TEST_F(Enemies, AnAreaAttackRollsEachTargetsOwnDodge) {
    NpcAttackInfo wave = Attack("Wave", 30);
    wave.isAoe = true;
    EnemyNPC* e = Enemy("E", EastMid, 500, {wave});
    Animate(e);
    auto* nimble = Enemy("Nimble", WestMid, 1000);
    auto* slow = Enemy("Slow", WestTop, 1000);
    // A dodge this far above 1 leaves nothing to luck, while the other target at 0 cannot escape.
    SetStats(nimble, [](CharacterStats& s) { s.dodgeChance = 5; });
    SetStats(slow, [](CharacterStats& s) { s.dodgeChance = 0; });
    spawn->Spawn({nimble, slow, e});
    e->TakeTurn();
    world.Advance(0.5);
    EXPECT_EQ(nimble->Hp(), 1000);
    EXPECT_EQ(Texts(nimble).back(), "Dodge");
    EXPECT_EQ(slow->Hp(), 970) << "the other target is still hit";
    // The flag has to be down again once the wave has landed on all targets, the one that dodged
    // included.
    EXPECT_FALSE(e->aoeInProgress);
}

TEST_F(Enemies, AnAttackDispersesBuffsAndLandsItsEffectsOnTheirTargets) {
    NpcAttackInfo cut = Attack("Cut", 10);
    cut.disperse = true;
    Effect bleed;
    bleed.name = EffectKind::Bleed;
    bleed.target = EffectTarget::Enemy;
    bleed.turns = 2;
    bleed.chance = 1;
    Effect strengthen;
    strengthen.name = EffectKind::Strengthen;
    strengthen.target = EffectTarget::Self;
    strengthen.isBuff = true;
    strengthen.turns = 2;
    strengthen.chance = 1;
    cut.effect = {bleed, strengthen};
    EnemyNPC* e = Enemy("E", EastMid, 500, {cut});
    auto* hero = Fighter("Hero", "Player", WestMid, 50, 1000);
    // Together with the attack's chance of 1 this makes the bleed certain to land.
    SetStats(hero, [](CharacterStats& s) { s.resistChance = 0; });
    Effect guard;
    guard.name = EffectKind::Protection;
    guard.isBuff = true;
    guard.turns = guard.turnsLeft = 3;
    hero->effects.push_back(guard);
    spawn->Spawn({hero, e});
    // No turn is played here, so the target and the attack that InflictDamage works from are set
    // by hand.
    e->currentTarget = hero;
    e->currentAttack = cut;
    e->InflictDamage();
    // The bleed is all the hero is left with: the protection was dispersed, and the strengthening
    // aims at Self, so it lands on the attacker.
    ASSERT_EQ(hero->effects.size(), 1u);
    EXPECT_EQ(hero->effects[0].name, EffectKind::Bleed) << "the buff went, the attack's effect landed";
    EXPECT_TRUE(e->HasEffect(EffectKind::Strengthen));
    const auto texts = Texts(hero);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Disperse"), texts.end());
}

// A burn at the turn start takes the last HP (CutHp falls) and the turn's own HP check would
// fall again: the roster hears of it once, and the other fighters' meters go on.
TEST_F(Enemies, AFallAtTheTurnStartIsSettledOnce) {
    EnemyNPC* e = Enemy("E", EastMid, 10);
    // A second enemy keeps its side standing, so the fall of the first does not end the battle.
    auto* other = Enemy("Other", EastTop);
    auto* hero = Fighter("Hero", "Player", WestMid, 50, 1000);
    spawn->Spawn({hero, e, other});
    int falls = 0;
    e->OnDeath.push_back([&](Character*) { ++falls; });
    Effect burn;
    burn.name = EffectKind::Burn;
    burn.percentage = 0.5f;
    burn.turns = burn.turnsLeft = 3;
    e->effects.push_back(burn);
    // Half of the full 10 HP is 5, more than the 3 left here, so the burn alone is deadly.
    e->SetHp(3);
    e->TakeTurn();
    EXPECT_TRUE(e->isDead);
    EXPECT_EQ(falls, 1);
    // Three different ways into a fall, all on an enemy that is already dead; none may call
    // OnDeath again.
    e->Die();
    e->CutHp(5);
    e->Hurt(50, false, DamageEffectivity::None, Element::None);
    EXPECT_EQ(falls, 1) << "later paths to the fall do nothing";
    EXPECT_TRUE(atb->resumeWaiting()) << "the battle goes on without it";
}

TEST_F(Enemies, DropsRollEachTrialAndRepeatTheMaterial) {
    struct Case {
        int maxQty;
        float chance;
        int want;
    };
    // maxQty is the number of trials and chance the odds of each, so a chance of 1 yields all
    // three and either value at 0 yields nothing.
    for (const Case c : {Case{3, 1.0f, 3}, Case{3, 0.0f, 0}, Case{0, 1.0f, 0}}) {
        MaterialDrop drop;
        drop.maxQty = c.maxQty;
        drop.chance = c.chance;
        EXPECT_EQ(drop.RollQuantity(random), c.want) << c.maxQty << " x " << c.chance;
    }
    EnemyNPC* e = Enemy("E", EastMid);
    MaterialDrop scrolls;
    scrolls.material.id = "scroll_fire";
    scrolls.maxQty = 2;
    scrolls.chance = 1;
    MaterialDrop never;
    never.material.id = "white_fur";
    never.maxQty = 5;
    never.chance = 0;
    e->materialDrops = {scrolls, never};
    const auto drops = e->GetMaterialDrop();
    // The list holds one entry per unit won, so two scrolls appear twice and the fur, with five
    // trials at 0, not at all.
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].id, "scroll_fire");
    EXPECT_EQ(drops[1].id, "scroll_fire");
    // A half chance over many trials lands near half.
    MaterialDrop half;
    half.maxQty = 1000;
    half.chance = 0.5f;
    // 1000 trials at one half average 500 with a standard deviation of about 16, so limits 100
    // away are not missed by chance.
    const int won = half.RollQuantity(random);
    EXPECT_GT(won, 400);
    EXPECT_LT(won, 600);
}

TEST_F(Enemies, ARaidBossTurnsGodlikeFromItsTwentiethTurn) {
    auto* boss = Enemy<EnemyNPCRaidBoss>("Boss", EastMid, 100000);
    boss->DetectRaidBoss();
    for (int turn = 1; turn <= 19; ++turn) {
        // The counter is set by hand because only TakeTurn would advance it; ChooseAttack is where
        // the twentieth turn is noticed.
        boss->turnCounter = turn;
        boss->ChooseAttack();
    }
    EXPECT_LT(boss->statsMod->Effective().damageMultiplier, 2);
    boss->turnCounter = 20;
    boss->ChooseAttack();
    EXPECT_EQ(boss->shownTexts.back().text, "God Mode");
    const CharacterStats& s = boss->statsMod->Effective();
    EXPECT_FLOAT_EQ(s.damageMultiplier, 9999);
    EXPECT_FLOAT_EQ(s.accuracy, 10);
    EXPECT_TRUE(boss->IsDodge(0)) << "dodge 10 beats an accuracy of 9 or less";
}

TEST_F(Enemies, AnEnemyOnTheWestSideFightsForThePlayer) {
    EnemyNPC* hired = Enemy("Hired", WestTop);
    auto* foe = Enemy("Foe", EastMid);
    spawn->Spawn({hired, foe});
    // The helper made it with the tag "EnemyNPC"; spawning it on a west position is what turns it
    // into an ally.
    EXPECT_EQ(hired->tag, "EnemyAllyNPC");
    EXPECT_TRUE(hired->isAlly);
    EXPECT_FALSE(hired->isFlipped) << "it faces east like the rest of its side";
    EXPECT_EQ(foe->tag, "EnemyNPC");
    Animate(hired);
    hired->TakeTurn();
    world.Advance(0.5);
    // One Strike of 40 from the default 500.
    EXPECT_EQ(foe->Hp(), 460) << "its attack goes at the enemy side";
}

}  // namespace

#include "battle/canvas_char_info.h"
#include "battle/fighter_catalogue.h"
#include "content/template.h"
#include "ui/text.h"

namespace {

TEST_F(Enemies, ALevelBandedEnemyNamesThePlayersLevelHalfASecondIn) {
    FighterDefinition d;
    d.templateName = "test/banded";
    d.name = "Stray Ronin";
    d.level = 4;
    d.figure = "pictures/battle/fighters/enemy_genin_2";
    d.attacks = {Attack("Strike", 10)};
    // One animation entry for the one attack, so the two lists keep the same length.
    d.attackAnimations.resize(1);
    d.levelBand = FighterDefinition::Band{};
    // The definition must be registered before the template of that name is instantiated below.
    FighterCatalogue::Register(d);
    auto* e = content::Instantiate(d.templateName, nullptr)->GetComponent<EnemyNPC>();
    ASSERT_NE(e->canvasCharInfo, nullptr);
    // The two steps stand on either side of the half second: at 0.2 s the name is still bare, at
    // 0.6 s the level has been added.
    world.Advance(0.2);
    EXPECT_EQ(e->canvasCharInfo->name->text.find("Lv."), std::string::npos);
    world.Advance(0.4);
    EXPECT_EQ(e->canvasCharInfo->name->text, "Stray Ronin\nLv. 4") << "no player fighter: its own level";
}

}  // namespace
