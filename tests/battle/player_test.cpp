// The player fighter: damage intake, CP from attacks and charges, turns under stun and chaos,
// cast costs, the QTE step, the taijutsu recoil, the single fall and the talent revival.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/player.h"
#include "battle/target_system.h"
#include "battle_field.h"
#include "engine/animator.h"
#include "engine/transform2d.h"
#include "shell/game_manager.h"

namespace {

Effect MakeEffect(EffectKind kind, float percentage = 0, int constant = 0) {
    Effect e;
    e.name = kind;
    e.percentage = percentage;
    e.constantValue = constant;
    e.turns = 3;
    e.turnsLeft = 3;
    return e;
}

// Both copies: the base the effect pass starts from and the effective one read now.
template <class Set>
void SetStats(Character* f, Set set) {
    set(*f->statsMod);
    set(f->statsMod->Effective());
}

class PlayerFighter : public ::testing::Test, public battle_test::Field {
protected:
    PlayerFighter() {
        targets = root->AddComponent<TargetSystem>();
        system->targetSystem = targets;
    }
    ~PlayerFighter() override {
        Player::screens = {};
        Player::OnPlayerDeath = nullptr;
        GameUtility::playerFallen = false;
    }

    Player* MakePlayer(int hp = 1000, int maxCp = 95) {
        auto* object = engine::GameObject::Create("Hero");
        object->AddComponent<engine::Transform2D>();
        auto* p = object->AddComponent<Player>();
        p->SetMaxHp(hp);
        p->SetHp(hp);
        p->maxCp = maxCp;
        p->cp = 0;
        p->position = WestMid;
        auto* animator = object->AddComponent<engine::Animator>();
        engine::AnimationClip idle;
        idle.name = "idle";
        idle.loop = true;
        animator->AddState("Idle", idle);
        Player::AddBattleAnimations(*animator);
        p->animator = animator;
        SOWeapon weapon;
        weapon.minDamage = weapon.maxDamage = 50;
        p->weaponInfo = weapon;
        SetStats(p, [](CharacterStats& s) {
            s.critChance = 0;
            s.dodgeChance = 0;
            s.damageMultiplier = 1;
        });
        return p;
    }
    EnemyNPC* MakeEnemy(const std::string& name, int position, int hp = 500) {
        auto* e = Fighter<EnemyNPC>(name, "EnemyNPC", position, 50, hp);
        SetStats(e, [](CharacterStats& s) { s.dodgeChance = 0; });
        return e;
    }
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
    targets->SetCustomTarget(enemy);
    p->WeaponAttack();
    world.Advance(1);
    EXPECT_EQ(p->cp, 10);
    EXPECT_EQ(enemy->Hp(), 450);
    EXPECT_EQ(p->currentTarget, enemy);
    // The enemy's intake resumed the meters after the hit; the charge is the next action.
    ASSERT_TRUE(world.Until([&] { return !atb->resumeWaiting(); }, 3));

    p->Charge();
    world.Advance(1.2);
    EXPECT_EQ(p->cp, 38) << "a charge adds trunc(95 x 0.3) = 28";
    EXPECT_TRUE(atb->resumeWaiting());
}

TEST_F(PlayerFighter, ADodgedWeaponAttackDealsNothingAndGivesNoCp) {
    Player* p = MakePlayer(1000, 95);
    EnemyNPC* enemy = MakeEnemy("Bandit", EastMid);
    SetStats(enemy, [](CharacterStats& s) { s.dodgeChance = 2; });
    spawn->Spawn({p, enemy});
    targets->SetCustomTarget(enemy);
    p->WeaponAttack();
    world.Advance(1);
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
        SetStats(p, [&](CharacterStats& s) {
            s.isStunned = !frozen;
            s.isFrozen = frozen;
        });
        atb->Cancel();
        p->BeginTurn();
        EXPECT_EQ(menuOpened, 0);
        EXPECT_TRUE(atb->resumeWaiting());
        engine::Destroy(p->gameObject());
        world.Frames(1);
    }
}

TEST_F(PlayerFighter, AnUnhinderedPlayerGetsTheMenu) {
    Player* p = MakePlayer();
    std::vector<bool> menu;
    Player::screens.toggleMenu = [&](bool show) { menu.push_back(show); };
    p->TurnChange();
    EXPECT_EQ(menu, std::vector<bool>{true});
    EXPECT_EQ(p->playerTurnCount, 1);
    EXPECT_FALSE(atb->resumeWaiting());
}

