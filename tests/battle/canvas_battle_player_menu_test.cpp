// The battle command menu on the battle screen: refusals, cooldowns, filling the sets, the card
// and the set switch, with the player's fighter and the game's popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_questions.h"
#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "battle/canvas_battle_player_menu.h"
#include "battle/canvas_effects.h"
#include "battle/player.h"
#include "battle/skill_info.h"
#include "battle/skill_slot.h"
#include "battle_field.h"
#include "data/jutsu_manager.h"
#include "data/player_talent.h"
#include "data/talent_manager.h"
#include "engine/animator.h"
#include "engine/transform2d.h"
#include "game_world.h"
#include "pvp/live_pvp_system.h"

namespace {

using battle_test::MakeEffect;

// Drives the command menu of the real battle screen with a hand-built player and a small catalogue
// of jutsus and talents. The tests click buttons and slots or fill the skill card, then read the
// popup, the animator's state, the player's CP and HP, and the slot counters to see whether a
// command acted, was refused or, in a live battle, just wrote a signal. StartAndOpen fills the
// sets and opens the menu, so talents that should appear in slots are given before it. Battle
// state set by hand turns the live rules on and off.
SOJutsu MakeJutsu(const std::string& id, int cp, int cooldown) {
    SOJutsu j;
    j.id = id;
    j.name = id;
    j.cpCost = cp;
    j.coolDown = cooldown;
    j.minDamage = 10;
    j.maxDamage = 20;
    j.qteEnabled = false;
    return j;
}

// The lowest and highest level share one CP and one damage value, so the skill level brings no
// range of its own into these numbers.
TalentSkill MakeSkill(const std::string& name, int cp, int cooldown) {
    TalentSkill s;
    s.name = name;
    s.minLevelCp = s.maxLevelCp = cp;
    s.cooldown = cooldown;
    s.minLevelDamage = s.maxLevelDamage = 40;
    return s;
}

class BattleMenu : public testing_support::GameWorld {
protected:
    BattleMenu() {
        auto* catalogue = engine::GameObject::Create("Catalogue");
        jutsus = catalogue->AddComponent<JutsuManager>();
        jutsus->empty = MakeJutsu("EMPTY", 0, 0);
        jutsus->fireJutsus = {MakeJutsu("fire-0", 20, 2)};
        jutsus->waterJutsus = {MakeJutsu("water-0", 20, 1)};
        jutsus->taijutsus = {MakeJutsu("taijutsu-700", 0, 1)};
        talents = catalogue->AddComponent<TalentManager>();
        Talent dancer;
        dancer.name = "Dancer";
        // Tests index this list directly: 0 is Ultimate Dance, which needs Extreme Mode, and 1 is
        // Quick Step, which can be cast without it.
        dancer.talentSkills = {MakeSkill("Ultimate Dance", 30, 2), MakeSkill("Quick Step", 30, 1)};
        talents->SetTalents({dancer});

        screen = navigation->battleScreen;
        screen->gameObject()->SetActive(true);
        menu = CanvasBattlePlayerMenu::Instance;

        auto* hero = engine::GameObject::Create("Hero", screen->field);
        hero->AddComponent<engine::Transform2D>();
        player = hero->AddComponent<Player>();
        player->tag = BattleQuestions::TagPlayer;
        player->SetMaxHp(100);
        player->SetHp(100);
        player->maxCp = 100;
        player->cp = 100;
        player->level = 10;
        // The battle animations are added beside a looping Idle state. Tests rely on the state's
        // name: a player still in "Idle" has begun no action.
        auto* animator = hero->AddComponent<engine::Animator>();
        engine::AnimationClip idle;
        idle.name = "idle";
        idle.loop = true;
        animator->AddState("Idle", idle);
        Player::AddBattleAnimations(*animator);
        player->animator = animator;
        animator->Play("Idle");
        // Two known ids and both placeholders, so the four slots cover filled and unfilled cases.
        // Tests rely on fire-0 in slot 0 and taijutsu-700 in slot 1.
        player->equippedJutsus = {"fire-0", "taijutsu-700", "EMPTY", "LOCKED"};
    }

