// The jutsu component: the damage roll with its bonuses, elemental effectivity, dodges,
// dispersal and debuff clearing, genjutsu rebounds, area hits and the two sides of the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/jutsu.h"
#include "battle/target_system.h"
#include "battle_field.h"
#include "data/player_data.h"
#include "data/save_manager.h"

namespace {

using battle_test::SetStats;

// The effect starts with its full two turns left and is marked unresistable, since the tests count
// the applied effects exactly. The untouched effect in the talent test is checked against these
// same two turns.
Effect MakeEffect(EffectKind kind, EffectTarget target, bool isBuff = false, std::string id = {}) {
    Effect e;
    e.name = kind;
    e.target = target;
    e.isBuff = isBuff;
    e.turns = 2;
    e.turnsLeft = 2;
    e.unresistable = true;
    e.id = std::move(id);
    return e;
}

// Equal minimum and maximum make the roll constant, so a test can expect an exact number. The
// school is carried by the id: "earth-1" earns the bonus of an Earth save, and "genjutsu-2000" can
// rebound where "fire-1" does not.
SOJutsu MakeJutsu(const std::string& id, int damage, bool qte = false) {
    SOJutsu j;
    j.id = id;
    j.minDamage = j.maxDamage = damage;
    j.qteEnabled = qte;
    return j;
}

// Counts instances rather than presence, so an effect applied twice gives 2. The area test depends
// on that.
int CountOf(const Character* c, EffectKind kind) {
    return static_cast<int>(std::count_if(c->effects.begin(), c->effects.end(), [kind](const Effect& e) { return e.name == kind; }));
}

// Holds one hero whose turn it is and a target system wired into the battle system. Tests add
// their enemies with Enemy, put the fighters on the field with Spawn, then call the Jutsu
// component directly, without any animation.
class JutsuHits : public ::testing::Test, public battle_test::Field {
protected:
    JutsuHits() {
        targets = root->AddComponent<TargetSystem>();
        system->targetSystem = targets;
        SaveManager* saves = SaveManager::Create();
        saves->data = PlayerData::NewCharacter();
        // This element decides which jutsu get the bonus of a tenth in the damage roll: with Earth
        // saved, "earth-1" rolls 44 from 40 while "fire-1" stays at 40.
        saves->data->element = "Earth";
        hero = battle_test::MakePlayer(1000, 200);
        system->SetWhosTurn(hero);
    }
    // Player::screens is static and outlives the fixture, so it is emptied here to keep handlers
    // from one test out of the next.
    ~JutsuHits() override { Player::screens = {}; }

    // Dodging is switched off so that a hit lands without a random draw; the dodge test turns it
    // back on for its own enemy. With the default 500 HP, a plain hit of 40 leaves 460.
    EnemyNPC* Enemy(const std::string& name, int position, Element element = Element::None, int hp = 500) {
        auto* e = Fighter<EnemyNPC>(name, "EnemyNPC", position, 50, hp);
        e->element = element;
        SetStats(e, [](CharacterStats& s) { s.dodgeChance = 0; });
        return e;
    }
    // A placed skill object cast by the hero.
    Jutsu* Skill(std::optional<SOJutsu> info) {
        auto* object = engine::GameObject::Create("Skill");
        object->AddComponent<engine::Transform2D>();
        auto* jutsu = object->AddComponent<Jutsu>();
        // The info may be empty: Talent passes nullopt, so that talentSkill alone describes the
        // skill.
        jutsu->jutsuInfo = std::move(info);
        jutsu->SetData(hero);
        return jutsu;
    }
    Jutsu* Talent(const std::string& name) {
        Jutsu* jutsu = Skill(std::nullopt);
        jutsu->talentSkill.name = name;
        return jutsu;
    }
    // Searches the whole list of shown texts for an exact match, so a text from an earlier hit in
    // the same test counts too.
    static bool Shows(const Character* c, const std::string& text) {
        return std::any_of(c->shownTexts.begin(), c->shownTexts.end(), [&](const DamagePopupInfo& t) { return t.text == text; });
    }