TEST_F(PlayerFighter, UnderChaosThePlayerActsByItsDisablingEffects) {
    struct Case {
        const char* what;
        bool dismantle, chargeDisable;
        const char* wantState;  // the animation the turn starts; empty: skipped
    };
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
        SetStats(p, [](CharacterStats& s) { s.isChaotic = true; });
        if (c.dismantle) p->effects.push_back(MakeEffect(EffectKind::Dismantle));
        if (c.chargeDisable) p->effects.push_back(MakeEffect(EffectKind::ChargeDisable));
        atb->Cancel();
        p->BeginTurn();
        EXPECT_EQ(menuOpened, 0);
        EXPECT_EQ(targets->Target(), enemy);
        if (*c.wantState) {
            EXPECT_EQ(p->animator->currentState(), c.wantState);
        } else {
            EXPECT_EQ(LastText(p), "Skip");
            EXPECT_TRUE(atb->resumeWaiting());
        }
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
    system->isJutsuTokenPerfect = false;
    p->ShowJutsuQTE();
    EXPECT_FALSE(qteShown);
    EXPECT_TRUE(system->isJutsuTokenPerfect);
    EXPECT_EQ(p->cp, 65) << "PostCastJutsu ran and paid the cost";
    EXPECT_EQ(p->animator->currentState(), "PostCast");

    GameManager::Instance->isOverdriveEnabled = true;
    system->isJutsuTokenPerfect = false;
    p->ShowJutsuQTE();
    EXPECT_TRUE(qteShown) << "with overdrive on, the player's QTE opens";
    EXPECT_FALSE(system->isJutsuTokenPerfect);
}

TEST_F(PlayerFighter, TaijutsuRecoilIsAFiftiethOfMaxHpLessWithTaijutsuExpert) {
    struct Case {
        const char* what;
        std::vector<Effect> effects;
        int wantHp;
    };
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
    p->OnDeath.push_back([&](Character*) { ++deaths; });
    Player::OnPlayerDeath = [&](std::function<void()>) { ++defeats; };
    // A rebound and the hit itself both reach 0 HP in the same frame, then the turn start.
    p->CutHp(150);
    p->Hurt(80, false, DamageEffectivity::None, Element::None);
    p->AddHp(-10);
    p->BeginTurn();
    world.Advance(2);
    EXPECT_TRUE(p->isDead);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(defeats, 1);
    EXPECT_TRUE(GameUtility::playerFallen);
    // A later hit on the fallen fighter changes nothing.
    p->CutHp(10);
    world.Advance(2);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(defeats, 1);
}

TEST_F(PlayerFighter, UnyieldingSaintRevivesOnceThenThePlayerFallsForGood) {
    Player* p = MakePlayer(1000);
    auto* talents = engine::GameObject::Create("Talents")->AddComponent<PlayerTalent>();
    talents->SetExtremeTalent(TalentData{{"Saint Power", docdb::Value(docdb::Map{{"Unyielding Saint", docdb::Value(1)}})}});
    p->playerTalent = talents;
    spawn->Spawn({p});
    int defeats = 0;
    Player::OnPlayerDeath = [&](std::function<void()>) { ++defeats; };
    p->effects.push_back(MakeEffect(EffectKind::Poison));
    ASSERT_TRUE(p->CanRevive());

    p->CutHp(5000);
    world.Advance(3);
    EXPECT_FALSE(p->isDead);
    EXPECT_EQ(p->Hp(), 100);
    EXPECT_EQ(p->reviveUsed, 1);
    EXPECT_TRUE(p->effects.empty()) << "the revival clears the debuffs";
    EXPECT_EQ(defeats, 0);
    EXPECT_FALSE(GameUtility::playerFallen);
    const bool defied = std::any_of(p->shownTexts.begin(), p->shownTexts.end(),
                                    [](const DamagePopupInfo& t) { return t.text == "Death defied"; });
    EXPECT_TRUE(defied);

    p->CutHp(5000);
    world.Advance(3);
    EXPECT_TRUE(p->isDead);
    EXPECT_EQ(defeats, 1);
    EXPECT_EQ(p->reviveUsed, 1);
}

TEST_F(PlayerFighter, OverdriveComesWithTheMeterAndGoesWithItsReset) {
    GameManager::Create()->isOverdriveEnabled = true;
    std::function<void()> full, reset;
    Player::screens.setUpOverdriveMeter = [&](std::function<void()> onFull, std::function<void()> onReset) {
        full = std::move(onFull);
        reset = std::move(onReset);
    };
    Player* p = MakePlayer();
    p->SetUpOverdrive();
    ASSERT_TRUE(full && reset);
    full();
    EXPECT_TRUE(p->isOverdrive);
    EXPECT_EQ(LastText(p), "Overdrive");
    reset();
    EXPECT_FALSE(p->isOverdrive);
    EXPECT_EQ(LastText(p), "Overdrive Fades");
}

}  // namespace
