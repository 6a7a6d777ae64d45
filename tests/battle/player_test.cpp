// The player fighter: damage intake, CP from attacks and charges, turns under stun and chaos,
// cast costs, the QTE step, the taijutsu recoil, the single fall and the talent revival.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_back.h"
#include "battle/battle_questions.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/canvas_health_meter.h"
#include "battle/effect_icon.h"
#include "battle/fighter_catalogue.h"
#include "battle/jutsu.h"
#include "battle/player.h"
#include "battle/stats_override_library.h"
#include "battle/target_system.h"
#include "battle_field.h"
#include "content/delivery.h"
#include "data/jutsu_manager.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/sprite_renderer.h"
#include "game_world.h"
#include "golden_file.h"
#include "pvp/live_pvp_system.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"
#include "world/canvas_mission_complete.h"

namespace {

using battle_test::MakeEffect;

using battle_test::SetStats;

// Each test gets its own field and target system. Fighters are made on that field, and tests reach
// the menus and quick-time events by putting lambdas into the static Player::screens.
class PlayerFighter : public ::testing::Test, public battle_test::Field {
protected:
    PlayerFighter() {
        // The same target system is kept for the tests and handed to the battle system, so a
        // target set through `targets` is the one the battle code reads.
        targets = root->AddComponent<TargetSystem>();
        system->targetSystem = targets;
    }
    ~PlayerFighter() override {
        // Both are static and outlive the fixture, while the lambdas stored in them capture locals
        // of a test by reference. Without this reset a later test could call into a dead stack
        // frame.
        Player::screens = {};
        Player::OnPlayerDeath = nullptr;
    }

    Player* MakePlayer(int hp = 1000, int maxCp = 95) { return battle_test::MakePlayer(hp, maxCp); }
    // The dodge chance is set to 0 so that a blow in a test lands without depending on a random
    // draw. A test that wants a dodge raises it again afterwards.
    EnemyNPC* MakeEnemy(const std::string& name, int position, int hp = 500) {
        auto* e = Fighter<EnemyNPC>(name, "EnemyNPC", position, 50, hp);
        SetStats(e, [](CharacterStats& s) { s.dodgeChance = 0; });
        return e;
    }
    // Gives the newest popup text, or an empty string for a fighter that has shown nothing yet, so
    // a failed expectation prints a plain mismatch instead of reading the back of an empty list.
    std::string LastText(const Character* c) const { return c->shownTexts.empty() ? "" : c->shownTexts.back().text; }

    TargetSystem* targets = nullptr;
};

TEST_F(PlayerFighter, DamageTakenPassesReductionResistanceTruncationAndTheCriticalDouble) {
    struct Case {
        const char* what;
        int damage;
        bool crit;
        Element element;
        float reduction, fireResistance, waterResistance;
        int want;
    };
    // The first two rows fix the order of the steps: 600 x 0.75 = 450 after the reduction, 450 x
    // 0.75 = 337.5 after the Fire resistance, cut to 337, and the critical hit doubles that to
    // 674. Doubling before the cut would give 675. Reduction and resistance multiply; added
    // together they would leave 300. The lower bound is 1 (3 x 0.1 x 0.1 is 0.03), and the cap
    // comes after the doubling, since 900000 alone lies below it.
    const Case cases[] = {
        {"a critical Fire hit through reduction and resistance", 600, true, Element::Fire, 0.25f, 0.25f, 0, 674},
        {"the same hit without the critical mark", 600, false, Element::Fire, 0.25f, 0.25f, 0, 337},
        {"another element's resistance does not count", 600, false, Element::Wind, 0.25f, 0.25f, 0.5f, 450},
        {"a Water hit meets the Water resistance", 100, false, Element::Water, 0, 0, 0.1f, 90},
        {"a hit without element ignores resistances", 100, false, Element::None, 0, 0.5f, 0.5f, 100},
        {"nothing left is still one", 3, false, Element::Fire, 0.9f, 0.9f, 0, 1},
        {"a huge critical hit stops at the cap", 900000, true, Element::None, 0, 0, 0, 999999},
    };
    Player* p = MakePlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One fighter serves all the rows, so each of the three fields is written every time,
        // zeros included. Otherwise a resistance from an earlier row would leak into the next one.
        SetStats(p, [&](CharacterStats& s) {
            s.damageReduction = c.reduction;
            s.fireResistance = c.fireResistance;
            s.waterResistance = c.waterResistance;
        });
        EXPECT_EQ(p->CalculateInflictedDamage(*p->statsMod, c.damage, c.crit, c.element, true), c.want);
    }
}

TEST_F(PlayerFighter, AHitTakesHpShowsTheNumberAndResumesTheMeters) {
    Player* p = MakePlayer(1000);
    // No critical mark, no effectivity and no element, so the 120 arrive unchanged and both the HP
    // loss and the popup can be checked against the same number.
    p->Hurt(120, false, DamageEffectivity::None, Element::None);
    EXPECT_EQ(p->Hp(), 880);
    EXPECT_EQ(LastText(p), "120");
    EXPECT_TRUE(atb->resumeWaiting());
    EXPECT_EQ(p->animator->currentState(), "Hurt");
}

TEST_F(PlayerFighter, AWeaponAttackHitsTheTargetAndGainsATenthOfMaxCpAChargeThreeTenths) {
    Player* p = MakePlayer(1000, 95);
    EnemyNPC* enemy = MakeEnemy("Bandit", EastMid);
    spawn->Spawn({p, enemy});
    // The attack takes no target argument; it strikes what the target system holds, so the enemy
    // has to be chosen before WeaponAttack is called.
    targets->SetCustomTarget(enemy);
    p->WeaponAttack();
    world.Advance(1);
    // A tenth of 95 is 9.5 and arrives as 10, so this gain is not cut down as the charge's 28.5
    // is. The charge further down therefore ends at 10 + 28 = 38.
    EXPECT_EQ(p->cp, 10);
    EXPECT_EQ(enemy->Hp(), 450);
    EXPECT_EQ(p->currentTarget, enemy);
    // The enemy's intake resumed the meters after the hit; the charge is the next action.
    ASSERT_TRUE(world.Until([&] { return !atb->resumeWaiting(); }, 3));

    // The wait above ended with no resume pending. That makes the last expectation of this test
    // meaningful: a pending resume after the charge can only have been asked for since then.
    atb->Cancel();
    p->Charge();
    world.Advance(1.2);
    EXPECT_EQ(p->cp, 38) << "a charge adds trunc(95 x 0.3) = 28";
    EXPECT_TRUE(atb->resumeWaiting());
}

