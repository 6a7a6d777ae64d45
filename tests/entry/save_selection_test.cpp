// The save selection: loading the slots, selecting, deleting, syncing and buying a slot.
#include <gtest/gtest.h>

#include "data/local_save_store.h"
#include "data/raw_data_slot_codec.h"
#include "game_world.h"
#include "services/purchases.h"
#include "entry/save_selection.h"
#include "ui/builder.h"

using namespace testing_support;

namespace {

// Drives the save selection screen over a document store and a saved game that both hold the same
// two characters. The fixture writes the documents, the account's id list and the slots, commits
// them, then builds the screen and leaves it inactive. A test can therefore still change slots or
// documents before Open activates the screen and waits for its load. After that it acts through
// taps and clicks, waits with Until for work that takes several frames, and compares the screen
// with the stored documents and with the slots decoded from the saved game.
constexpr const char* kSecondId = "user_Zz9yXx8wVv7U";

// Purchase state is static and outlives a test, so it is reset both on construction and on
// destruction.
class SaveSelectionTest : public GameWorld {
protected:
    SaveSelectionTest() : GameWorld(kServices) {
        services::PurchaseService::Reset();
        SeedUserDocument();
        // A copy of the first record with another id and name, so a mix-up between the two slots
        // shows in those fields.
        RawData second = FilledRecord();
        second.id = kSecondId;
        second.name = "Ren-7";
        docdb::Document doc = UserDocumentCodec::NewDocument(second, engine::Device::Identifier(), docdb::Timestamp::Now());
        // The mirrored fields go in last and replace a value the new document already has under
        // the same key.
        for (auto& [key, value] : UserDocumentCodec::Mirror(second)) doc[key] = value;
        EXPECT_TRUE(store->Set(std::string("users/") + kSecondId, doc).ok());
        // The account lists both, as their creation left it.
        EXPECT_TRUE(store->Set(std::string("user_accounts/") + kEmail, {{"user_ids", docdb::List{kUserId, kSecondId}}}).ok());
        saves->dataSlot = SaveSlots();
        // Two slots are open and the third is not, which leaves the purchase test exactly one slot
        // to buy.
        saves->dataSlot->characterSlots = 2;
        LocalSaveStore::WriteSlot(*saves->dataSlot, FilledRecord(), 0);
        LocalSaveStore::WriteSlot(*saves->dataSlot, second, 1);
        CommitSlots();
        root = ui::build::Node(nullptr, "Root", {0, 0, 1920, 1080});
        selection = SaveSelection::Build(root);
        selection->gameObject()->SetActive(false);
    }
    ~SaveSelectionTest() override { services::PurchaseService::Reset(); }

    // Saves the slots and waits for the success callback or the error screen. The callback is
    // static and captures the local flag by reference, so it must be cleared before this method
    // returns.
    void CommitSlots() {
        bool done = false;
        SaveManager::onSaveSuccess = [&done] { done = true; };
        saves->SaveSlotsToCloud();
        EXPECT_TRUE(Until([&] { return done || ErrorShown(); }));
        SaveManager::onSaveSuccess = nullptr;
    }
    // The assertion leaves only this helper: when the load does not finish, the test is marked
    // failed but its body goes on.
    void Open() {
        selection->gameObject()->SetActive(true);
        ASSERT_TRUE(Until([&] { return selection->IsLoaded(); }));
        world->Frames(1);
    }
    // The slots record the cloud saved game holds.
    SaveSlots CloudSlots() {
        // Decodes the payload of the committed saved game instead of reading saves->dataSlot, so a
        // change that stayed in memory does not pass for a saved one.
        auto decoded = RawDataSlotCodec::Read(SavedGame().second);
        EXPECT_TRUE(static_cast<bool>(decoded)) << decoded.message;
        return SaveSlots(decoded.value);
    }
    bool UserExists(const std::string& id) { return Doc("users/" + id).has_value(); }

