// The action-time scheduler: fill rates, turns in roster order, the resume wait and removals.
#include <gtest/gtest.h>

#include "battle/battle_questions.h"
#include "battle/player_ai.h"
#include "battle_field.h"
#include "data/jutsu_manager.h"
#include "engine/debug_log.h"

namespace {

using battle_test::Field;

// The rate is 20 plus 130 times the share of the top agility, so 50 against 100 gives 20 + 65 =
// 85. A negative agility counts as 0 and stays at 20 instead of dropping to 13.5. With a top of 0
// there is no share to divide out, which is why the last two rows need an answer of their own.
TEST(AtbRates, AgilityAgainstTheFastestGivesTwentyToOneHundredFifty) {
    struct Case {
        const char* what;
        float agility, maxAgility, rate;
    };
    const Case cases[] = {
        {"the fastest", 100, 100, 150},
        {"half the top agility", 50, 100, 85},
        {"no agility among others", 0, 100, 20},
        {"negative agility", -5, 100, 20},
        // Nobody has agility: equal agilities fill alike, at the fastest rate.
        {"everyone at 0", 0, 0, 150},
        {"negative with nobody above 0", -3, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(ATBSystem::FillRate(c.agility, c.maxAgility), c.rate);
    }
}

// GoogleTest builds a new fixture for each test, so the roster, the meters and the recorded turns
// of one test don't reach the next.
class Atb : public ::testing::Test, public Field {};

TEST_F(Atb, MetersFillByAgilityAndTheFirstFullOneTakesTheTurn) {
    auto* slow = Fighter("Slow", "PlayerAllyNPC", WestMid, 50);
    auto* fast = Fighter("Fast", "EnemyNPC", EastMid, 100);
    spawn->Spawn({slow, fast});
    atb->StartAllAtbMeters();
    ASSERT_EQ(atb->atbCharacters.size(), 2u);
    EXPECT_FLOAT_EQ(atb->atbCharacters[0].fillRate, 85);
    EXPECT_FLOAT_EQ(atb->atbCharacters[1].fillRate, 150);

    // Two quarter seconds add half of each rate: 85 gives 42.5 and 150 gives 75. A meter is full
    // at 100, so the bar on screen shows 75 as 0.75.
    atb->FillMeters(0.25);
    atb->FillMeters(0.25);
    EXPECT_FLOAT_EQ(atb->atbCharacters[0].fill, 42.5f);
    EXPECT_FLOAT_EQ(atb->atbCharacters[1].fill, 75);
    EXPECT_FLOAT_EQ(fast->atbMeter->GetComponent<CanvasATBMeter>()->meter->fillAmount, 0.75f);

    // Through the frame loop: the fast fighter's meter fills first and everything stops.
    world.Until([&] { return !turns.empty(); }, 5);
    EXPECT_EQ(turns, std::vector<std::string>{"Fast"});
    EXPECT_EQ(system->WhosTurn(), fast);
    EXPECT_TRUE(atb->isPausedx);
    // Taking the turn empties the meter of the fighter that acts; the others keep what they had
    // gathered.
    EXPECT_FLOAT_EQ(atb->atbCharacters[1].fill, 0);
    const float slowFill = atb->atbCharacters[0].fill;
    world.Advance(1);
    EXPECT_FLOAT_EQ(atb->atbCharacters[0].fill, slowFill) << "paused meters keep their fills";
}

// Both fill at 150, so the roster order decides. A's turn pauses the meters in the middle of the
// pass, before B gets that frame's increment, which leaves B one step short of full.
TEST_F(Atb, EqualAgilitiesActInRosterOrderWithoutLosingTheSecondFill) {
    auto* a = Fighter("A", "PlayerAllyNPC", WestMid, 80);
    auto* b = Fighter("B", "EnemyNPC", EastMid, 80);
    spawn->Spawn({a, b});
    atb->StartAllAtbMeters();
    world.Until([&] { return !turns.empty(); }, 5);
    EXPECT_EQ(turns, std::vector<std::string>{"A"});
    EXPECT_GT(atb->atbCharacters[1].fill, 90) << "B got no increment in A's frame and kept its fill";
    // ResumeMeters starts the meters without the wait that Resume has, so a single frame is enough
    // to bring B over the top.
    atb->ResumeMeters();
    world.Frames(1);
    EXPECT_EQ(turns, (std::vector<std::string>{"A", "B"}));
}

TEST_F(Atb, AgiUpRaisesPlayerLikeAgilityOncePerBattle) {
    auto* player = Fighter("P", "Player", WestMid, 100);
    Effect up;
    up.name = EffectKind::AgiUp;
    // The percentage is a fraction of the agility: 0.2 on 100 adds 20.
    up.percentage = 0.2f;
    player->effects.push_back(up);
    auto* npc = Fighter("N", "EnemyNPC", EastMid, 100);
    npc->effects.push_back(up);
    spawn->Spawn({player, npc});
    atb->StartAllAtbMeters();
    EXPECT_FLOAT_EQ(player->agi, 120);
    EXPECT_FLOAT_EQ(npc->agi, 100) << "only player-like fighters take the boost";
    // Starting the meters again must not compound the boost, which would make 120 into 144. The
    // boost also has to be in place before the top agility is read: the NPC's rate is measured
    // against 120, about 128.3 instead of 150.
    atb->StartAllAtbMeters();  // the next stage
    EXPECT_FLOAT_EQ(player->agi, 120);
    EXPECT_FLOAT_EQ(atb->atbCharacters[1].fillRate, 20 + 130 * (100.0f / 120.0f));
}

TEST_F(Atb, MetersStandStillWithoutEnemiesOrWhenThePlayerFell) {
    auto* ally = Fighter("Ally", "PlayerAllyNPC", WestMid, 100);
    spawn->Spawn({ally});
    atb->StartAllAtbMeters();
    // At 150 a second, two seconds would fill the meter three times over, so a fill of 0 means
    // that it stood still, not that it was slow.
    world.Advance(2);
    EXPECT_TRUE(turns.empty());
    EXPECT_FLOAT_EQ(atb->atbCharacters[0].fill, 0);

    auto* enemy = Fighter("Enemy", "EnemyNPC", EastMid, 100);
    spawn->Spawn({enemy});
    atb->StartAllAtbMeters();
    system->state().playerFighterDown = true;
    world.Advance(2);
    EXPECT_TRUE(turns.empty());
    system->state().playerFighterDown = false;
    // A full meter takes about 0.67 seconds at this rate, and the turn it brings pauses both
    // meters, so one second yields exactly one turn.
    world.Advance(1);
    EXPECT_EQ(turns.size(), 1u);
}

TEST_F(Atb, ResumeWaitsOneAndAHalfSecondsOnceAndCancelStopsIt) {
    spawn->Spawn({Fighter("A", "PlayerAllyNPC", WestMid, 10), Fighter("B", "EnemyNPC", EastMid, 10)});
    atb->StartAllAtbMeters();
    atb->Pause();
    atb->Resume();
    world.Advance(1.0);
    // If this call restarted the wait, 0.55 seconds later the meters would still be paused. They
    // run at 1.55 seconds because the wait of 1.5 is counted from the first call.
    atb->Resume();  // ignored: the first wait goes on
    EXPECT_TRUE(atb->isPausedx);
    world.Advance(0.55);
    EXPECT_FALSE(atb->isPausedx);
    EXPECT_FALSE(atb->resumeWaiting());

    atb->Pause();
    atb->Resume();
    world.Advance(1.0);
    // Cancel drops the wait but leaves the pause in place: two seconds pass in all, more than the
    // wait needs, and the meters still stand.
    atb->Cancel();
    world.Advance(1.0);
    EXPECT_TRUE(atb->isPausedx);
    EXPECT_FALSE(atb->resumeWaiting());
}

TEST_F(Atb, RemovingFindsPetsByInstanceIdAndOthersByIdentity) {
    auto* a = Fighter("A", "PlayerAllyNPC", WestMid, 10);
    auto* pet = Fighter("Pet", "Pet", WestTop, 10);
    pet->isPet = true;
    pet->petInstanceId = 42;
    auto* b = Fighter("B", "EnemyNPC", EastMid, 10);
    spawn->Spawn({a, pet, b});
    atb->StartAllAtbMeters();
    ASSERT_EQ(atb->atbCharacters.size(), 3u);

    // This pet is a different object that was never spawned; sharing the instance id 42 is enough
    // to remove the one in the roster.
    auto* samePet = Fighter("PetCopy", "Pet", WestTop, 10);
    samePet->isPet = true;
    samePet->petInstanceId = 42;
    atb->RemoveCharacter(samePet);
    ASSERT_EQ(atb->atbCharacters.size(), 2u);
    EXPECT_EQ(atb->atbCharacters[0].character, a);
    EXPECT_EQ(atb->atbCharacters[1].character, b);
    // The stranger has the same tag and agility as B, yet removing it changes nothing, because
    // fighters that aren't pets are matched by pointer.
    auto* stranger = Fighter("C", "EnemyNPC", EastTop, 10);
    atb->RemoveCharacter(stranger);
    EXPECT_EQ(atb->atbCharacters.size(), 2u);
    atb->RemoveCharacter(b);
    ASSERT_EQ(atb->atbCharacters.size(), 1u);
    EXPECT_EQ(atb->atbCharacters[0].character, a);
}

// Stands in for a fighter whose form always succeeds: it notes the form asked for and answers
// true, so these cases need no jutsu catalogue.
class TitanFighter : public battle_test::TestFighter {
public:
    bool CastSusanoo(int form) override {
        cast.push_back(form);
        return true;
    }
    std::vector<int> cast;
};

TEST_F(Atb, TitanModeActsAgainAtOnceInsteadOfResuming) {
    struct Case {
        const char* what;
        const char* tag;
        bool hasEffect;
        bool due;
        bool enemyLeft;
        bool casts;
    };
    // The first row meets every condition and each later row breaks exactly one of them, so a
    // failure points at the condition that was missed.
    const Case cases[] = {
        {"a due Titan form casts", "Player", true, true, true, true},
        {"not due: the meters resume", "Player", true, false, true, false},
        {"no Titan Mode effect", "Player", false, true, true, false},
        {"an NPC is no player kind", "EnemyAllyNPC", true, true, true, false},
        {"the live opponent acts on its own device", "PlayerEnemyLive", true, true, true, false},
        {"no enemy left", "Player", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* fighter = Fighter<TitanFighter>("T", c.tag, WestMid, 10);
        Effect titan;
        titan.name = EffectKind::TitanMode;
        // The effect's constant value is the number of the form, so the cast is expected to
        // receive 3.
        titan.constantValue = 3;
        if (c.hasEffect) fighter->effects.push_back(titan);
        fighter->spawnSusanoo = c.due;
        Character* enemy = Fighter("E", "EnemyNPC", EastMid, 10);
        spawn->Spawn(c.enemyLeft ? std::vector<Character*>{fighter, enemy} : std::vector<Character*>{fighter});
        system->SetWhosTurn(fighter);
        atb->Pause();
        atb->Resume();
        // The form is tried when the resume wait of 1.5 seconds ends, so the time has to run just
        // past it.
        world.Advance(1.6);
        EXPECT_EQ(fighter->cast, c.casts ? std::vector<int>{3} : std::vector<int>{});
        EXPECT_EQ(atb->isPausedx, c.casts) << "a cast keeps the meters still until it is over";
        EXPECT_EQ(!fighter->shownTexts.empty() && fighter->shownTexts.back().text == "Titan Mode", c.casts);
        if (c.casts) {
            // The cast uses up the due flag, so the same form isn't cast again at the next resume.
            EXPECT_FALSE(fighter->spawnSusanoo);
        }
        // The roster holds plain pointers, so it is emptied before its fighters are destroyed. The
        // frame after that clears the field for the next case.
        spawn->characters.clear();
        engine::Destroy(fighter->gameObject());
        engine::Destroy(enemy->gameObject());
        world.Frames(1);
    }
}

}  // namespace

namespace {

// A Titan Mode whose form the jutsu catalogue lacks costs the fighter its form, not the
// battle: the meters run on, and the log names the form.
TEST_F(Atb, ATitanFormTheCatalogueLacksLetsTheMetersRunOn) {
    for (const bool catalogue : {false, true}) {
        SCOPED_TRACE(catalogue ? "a catalogue without that form" : "no catalogue");
        engine::GameObject* manager = nullptr;
        if (catalogue) {
            manager = engine::GameObject::Create("Jutsu");
            manager->AddComponent<JutsuManager>()->susanoos = {{1, SOJutsu{}}};
        }
        // Without this, the error logged in the first pass would satisfy the check in the second.
        engine::DebugLog::ClearRecent();
        Player* hero = battle_test::MakePlayer();
        hero->tag = BattleQuestions::TagPlayer;
        // The effect asks for form 9, while the catalogue of the second pass holds form 1 alone.
        hero->effects.push_back(battle_test::MakeEffect(EffectKind::TitanMode, 0, 9));
        hero->spawnSusanoo = true;
        Character* enemy = Fighter("E", "EnemyNPC", EastMid, 10);
        spawn->Spawn({hero, enemy});
        system->SetWhosTurn(hero);
        atb->Pause();
        atb->Resume();
        world.Advance(1.6);
        EXPECT_FALSE(atb->isPausedx) << "the meters run again";
        // The due flag goes even though the cast failed, so a form that can't be found isn't tried
        // at every resume.
        EXPECT_FALSE(hero->spawnSusanoo);
        EXPECT_TRUE(hero->shownTexts.empty()) << "no Titan Mode word for a form that never came";
        EXPECT_TRUE(engine::DebugLog::Contains("no Titan form 9", engine::LogLevel::Error));
        spawn->characters.clear();
        engine::Destroy(hero->gameObject());
        engine::Destroy(enemy->gameObject());
        if (manager) engine::Destroy(manager);
        world.Frames(1);
    }
}

}  // namespace

namespace {

// An AI fighter in Titan Mode without a target of its own aims its form at the other side.
TEST_F(Atb, AnAiFightersFormAimsAtTheOtherSide) {
    auto* manager = engine::GameObject::Create("Jutsu");
    SOJutsu form;
    form.id = "genjutsu-3101";
    form.assetRef = {"objects/jutsu/genjutsu-3101"};
    manager->AddComponent<JutsuManager>()->susanoos = {{1, form}};
    for (const bool ally : {true, false}) {
        SCOPED_TRACE(ally ? "an allied AI fighter" : "an enemy AI fighter");
        auto* ai = Fighter<PlayerAi>("Ai", ally ? "PlayerAllyNPC" : "PlayerEnemyNPC", ally ? WestTop : EastTop, 10, 1000);
        ai->effects.push_back(battle_test::MakeEffect(EffectKind::TitanMode, 0, 1));
        ai->spawnSusanoo = true;
        Character* west = Fighter("W", "Player", WestMid, 10);
        Character* east = Fighter("E", "EnemyNPC", EastMid, 10);
        spawn->Spawn({west, ai, east});
        // TryCastTitanMode takes no fighter, so the turn has to be set first. Calling it directly
        // skips the pause and the resume wait.
        system->SetWhosTurn(ai);
        EXPECT_TRUE(atb->TryCastTitanMode());
        EXPECT_EQ(ai->target, ally ? east : west);
        ASSERT_TRUE(ai->castedJutsu);
        EXPECT_EQ(ai->castedJutsu->id, "genjutsu-3101");
        spawn->characters.clear();
        // The cast gives the braced list a single element type; a PlayerAi pointer among Character
        // pointers would not compile.
        for (Character* c : {west, static_cast<Character*>(ai), east}) engine::Destroy(c->gameObject());
        world.Frames(1);
    }
    engine::Destroy(manager);
}

}  // namespace