TEST_F(PlayerFighter, ADodgedWeaponAttackDealsNothingAndGivesNoCp) {
    Player* p = MakePlayer(1000, 95);
    EnemyNPC* enemy = MakeEnemy("Bandit", EastMid);
    // A chance of 2 is beyond certainty, so the outcome does not hang on the draw.
    SetStats(enemy, [](CharacterStats& s) { s.dodgeChance = 2; });
    spawn->Spawn({p, enemy});
    targets->SetCustomTarget(enemy);
    p->WeaponAttack();
    world.Advance(1);
    // The CP gain depends on the blow landing. With a hit, the same setup gives 10 CP and takes 50
    // HP, as the test before this one shows.
    EXPECT_EQ(p->cp, 0);
    EXPECT_EQ(enemy->Hp(), 500);
    EXPECT_EQ(LastText(enemy), "Dodge");
    EXPECT_TRUE(atb->resumeWaiting()) << "the dodge ends the action";
}

TEST_F(PlayerFighter, AStunnedOrFrozenPlayerLosesTheTurnWithoutTheMenu) {
    for (const bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "stunned");
        Player* p = MakePlayer();
        int menuOpened = 0;
        Player::screens.toggleMenu = [&](bool show) { menuOpened += show ? 1 : 0; };
        // Exactly one of the two flags is set in each round, so each has to be enough by itself to
        // cost the turn.
        SetStats(p, [&](CharacterStats& s) {
            s.isStunned = !frozen;
            s.isFrozen = frozen;
        });
        // Clears a resume that may still be pending, so that the one found after BeginTurn comes
        // from the lost turn. The lost turn must ask for it, or the battle would stand still with
        // no menu open.
        atb->Cancel();
        p->BeginTurn();
        EXPECT_EQ(menuOpened, 0);
        EXPECT_TRUE(atb->resumeWaiting());
        // The fighter is removed and a frame is run before the next round makes its own, so the
        // frozen case does not start with the stunned player still on the field.
        engine::Destroy(p->gameObject());
        world.Frames(1);
    }
}

TEST_F(PlayerFighter, AnUnhinderedPlayerGetsTheMenu) {
    Player* p = MakePlayer();
    std::vector<bool> menu;
    Player::screens.toggleMenu = [&](bool show) { menu.push_back(show); };
    // TurnChange is the outer step: it counts the turn and leads on to the menu. The vector
    // records every call, so a second opening or a stray close would fail the comparison, which a
    // plain flag would miss.
    p->TurnChange();
    EXPECT_EQ(menu, std::vector<bool>{true});
    EXPECT_EQ(p->playerTurnCount, 1);
    // While the menu waits for a command the meters must stay stopped; the action chosen later is
    // what sets them going again.
    EXPECT_FALSE(atb->resumeWaiting());
}

TEST_F(PlayerFighter, UnderChaosThePlayerActsByItsDisablingEffects) {
    struct Case {
        const char* what;
        bool dismantle, chargeDisable;
        const char* wantState;  // the animation the turn starts; empty: skipped
    };
    // Chaos picks the action for the player, and each disabling effect rules one out: Dismantle
    // the weapon attack, ChargeDisable the charge. One effect leaves the other action; both leave
    // nothing, and the turn ends with the text "Skip".
    const Case cases[] = {
        {"both: the turn is skipped", true, true, ""},
        {"Dismantle alone: a charge", true, false, "Charge"},
        {"ChargeDisable alone: a weapon attack", false, true, "WeaponAttack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player* p = MakePlayer();
        EnemyNPC* enemy = MakeEnemy("Bandit", EastMid);
        spawn->Spawn({p, enemy});
        int menuOpened = 0;
        Player::screens.toggleMenu = [&](bool show) { menuOpened += show ? 1 : 0; };
        // The flag is set directly in the stats, without a Chaos effect in the list, so the two
        // disabling effects are the only ones this test adds.
        SetStats(p, [](CharacterStats& s) { s.isChaotic = true; });
        if (c.dismantle) p->effects.push_back(MakeEffect(EffectKind::Dismantle));
        if (c.chargeDisable) p->effects.push_back(MakeEffect(EffectKind::ChargeDisable));
        atb->Cancel();
        p->BeginTurn();
        EXPECT_EQ(menuOpened, 0);
        // The test chooses no custom target, so the enemy has to be selected by the battle code
        // itself before the forced action begins.
        EXPECT_EQ(targets->Target(), enemy);
        if (*c.wantState) {
            EXPECT_EQ(p->animator->currentState(), c.wantState);
        } else {
            EXPECT_EQ(LastText(p), "Skip");
            EXPECT_TRUE(atb->resumeWaiting());
        }
        // Player and enemy both leave the field before the next row spawns a new pair; otherwise
        // an old fighter could be picked as the target.
        spawn->RemoveAllCharacters();
        world.Frames(1);
    }
}

TEST_F(PlayerFighter, CastCostFollowsExcitationAndCpCostEffects) {
    struct Case {
        const char* what;
        std::vector<Effect> effects;
        int want;
    };
    // Every CpCost effect is rounded up separately: 0.25 x 40 = 10, and 0.01 x 40 = 0.4 becomes 1,
    // hence 40 + 10 + 1 = 51. So even a tiny percentage costs one more CP. Excitation overrides
    // the sum whatever its place in the list; here it comes after a CpCost of 0.5.
    const Case cases[] = {
        {"the jutsu's own cost", {}, 40},
        {"one CpCost effect adds ceil(0.25 x 40)", {MakeEffect(EffectKind::CpCost, 0.25f)}, 50},
        {"two add each from the cost", {MakeEffect(EffectKind::CpCost, 0.25f), MakeEffect(EffectKind::CpCost, 0.01f)}, 51},
        {"Excitation makes it free whatever else", {MakeEffect(EffectKind::CpCost, 0.5f), MakeEffect(EffectKind::Excitation)}, 0},
    };
    Player* p = MakePlayer();
    SOJutsu jutsu;
    jutsu.id = "fire-1";
    jutsu.cpCost = 40;
    // CastCost takes no argument and reads the jutsu the fighter is casting, so this has to be set
    // before the first call.
    p->castedJutsu = jutsu;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->effects = c.effects;
        EXPECT_EQ(p->CastCost(), c.want);
    }
}

TEST_F(PlayerFighter, WithoutOverdriveOrVipNoQteShowsAndTheJutsuCountsAsPerfect) {
    GameManager::Create();
    Player* p = MakePlayer(1000, 95);
    p->cp = 95;
    bool qteShown = false;
    Player::screens.showJutsuQte = [&](const JutsuQTE&) { qteShown = true; };
    SOJutsu jutsu;
    jutsu.id = "water-2";
    jutsu.cpCost = 30;
    jutsu.qteEnabled = true;
    p->castedJutsu = jutsu;
    // Set to false beforehand so that the true expected below must have been written by
    // ShowJutsuQTE. The same is done again before the second half.
    system->isJutsuTokenPerfect = false;
    p->ShowJutsuQTE();
    EXPECT_FALSE(qteShown);
    EXPECT_TRUE(system->isJutsuTokenPerfect);
    EXPECT_EQ(p->cp, 65) << "PostCastJutsu ran and paid the cost";
    EXPECT_EQ(p->animator->currentState(), "PostCast");

    // The jutsu and the stub stay the same and only this switch changes, so the opened event is
    // due to overdrive alone.
    GameManager::Instance->isOverdriveEnabled = true;
    system->isJutsuTokenPerfect = false;
    p->ShowJutsuQTE();
    EXPECT_TRUE(qteShown) << "with overdrive on, the player's QTE opens";
    // The stub opens nothing and reports no result, so the perfect mark must stay off: it belongs
    // to a skipped event or to the answer of a played one.
    EXPECT_FALSE(system->isJutsuTokenPerfect);
}