    // The battle's start and the player's first turn, as the controller and the fighter run them.
    void StartAndOpen() {
        menu->SetUpForBattle();
        menu->Toggle(true);
    }
    // Uses a checked index, so a missing slot ends the test with an exception and not with a stray
    // read.
    NinjutsuSlot* Jutsu(std::size_t i) { return menu->NinjutsuSlots().at(i); }
    TalentSlot* TalentAt(std::size_t i) { return menu->TalentSlots().at(i); }
    ui::Button* Command(const char* name) { return ButtonAt(menu->gameObject(), std::string("Commands/") + name); }
    // Asks for the whole hierarchy, so a card left switched on inside a closed menu does not count
    // as shown.
    bool CardShown() const { return menu->skillInfo->gameObject()->activeInHierarchy(); }
    // Writes the talent as stored data, skill name to level, with both skills at the same level.
    void GiveTalents(int level) {
        talents->mainPlayerTalent->SetExtremeTalent(
            TalentData{{"Dancer", docdb::Value(docdb::Map{{"Ultimate Dance", docdb::Value(level)}, {"Quick Step", docdb::Value(level)}})}});
    }
    // A turn start of the human player.
    void NextTurn() { menu->DecreseCooldown(1, true); }

    JutsuManager* jutsus = nullptr;
    TalentManager* talents = nullptr;
    BattleScreen* screen = nullptr;
    CanvasBattlePlayerMenu* menu = nullptr;
    Player* player = nullptr;
};

TEST_F(BattleMenu, ARefusedCommandSaysWhyAndChangesNothing) {
    struct Case {
        const char* what;
        std::vector<EffectKind> effects;
        int cp;
        int hp;
        // "attack", "charge", "items live", "taijutsu", "cast fire", "cast talent", "ultimate dance"
        const char* command;
        std::string message;
    };
    // Despite its name this is the price of Quick Step, the skill at index 1, for the player's
    // level 10 and the talent level 3 given below. Taking it from the game's own formula keeps the
    // CP limits in the table correct if that formula changes.
    const int danceCp = talents->talents[0].talentSkills[1].CalculateCp(10, 3);
    // The numbers sit right at the limits: 19 CP against a price of 20, and one CP less than the
    // talent costs. The case with both too little CP and a restriction fixes the order of the
    // checks, since CP is reported first.
    const std::vector<Case> cases = {
        {"Barrier blocks the weapon", {EffectKind::Barrier}, 100, 100, "attack",
         "Unable to use weapon due to 'Barrier' or 'Dismantle' effect"},
        {"Dismantle blocks the weapon", {EffectKind::Dismantle}, 100, 100, "attack",
         "Unable to use weapon due to 'Barrier' or 'Dismantle' effect"},
        {"Charge Disable blocks the charge", {EffectKind::ChargeDisable}, 100, 100, "charge",
         "Unable to charge due to 'Charge Disable' effect"},
        {"no items in a live battle", {}, 100, 100, "items live", "Unable to use items in LIVE PVP."},
        {"a taijutsu at 5 of 100 HP", {}, 100, 5, "taijutsu", "Not enough HP to execute a taijutsu!"},
        {"a jutsu short of CP", {}, 19, 100, "cast fire", "Not enough Chakra.\nRequired: 20\nYour CP: 19"},
        {"a CP Cost surcharge counts", {EffectKind::CpCost}, 25, 100, "cast fire",
         "Not enough Chakra.\nRequired: 30\nYour CP: 25"},
        {"short of CP and restricted sees the CP first", {EffectKind::Restriction}, 5, 100, "cast fire",
         "Not enough Chakra.\nRequired: 20\nYour CP: 5"},
        {"Restriction forbids a jutsu", {EffectKind::Restriction}, 100, 100, "cast fire",
         "Unable to cast jutsu due to restriction effect"},
        {"Barrier forbids a talent", {EffectKind::Barrier}, 100, 100, "cast talent",
         "Unable to cast talent due to barrier effect"},
        {"a talent short of CP", {}, danceCp - 1, 100, "cast talent",
         "Not enough Chakra.\nRequired: " + std::to_string(danceCp) + "\nYour CP: " + std::to_string(danceCp - 1)},
        {"Ultimate Dance needs Extreme Mode", {}, 100, 100, "ultimate dance",
         "You must be in 'Extreme Mode' to use this skill"},
    };
    GiveTalents(3);
    StartAndOpen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DismissPopup();
        // The menu is opened again for each case before the effects, CP and HP are changed.
        menu->Toggle(true);
        player->effects.clear();
        // The CP Cost effect carries 0.5, which raises the price of 20 to 30, so 25 CP is refused
        // although it would cover the plain price. The other effects need no strength here.
        for (EffectKind k : c.effects) player->effects.push_back(MakeEffect(k, k == EffectKind::CpCost ? 0.5f : 0));
        player->cp = c.cp;
        player->SetHp(c.hp);
        const std::string command = c.command;
        // Marks the battle as a running live match for this one case. The flag and the record are
        // both taken back after the command, or the later cases would be handled under the live
        // rules.
        if (command == "items live") {
            BattleData live;
            live.mode = BattleMode::OnlinePvp;
            screen->battleSystem->state().record = live;
            screen->battleSystem->state().running = true;
        }
        if (command == "attack") Command("BtnAttack")->Click();
        if (command == "charge") Command("BtnCharge")->Click();
        if (command == "items live") Command("BtnItems")->Click();
        if (command == "taijutsu") Jutsu(1)->button->Click();
        if (command == "cast fire") {
            // The slot may be switched off by the effect; the card is where the cast is refused.
            menu->skillInfo->SetData(*Jutsu(0)->jutsu);
            // Switched on by force so that the click reaches the cast itself, even if the card had
            // turned its button off.
            ButtonAt(menu->skillInfo->gameObject(), "BtnUse")->interactable = true;
            ButtonAt(menu->skillInfo->gameObject(), "BtnUse")->Click();
        }
        if (command == "cast talent" || command == "ultimate dance") {
            menu->ShowSet(CanvasBattlePlayerMenu::kTalentSet);
            const char* wanted = command == "ultimate dance" ? "Ultimate Dance" : "Quick Step";
            // The skill is looked up by name because its place among the slots is not something
            // this test should depend on.
            for (TalentSlot* s : menu->TalentSlots()) {
                if (s->talentSkill && s->talentSkill->name == wanted) menu->skillInfo->SetData(*s->talentSkill);
            }
            ButtonAt(menu->skillInfo->gameObject(), "BtnUse")->interactable = true;
            ButtonAt(menu->skillInfo->gameObject(), "BtnUse")->Click();
        }
        screen->battleSystem->state().running = false;
        screen->battleSystem->state().record.reset();
        Frames(1);
        EXPECT_EQ(Popup(), c.message);
        EXPECT_TRUE(menu->IsOpen()) << "the menu stays for another choice";
        // A refusal must cost nothing: CP, HP, animation, chosen skill and all cooldowns are
        // compared with their values from before the command.
        EXPECT_EQ(player->cp, c.cp);
        EXPECT_EQ(player->Hp(), c.hp);
        EXPECT_EQ(player->animator->currentState(), "Idle") << "no action began";
        EXPECT_FALSE(player->castedJutsu.has_value());
        EXPECT_FALSE(player->castedTalent.has_value());
        for (NinjutsuSlot* s : menu->NinjutsuSlots()) EXPECT_EQ(s->CurCooldown(), 0);
        for (TalentSlot* s : menu->TalentSlots()) EXPECT_EQ(s->CurCooldown(), 0);
        // Returns to the jutsu set, since the talent cases switched the menu away from it.
        menu->ShowSet(CanvasBattlePlayerMenu::kNinjutsuSet);
    }
}

