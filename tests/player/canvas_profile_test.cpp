// The profile screen: texts with gear bonuses, element icons, rename, overdrive and copy.
#include <gtest/gtest.h>

#include "player/canvas_profile.h"
#include "data/item_manager.h"
#include "engine/device.h"
#include "game_world.h"
#include "shell/confirmation_panel.h"
#include "progression/player_still.h"
#include "shell/game_manager.h"

using namespace testing_support;

namespace {

class ProfileTest : public GameWorld {
protected:
    ProfileTest() : GameWorld(kServices | kWallet) {
        items = engine::GameObject::Create("Items")->AddComponent<ItemManager>();
        SOWeapon weapon;
        weapon.id = 12;
        weapon.name = "Storm Blade";
        // In each effect the number before the last is the share and the last is the chance.
        // Strengthen gives +10% and Protection +5%. Concentration misses out with a chance of
        // 0.99, and Flexible because it applies on a weapon attack and is not passive.
        weapon.effects = {{EffectKind::Strengthen, ApplicationCondition::DefaultOrPassive, 0, 0.1f, 1},
                          {EffectKind::Concentration, ApplicationCondition::DefaultOrPassive, 0, 0.2f, 0.99f},
                          {EffectKind::Flexible, ApplicationCondition::WeaponAttack, 0, 0.3f, 1},
                          {EffectKind::Protection, ApplicationCondition::DefaultOrPassive, 0, 0.05f, 1}};
        // The catalogue holds weapon 12, which the played character wears, so the bonuses in the
        // profile texts come from the effects above.
        items->weaponsInfo = {weapon};
        SOClothing clothing;
        clothing.id = 34;
        clothing.name = "Robe";
        items->clothesInfo = {clothing};
        Play();
        SeedUserDocument();
    }
    CanvasProfile* Open() {
        profile = CanvasProfile::Create(nullptr);
        world->Frames(2);
        return profile;
    }
    ItemManager* items = nullptr;
    CanvasProfile* profile = nullptr;
};

TEST_F(ProfileTest, TextsCarryOnlyTheBonusesThatApply) {
    Open();
    EXPECT_EQ(profile->id->text, std::string("ID: ") + kUserId);
    EXPECT_EQ(profile->level->text, "Level: 57");
    EXPECT_EQ(profile->playerName->text, "Aki-99");
    EXPECT_NE(profile->damage->text.find(" <color=#36D1FF>(+10%)</color>"), std::string::npos) << profile->damage->text;
    EXPECT_NE(profile->tough->text.find("(+5%)"), std::string::npos) << profile->tough->text;
    // A chance below 1 or a condition other than passive adds nothing; resistance never shows one.
    EXPECT_EQ(profile->crit->text.find("<color"), std::string::npos) << profile->crit->text;
    EXPECT_EQ(profile->dodge->text.find("<color"), std::string::npos) << profile->dodge->text;
    EXPECT_EQ(profile->res->text.find("<color"), std::string::npos);
    EXPECT_EQ(profile->accu->text, "Accuracy: 0%");
    EXPECT_EQ(profile->element->sprite, "pictures/catalogue/elements/lightning.png");
    // An element with no icon gives an empty path, not a picture that does not exist.
    EXPECT_EQ(profile->GetElementIcon("Shadow"), "");
    ASSERT_NE(profile->Still(), nullptr);
    EXPECT_EQ(profile->Still()->GetWeaponId(), 12);
    EXPECT_EQ(profile->Still()->GetBackItemId(), 7);
    EXPECT_FALSE(LoadingShown());
    profile->Toggle();
    // The figure is gone after the frame that follows hiding, so the check waits for it.
    world->Frames(1);
    EXPECT_EQ(profile->Still(), nullptr) << "the figure goes with the screen";
}

TEST_F(ProfileTest, RenameRulesThenThePurchase) {
    Open();
    // Gives another user this name, so that the check for taken names has something to find.
    ASSERT_TRUE(store->Set("users/user_Other0000001", {{"name", "Taken1"}}).ok());
    struct Case {
        const char* name;
        const char* message;
    };
    // Abc is one character short. Ab--cd is long enough, so what it breaks is the rule on which
    // characters a name may have.
    const Case refused[] = {{"Abc", "Name must at-least be 4 characters"}, {"Ab--cd", "Invalid name"}};
    for (const Case& c : refused) {
        profile->tfNewName->SetText(c.name);
        profile->RenameCharacter();
        EXPECT_TRUE(NoticeIs(c.message)) << c.name;
        ASSERT_TRUE(Answer(true));
    }
    // Exactly the price of one rename. The purchase below takes the balance to 0, which also sets
    // up the refusal for lack of tokens.
    SetBalance("token", 350);
    profile->tfNewName->SetText("Taken1");
    profile->RenameCharacter();
    // The question about the cost comes first, and the name is looked up after the yes. A taken
    // name must cost nothing, so the balance is still 350.
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("Name already taken. Please create a new one."));
    ASSERT_TRUE(Answer(true));
    EXPECT_EQ(Balance("token"), 350);