TEST_F(PlayerFighter, ATalentCastOpensItsQteOnlyWithTheEventsOnAndElseGoesStraightOn) {
    GameManager::Create();
    struct Case {
        const char* what;
        bool overdrive;
        bool screen;
        bool shown;
    } cases[] = {
        {"events off", false, true, false},
        {"events on", true, true, true},
        {"events on, no talent event screen", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player* p = MakePlayer(1000, 95);
        p->cp = 95;
        p->castedTalent = TalentSkill{};
        std::vector<JutsuQTE> opened;
        // The screens are shared by all the rows, and the third one needs the handler to be
        // absent. It is therefore cleared first and filled in only where the row asks for it.
        Player::screens.showTalentQte = nullptr;
        if (c.screen) Player::screens.showTalentQte = [&](const JutsuQTE& qte) { opened.push_back(qte); };
        GameManager::Instance->isOverdriveEnabled = c.overdrive;
        // A known starting state lets the last check tell the two paths apart: still "Idle" means
        // the cast is waiting for the event, "PostCast" means it went on at once.
        p->animator->Play("Idle");
        p->ShowTalentQTE();
        EXPECT_EQ(opened.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(opened.front(), Player::kTalentQte);
        }
        // The event itself continues the cast once it ends; without it the cast goes on now.
        EXPECT_EQ(p->animator->currentState(), c.shown ? "Idle" : "PostCast");
    }
}

TEST_F(PlayerFighter, TaijutsuRecoilIsAFiftiethOfMaxHpLessWithTaijutsuExpert) {
    struct Case {
        const char* what;
        std::vector<Effect> effects;
        int wantHp;
    };
    // With 1000 maximum HP the plain recoil costs 50, one twentieth. TaijutsuExpert takes its
    // percentage off the recoil, not off the HP: 50 x (1 - 0.5) = 25, which leaves 975.
    const Case cases[] = {
        {"plain recoil", {}, 950},
        {"TaijutsuExpert 0.5 halves it", {MakeEffect(EffectKind::TaijutsuExpert, 0.5f)}, 975},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player* p = MakePlayer(1000);
        p->effects = c.effects;
        SOJutsu kick;
        kick.id = "taijutsu-700";
        kick.animationName = "kick";
        p->castedJutsu = kick;
        // Besides taking the HP, this call starts the jutsu's own animation, which is why the
        // jutsu and its animation name must be in place first.
        p->TakeTaijutsuRecoil();
        EXPECT_EQ(p->Hp(), c.wantHp);
        EXPECT_EQ(p->animator->currentState(), "kick");
        engine::Destroy(p->gameObject());
        world.Frames(1);
    }
}

TEST_F(PlayerFighter, AFallReachedTwiceInOneFrameIsSettledOnce) {
    Player* p = MakePlayer(100);
    spawn->Spawn({p});
    int deaths = 0;
    int defeats = 0;
    // The two counters watch different listeners: OnDeath belongs to this fighter, OnPlayerDeath
    // is the static hook by which the rest of the game learns of the defeat. Each must fire once.
    p->OnDeath.push_back([&](Character*) { ++deaths; });
    Player::OnPlayerDeath = [&](std::function<void()>) { ++defeats; };
    // A rebound and the hit itself both reach 0 HP in the same frame, then the turn start.
    p->CutHp(150);
    // The fighter has 100 HP and the cut of 150 has already brought it down. The hit, the negative
    // heal and the turn start are three more ways to reach the fall, all before a frame has run.
    p->Hurt(80, false, DamageEffectivity::None, Element::None);
    p->AddHp(-10);
    p->BeginTurn();
    // The fall is played out over time, so the checks wait two seconds. That also gives a wrongly
    // started second fall the time to show up in the counters.
    world.Advance(2);
    EXPECT_TRUE(p->isDead);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(defeats, 1);
    EXPECT_TRUE(system->state().playerFighterDown);
    // A later hit on the fallen fighter changes nothing.
    p->CutHp(10);
    world.Advance(2);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(defeats, 1);
}

TEST_F(PlayerFighter, UnyieldingSaintRevivesOnceThenThePlayerFallsForGood) {
    Player* p = MakePlayer(1000);
    auto* talents = engine::GameObject::Create("Talents")->AddComponent<PlayerTalent>();
    // The talent data is built by hand as nested maps: the talent's name leads to its skills, and
    // each skill to its level. Level 1 of this skill is enough to allow the one revival.
    talents->SetExtremeTalent(TalentData{{"Saint Power", docdb::Value(docdb::Map{{"Unyielding Saint", docdb::Value(1)}})}});
    p->playerTalent = talents;
    spawn->Spawn({p});
    int defeats = 0;
    Player::OnPlayerDeath = [&](std::function<void()>) { ++defeats; };
    // A debuff is placed on the player so that the empty list after the revival proves something.
    p->effects.push_back(MakeEffect(EffectKind::Poison));
    // If the talent data were not understood, the player would simply fall, and the later failures
    // would point at the wrong place. This stops the test at the real cause.
    ASSERT_TRUE(p->CanRevive());

    p->CutHp(5000);
    world.Advance(3);
    EXPECT_FALSE(p->isDead);
    // The revival gives back 100 of 1000 HP, a tenth of the maximum, however far the blow went
    // below zero.
    EXPECT_EQ(p->Hp(), 100);
    EXPECT_EQ(p->reviveUsed, 1);
    EXPECT_TRUE(p->effects.empty()) << "the revival clears the debuffs";
    EXPECT_EQ(defeats, 0);
    EXPECT_FALSE(system->state().playerFighterDown);
    // The whole list of texts is searched, since other popups may follow this one and LastText
    // would then miss it.
    const bool defied = std::any_of(p->shownTexts.begin(), p->shownTexts.end(),
                                    [](const DamagePopupInfo& t) { return t.text == "Death defied"; });
    EXPECT_TRUE(defied);

    // The same blow again, now with the revival used up. The counter stays at 1 and the ordinary
    // fall runs, with its defeat call.
    p->CutHp(5000);
    world.Advance(3);
    EXPECT_TRUE(p->isDead);
    EXPECT_EQ(defeats, 1);
    EXPECT_EQ(p->reviveUsed, 1);
}

TEST_F(PlayerFighter, OverdriveComesWithTheMeterAndGoesWithItsReset) {
    GameManager::Create()->isOverdriveEnabled = true;
    std::function<void()> full, reset;
    // The stub plays the meter's part: it keeps the two callbacks the player passes in, and the
    // test calls them where a meter would on filling up and on resetting.
    Player::screens.setUpOverdriveMeter = [&](std::function<void()> onFull, std::function<void()> onReset) {
        full = std::move(onFull);
        reset = std::move(onReset);
    };
    Player* p = MakePlayer();
    p->SetUpOverdrive();
    // Calling an empty std::function throws, so both must have been handed over before either is
    // used.
    ASSERT_TRUE(full && reset);
    full();
    EXPECT_TRUE(p->isOverdrive);
    EXPECT_EQ(LastText(p), "Overdrive");
    reset();
    EXPECT_FALSE(p->isOverdrive);
    EXPECT_EQ(LastText(p), "Overdrive Fades");
}

}  // namespace