TEST_F(BattleMenu, AllowedCommandsActAndCloseTheMenu) {
    struct Case {
        const char* what;
        std::vector<EffectKind> effects;
        const char* button;
        const char* state;
    };
    // Unyielding lifts the block on weapon and charge. The refusal table holds the same two blocks
    // without it, so the two tests together show that it makes the difference.
    const Case cases[] = {
        {"a plain attack", {}, "BtnAttack", "WeaponAttack"},
        {"Unyielding keeps the weapon under Barrier", {EffectKind::Barrier, EffectKind::Unyielding}, "BtnAttack",
         "WeaponAttack"},
        {"Unyielding keeps the charge under Charge Disable", {EffectKind::ChargeDisable, EffectKind::Unyielding},
         "BtnCharge", "Charge"},
    };
    StartAndOpen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to Idle, because two cases expect WeaponAttack and the state left by the first
        // would let the second pass without acting.
        player->animator->Play("Idle");
        player->effects.clear();
        for (EffectKind k : c.effects) player->effects.push_back(MakeEffect(k));
        menu->Toggle(true);
        Command(c.button)->Click();
        EXPECT_FALSE(PopupShown()) << Popup();
        EXPECT_FALSE(menu->IsOpen());
        EXPECT_EQ(player->animator->currentState(), c.state);
    }
}

