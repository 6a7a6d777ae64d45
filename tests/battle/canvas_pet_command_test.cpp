// The pet command panel: slots with icons, locks and cooldowns, the card, and the second tap.
#include <gtest/gtest.h>

#include "battle/canvas_pet_command.h"
#include "pet_field.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace {

using namespace pet_test;

// Drives the pet command panel through the same calls a battle makes: HandleMeterFull opens it for
// a pet, and SelectSkill stands for a tap on a slot. The first tap on a slot fills the info card,
// and a second tap on that slot performs the attack and closes the panel. The shared pet fixture
// supplies the master, the pets and the enemy to strike.
class PetCommandTest : public PetTest {
protected:
    PetCommandTest() {
        canvas = engine::GameObject::Create("Canvas");
        panel = CanvasPetCommand::Build(canvas);
        master->tag = "Player";
        Enemy("E", EastMid);
    }
    // Slots are found by their order in the container, and their parts by child index: 1 is the
    // icon, 2 the cooldown with its text as child 0, and 3 the lock.
    engine::GameObject* Slot(int i) { return panel->container->child(static_cast<std::size_t>(i)); }
    engine::GameObject* canvas = nullptr;
    CanvasPetCommand* panel = nullptr;
};

TEST_F(PetCommandTest, SlotsShowIconsLocksAndCooldownsAndTheRestThePlaceholder) {
    // With 0 after the list, the attack at index 1 is locked; the next test passes 1 and can
    // perform it.
    Pet* pet = MakePet({Attack("a", 0), Attack("b", 3)}, 0, 0, false);
    pet->attackInfos[0].icon = {"pictures/a.png"};
    pet->attackInfos[1].curCooldown = 2;
    panel->SetSkillData(pet->attackInfos);
    EXPECT_EQ(Slot(0)->child(1)->GetComponent<ui::Image>()->sprite, "pictures/a.png");
    EXPECT_FALSE(Slot(0)->child(3)->activeSelf());
    EXPECT_TRUE(Slot(1)->child(3)->activeSelf());
    EXPECT_TRUE(Slot(1)->child(2)->activeSelf());
    EXPECT_EQ(Slot(1)->child(2)->child(0)->GetComponent<ui::Text>()->text, "2");
    for (int i : {2, 3}) {
        EXPECT_TRUE(Slot(i)->child(3)->activeSelf());
        EXPECT_FALSE(Slot(i)->child(2)->activeSelf());
    }
}

TEST_F(PetCommandTest, TheCardShowsTheCooldownLessOneAndASecondTapPerforms) {
    std::vector<PetAttackInfo> attacks{Attack("a", 3), Attack("b", 0)};
    Pet* pet = MakePet(attacks, 1, 0, false);
    pet->HandleMeterFull();
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->pet, pet);
    panel->SelectSkill(0);
    EXPECT_TRUE(panel->skillInfo->activeSelf());
    EXPECT_EQ(panel->skillCooldown->text, "2");
    panel->SelectSkill(1);
    EXPECT_EQ(panel->skillName->text, "b");
    // A cooldown of 0 stays 0 on the card and does not become -1.
    EXPECT_EQ(panel->skillCooldown->text, "0");
    panel->SelectSkill(1);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->selectedIndex, -1);
    EXPECT_EQ(pet->skippedTurns(), 0);
    EXPECT_EQ(spawn->characters.size(), 3u);
}

TEST_F(PetCommandTest, ALockedAttackIsShownButNotPerformed) {
    Pet* pet = MakePet({Attack("a", 0), Attack("b", 0)}, 0, 0, false);
    pet->HandleMeterFull();
    panel->SelectSkill(1);
    panel->SelectSkill(1);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(panel->skillInfo->activeSelf());
    // -1 means that no attack was started, though the slot was tapped twice.
    EXPECT_EQ(pet->currentAttackIndex(), -1);
}

}  // namespace