// ---- A whole headless battle on the battle screen -------------------------------------------------

namespace {

using testing_support::GameWorld;

// Builds an effect as a jutsu carries it, with its full duration in `turns`. The turns left and
// the chance are not set here and keep the defaults of Effect.
Effect Authored(EffectKind kind, EffectTarget target, float percentage, int turns, bool isBuff = false) {
    Effect e;
    e.name = kind;
    e.target = target;
    e.percentage = percentage;
    e.turns = turns;
    e.isBuff = isBuff;
    return e;
}

// One id serves as the key, the shown name and the last part of the asset path, so the ids used in
// SetUp also decide which object path a technique refers to.
SOJutsu Technique(const std::string& id, int low, int high, int cp, bool qte, const std::string& animation) {
    SOJutsu j;
    j.id = id;
    j.name = id;
    j.minDamage = low;
    j.maxDamage = high;
    j.cpCost = cp;
    j.qteEnabled = qte;
    j.animationName = animation;
    j.assetRef = {"objects/jutsu/" + id};
    return j;
}

// The player's turns come from a fixed rotation instead of the command menu; a command the CP
// does not cover becomes a charge. Everything else is the battle itself on a seeded source.
class HeadlessBattle : public GameWorld {
protected:
    HeadlessBattle() : GameWorld(kAccess) {}
    void SetUp() override {
        PlayerData& me = PlayAs("user_headless", "Aki", 30);
        me.element = "Fire";
        me.ptsHp = 45;
        me.ptsCp = 15;
        me.ptsStr = 40;
        me.ptsAgi = 10;
        // Both catalogues are static. They are reset before and after each test so that figures
        // from another test cannot change the fighters and, with them, the recorded battles.
        FighterCatalogue::Reset();
        StatsOverrideLibrary::Reset();
        SOJutsu gale = Technique("wind-2", 58, 76, 55, true, "cast_charge");
        gale.jutsuEffect.effects.push_back(Authored(EffectKind::Burn, EffectTarget::Enemy, 0.05f, 3));
        gale.debuffClearTarget = DebuffClearTarget::Self;
        SOJutsu blaze = Technique("fire-1", 34, 48, 35, true, "cast");
        blaze.isDamageAoe = true;
        blaze.jutsuEffect.effects.push_back(Authored(EffectKind::Weaken, EffectTarget::EnemyAll, 0.1f, 2));
        SOJutsu mirage = Technique("genjutsu-1", 20, 28, 30, true, "cast_charge");
        mirage.disperseTarget = DisperseTarget::Enemy;
        SOJutsu clear = Technique("genjutsu-2000", 0, 0, 25, true, "cast");
        clear.jutsuEffect.effects.push_back(Authored(EffectKind::Strengthen, EffectTarget::Self, 0.2f, 3, true));
        SOJutsu kick = Technique("taijutsu-700", 26, 34, 15, false, "kick");
        // Three of the six commands are jutsu, and the five techniques have a counter of their
        // own. If every cast is affordable, the first round casts gale, blaze and kick, and the
        // second goes on with mirage, clear and gale again. Changing either list changes every
        // recorded battle.
        rotation = {Command::Jutsu, Command::Weapon, Command::Jutsu, Command::Charge, Command::Jutsu, Command::Weapon};
        techniques = {gale, blaze, kick, mirage, clear};
    }
    void TearDown() override {
        // The handlers set in Begin capture this fixture, so they must be gone before it is
        // destroyed.
        Player::screens = {};
        Player::OnPlayerDeath = nullptr;
        FighterCatalogue::Reset();
        StatsOverrideLibrary::Reset();
    }

    enum class Command { Weapon, Charge, Jutsu };

    // Sets up a battle of the played character against the two enemies, up to the versus
    // panel; `menuOpen` and `fallen` follow the player's command menu and fall from here on.
    Player* Begin(const std::string& first, const std::string& second) {
        BattleScreen* screen = navigation->battleScreen;
        screen->battleBack->backRefs = {{"pictures/launcher_bg.png"}};
        BattleData record;
        record.stages.push_back({-1, {Characters(AssetRef{"objects/player/main"}, WestMid), Characters(AssetRef{first}, EastMid),
                                      Characters(AssetRef{second}, EastTop)}});
        menuOpen = false;
        fallen = false;
        // Both handlers are in place before the battle starts, so an early menu or fall is not
        // missed.
        Player::screens.toggleMenu = [this](bool show) { menuOpen = show; };
        Player::OnPlayerDeath = [this](std::function<void()>) { fallen = true; };
        navigation->StartBattle(record);
        EXPECT_TRUE(Until([&] { return screen->battleStarter->setupDone(); }, 30));
        Player* hero = Player::Instance;
        // A function that returns a value cannot use the fatal ASSERT macros, so the failure is
        // recorded here and a null pointer tells the caller to stop.
        EXPECT_NE(hero, nullptr);
        if (!hero) return nullptr;
        SOWeapon blade;
        blade.minDamage = 60;
        blade.maxDamage = 90;
        hero->weaponInfo = blade;
        // The weapon and the multiplier are given after setup, because the fighter does not exist
        // before it. Both enter the damage of the recorded battles.
        battle_test::SetStats(hero, [this](CharacterStats& st) { st.damageMultiplier = multiplier; });
        return hero;
    }

