// Character creation's checks: the name, the element and its counters, the stored look.
#include <gtest/gtest.h>

#include "entry/canvas_title_screen.h"
#include "entry/character_creation.h"
#include "game_world.h"
#include "world/canvas_dialogue.h"

using namespace testing_support;

namespace {

// Checks character creation through a fixture that builds a world, opens the panel on a prepared
// player and then works its fields: set a name, select an element, proceed. Results are read from
// the widgets, from the save data and, once a name has been accepted, from the user document.
// Opening the panel also starts the introduction dialogue, so a test that waits for a later
// dialogue has to run EndDialogue first, or the opening lines would satisfy its wait.
class CreationTest : public GameWorld {
protected:
    // The player is handed to the title before Open, with its name still equal to its id and
    // fire-0 first in both jutsu lists. A test that later finds water-0 there knows that the
    // choice of element put it there.
    CreationTest() : GameWorld(kServices) {
        InstallCatalogues();
        title = CanvasTitleScreen::Create();
        world->Frames(1);
        panel = title->charCustomization;
        PlayerData& d = Play();
        d.name = d.id;
        d.equippedJutsus = {"fire-0", "EMPTY"};
        d.allJutsus = {"fire-0"};
        title->playerData = &d;
        panel->Open();
    }
    std::string LabelOf(const char* element) {
        // "Fire" matches the object "BtnFire". Without a match the result is "?", which equals
        // none of the expected labels, not even the empty one, so a missing button fails the
        // check.
        for (ui::Button* b : panel->btnElements)
            if (b->gameObject()->name() == std::string("Btn") + element) return b->gameObject()->FindChild("Text")->GetComponent<ui::Text>()->text;
        return "?";
    }
    // Taps through the dialogue box until it closes.
    void EndDialogue() {
        while (CanvasDialogue::Instance && CanvasDialogue::Instance->Running()) {
            CanvasDialogue::Instance->Next();
            Advance(1);
        }
    }
    bool ProceedShown() const { return panel->btnProceed->gameObject()->activeSelf(); }
    void Name(const std::string& text) { panel->tfName->SetText(text); }