TEST_F(BattleMenu, BarrierAndUnyieldingMarkTheJutsuSlotsRestricted) {
    // Both effects are in place before the menu is set up, so the slots take their marks from
    // them. Unyielding frees the weapon but not the jutsu slots, which stay marked and cannot be
    // pressed.
    player->effects = {MakeEffect(EffectKind::Barrier), MakeEffect(EffectKind::Unyielding)};
    StartAndOpen();
    EXPECT_TRUE(Jutsu(0)->restricted->activeSelf());
    EXPECT_FALSE(Jutsu(0)->button->interactable);
    Command("BtnAttack")->Click();
    EXPECT_FALSE(PopupShown()) << Popup();
}

TEST_F(BattleMenu, ACooldownCountsThePlayersTurnsAndNeverLeavesItsRange) {
    StartAndOpen();
    NinjutsuSlot* fire = Jutsu(0);  // cooldown 2
    fire->Select();
    ASSERT_TRUE(CardShown());
    fire->Select();  // the second tap casts
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(player->castedJutsu->id, "fire-0");
    // (counter, text, panel shown) after the use and each following turn start.
    struct Step {
        int counter;
        const char* text;
        bool panel;
    };
    // A used slot starts at its cooldown plus one, here 3, and the text is capped at the cooldown
    // itself. The player therefore reads 2 both after the cast and on the next turn, then 1, and
    // can cast again at the third turn start, when the panel goes away.
    const Step steps[] = {{3, "2", true}, {2, "2", true}, {1, "1", true}, {0, "0", false}};
    for (std::size_t t = 0; t < std::size(steps); ++t) {
        SCOPED_TRACE("turn t+" + std::to_string(t));
        if (t > 0) NextTurn();
        EXPECT_EQ(fire->CurCooldown(), steps[t].counter);
        EXPECT_EQ(fire->cooldownText->text, steps[t].text);
        EXPECT_EQ(fire->cooldownPanel->activeSelf(), steps[t].panel);
    }
    menu->Toggle(true);
    fire->Select();
    EXPECT_TRUE(CardShown()) << "ready again at t+3";

    // The counter is already 0 here, so taking off 5 tests the lower limit.
    fire->DecreaseCooldown(5);
    EXPECT_EQ(fire->CurCooldown(), 0) << "never below 0";
    fire->ShowCoolDown();
    // Lowering by a negative amount raises the counter: from 3 it would reach 503 and is held at
    // 99.
    fire->DecreaseCooldown(-500);
    EXPECT_EQ(fire->CurCooldown(), 99) << "never above 99";
}

TEST_F(BattleMenu, ACoolingSlotIsIgnoredAndACoolDownEffectReadiesJutsuOnly) {
    GiveTalents(3);
    StartAndOpen();
    // Puts the slot on its full cooldown without a cast, so the menu stays open for the checks
    // below.
    Jutsu(0)->ShowCoolDown();
    // Taking off nothing must leave the counter where it is, at 2 + 1 = 3.
    Jutsu(0)->DecreaseCooldown(0);
    TalentAt(1)->ShowCoolDown();
    ASSERT_EQ(Jutsu(0)->CurCooldown(), 3);
    Jutsu(0)->Select();
    EXPECT_FALSE(CardShown()) << "a cooling slot is silently ignored";
    EXPECT_FALSE(PopupShown());
    // A CoolDown effect of 5 on the player's fighter.
    player->LowerCooldowns(5);
    EXPECT_EQ(Jutsu(0)->CurCooldown(), 0);
    EXPECT_FALSE(Jutsu(0)->cooldownPanel->activeSelf());
    // The talent slot still holds its full starting count, its own cooldown plus one, although 5
    // would have been enough to lower it.
    EXPECT_EQ(TalentAt(1)->CurCooldown(), TalentAt(1)->talentSkill->Cooldown() + 1) << "talent slots are not touched";
}