    // Runs one battle to its end; the log names every turn and what each fighter showed.
    std::string Fight(std::uint64_t seed, const std::string& first, const std::string& second) {
        // The battle and the cosmetic effects draw from separate sources. Both are seeded before
        // Begin, so draws made while the fighters are set up repeat as well.
        engine::Random::Shared().Seed(seed);
        BattleSystem::SharedCosmeticRandom().Seed(seed);
        Player* hero = Begin(first, second);
        if (!hero) return {};
        BattleScreen* screen = navigation->battleScreen;
        SpawnSystem* spawn = screen->spawnSystem;
        BattleSystem* system = screen->battleSystem;
        // A copy of the list taken at the start, so a fighter that falls and leaves the spawn
        // system still appears in the log, marked as down.
        std::vector<Character*> fighters = spawn->GetAllCharacters();
        std::map<Character*, std::size_t> seenTexts;
        std::map<Character*, std::string> seenStates;
        std::ostringstream log;
        int step = 0;
        std::size_t casts = 0;
        int turn = 0;
        // Starts as true so that the pause before the battle is not taken for a turn: the meters
        // must have run once before a stop counts.
        bool wasPaused = true;
        // Writes the popups added since the last flush. `seenTexts` holds how many of each
        // fighter's texts are already in the log, so nothing is repeated or lost between turns.
        auto flushTexts = [&] {
            for (Character* c : fighters) {
                std::string line;
                for (std::size_t i = seenTexts[c]; i < c->shownTexts.size(); ++i) {
                    const DamagePopupInfo& t = c->shownTexts[i];
                    static constexpr const char* kThemes[] = {"", " crit", " effective", " weak"};
                    line += " [" + t.text + kThemes[static_cast<int>(t.theme) & 3] + "]";
                }
                seenTexts[c] = c->shownTexts.size();
                if (!line.empty()) log << "    " << c->name << ":" << line << "\n";
            }
        };
        screen->ShowCanvasVs();
        // Asked anew on each pass, as both values change while frames run. The loop also has a
        // limit of 54000 frames, after which the log ends with "unfinished" instead of the test
        // hanging.
        const auto finished = [&] { return fallen || spawn->GetEnemyCount() == 0; };
        for (int frame = 0; frame < 60 * 900 && !finished(); ++frame) {
            Frames(1);
            const bool paused = system->atbSystem ? system->atbSystem->isPausedx : true;
            // A turn is logged on the change from running to paused meters, not on every paused
            // frame. The texts are flushed first, so they stand under the turn that caused them
            // and not under the new one.
            if (paused && !wasPaused && system->WhosTurn()) {
                flushTexts();
                log << "T" << ++turn << " " << system->WhosTurn()->name << " |";
                for (Character* c : fighters) log << " " << c->name << " " << c->Hp() << "/" << c->cp << (c->isDead ? " down" : "");
                log << "\n";
            }
            wasPaused = paused;
            for (Character* c : spawn->GetAllEnemies()) {
                const std::string& state = c->animator ? c->animator->currentState() : std::string{};
                // Only a change into a state is logged, so an action lasting many frames gives one
                // line. Idle, Hurt and Die are not actions of the enemy's own, but they are still
                // remembered below, so the same technique used again after Idle is logged again.
                if (state != seenStates[c] && state != "Idle" && state != "Hurt" && state != "Die") log << "  " << c->name << " uses " << state << "\n";
                seenStates[c] = state;
            }
            if (!menuOpen) continue;
            // The flag is taken back before the command is given, so the next time it is true it
            // means a new turn.
            menuOpen = false;
            const Command command = rotation[step++ % rotation.size()];
            // `step` moves on with every menu, `casts` only when a jutsu is really cast. A
            // technique the player could not afford is thus offered again at the next jutsu
            // command instead of being passed over.
            const SOJutsu& jutsu = techniques[casts % techniques.size()];
            if (command == Command::Weapon) {
                log << "  " << hero->name << " attacks with the weapon\n";
                hero->WeaponAttack();
            } else if (command == Command::Jutsu && hero->cp >= hero->CastCost() && hero->cp >= jutsu.cpCost) {
                // CastCost looks at the jutsu the fighter holds, and this one is handed over only
                // by CastJutsu below. That is why the condition compares the CP with the
                // technique's own cost too; with 40 CP, the 55 of wind-2 would turn into a charge.
                log << "  " << hero->name << " casts " << jutsu.id << "\n";
                ++casts;
                hero->CastJutsu(jutsu);
            } else {
                log << "  " << hero->name << " charges\n";
                hero->Charge();
            }
        }
        // The last blow is not followed by another turn, so its texts would be missing without
        // this flush.
        flushTexts();
        // The player's fall is asked first, so a battle in which both sides go down together
        // counts as a loss.
        log << (fallen ? "loss" : finished() ? "win" : "unfinished") << "\n";
        // The screen is closed and a few frames are run because one test may call Fight several
        // times, and the next battle needs a cleared field.
        navigation->HideBattleScreen();
        Frames(3);
        return log.str();
    }

