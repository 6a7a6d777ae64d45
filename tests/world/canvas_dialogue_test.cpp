// The dialogue box: lines typed out and completed by a tap, speakers and pictures, the skip rule.
#include <gtest/gtest.h>

#include "content/template.h"
#include "data/item_manager.h"
#include "hub/canvas_player_status.h"
#include "engine/settings.h"
#include "game_world.h"
#include "world/canvas_dialogue.h"

using namespace testing_support;

namespace {

// Works on the one dialogue box that the game world has already created when this constructor body
// runs. Tests open a conversation with Show, move it on with Tap or end it with Skip, and read the
// box's fields for what the player would see. Skip also serves as clean-up between two showings in
// one test.
class DialogueTest : public GameWorld {
protected:
    DialogueTest() { box = CanvasDialogue::Instance; }

    // Two lines before the battle and one after it. The first line has a scene picture and the
    // second has none, which lets a test see the picture vanish. The placeholder [playername]
    // stands both in a text and as a speaker's name, so both replacements are covered.
    static SODialogue Conversation(const std::string& id, bool noSkip = false) {
        SODialogue d;
        d.id = id;
        d.noSkipButton = noSkip;
        d.characters = {{{"pictures/catalogue/portraits/you.png"}, "[playername]"}, {{"pictures/p/sensei.png"}, "Sensei"}};
        d.preDialogues = {{"Sensei", "Ready, [playername]?", {"pictures/catalogue/scenes/rice_terraces.png"}},
                          {"[playername]", "Always.", {}}};
        d.postDialogues = {{"Sensei", "Well done.", {}}};
        return d;
    }
    // The background is the button for both steps: a tap on a line still being typed completes it,
    // a tap on a completed line goes on.
    void Tap() { ButtonAt(box->gameObject(), "Bg")->Click(); }
    bool SkipShown() const { return box->btnSkip->gameObject()->activeSelf(); }