    engine::GameObject* root = nullptr;
    SaveSelection* selection = nullptr;
};

TEST_F(SaveSelectionTest, SlotsLoadInOrderAndOnlyOpenSlotsTakeTaps) {
    // Lowered in memory only, after the fixture's commit. Slot 1 keeps its character but now lies
    // beyond the open count.
    saves->dataSlot->characterSlots = 1;
    Open();
    EXPECT_EQ(SaveSelection::characterIds, (std::vector<std::string>{kUserId, kSecondId}));
    EXPECT_EQ(selection->saveSlots[0]->name->text, "Aki-99");
    EXPECT_EQ(selection->saveSlots[0]->level->text, "Lv. 57");
    EXPECT_TRUE(selection->saveSlots[0]->IsSync());
    EXPECT_TRUE(selection->saveSlots[2]->IsEmpty());
    EXPECT_TRUE(selection->saveSlots[0]->button->interactable);
    EXPECT_FALSE(selection->saveSlots[1]->button->interactable) << "the slot holds a character but is not open";
    EXPECT_FALSE(LoadingShown());
}

TEST_F(SaveSelectionTest, SwitchedOffControlsLookItAndSayWhyWhenPressed) {
    saves->dataSlot->characterSlots = 1;
    Open();
    // No slot is chosen yet, so Play and Delete are off. With one slot open, slot 1 (filled) and
    // slot 2 (empty) must give the same locked message.
    struct Case {
        ui::Button* button;
        const char* said;
    } cases[] = {
        {selection->btnPlay, SaveSelection::kPickSlotFirstText},
        {selection->btnDelete, SaveSelection::kNothingToDeleteText},
        {selection->saveSlots[1]->button, SaveSelection::kLockedSlotText},
        {selection->saveSlots[2]->button, SaveSelection::kLockedSlotText},
    };
    for (const Case& c : cases) {
        const std::string name = c.button->gameObject()->name();
        EXPECT_TRUE(ui::ShownDisabled(c.button->gameObject())) << name;
        EXPECT_TRUE(ui::ShownDisabled(c.button->gameObject()->child(0))) << name << ": its parts are drawn disabled too";
        // The click is refused and still has to open the popup that gives the reason.
        EXPECT_FALSE(c.button->Click()) << name;
        world->Frames(1);
        EXPECT_EQ(Popup(), c.said) << name;
        // Closed on each pass, or the next Popup() could read this case's message.
        OverlayManager::Instance->ForceHideAllWindows();
    }
    EXPECT_FALSE(ui::ShownDisabled(selection->saveSlots[0]->button->gameObject()));
    selection->saveSlots[0]->Tap();
    EXPECT_FALSE(ui::ShownDisabled(selection->btnPlay->gameObject())) << "a chosen slot switches Play on";
}

TEST_F(SaveSelectionTest, UnsyncedAndRestrictedCharacters) {
    // The flag is overwritten with a default-constructed value rather than false; a character
    // without a usable flag has to count as unsynced.
    ASSERT_TRUE(store->Update(std::string("users/") + kSecondId, {{"is_data_sync", docdb::Value()}}).ok());
    ASSERT_TRUE(store->Update(UserPath(), {{"is_restricted", true}}).ok());
    Open();
    EXPECT_FALSE(selection->saveSlots[1]->IsSync());
    EXPECT_TRUE(selection->saveSlots[0]->IsRestricted());

    selection->saveSlots[1]->Tap();
    world->Frames(1);
    EXPECT_EQ(Popup(), SaveSelection::kSyncPrompt);
    EXPECT_FALSE(selection->saveSlots[1]->checkMark->activeSelf()) << "asks to sync instead of selecting";
    OverlayManager::Instance->ForceHideAllWindows();

    selection->saveSlots[0]->Tap();
    // The click itself is accepted for a restricted character; the refusal comes afterwards, as a
    // popup.
    ASSERT_TRUE(selection->btnPlay->Click());
    world->Frames(1);
    EXPECT_EQ(Popup(), SaveSelection::kRestrictedText);
}

TEST_F(SaveSelectionTest, DeleteRemovesExactlyItsDocumentAndSlot) {
    Open();
    selection->saveSlots[1]->Tap();
    ASSERT_TRUE(selection->btnDelete->Click());
    ASSERT_TRUE(Until([&] { return Popup() == SaveSelection::kDeletePrompt; }));
    ASSERT_TRUE(PressYes());
    // The popup alone is not enough: the screen loads its slots again after a delete, and the
    // checks below read the reloaded state.
    ASSERT_TRUE(Until([&] { return Popup() == SaveSelection::kDeletedText && selection->IsLoaded(); }));
    EXPECT_FALSE(UserExists(kSecondId));
    EXPECT_TRUE(UserExists(kUserId));
    SaveSlots cloud = CloudSlots();
    // The slot is emptied in place, so the character in slot 0 keeps its index.
    EXPECT_TRUE(cloud.slots[1].empty());
    EXPECT_FALSE(cloud.slots[0].empty());
    EXPECT_EQ(SaveSelection::characterIds, std::vector<std::string>{kUserId});
    EXPECT_TRUE(selection->saveSlots[1]->IsEmpty());
}

TEST_F(SaveSelectionTest, DeleteFailingHalfWayNeverLeavesASlotPointingAtNoDocument) {
    // The order of the cases matters: a failed commit leaves document and slot both intact, so the
    // same delete can be tried again. The second case removes the slot for good and has to come
    // last.
    struct Case {
        bool failCommit;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failCommit ? "saved-game commit fails" : "document delete fails");
        Open();
        selection->saveSlots[1]->Tap();
        ASSERT_TRUE(selection->btnDelete->Click());
        ASSERT_TRUE(Until([&] { return Popup() == SaveSelection::kDeletePrompt; }));
        if (c.failCommit) {
            services::PlayGames::LocalSaves()->InjectFailure(services::LocalSavedGames::kOpCommit,
                                                             services::SavedGameStatus::InternalError);
        } else {
            store->InjectFailure({docdb::kOpTransaction, "users/"});
        }
        ASSERT_TRUE(PressYes());
        ASSERT_TRUE(Until([&] { return ErrorShown(); }));
        Settle();
        SaveSlots cloud = CloudSlots();
        EXPECT_TRUE(UserExists(kSecondId)) << "the document stays in both cases";
        // The slot is committed before the document is deleted. With failCommit true the cloud
        // still holds slot 1, so empty() is false; with failCommit false the slot is already gone
        // when the document delete fails, so empty() is true.
        EXPECT_EQ(cloud.slots[1].empty(), !c.failCommit);
        EXPECT_FALSE(cloud.slots[0].empty());
        if (!c.failCommit) break;
        // Prepares the second case: a visible error screen would satisfy the next ErrorShown() at
        // once, and an active screen would not be activated anew by Open. The slots are read back
        // from the cloud because the failed delete may have changed them in memory.
        gameManager->canvasError->gameObject()->SetActive(false);
        selection->gameObject()->SetActive(false);
        CloudSaveStore::Reset();
        saves->dataSlot = CloudSlots();
    }
}