    std::vector<Command> rotation;
    std::vector<SOJutsu> techniques;
    float multiplier = 1.7f;
    bool menuOpen = false;
    bool fallen = false;
};

void CompareWithGolden(const std::string& log, const std::string& name) {
    testing_support::ExpectGolden(log, "battle/golden/" + name);
}

bool Mentions(const std::string& log, const std::string& what) { return log.find(what) != std::string::npos; }

// With the same fighters, seed 4 ends in a win and seed 6 in a loss. A change that adds, drops or
// reorders a random draw shifts everything after it, so these seeds and the golden files stand or
// fall together.
constexpr std::uint64_t kWinSeed = 4;
constexpr std::uint64_t kLossSeed = 6;

TEST_F(HeadlessBattle, ASeedDecidesTheBattleAndTheSameSeedRepeatsIt) {
    const std::string win = Fight(kWinSeed, "objects/enemies/jounin_0", "objects/enemies/genin_2");
    // The line breaks matter: a bare "win" is also found inside "casts wind-2", so only the result
    // line by itself may count.
    ASSERT_TRUE(Mentions(win, "\nwin\n")) << win;
    CompareWithGolden(win, "player_battle_win.txt");
    EXPECT_EQ(Fight(kWinSeed, "objects/enemies/jounin_0", "objects/enemies/genin_2"), win) << "the same seed, the same battle";
    // This checks that the recorded battle still covers the listed moves and reactions. The forms
    // with a closing bracket, such as "crit]", match the mark after a number, while "[Dodge]"
    // needs the whole popup.
    for (const char* what : {"casts wind-2", "casts fire-1", "casts taijutsu-700", "casts genjutsu-1", "charges",
                             "attacks with the weapon", "[Dodge]", "[Disperse]", "[Debuff Clear]", "effective]", "crit]",
                             "uses Stone Avalanche"}) {
        EXPECT_TRUE(Mentions(win, what)) << what;
    }

    const std::string loss = Fight(kLossSeed, "objects/enemies/jounin_0", "objects/enemies/genin_2");
    ASSERT_TRUE(Mentions(loss, "\nloss\n")) << loss;
    CompareWithGolden(loss, "player_battle_loss.txt");
}


// The clips the mixer took from `from` on, each with its loop flag as it last played.
std::map<std::string, bool> PlayedSince(std::size_t from) {
    // A clip played several times keeps the flag of its last play, as later entries overwrite
    // earlier ones.
    std::map<std::string, bool> clips;
    const auto& played = engine::AudioMixer::Played();
    for (std::size_t i = from; i < played.size(); ++i) clips[played[i].clip] = played[i].loop;
    return clips;
}

// The battle music loops under the fight; blows, crits and dodges sound as they land, and
// every jutsu, the player's and the enemy's special technique, sounds its own school. Each
// of those clips is a file of the content, so the window never reports one missing.
TEST_F(HeadlessBattle, TheBattlePlaysItsMusicItsBlowsAndTheSoundOfEachJutsusSchool) {
    // The mixer's list keeps growing, so the position is noted before the fight and again before
    // the second one; only later entries belong to that battle.
    std::size_t from = engine::AudioMixer::Played().size();
    const std::string win = Fight(kWinSeed, "objects/enemies/jounin_0", "objects/enemies/genin_2");
    ASSERT_TRUE(Mentions(win, "\nwin\n")) << win;
    std::map<std::string, bool> played = PlayedSince(from);
    // The presence is asserted first because the index operator on the next line would add a
    // missing clip to the map with a false flag.
    ASSERT_TRUE(played.count("audio/music/battle.ogg")) << "the battle music";
    EXPECT_TRUE(played["audio/music/battle.ogg"]) << "the music loops";
    for (const char* clip : {"audio/sfx/hit.wav", "audio/sfx/critical_hit.wav", "audio/sfx/dodge.wav",
                             "audio/sfx/jutsu_wind.wav", "audio/sfx/jutsu_fire.wav", "audio/sfx/jutsu_taijutsu.wav",
                             "audio/sfx/jutsu_genjutsu.wav", "audio/sfx/jutsu_earth.wav"}) {
        EXPECT_TRUE(played.count(clip)) << clip;
    }
    EXPECT_FALSE(played.count("audio/sfx/jutsu_water.wav")) << "no water jutsu was cast";
    EXPECT_FALSE(played.count("audio/sfx/defeat.wav")) << "nobody of the player's side fell";

    from = engine::AudioMixer::Played().size();
    const std::string loss = Fight(kLossSeed, "objects/enemies/jounin_0", "objects/enemies/genin_2");
    ASSERT_TRUE(Mentions(loss, "\nloss\n")) << loss;
    std::map<std::string, bool> lost = PlayedSince(from);
    EXPECT_TRUE(lost.count("audio/sfx/defeat.wav")) << "the player's fall";
    // Clips heard in both battles keep their first entry. That does no harm, since the loop below
    // looks at the names only.
    played.insert(lost.begin(), lost.end());
    for (const auto& [clip, loop] : played) EXPECT_TRUE(content::Delivery::Resolve(clip)) << clip << " is no content file";
}

// The pictures the field shows right now that no content folder holds (the window would log
// each as missing).
std::set<std::string> MissingPictures() {
    std::set<std::string> missing;
    // An empty name means no picture is set, which is not a missing one.
    const auto check = [&](const std::string& picture) {
        if (!picture.empty() && !content::Delivery::Resolve(picture)) missing.insert(picture);
    };
    engine::Engine& engine = engine::Engine::Current();
    for (std::size_t i = 0; i < engine.rootCount(); ++i) {
        // The lists are made afresh for each root object, so a picture is not checked again under
        // the next root.
        std::vector<engine::SpriteRenderer*> sprites;
        engine.root(i)->GetComponentsInChildren(sprites);
        for (const engine::SpriteRenderer* sprite : sprites) check(sprite->sprite);
        std::vector<ui::Image*> images;
        engine.root(i)->GetComponentsInChildren(images);
        for (const ui::Image* image : images) check(image->sprite);
    }
    return missing;
}

// The picture the effect bars show for the first icon of this kind; empty for none.
std::string EffectPicture(EffectKind kind) {
    engine::Engine& engine = engine::Engine::Current();
    for (std::size_t i = 0; i < engine.rootCount(); ++i) {
        std::vector<EffectIcon*> icons;
        engine.root(i)->GetComponentsInChildren(icons);
        for (const EffectIcon* icon : icons) {
            // Icons without an image part are passed over and the search goes on. An icon whose
            // image has no picture set gives the same empty result as no icon at all.
            if (icon->GetEffect().name == kind && icon->icon) return icon->icon->sprite;
        }
    }
    return {};
}

// Gives a fighter of the running battle this much HP, its health meter included.
void Toughen(Character* fighter, int hp) {
    // The maximum is raised before the HP so that the HP never stands above it. The meter is told
    // separately, and a fighter may have none.
    fighter->SetMaxHp(hp);
    fighter->SetHp(hp);
    if (fighter->healthMeter) fighter->healthMeter->SetInitialValue(hp, hp);
}

// The real Zova academy jutsu on the real player fighter: it brings Titan Mode, the form of
// the catalogue strikes every enemy at once, and the battle goes on; while the mode lasts the
// form strikes again after each of the player's actions, and not once it is over.
TEST_F(HeadlessBattle, TheTitanJutsuRaisesItsFormThatStrikesAndTheBattleGoesOn) {
    testing_support::InstallCatalogues();
    // A missing jutsu or a wrong type would make the rest of the test meaningless, so the
    // catalogue entries are asserted before a battle is set up.
    const std::optional<SOJutsu> awakening = JutsuManager::Instance->GetJutsuById("genjutsu-3000");
    ASSERT_TRUE(awakening);
    ASSERT_EQ(awakening->susanooType, SusanooType::Trigger);
    const SOJutsu* form = JutsuManager::Instance->GetSusanooData(1);
    ASSERT_NE(form, nullptr);
    engine::Random::Shared().Seed(kWinSeed);
    BattleSystem::SharedCosmeticRandom().Seed(kWinSeed);
    // The check at the end looks for a warning that must not appear, so messages left by earlier
    // battles are cleared first.
    engine::DebugLog::ClearRecent();
    Player* hero = Begin("objects/enemies/jounin_0", "objects/enemies/genin_2");
    ASSERT_NE(hero, nullptr);
    Toughen(hero, 50000);
    hero->maxCp = 500;
    hero->cp = 500;
    SpawnSystem* spawn = navigation->battleScreen->spawnSystem;
    std::vector<Character*> enemies = spawn->GetAllEnemies();
    ASSERT_EQ(enemies.size(), 2u);
    for (Character* e : enemies) {
        // The enemies must outlive all the player's turns and every strike must land. Huge HP, no
        // dodging and full accuracy of the hero make the number of struck enemies exact instead of
        // a matter of draws.
        Toughen(e, 100000);
        battle_test::SetStats(e, [](CharacterStats& st) { st.dodgeChance = 0; });
    }
    battle_test::SetStats(hero, [](CharacterStats& st) { st.accuracy = 1; });
    navigation->battleScreen->ShowCanvasVs();

    int menus = 0;
    int formsCast = 0;
    int titanWords = 0;
    std::size_t textsSeen = 0;
    bool formWasCast = false;
    std::map<Character*, int> hpBeforeForm;
    int enemiesStruckByForm = 0;
    std::set<std::string> missing;
    for (int frame = 0; frame < 60 * 120 && menus < 5 && !fallen; ++frame) {
        Frames(1);
        // Several texts can appear in one frame, so the loop catches up with all of them; each
        // match adds one to the counter.
        for (; textsSeen < hero->shownTexts.size(); ++textsSeen) titanWords += hero->shownTexts[textsSeen].text == "Titan Mode";
        const bool formNow = hero->castedJutsu && hero->castedJutsu->id == form->id;
        // The form counts as cast when it first becomes the hero's current jutsu. The HP noted at
        // that moment are compared once it is no longer current, so only damage during the form's
        // own cast counts.
        if (formNow && !formWasCast) {
            ++formsCast;
            for (Character* e : enemies) hpBeforeForm[e] = e->Hp();
        }
        if (!formNow && formWasCast) {
            for (Character* e : enemies) enemiesStruckByForm += e->Hp() < hpBeforeForm[e];
        }
        formWasCast = formNow;
        // Pictures are gathered on every frame because some are shown only briefly, such as those
        // of a cast in progress.
        const std::set<std::string> now = MissingPictures();
        missing.insert(now.begin(), now.end());
        if (!menuOpen) continue;
        menuOpen = false;
        ++menus;
        if (menus == 1) {
            hero->CastJutsu(*awakening);
        } else {
            // The mode's three turns count down from the awakening's own turn end.
            const bool titan = menus <= 3;
            // The awakening takes menu 1. Menus 2 and 3 fall within the mode, and at menus 4 and 5
            // it must be gone.
            EXPECT_EQ(hero->HasEffect(EffectKind::TitanMode), titan) << "turn " << menus;
            if (titan) {
                EXPECT_TRUE(hero->spawnSusanoo) << "the turn start asks for the form again";
                EXPECT_FALSE(EffectPicture(EffectKind::TitanMode).empty()) << "the mode shows its own picture";
            }
            hero->WeaponAttack();
        }
    }
    EXPECT_FALSE(fallen);
    EXPECT_EQ(menus, 5) << "the player's turns keep coming after the form";
    EXPECT_EQ(formsCast, 3) << "the form after the awakening and after each action of the mode's other two turns";
    EXPECT_EQ(titanWords, formsCast);
    // Three casts against two enemies make six strikes; an enemy left out even once would lower
    // the sum.
    EXPECT_EQ(enemiesStruckByForm, 2 * formsCast) << "the form strikes every enemy";
    // The message is evaluated only when the expectation fails, and then the set has at least one
    // entry, so reading its first element is valid.
    EXPECT_TRUE(missing.empty()) << *missing.begin();
    EXPECT_FALSE(engine::DebugLog::Contains("did not end within")) << "the casts ended by themselves";
    navigation->HideBattleScreen();
    Frames(3);
}

// A cast that can never end (here its quick-time event is opened and never answers) holds
// the battle only for the bounded time; then it is given up, with a warning, and the meters
// run again.
TEST_F(HeadlessBattle, ACastThatNeverEndsIsGivenUpAndTheBattleGoesOn) {
    testing_support::InstallCatalogues();
    const std::optional<SOJutsu> spark = JutsuManager::Instance->GetJutsuById("fire-0");
    ASSERT_TRUE(spark && spark->qteEnabled);
    engine::Random::Shared().Seed(kWinSeed);
    BattleSystem::SharedCosmeticRandom().Seed(kWinSeed);
    engine::DebugLog::ClearRecent();
    Player* hero = Begin("objects/enemies/jounin_0", "objects/enemies/genin_2");
    ASSERT_NE(hero, nullptr);
    Toughen(hero, 50000);
    // Enough CP for the cast, so that the only thing holding it up is the event that never
    // answers.
    hero->cp = hero->maxCp = 500;
    // Without overdrive the event could be skipped and the jutsu would go straight on, leaving
    // nothing to time out.
    gameManager->isOverdriveEnabled = true;
    int qtesOpened = 0;
    Player::screens.showJutsuQte = [&](const JutsuQTE&) { ++qtesOpened; };
    navigation->battleScreen->ShowCanvasVs();
    ATBSystem* atb = navigation->battleScreen->battleSystem->atbSystem;
    ASSERT_TRUE(Until([&] { return menuOpen; }, 60));
    menuOpen = false;
    hero->CastJutsu(*spark);
    ASSERT_TRUE(Until([&] { return qtesOpened == 1; }, 10));
    // The five seconds held back cover the time between the cast and the opening of the event. The
    // wait of ten seconds below then reaches past the limit, so the cast must be held before it
    // and released after it.
    Advance(Player::kCastTimeLimit - 5);
    EXPECT_TRUE(atb->isPausedx) << "a cast in progress holds the battle";
    EXPECT_FALSE(engine::DebugLog::Contains("did not end within"));
    EXPECT_TRUE(Until([&] { return !atb->isPausedx; }, 10)) << "the meters run again";
    EXPECT_TRUE(engine::DebugLog::Contains("the cast of Spark Flick by " + hero->name + " did not end within",
                                           engine::LogLevel::Warning));
    // The given-up jutsu must also be let go by the fighter, not just by the meters, so that the
    // next turn starts without an old cast.
    EXPECT_FALSE(hero->castedJutsu);
    EXPECT_TRUE(Until([&] { return menuOpen || fallen; }, 60)) << "turns come again";
    gameManager->isOverdriveEnabled = false;
    navigation->HideBattleScreen();
    Frames(3);
}

}  // namespace