    CanvasTitleScreen* title = nullptr;
    CharacterCreation* panel = nullptr;
};

TEST_F(CreationTest, ProceedNeedsFourCharactersAValidNameAndAnElement) {
    struct Case {
        const char* name;
        const char* warning;
    } cases[] = {{"abc", CharacterCreation::kNameTooShort}, {"ab--cd", CharacterCreation::kInvalidName}, {"Hayate", nullptr}};
    for (const Case& c : cases) {
        Name(c.name);
        EXPECT_EQ(panel->nameTooShortWarning->gameObject()->activeSelf(), c.warning != nullptr) << c.name;
        if (c.warning) {
            EXPECT_EQ(panel->nameTooShortWarning->text, c.warning);
        }
        EXPECT_FALSE(ProceedShown()) << c.name << ": no element yet";
    }
    panel->SelectElement("Water");
    EXPECT_TRUE(ProceedShown());
    // The element stays chosen here, so only the shortened name can hide the button again.
    Name("abc");
    EXPECT_FALSE(ProceedShown());
}

TEST_F(CreationTest, ChoosingWaterMarksItsCountersAndSetsTheStartingJutsu) {
    panel->SelectElement("Water");
    // The labels are seen from the chosen element: green for the one it beats, red for the one
    // that beats it, and empty for the others and for itself.
    EXPECT_EQ(LabelOf("Fire"), "<color=green>++</color>");
    EXPECT_EQ(LabelOf("Lightning"), "<color=red>--</color>");
    EXPECT_EQ(LabelOf("Wind"), "");
    EXPECT_EQ(LabelOf("Earth"), "");
    EXPECT_EQ(LabelOf("Water"), "");
    EXPECT_EQ(saves->data->equippedJutsus[0], "water-0");
    EXPECT_EQ(saves->data->allJutsus[0], "water-0");
    EXPECT_EQ(saves->data->equippedJutsus[1], "EMPTY");
    EXPECT_TRUE(panel->elementDetails->activeSelf());
    EXPECT_NE(panel->elementDescription->text.find("<color=green>- Strong vs Fire</color>"), std::string::npos);
    EXPECT_NE(panel->elementDescription->text.find("<color=red>- Weak vs Lightning</color>"), std::string::npos);
    // A known type without counters answers with a pair of "X", while an unknown name gives a
    // result that tests false.
    EXPECT_EQ(CharacterCreation::GetElementalCounters("Taijutsu"), (std::pair<std::string, std::string>{"X", "X"}));
    EXPECT_FALSE(CharacterCreation::GetElementalCounters("Steam"));
}

// Each element's details, the longest included, stay inside their box.
TEST_F(CreationTest, EveryElementsDetailsFitTheirBox) {
    for (const char* element : {"Fire", "Water", "Lightning", "Earth", "Wind"}) {
        panel->SelectElement(element);
        EXPECT_FALSE(panel->elementDescription->IsOverflowing()) << element;
    }
}

TEST_F(CreationTest, TakenNameIsRefusedExactlyAndAFreeOneIsStored) {
    // The introduction's first lines end first: the wait below is for its last lines, which
    // come only once the name is stored.
    EndDialogue();
    SeedUserDocument();
    ASSERT_TRUE(store->Set("users/someone_else", {{"name", "Hayate"}}).ok());
    panel->SelectElement("Earth");
    // The look checked at the end uses the female indices, which rests on this call.
    panel->ChangeGender(1);
    Name("Hayate");
    panel->Proceed();
    ASSERT_TRUE(Until([&] { return Popup() == CharacterCreation::kNameTaken; }));
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(panel->tfName->interactable);

    OverlayManager::Instance->ForceHideAllWindows();
    // Only the case of the first letter differs from the taken name, and that is enough to be
    // accepted.
    Name("hayate");
    panel->Proceed();
    ASSERT_TRUE(Until([&] { return CanvasDialogue::Instance->Running(); }));
    EndDialogue();
    ASSERT_TRUE(Until([&] { return !title->gameObject()->activeSelf(); })) << "into the hub";
    Settle();
    EXPECT_EQ(UserDoc()["name"].ToText(), "hayate");
    EXPECT_EQ(saves->data->element, "Earth");
    EXPECT_EQ(saves->data->hairId, panel->femaleHairIndex);
    EXPECT_EQ(saves->data->clothingId, panel->femaleClothingIndex);
    EXPECT_FALSE(panel->tfName->interactable);
}

// The introduction frames the panel with its first lines and, once the name is stored, plays
// its last lines; the hub comes only when they end.
TEST_F(CreationTest, IntroDialogueFramesThePanelAndItsEndLeadsIntoTheHub) {
    CanvasDialogue* box = CanvasDialogue::Instance;
    ASSERT_TRUE(box);
    ASSERT_TRUE(panel->introDialogue) << "the catalogue has the introduction";
    ASSERT_TRUE(box->Running()) << "opening the panel shows the introduction";
    // The line count tells which half of the introduction is playing: preDialogues here,
    // postDialogues after Proceed.
    EXPECT_EQ(box->lines.size(), panel->introDialogue->preDialogues.size());
    EndDialogue();
    EXPECT_TRUE(Shown(panel)) << "the first lines end on the panel, not in the hub";

    SeedUserDocument();
    panel->SelectElement("Wind");
    Name("Kazeri");
    panel->Proceed();
    ASSERT_TRUE(Until([&] { return box->Running(); }));
    EXPECT_EQ(box->lines.size(), panel->introDialogue->postDialogues.size());
    // Gives a hub that does not wait for the dialogue time to show itself.
    Advance(5);
    EXPECT_TRUE(title->gameObject()->activeSelf()) << "the hub waits for the last lines";
    EndDialogue();
    ASSERT_TRUE(Until([&] { return !title->gameObject()->activeSelf(); })) << "into the hub";
    EXPECT_EQ(UserDoc()["name"].ToText(), "Kazeri");
}

}  // namespace