TEST_F(BattleMenu, TheEquippedListDropsRepeatsKeepsPlaceholdersAndEmptiesUnknownIds) {
    StartAndOpen();
    // Filling all four slots with a jutsu outside the new list makes it visible which slots the
    // next load writes.
    for (std::size_t i = 0; i < 4; ++i) Jutsu(i)->SetJutsu(MakeJutsu("water-0", 20, 1));
    // The second fire-0 is dropped and the rest move up, which leaves fire-0, EMPTY, EMPTY for
    // slots 0 to 2. Placeholders are exempt from the repeat rule, so both stay. With three entries
    // left, nothing is written to the fourth slot.
    player->equippedJutsus = {"fire-0", "fire-0", "EMPTY", "EMPTY"};
    menu->LoadNinjutsus();
    EXPECT_EQ(Jutsu(0)->jutsu->id, "fire-0");
    EXPECT_EQ(Jutsu(1)->jutsu->id, "EMPTY");
    EXPECT_EQ(Jutsu(2)->jutsu->id, "EMPTY");
    EXPECT_EQ(Jutsu(3)->jutsu->id, "water-0") << "the fourth slot is left as it was";

    player->equippedJutsus = {"fire-0", "no-such-jutsu", "LOCKED"};
    menu->LoadNinjutsus();
    EXPECT_TRUE(Jutsu(1)->IsEmpty()) << "an unknown id shows an empty slot";
    // Tapping the empty slot must open no card, since there is nothing to cast.
    Jutsu(1)->Select();
    EXPECT_FALSE(CardShown());
    EXPECT_TRUE(Jutsu(2)->IsEmpty());
    EXPECT_EQ(Jutsu(0)->jutsu->id, "fire-0") << "the rest of the set still works";
}

TEST_F(BattleMenu, UnknownTalentsAndSkillsLeaveEmptySlots) {
    // The catalogue knows no "Gone Skill", so it takes up no slot and Quick Step lands in the
    // first one.
    talents->mainPlayerTalent->SetExtremeTalent(
        TalentData{{"Dancer", docdb::Value(docdb::Map{{"Gone Skill", docdb::Value(3)}, {"Quick Step", docdb::Value(2)}})}});
    StartAndOpen();
    ASSERT_TRUE(TalentAt(0)->talentSkill.has_value());
    EXPECT_EQ(TalentAt(0)->talentSkill->name, "Quick Step");
    EXPECT_FALSE(TalentAt(1)->talentSkill.has_value());

    // Here the talent itself is unknown. Loading again must also clear the slot that Quick Step
    // held.
    talents->mainPlayerTalent->SetExtremeTalent(TalentData{{"Vanished", docdb::Value(docdb::Map{{"X", docdb::Value(3)}})}});
    menu->LoadTalentSkills();
    for (TalentSlot* s : menu->TalentSlots()) EXPECT_FALSE(s->talentSkill.has_value());
}

TEST_F(BattleMenu, ATaijutsuNeedsMoreHpThanItsRecoil) {
    struct Case {
        const char* what;
        int hp;
        float expert;
        bool selectable;
    };
    // The recoil is 5 HP at a maximum of 100, and the player must have more than that, so 5 is
    // refused and 6 passes. TaijutsuExpert at 0.5 halves it to 2.5, rounded down to 2, so 3 HP
    // passes and 2 does not.
    const Case cases[] = {
        {"5 HP of 100 pays floor(5)", 5, 0, false},
        {"6 HP of 100 is enough", 6, 0, true},
        {"TaijutsuExpert 0.5 lowers the recoil to 2", 3, 0.5f, true},
        {"and 2 HP is still too little", 2, 0.5f, false},
    };
    StartAndOpen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DismissPopup();
        // The card must be hidden between cases: a second tap on a slot whose card is open would
        // cast the jutsu, and an old card would pass for a new one.
        menu->skillInfo->gameObject()->SetActive(false);
        player->effects.clear();
        if (c.expert > 0) player->effects.push_back(MakeEffect(EffectKind::TaijutsuExpert, c.expert));
        player->SetHp(c.hp);
        Jutsu(1)->Select();
        Frames(1);
        EXPECT_EQ(CardShown(), c.selectable);
        EXPECT_EQ(PopupShown(), !c.selectable);
    }
}