// ---- A live match's two copies ------------------------------------------------------------------

namespace {

// One device of a live match: its own fighter, the opponent's copy and the room's writer.
struct LiveSide : battle_test::Field {
    explicit LiveSide(std::uint64_t seed) {
        random.Seed(seed);
        BattleData record;
        record.mode = BattleMode::OnlinePvp;
        system->state().record = record;
        system->state().running = true;
        me = battle_test::MakePlayer(1000, 100, "Me");
        rival = battle_test::MakePlayer(1000, 100, "Rival");
        // This tag marks the fighter as the copy of someone else's, whose random results are
        // decided on the other device. The tests below rest on that difference between `me` and
        // `rival`.
        rival->tag = GameUtility::TagPlayerEnemyLive;
        rival->position = EastMid;
        spawn->characters = {me, rival};
        live = engine::GameObject::Create("LivePvp")->AddComponent<LivePvpSystem>();
        live->myUserId = "user_me";
        live->enemyId = "user_rival";
        live->opponent = rival;
        // Takes the place of the write to the room and keeps the names only, so a test can tell
        // whether this side tried to send anything at all.
        live->writeSignal = [this](const std::string& name, docdb::Map) { written.push_back(name); };
    }
    // What the room would hand back: every fighter's own apply, then the stored turn start.
    void ApplyComesBack(Character* fighter, bool turnStart) {
        world.Frames(1);
        fighter->ProcessAppliedEffects(turnStart);
        // The stored step is taken out before it is called, so it cannot run twice, and a new one
        // stored during the call is kept.
        if (auto start = std::exchange(live->postApplyEffects, nullptr)) start();
    }
    // Taking the value uses up a draw, so a test should ask for it once, after everything it wants
    // to measure.
    std::uint64_t NextDraw() { return random.NextBits(); }