    CanvasDialogue* box = nullptr;
};

TEST_F(DialogueTest, TheSkipButtonComesOnlyFromTheSecondShowingAndNeverWhenForbidden) {
    ASSERT_NE(box, nullptr) << "the game manager keeps the one dialogue box";
    struct Case {
        const char* id;
        bool noSkip;
        bool second;
    };
    for (const Case& c : {Case{"dlg_skippable", false, true}, Case{"dlg_unskippable", true, false}}) {
        SCOPED_TRACE(c.id);
        // The box remembers a shown conversation under its id in the settings. Removing the key
        // makes the next showing count as the first, whatever an earlier run left behind.
        engine::Settings::DeleteKey(c.id);
        box->Show(Conversation(c.id, c.noSkip), true, {});
        EXPECT_FALSE(SkipShown()) << "never the first time on this device";
        EXPECT_TRUE(engine::Settings::HasKey(c.id));
        // Called directly, since the button is hidden at this point. It ends the first showing so
        // that the second can begin.
        box->Skip();
        box->Show(Conversation(c.id, c.noSkip), true, {});
        // Both conversations have been seen once by now; only the one without noSkip gains the
        // button.
        EXPECT_EQ(SkipShown(), c.second);
        box->Skip();
    }
}

// The player's side of a conversation shows the played character's own face and hair, whoever
// authored the stand-in portrait; the other speakers keep theirs, without the hair.
TEST_F(DialogueTest, ThePlayerSpeaksWithThePlayedCharactersFaceAndHair) {
    // The hair is looked up through ItemManager below, so the catalogues have to be in place
    // first.
    InstallCatalogues();
    struct Case {
        int clothingId;
        int hairId;
        const char* portrait;
    };
    // Clothing 1 gives the female portrait and clothing 0 the male one. The hair ids differ too,
    // so a picture left over from the first case would fail the second.
    for (const Case& c : {Case{1, 1, CanvasPlayerStatus::kPortraitFemale}, Case{0, 4, CanvasPlayerStatus::kPortraitMale}}) {
        SCOPED_TRACE(c.portrait);
        PlayerData& played = Play();
        played.clothingId = c.clothingId;
        played.hairId = c.hairId;
        const std::optional<SOHair> hair = ItemManager::Instance->GetHair(c.hairId);
        ASSERT_TRUE(hair);
        SODialogue conversation = Conversation("dlg_you");
        // The name in the character list and the speaker of the line must be the same constant, as
        // the line finds its character by name. The authored picture stays you.png, so the
        // portrait expected below can only come from the played character.
        conversation.characters[0].name = CanvasDialogue::kPlayerSpeaker;
        conversation.preDialogues = {{"Sensei", "Ready?", {}}, {CanvasDialogue::kPlayerSpeaker, "Always.", {}}};
        box->Show(conversation, true, {});
        EXPECT_EQ(box->personImage->sprite, "pictures/p/sensei.png");
        EXPECT_FALSE(box->personHair->gameObject()->activeSelf());
        // The first tap completes "Ready?", the second moves on to the player's line.
        Tap();
        Tap();
        Frames(2);
        EXPECT_EQ(box->personName->text, CanvasDialogue::kPlayerSpeaker);
        EXPECT_EQ(box->personImage->sprite, c.portrait);
        EXPECT_TRUE(box->personHair->gameObject()->activeSelf());
        EXPECT_EQ(box->personHair->sprite, hair->hair.reference);
        box->Skip();
    }
}

TEST_F(DialogueTest, ATapCompletesTheTypingLineTheNextGoesOnAndTheLastFinishesOnce) {
    Play().name = "Kai";
    // A counter and not a flag, so that an action run twice would be noticed.
    int finished = 0;
    box->Show(Conversation("dlg_taps"), true, [&] { ++finished; });
    ASSERT_TRUE(box->Running());
    EXPECT_EQ(box->personName->text, "Sensei");
    EXPECT_EQ(box->personImage->sprite, "pictures/p/sensei.png");
    EXPECT_TRUE(box->supportingImage->gameObject()->activeSelf());
    // Three frames are too few to type the 11 letters and signs of "Ready, Kai?", which keeps the
    // line unfinished for the checks that follow.
    Frames(3);
    EXPECT_FALSE(box->lineDone);
    EXPECT_LT(box->dialogue->text.size(), box->fullText.size()) << "typed letter by letter";
    EXPECT_FALSE(box->arrow->gameObject()->activeSelf());

    // This tap must only fill in the rest of the text; the conversation stays on the same line.
    Tap();
    EXPECT_TRUE(box->lineDone);
    EXPECT_EQ(box->dialogue->text, "Ready, Kai?");
    EXPECT_TRUE(box->arrow->gameObject()->activeSelf());

    Tap();
    Frames(2);
    // The index counts from 0, so 1 is the second and last line before the battle.
    EXPECT_EQ(box->lineIndex, 1);
    EXPECT_EQ(box->personName->text, "Kai");
    EXPECT_FALSE(box->supportingImage->gameObject()->activeSelf()) << "a line without a picture hides it";
    // Time alone finishes the line here, without a tap.
    Advance(1);
    EXPECT_TRUE(box->lineDone) << "a line completes by itself";
    EXPECT_EQ(box->dialogue->text, "Always.");
    Tap();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(box->Running());
    // Neither a tap nor a skip on the closed box may reach the finish action again.
    Tap();
    box->Skip();
    EXPECT_EQ(finished, 1) << "a finished conversation runs its action once";
}

TEST_F(DialogueTest, WithoutACharacterThePlayerIsPlayerNameAndTheClosingLinesPlayAfterBattle) {
    // Without a save manager there is no played character to take a name from, so the placeholder
    // falls back to "PlayerName".
    SaveManager::Instance = nullptr;
    box->Show(Conversation("dlg_nameless"), true, {});
    EXPECT_EQ(box->fullText, "Ready, PlayerName?");
    // The conversation was opened with an empty finish action, so ending it must work with nothing
    // to call.
    box->Skip();
    bool done = false;
    // Passing false selects the closing lines. The skip that follows also shows that skipping runs
    // the finish action, just as reading to the end does.
    box->Show(Conversation("dlg_nameless"), false, [&] { done = true; });
    EXPECT_EQ(box->fullText, "Well done.");
    box->Skip();
    EXPECT_TRUE(done);

    SODialogue empty = Conversation("dlg_empty");
    empty.postDialogues.clear();
    done = false;
    // The action has run by the time Show returns: no frame passes between the call and the check.
    box->Show(empty, false, [&] { done = true; });
    EXPECT_TRUE(done) << "nothing to say goes straight on";
    EXPECT_FALSE(box->Running());
}

}  // namespace
