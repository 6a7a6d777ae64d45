// Tutorial step chains and the disabler.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/debug_log.h"
#include "shell/dialogue_box.h"
#include "shell/tutorial.h"
#include "shell/tutorial_disabler.h"
#include "test_world.h"

namespace {

// Records what it was asked to play; the test closes the dialogue.
class ScriptedDialogueBox : public DialogueBox {
public:
    // Never calls onEnd itself. Keeping it leaves the dialogue open until the test calls Close, so
    // the state in between can be checked.
    void Show(const SODialogue& dialogue, bool usePreDialogues, std::function<void()> onEnd) override {
        shown.push_back(dialogue.id);
        usedPre.push_back(usePreDialogues);
        pendingEnd = std::move(onEnd);
    }
    void Close() {
        // The callback is taken out and the field cleared before the call, because ending one step
        // can activate the next, which calls Show again from inside end(). Clearing afterwards
        // would wipe out the callback that step had just stored.
        auto end = std::move(pendingEnd);
        pendingEnd = nullptr;
        if (end) end();
    }
    std::vector<std::string> shown;
    std::vector<bool> usedPre;
    std::function<void()> pendingEnd;
};

SODialogue Script(const std::string& id) {
    SODialogue d;
    d.id = id;
    d.preDialogues.push_back({"Haruvel", "Welcome, " + id, {}});
    return d;
}

class TutorialSteps : public ::testing::Test {
protected:
    void SetUp() override { DialogueBox::Instance = &box; }
    // The box is a member of the fixture, so the global pointer must be cleared before the box is
    // destroyed.
    void TearDown() override { DialogueBox::Instance = nullptr; }

    engine::GameObject* Step(engine::GameObject* parent, const std::string& name, const std::string& dialogue,
                             engine::GameObject* next) {
        auto* o = engine::GameObject::Create(name, parent);
        // Switched off before the component is added, so the step cannot play until its dialogue
        // and follow-up are set. The test starts it by activating the object.
        o->SetActive(false);
        auto* t = o->AddComponent<Tutorial>();
        t->dialogue = Script(dialogue);
        t->postDialogueEvent = next;
        return o;
    }

    testing_support::TestWorld world;
    ScriptedDialogueBox box;
};

TEST_F(TutorialSteps, EachStepPlaysItsDialogueThenActivatesTheNext) {
    auto* root = engine::GameObject::Create("Tutorial");
    auto* pointer = engine::GameObject::Create("Pointer", root);
    pointer->SetActive(false);
    // The chain is built from its end, since each step needs a pointer to the one after it.
    auto* second = Step(root, "Step2", "second", pointer);
    auto* first = Step(root, "Step1", "first", second);

    first->SetActive(true);
    EXPECT_EQ(box.shown, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(box.usedPre[0]);
    EXPECT_FALSE(second->activeSelf());
    box.Close();
    EXPECT_TRUE(second->activeSelf());
    // Closing the first dialogue activated the second step, which showed its own dialogue within
    // the same call, with no frame run in between.
    EXPECT_EQ(box.shown, (std::vector<std::string>{"first", "second"}));
    box.Close();
    EXPECT_TRUE(pointer->activeSelf());
}

TEST_F(TutorialSteps, ALastStepEndsTheChainAndNoStepReplays) {
    auto* root = engine::GameObject::Create("Tutorial");
    auto* last = Step(root, "Last", "last", nullptr);
    last->SetActive(true);
    box.Close();
    EXPECT_EQ(box.pendingEnd, nullptr);
    // Enables the step again in both possible ways, by its own switch and by its parent's. Neither
    // may add a second entry to the shown list.
    last->SetActive(false);
    last->SetActive(true);
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(box.shown.size(), 1u);
    EXPECT_TRUE(last->GetComponent<Tutorial>()->played());
}

TEST_F(TutorialSteps, WithoutADialogueBoxTheChainStillAdvances) {
    DialogueBox::Instance = nullptr;
    auto* root = engine::GameObject::Create("Tutorial");
    auto* pointer = engine::GameObject::Create("Pointer", root);
    pointer->SetActive(false);
    // With nobody to show the dialogue, the follow-up is activated at once and the gap is logged;
    // otherwise the player would be stuck at this step.
    Step(root, "Step", "lonely", pointer)->SetActive(true);
    EXPECT_TRUE(pointer->activeSelf());
    EXPECT_TRUE(engine::DebugLog::Contains("no dialogue box"));
}

TEST_F(TutorialSteps, ANextStepDestroyedBeforeTheDialogueEndsIsSkipped) {
    auto* root = engine::GameObject::Create("Tutorial");
    auto* next = Step(root, "Next", "next", nullptr);
    Step(root, "First", "first", next)->SetActive(true);
    // The first step still refers to this object when its dialogue ends. The frame lets the
    // destruction complete, and Close must then activate nothing, leaving one dialogue shown.
    engine::Destroy(next);
    world.Frames(1);
    box.Close();
    EXPECT_EQ(box.shown.size(), 1u);
}

TEST_F(TutorialSteps, DisablerHidesItsTargetWhenCreated) {
    // Built detached so that the disabler does not act before its target is assigned. Attaching
    // the tree brings it to life, and the hint goes inactive without a frame being run.
    auto tree = engine::GameObject::CreateDetached("Scene");
    auto* hint = engine::GameObject::Create("Hint", tree.get());
    tree->AddComponent<TutorialDisabler>()->gameObjectToDisable = hint;
    EXPECT_TRUE(hint->activeSelf());
    engine::GameObject::Attach(std::move(tree), nullptr);
    EXPECT_FALSE(hint->activeSelf());
}

}  // namespace