TEST_F(BattleMenu, TheCardShowsOneSkillAndAnotherSlotReplacesIt) {
    GiveTalents(3);
    StartAndOpen();
    Jutsu(0)->Select();
    EXPECT_EQ(menu->skillInfo->type->text, "Fire Style");
    EXPECT_EQ(menu->skillInfo->damage->text, "10~20");
    // Tapping a different slot while a card is open swaps the card. Casting needs a second tap on
    // the same slot.
    Jutsu(1)->Select();
    EXPECT_TRUE(menu->IsOpen()) << "another slot replaces the card";
    EXPECT_EQ(menu->skillInfo->name->text, "taijutsu-700");
    EXPECT_EQ(menu->skillInfo->type->text, "Body Techniques");
    TalentAt(1)->Select();
    EXPECT_EQ(menu->skillInfo->type->text, "Talent Lv. 3");
    EXPECT_FALSE(menu->skillInfo->jutsu.has_value()) << "one skill at a time";
    menu->skillInfo->gameObject()->SetActive(false);
    EXPECT_FALSE(menu->skillInfo->talentSkill.has_value()) << "forgotten when hidden";

    // With no CP at all the price of 20 could not be paid, so the button can only be live because
    // of Excitation. The cast still starts the usual cooldown of 2 + 1.
    player->cp = 0;
    player->effects = {MakeEffect(EffectKind::Excitation)};
    Jutsu(0)->Select();
    EXPECT_TRUE(menu->skillInfo->btnUse->interactable) << "Excitation waives the CP";
    menu->skillInfo->Use();
    EXPECT_FALSE(PopupShown()) << Popup();
    EXPECT_EQ(player->castedJutsu->id, "fire-0");
    EXPECT_EQ(Jutsu(0)->CurCooldown(), 3);
}

TEST_F(BattleMenu, TheSetSwitchAlternatesOnlyWithTalents) {
    StartAndOpen();
    // Gives the index of the first visible set, or -1 when none is.
    auto visibleIndex = [&] {
        for (std::size_t i = 0; i < menu->sets.size(); ++i) {
            if (menu->sets[i].IsVisible()) return static_cast<int>(i);
        }
        return -1;
    };
    menu->CycleSet();
    // Waits out the switch, so the result is that of a finished change and not of one under way.
    Advance(1.5);
    EXPECT_EQ(visibleIndex(), 0) << "no talent: nothing happens";

    GiveTalents(1);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        menu->CycleSet();
        // The blocker covers the menu during a switch, so taps cannot land on slots that are
        // moving, and it must be gone afterwards or the menu would stay dead.
        EXPECT_TRUE(menu->clickBlocker->gameObject()->activeSelf());
        Advance(1.5);
        EXPECT_FALSE(menu->clickBlocker->gameObject()->activeSelf());
        seen.push_back(visibleIndex());
        // currentSet points into the sets list, so it is compared by address with the set that is
        // seen.
        EXPECT_EQ(menu->currentSet, &menu->sets[static_cast<std::size_t>(seen.back())]);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
}

TEST_F(BattleMenu, RetreatAsksAndLeavesOnlyOnYes) {
    // Readies the battle system for leaving, which the confirmed retreat below relies on.
    screen->battleSystem->Enable({});
    menu->Toggle(true);
    Command("BtnRun")->Click();
    Frames(1);
    EXPECT_EQ(Popup(), "Are you sure you wanted to retreat from battle?");
    ASSERT_TRUE(Answer(false));
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    // Answering no must change nothing: the battle goes on and the player can still choose a
    // command.
    EXPECT_TRUE(menu->IsOpen());
    int runs = 0;
    Player::OnRun.push_back([&runs] { ++runs; });
    Command("BtnRun")->Click();
    ASSERT_TRUE(Answer(true));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Until([&] { return !screen->gameObject()->activeSelf(); }, 30)) << "the battle is left";
    // The handler list is static and this entry refers to a local counter, so it is cleared before
    // the test ends.
    Player::OnRun.clear();
}