    profile->tfNewName->SetText("Kaze");
    profile->RenameCharacter();
    // Waits for the question to come up before reading its text.
    ASSERT_TRUE(Until([&] { return PopupShown(); }));
    EXPECT_EQ(Popup(), "This operation cost 350 tokens.\nProceed?");
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("You have changed your name to Kaze"));
    EXPECT_EQ(Balance("token"), 0);
    EXPECT_EQ(saves->data->name, "Kaze");
    EXPECT_EQ(docdb::FieldOrNull(UserDoc(), "name").ToText(), "Kaze");
    EXPECT_EQ(profile->playerName->text, "Kaze");
    ASSERT_TRUE(Answer(true));

    EXPECT_FALSE(profile->renamePanel->activeSelf()) << "a rename done closes its box";
    // The successful rename closed the box, so it is opened by hand for the next attempt.
    profile->renamePanel->SetActive(true);
    // A valid name that nobody has, so the empty balance is the one thing that can stop it.
    profile->tfNewName->SetText("Kaze2");
    profile->RenameCharacter();
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("Insufficient Tokens."));
    EXPECT_EQ(saves->data->name, "Kaze");
    ASSERT_TRUE(Answer(true));

    // The refused rename leaves its box open: its own button closes it.
    ASSERT_TRUE(profile->renamePanel->activeSelf());
    // Looked up under the rename box, because the help panel has a button of the same name.
    engine::GameObject* close = profile->renamePanel->FindChild("BtnClose");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->GetComponent<ui::Button>()->Click());
    EXPECT_FALSE(profile->renamePanel->activeSelf());
}

TEST_F(ProfileTest, HelpOpenedOverTheRenameBoxIsInFrontAndClosesWithItsButton) {
    Open();
    // The rename box is opened first and help second, the order in which help could end up hidden
    // behind the box.
    profile->renamePanel->SetActive(true);
    profile->ToggleHelp("Stat points");
    ASSERT_TRUE(profile->panelHelp->activeInHierarchy());
    EXPECT_GT(profile->panelHelp->siblingIndex(), profile->renamePanel->siblingIndex()) << "help draws in front";
    engine::GameObject* close = profile->panelHelp->FindChild("BtnClose");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->GetComponent<ui::Button>()->Click());
    EXPECT_FALSE(profile->panelHelp->activeSelf());
}

TEST_F(ProfileTest, OverdriveSwitchWritesAndOpensItsTutorial) {
    Open();
    EXPECT_EQ(profile->toggleImg->sprite, profile->toggleOff);
    profile->ToggleOverdrive();
    // The switch is written to the store, so the document is read after the write has finished.
    Settle();
    EXPECT_TRUE(GameManager::Instance->isOverdriveEnabled);
    EXPECT_TRUE(docdb::FieldOrNull(UserDoc(), "is_overdrive_enabled").ToBool());
    EXPECT_EQ(profile->toggleImg->sprite, profile->toggleOn);
    // Switching on also opens the tutorial, at its first page with the second one hidden.
    EXPECT_TRUE(profile->overdriveTutorial->activeSelf());
    EXPECT_TRUE(profile->overdriveTutorialPanels[0]->activeSelf());
    EXPECT_FALSE(profile->overdriveTutorialPanels[1]->activeSelf());
    profile->ToggleOverdrive();
    Settle();
    EXPECT_FALSE(docdb::FieldOrNull(UserDoc(), "is_overdrive_enabled").ToBool());
    EXPECT_EQ(profile->toggleImg->sprite, profile->toggleOff);
    EXPECT_FALSE(LoadingShown());
}

TEST_F(ProfileTest, AVipAlwaysSeesOverdriveOnAndCannotSwitchIt) {
    // The card is set before Open, so the screen comes up with it: the picture shows overdrive on
    // without a switch being made, and the button takes no click.
    GameManager::Instance->vipCards = {"SpecialJounin"};
    Open();
    EXPECT_FALSE(profile->toggleOverdrive->interactable);
    EXPECT_EQ(profile->toggleImg->sprite, profile->toggleOn);
    EXPECT_FALSE(profile->toggleOverdrive->Click());
}

TEST_F(ProfileTest, CopyIdAndHelp) {
    Open();
    profile->CopyId();
    EXPECT_EQ(engine::Device::ClipboardText(), kUserId);
    EXPECT_TRUE(NoticeIs(std::string(kUserId) + " has been copied."));
    EXPECT_EQ(overlay->confirmationPanel->tone(), NoticeTone::Success) << "a copy looks done";
    profile->ToggleHelp("Points help");
    EXPECT_TRUE(profile->panelHelp->activeSelf());
    // The help text is the panel's first child; a child put in front of it would break this check.
    EXPECT_EQ(profile->panelHelp->child(0)->GetComponent<ui::Text>()->text, "Points help");
    // The second call with the same text closes the panel.
    profile->ToggleHelp("Points help");
    EXPECT_FALSE(profile->panelHelp->activeSelf());
}

}  // namespace