TEST_F(SaveSelectionTest, BuyingASlotOpensOneMoreUpToThree) {
    Open();
    selection->OpenNewCharacterSlot();
    ASSERT_TRUE(selection->openNewSlotConfirmation->activeSelf());
    selection->BuyNewSlot();
    ASSERT_TRUE(Until([&] { return Popup() == SaveSelection::kUnlockedText && selection->IsLoaded(); }));
    world->Frames(2);
    EXPECT_FALSE(selection->openNewSlotConfirmation->activeSelf());
    EXPECT_EQ(saves->dataSlot->characterSlots, 3);
    EXPECT_TRUE(selection->saveSlots[2]->button->interactable);
    // Lets outstanding work finish before the cloud copy is read; the checks above saw only the
    // count in memory.
    Settle();
    EXPECT_EQ(CloudSlots().characterSlots, 3);

    OverlayManager::Instance->ForceHideAllWindows();
    // With all three slots open the request ends in a message, and the confirmation panel must
    // stay closed.
    selection->OpenNewCharacterSlot();
    world->Frames(1);
    EXPECT_EQ(Popup(), SaveSelection::kMaxSlotsText);
    EXPECT_FALSE(selection->openNewSlotConfirmation->activeSelf());

    // A completed purchase of a different product must not change the slot count.
    selection->OnPurchaseComplete({"com.example.other", "t", "r"});
    EXPECT_EQ(saves->dataSlot->characterSlots, 3);
}

}  // namespace