TEST_F(BattleMenu, InALiveBattleEachCommandOnlyWritesItsSignal) {
    struct Case {
        const char* command;
        const char* signal;
    };
    const Case cases[] = {
        {"attack", "weapon_attack_anim"}, {"charge", "charge"},           {"skip", "turn_change"},
        {"run", "run"},                   {"cast fire", "cast_jutsu"},    {"cast talent", "cast_talent"},
    };
    LivePvpSystem* live = LivePvpSystem::Instance;
    // Uses the game's live system when there is one and makes one otherwise.
    if (!live) live = engine::GameObject::Create("LivePvp")->AddComponent<LivePvpSystem>();
    live->myUserId = "user_me";
    live->enemyId = "user_rival";
    std::vector<std::string> written;
    // Takes the place of the real writer and keeps the names in order, so the test sees exactly
    // which signals a command sends.
    live->writeSignal = [&written](const std::string& name, docdb::Map) { written.push_back(name); };
    GiveTalents(3);
    screen->battleSystem->Enable({});
    BattleData record;
    record.mode = BattleMode::OnlinePvp;
    screen->battleSystem->state().record = record;
    screen->battleSystem->state().running = true;
    StartAndOpen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        written.clear();
        // Animation, shown texts and menu are put back for each case, so any local effect found
        // below comes from the command just given.
        player->animator->Play("Idle");
        player->shownTexts.clear();
        menu->Toggle(true);
        const std::string command = c.command;
        if (command == "attack") Command("BtnAttack")->Click();
        if (command == "charge") Command("BtnCharge")->Click();
        if (command == "skip") Command("BtnSkip")->Click();
        if (command == "run") {
            Command("BtnRun")->Click();
            ASSERT_TRUE(Answer(true));
        }
        // Casts go through the card's own button, which is not forced on here, so the card must
        // offer the skill by itself.
        if (command == "cast fire") menu->skillInfo->SetData(*Jutsu(0)->jutsu);
        if (command == "cast talent") menu->skillInfo->SetData(talents->talents[0].talentSkills[1]);
        if (command.starts_with("cast")) ButtonAt(menu->skillInfo->gameObject(), "BtnUse")->Click();
        Frames(3);
        // The whole list is compared, so a signal sent twice or an extra one fails as surely as a
        // missing one.
        EXPECT_EQ(written, std::vector<std::string>{c.signal});
        EXPECT_FALSE(menu->IsOpen());
        // Nothing may happen locally yet: no animation, no CP spent, no text, no chosen skill.
        // Acting here as well as on the signal would carry out the command twice.
        EXPECT_EQ(player->animator->currentState(), "Idle") << "the action waits for its signal";
        EXPECT_EQ(player->cp, 100);
        EXPECT_TRUE(player->shownTexts.empty());
        EXPECT_FALSE(player->castedJutsu.has_value());
        EXPECT_FALSE(player->castedTalent.has_value());
        EXPECT_TRUE(screen->gameObject()->activeSelf()) << "the room ends the match, not the menu";
    }
}

TEST_F(BattleMenu, SkipClosesTheMenuAndPassesTheTurn) {
    StartAndOpen();
    // Set beforehand to show that skipping the turn clears it.
    player->spawnSusanoo = true;
    Command("BtnSkip")->Click();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FALSE(player->spawnSusanoo);
    ASSERT_FALSE(player->shownTexts.empty());
    EXPECT_EQ(player->shownTexts.back().text, "Skip");
}

}  // namespace

namespace {

TEST_F(BattleMenu, TheEffectPreviewPutsTheOpenMenuAwayAndGivesOnlyThatBack) {
    StartAndOpen();
    // Hides the open menu as the preview does; the matching call with true has to bring it back.
    CanvasEffects::ToggleCommandMenu(false);
    EXPECT_FALSE(menu->IsOpen());
    CanvasEffects::ToggleCommandMenu(true);
    EXPECT_TRUE(menu->IsOpen()) << "the preview gives the menu back";

    // The menu is closed before the preview starts, so ending the preview has nothing to give
    // back. Opening it regardless would let the player act outside their turn.
    menu->Toggle(false);
    CanvasEffects::ToggleCommandMenu(false);
    CanvasEffects::ToggleCommandMenu(true);
    EXPECT_FALSE(menu->IsOpen()) << "a preview between turns opens no menu out of turn";
}

}  // namespace