    TargetSystem* targets = nullptr;
    Player* hero = nullptr;
};

TEST_F(JutsuHits, TheDamageRollTakesElementQteOverdriveAndBodyTechniqueBonuses) {
    struct Case {
        const char* what;
        SOJutsu jutsu;
        bool perfect;
        bool overdrive;
        std::vector<Effect> casterEffects;
        float multiplier;
        float want;
        // The roll itself spends the overdrive, before any hit is dealt, so the flag is compared
        // right after CalculateJutsuDamage.
        bool wantOverdriveAfter;
    };
    // The two bonuses are chosen so that their order shows: adding 30 first gives (40 + 30) x 1.5
    // = 105, while multiplying first would give 40 x 1.5 + 30 = 90.
    Effect expert = MakeEffect(EffectKind::TaijutsuExpert, EffectTarget::Self);
    expert.constantValue = 30;
    Effect extreme = MakeEffect(EffectKind::ExtremeMode, EffectTarget::Self);
    extreme.percentage = 0.5f;
    const Case cases[] = {
        {"a plain roll", MakeJutsu("fire-1", 40), false, false, {}, 1, 40, false},
        {"the save's element adds a tenth", MakeJutsu("earth-1", 40), false, false, {}, 1, 44, false},
        {"an imperfect QTE halves", MakeJutsu("water-1", 40, true), false, false, {}, 1, 20, false},
        {"a perfect QTE keeps it", MakeJutsu("water-1", 40, true), true, false, {}, 1, 40, false},
        {"a QTE taijutsu is never halved", MakeJutsu("taijutsu-700", 40, true), false, false, {}, 1, 40, false},
        {"overdrive doubles a QTE jutsu and ends", MakeJutsu("water-1", 40, true), true, true, {}, 1, 80, false},
        {"overdrive leaves a jutsu without QTE alone", MakeJutsu("water-1", 40), true, true, {}, 1, 40, true},
        {"taijutsu bonuses: (40 + 30) x 1.5", MakeJutsu("taijutsu-700", 40), false, false, {expert, extreme}, 1, 105, false},
        {"other jutsu get no body bonus", MakeJutsu("wind-1", 40), false, false, {expert, extreme}, 1, 40, false},
        {"the damage multiplier comes last", MakeJutsu("earth-1", 40), false, false, {}, 2.5f, 110, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hero and the system are shared by all rows, so whatever a row varies is set again
        // here. Otherwise the row that keeps its overdrive would pass it on to the next.
        hero->effects = c.casterEffects;
        hero->isOverdrive = c.overdrive;
        system->isJutsuTokenPerfect = c.perfect;
        SetStats(hero, [&](CharacterStats& s) { s.damageMultiplier = c.multiplier; });
        Jutsu* jutsu = Skill(c.jutsu);
        const auto [damage, critical] = jutsu->CalculateJutsuDamage();
        EXPECT_FLOAT_EQ(damage, c.want);
        // The expected values leave no room for a critical hit, so a critical here would mean the
        // number was reached in another way.
        EXPECT_FALSE(critical);
        EXPECT_EQ(hero->isOverdrive, c.wantOverdriveAfter);
    }
}

TEST_F(JutsuHits, BodyTechniqueTalentsTakeBothBonusesOtherTalentsNeither) {
    Effect expert = MakeEffect(EffectKind::TaijutsuExpert, EffectTarget::Self);
    expert.constantValue = 30;
    Effect extreme = MakeEffect(EffectKind::ExtremeMode, EffectTarget::Self);
    extreme.percentage = 0.5f;
    hero->effects = {expert, extreme};
    // Without learned levels GetDamage gives 0: the base is one of 0..10.
    for (int i = 0; i < 40; ++i) {
        const float punch = Talent("Soul Punch")->CalculateJutsuDamage().first;
        // Undoes the bonuses in reverse order to recover the random base: a base of 4 gives (4 +
        // 30) x 1.5 = 51, and 51 / 1.5 - 30 is 4 again. These small values are exact in a float,
        // so the base must come back whole.
        const float base = punch / 1.5f - 30;
        EXPECT_GE(base, 0);
        EXPECT_LE(base, 10);
        EXPECT_FLOAT_EQ(base, std::round(base));
        // The same two effects are still on the hero. Had they counted here, the lowest possible
        // result would be 45, far outside 0 to 10.
        const float other = Talent("Wind Veil")->CalculateJutsuDamage().first;
        EXPECT_GE(other, 0);
        EXPECT_LE(other, 10);
    }
}

TEST_F(JutsuHits, CriticalChanceZeroNeverCritsOneAlmostAlways) {
    int critsAtZero = 0, critsAtOne = 0;
    // The roll has 101 outcomes, so 2020 draws are twenty times that number and about 20 misses
    // are expected at a chance of 1. No miss at all is next to impossible.
    const int draws = 2020;
    for (const float chance : {0.0f, 1.0f}) {
        SetStats(hero, [&](CharacterStats& s) { s.critChance = chance; });
        Jutsu* jutsu = Skill(MakeJutsu("fire-1", 40));
        // The conditional picks the counter that is added to, so both chances share one loop.
        for (int i = 0; i < draws; ++i) (chance == 0 ? critsAtZero : critsAtOne) += jutsu->CalculateJutsuDamage().second ? 1 : 0;
    }
    EXPECT_EQ(critsAtZero, 0);
    // Only the draw of 100 (1 in 101) fails a chance of 1.
    EXPECT_LT(critsAtOne, draws);
    // The bound is 1919 of 2020 draws, which tolerates 100 misses where about 20 are expected, so
    // chance alone practically never fails it.
    EXPECT_GT(critsAtOne, draws * 95 / 100);
}

TEST_F(JutsuHits, ElementsDoubleOrHalveAndMarkTheHit) {
    struct Case {
        const char* what;
        Element defender;
        int wantHp;
        DamageTextTheme want;
    };
    // All rows cast a 40 point fire jutsu at 500 HP: doubled it takes 80 and leaves 420, halved it
    // takes 20 and leaves 480, and plain it leaves 460.
    const Case cases[] = {
        {"Fire against Wind is effective", Element::Wind, 420, DamageTextTheme::Effective},
        {"Fire against Water is weak", Element::Water, 480, DamageTextTheme::Weak},
        {"Fire against Fire is plain", Element::Fire, 460, DamageTextTheme::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyNPC* enemy = Enemy("Bandit", EastMid, c.defender);
        spawn->Spawn({hero, enemy});
        targets->SetCustomTarget(enemy);
        Skill(MakeJutsu("fire-1", 40))->InflictDamage();
        EXPECT_EQ(enemy->Hp(), c.wantHp);
        // Stops the test when nothing was shown, because back() on an empty list is undefined.
        ASSERT_FALSE(enemy->shownTexts.empty());
        EXPECT_EQ(enemy->shownTexts.back().theme, c.want);
        // Takes this row's enemy off the field list before the next row spawns its own. The
        // fighter object itself is not destroyed by this.
        std::erase(spawn->characters, enemy);
    }
}

TEST_F(JutsuHits, ADodgedHitDealsNothingAppliesNothingAndEndsTheOverdrive) {
    EnemyNPC* enemy = Enemy("Bandit", EastMid);
    // A chance of 2 is above certainty, as the test needs the dodge to happen on every run.
    SetStats(enemy, [](CharacterStats& s) { s.dodgeChance = 2; });
    spawn->Spawn({hero, enemy});
    targets->SetCustomTarget(enemy);
    SOJutsu jutsu = MakeJutsu("water-1", 40, true);
    jutsu.jutsuEffect.effects.push_back(MakeEffect(EffectKind::Stun, EffectTarget::Enemy));
    hero->isOverdrive = true;
    Skill(jutsu)->InflictDamage();
    EXPECT_EQ(enemy->Hp(), 500);
    EXPECT_TRUE(enemy->effects.empty());
    EXPECT_TRUE(Shows(enemy, "Dodge"));
    // The overdrive goes even though no damage was dealt, so a dodged QTE jutsu still costs the
    // caster the bonus.
    EXPECT_FALSE(hero->isOverdrive);

    // The enemy keeps its dodge chance of 2, so the flag alone makes this copy land.
    SOJutsu sure = jutsu;
    sure.undodgeable = true;
    // Without a perfect QTE the 40 would be halved and leave 480. The overdrive was spent by the
    // dodged cast, so nothing doubles it either, and 500 - 40 = 460.
    system->isJutsuTokenPerfect = true;
    Skill(sure)->InflictDamage();
    EXPECT_EQ(enemy->Hp(), 460) << "an undodgeable jutsu always lands";
    EXPECT_EQ(CountOf(enemy, EffectKind::Stun), 1);
}

TEST_F(JutsuHits, DisperseTakesTheEnemysBuffsDebuffClearTheCastersDebuffs) {
    EnemyNPC* enemy = Enemy("Bandit", EastMid);
    spawn->Spawn({hero, enemy});
    targets->SetCustomTarget(enemy);
    // Both fighters hold a buff and a debuff, so clearing the wrong kind or the wrong side would
    // show in what is left.
    enemy->effects = {MakeEffect(EffectKind::Strengthen, EffectTarget::Self, true, "b1"),
                      MakeEffect(EffectKind::Weaken, EffectTarget::Self, false, "d1")};
    hero->effects = {MakeEffect(EffectKind::Protection, EffectTarget::Self, true, "b2"),
                     MakeEffect(EffectKind::Bleed, EffectTarget::Self, false, "d2")};
    Effect kept = MakeEffect(EffectKind::Flexible, EffectTarget::Self, true, "b3");
    kept.undispersable = true;
    enemy->effects.push_back(kept);
    SOJutsu jutsu = MakeJutsu("fire-1", 10);
    jutsu.disperseTarget = DisperseTarget::Enemy;
    jutsu.debuffClearTarget = DebuffClearTarget::Self;
    Skill(jutsu)->InflictDamage();
    // The removed buff stood first. The two survivors keep their order, which is why they can be
    // checked by index.
    ASSERT_EQ(enemy->effects.size(), 2u);
    EXPECT_EQ(enemy->effects[0].name, EffectKind::Weaken);
    EXPECT_EQ(enemy->effects[1].name, EffectKind::Flexible) << "undispersable buffs stay";
    ASSERT_EQ(hero->effects.size(), 1u);
    EXPECT_EQ(hero->effects[0].name, EffectKind::Protection);
    EXPECT_TRUE(Shows(enemy, "Disperse"));
    EXPECT_TRUE(Shows(hero, "Debuff Clear"));
}

TEST_F(JutsuHits, AGenjutsuEffectReboundsOffCalmMindOntoTheCaster) {
    EnemyNPC* enemy = Enemy("Monk", EastMid);
    spawn->Spawn({hero, enemy});
    targets->SetCustomTarget(enemy);
    enemy->effects = {MakeEffect(EffectKind::CalmMind, EffectTarget::Self, true, "c1")};
    SOJutsu jutsu = MakeJutsu("genjutsu-2000", 10);
    jutsu.jutsuEffect.effects.push_back(MakeEffect(EffectKind::Stun, EffectTarget::Enemy));
    Skill(jutsu)->InflictDamage();
    EXPECT_EQ(CountOf(enemy, EffectKind::Stun), 0);
    EXPECT_EQ(CountOf(hero, EffectKind::Stun), 1);
    EXPECT_TRUE(Shows(enemy, "Genjutsu Rebound (Stun)"));

    // Nothing but the id differs from the first cast, so the school taken from it must be what
    // decides the rebound.
    SOJutsu plain = jutsu;
    plain.id = "fire-1";
    Skill(plain)->InflictDamage();
    EXPECT_EQ(CountOf(enemy, EffectKind::Stun), 1) << "only a genjutsu rebounds";
}

TEST_F(JutsuHits, AnAreaHitStrikesEveryEnemyAndEachHitSpreadsItsEnemyAllEffect) {
    EnemyNPC* a = Enemy("A", EastMid);
    EnemyNPC* b = Enemy("B", EastTop);
    spawn->Spawn({hero, a, b});
    SOJutsu jutsu = MakeJutsu("fire-3", 40);
    jutsu.isDamageAoe = true;
    // An EnemyAll effect is given to the whole enemy side once for each enemy struck. Two enemies
    // struck means two rounds, so both A and B end with two burns.
    jutsu.jutsuEffect.effects.push_back(MakeEffect(EffectKind::Burn, EffectTarget::EnemyAll));
    Jutsu* skill = Skill(jutsu);
    skill->InflictDamage();
    // The flag must be down again once InflictDamage returns, or the skill would still count as in
    // the middle of its area hit.
    EXPECT_FALSE(skill->aoeInProgress);
    EXPECT_EQ(a->Hp(), 460);
    EXPECT_EQ(b->Hp(), 460);
    EXPECT_EQ(CountOf(a, EffectKind::Burn), 2);
    EXPECT_EQ(CountOf(b, EffectKind::Burn), 2);
    EXPECT_EQ(targets->Target(), b) << "the last enemy hit stays the target";
}

TEST_F(JutsuHits, AlliesAndEnemiesAreTheTwoSidesWithoutPets) {
    // The ally is an EnemyNPC standing in the west, which shows that the position decides the side
    // and not the fighter's class.
    EnemyNPC* ally = Enemy("Hired", WestTop);
    EnemyNPC* a = Enemy("A", EastMid);
    EnemyNPC* b = Enemy("B", EastBot);
    auto* pet = Fighter("Pet", "Pet", WestBot, 10);
    // The pet stands on the hero's side, so isPet is what keeps it out of the allies. The expected
    // lists follow the spawn order.
    pet->isPet = true;
    spawn->Spawn({hero, ally, a, b, pet});
    Jutsu* skill = Skill(MakeJutsu("fire-1", 1));
    EXPECT_EQ(skill->GetAllies(), (std::vector<Character*>{hero, ally}));
    EXPECT_EQ(skill->GetEnemies(), (std::vector<Character*>{a, b}));
}

TEST_F(JutsuHits, ATalentSkillsEffectsTakeTheCastersSkillLevel) {
    auto* talents = engine::GameObject::Create("Talents")->AddComponent<PlayerTalent>();
    // Puts the skill at level 4, nested under its talent's name. The lookup goes by the skill
    // name, so "Gale" must match the name given to Talent below.
    talents->SetExtremeTalent(TalentData{{"Storm", docdb::Value(docdb::Map{{"Gale", docdb::Value(4)}})}});
    hero->playerTalent = talents;
    Jutsu* skill = Talent("Gale");
    skill->talentSkill.minEffectTurns = 1;
    skill->talentSkill.maxEffectTurns = 10;
    skill->talentSkill.minEffectPercentage = 0.1f;
    skill->talentSkill.maxEffectPercentage = 0.5f;
    skill->talentSkill.minEffectChance = 0.2f;
    skill->talentSkill.maxEffectChance = 1;
    skill->talentSkill.minConstantValue = 10;
    skill->talentSkill.maxConstantValue = 100;
    const Effect scaled = skill->ScaleTalentEffect(MakeEffect(EffectKind::Weaken, EffectTarget::Enemy));
    const TalentSkill& t = skill->talentSkill;
    // The expected values come from TalentSkill's own formulas, so this pins the level that is
    // used and the one turn added on top, not the formulas themselves.
    EXPECT_EQ(scaled.turns, t.GetEffectTurns(4) + 1);
    EXPECT_FLOAT_EQ(scaled.chance, t.GetEffectChance(4));
    EXPECT_FLOAT_EQ(scaled.percentage, t.GetEffectPercentage(4));
    EXPECT_EQ(scaled.constantValue, t.GetConstantValueForLevel(4));
    // This skill has a jutsu and no talent, so the two turns from MakeEffect must come back
    // unchanged.
    const Effect untouched = Skill(MakeJutsu("fire-1", 1))->ScaleTalentEffect(MakeEffect(EffectKind::Weaken, EffectTarget::Enemy));
    EXPECT_EQ(untouched.turns, 2) << "a jutsu's effects stay as authored";
}

}  // namespace