    Player* me = nullptr;
    Player* rival = nullptr;
    LivePvpSystem* live = nullptr;
    std::vector<std::string> written;
};

struct FighterState {
    int hp, cp, turns;
    std::vector<std::pair<EffectKind, int>> effects;
    // The default comparison includes the effects in their order, so two copies holding the same
    // effects in a different order count as different.
    bool operator==(const FighterState&) const = default;
};

FighterState StateOf(const Player& p) {
    FighterState s{p.Hp(), p.cp, p.playerTurnCount, {}};
    for (const Effect& e : p.effects) s.effects.emplace_back(e.name, e.turnsLeft);
    return s;
}

// Builds an effect as it arrives from the other device, with the question of resistance already
// decided, so that the receiving side has nothing to draw.
Effect Landed(EffectKind kind, float percentage, bool isBuff, bool resisted = false) {
    Effect e = MakeEffect(kind, percentage);
    e.isBuff = isBuff;
    e.isResisted = resisted;
    return e;
}

// The calls the room's handlers make on receipt, in one order, on either device.
std::pair<FighterState, FighterState> PlayReceivedMatch(std::uint64_t seed) {
    LiveSide side(seed);
    // Chances a copy could draw differently: the dodge of the blow and the purify of a pass.
    for (Player* p : {side.me, side.rival}) {
        // At one half, any draw made on receipt would be likely to fall differently under
        // different seeds and show up in the final states.
        battle_test::SetStats(p, [](CharacterStats& s) {
            s.dodgeChance = 0.5f;
            s.purifyChance = 0.5f;
        });
    }
    side.rival->CheckEffects();
    side.me->CheckEffects();
    side.rival->ReceiveEffects(Landed(EffectKind::Strengthen, 0.5f, true), false);
    side.rival->ReceiveEffects(Landed(EffectKind::Chaos, 0, false), false);
    side.me->ReceiveEffects(Landed(EffectKind::Burn, 0.1f, false), false);
    side.me->ReceiveEffects(Landed(EffectKind::Weaken, 0.2f, false, true), false);

    side.system->SetWhosTurn(side.rival);
    side.rival->TurnChange();
    // A turn start in a live match waits for the applied effects to come back, so each TurnChange
    // here is followed by this step before the fighter acts.
    side.ApplyComesBack(side.rival, true);
    side.rival->WeaponAttack();
    side.world.Advance(1);
    // The number comes with its critical mark, and the doubling to 240 happens on receipt. The
    // Dodge after it is likewise a received call, not the result of a draw on this side.
    side.me->Hurt(120, true, DamageEffectivity::None, Element::None);
    side.me->Dodge();
    side.rival->Charge();
    side.world.Advance(1.5);

    side.system->SetWhosTurn(side.me);
    side.me->TurnChange();
    side.ApplyComesBack(side.me, true);
    side.me->ProcessPurify();
    side.rival->RemoveEffects(Jutsu::GetBuffs(side.rival, true), false);
    side.world.Advance(2);
    return {StateOf(*side.me), StateOf(*side.rival)};
}

TEST(LiveMatchCopies, TheSameReceivedCallsGiveTheSameBattleWhateverTheSeed) {
    // The two runs differ in nothing but the seed, as two devices would. Any draw that influenced
    // the outcome could make them drift apart.
    const auto first = PlayReceivedMatch(1);
    const auto second = PlayReceivedMatch(977);
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    // The calls did something: a crit of 120, the burn, the blow's and the charge's CP.
    EXPECT_EQ(first.first.hp, 1000 - 240 - 100);
    // With 100 maximum CP the blow gives a tenth and the charge three tenths. The burn above takes
    // 0.1 x 1000 = 100 HP once, at the start of the player's turn.
    EXPECT_EQ(first.second.cp, 10 + 30);
    EXPECT_EQ(first.second.turns, 1);
}

TEST(LiveMatchCopies, TheOpponentsCopyDrawsNothingAndWritesNothing) {
    struct Case {
        const char* what;
        std::function<void(LiveSide&)> step;
    };
    const Case cases[] = {
        {"its turn change and effect check", [](LiveSide& s) { s.rival->TurnChange(); }},
        {"its forced action under Chaos",
         [](LiveSide& s) {
             // Chaos is put in directly and processed as applied before the turn begins, so that
             // BeginTurn meets a fighter already under its influence.
             s.rival->effects.push_back(Landed(EffectKind::Chaos, 0, false));
             s.rival->ProcessAppliedEffects(false);
             s.rival->BeginTurn();
         }},
        {"its weapon blow", [](LiveSide& s) { s.rival->WeaponAttack(); }},
        {"an effect it would land", [](LiveSide& s) { s.rival->AddEffect(Landed(EffectKind::Strengthen, 0.5f, true), false); }},
        {"its gear on a weapon hit",
         [](LiveSide& s) {
             Effect gear = Landed(EffectKind::Weaken, 0.2f, false);
             gear.target = EffectTarget::Enemy;
             // A certain chance and a matching condition leave nothing else to stop the effect, so
             // if it does not land, it is because the fighter is a copy.
             gear.chance = 1;
             gear.applicationCondition = ApplicationCondition::WeaponAttack;
             s.rival->ApplyEffectsByCondition({gear}, ApplicationCondition::WeaponAttack, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveSide side(5);
        // The first value a fresh source with the same seed would give. If setting up the side or
        // the step had drawn even once, the side's next value would be a later one and the
        // comparison would fail.
        const std::uint64_t untouched = engine::Random(5).NextBits();
        side.system->SetWhosTurn(side.rival);
        c.step(side);
        side.world.Advance(1);
        EXPECT_EQ(side.written, std::vector<std::string>{});
        EXPECT_EQ(side.NextDraw(), untouched) << "the owner's device draws for its fighter";
        EXPECT_EQ(side.me->Hp(), 1000);
        EXPECT_TRUE(side.me->effects.empty());
    }
}

}  // namespace
