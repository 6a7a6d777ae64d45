// Every purchase of the talent screens as one store write: what a refused or failed one leaves.
#include <gtest/gtest.h>

#include "progression/user_charge.h"
#include "talent_screens_world.h"

using namespace testing_support;

namespace {

// Runs six purchases of the talent screens against three faults and checks that neither the stored
// document nor the game in memory moved. Each purchase is a small function that walks the screens
// up to the confirmation; the loop then answers yes and compares with snapshots taken just before.
// One fixture serves all eighteen passes, so each pass first clears what the last one left. Settle
// is made public so that the purchase functions can call it on the fixture they are handed.
class UserChargeTest : public TalentScreensWorld {
public:
    using TalentScreensWorld::Settle;
};

// Each purchase starts from the same held talents and balances; a short balance, a failed
// device check and a failed write each leave the document, the held talents and the saved
// game as they were, and say so.
TEST_F(UserChargeTest, RefusedAndFailedPurchasesChangeNothingAndSaySo) {
    enum class Fault { Short, OtherDevice, WriteFails };
    struct Purchase {
        const char* what;
        const char* field;  // the balance it spends
        // Must agree with what the screens charge: 25000 is Ember's price in the fixture's
        // catalogue, and 50 is the token_cost stored for the TP offer below. The balances of each
        // pass are worked out from it.
        int price;
        const char* shortMessage;
        std::function<void(UserChargeTest&)> start;
    };
    const Purchase purchases[] = {
        {"secret talent for gold", "gold", 25000, "Insufficient gold.",
         [](UserChargeTest& t) {
             t.academy->ShowTalentInfo("Ember");
             t.academy->BuyTalent();
         }},
        {"skill upgrade", "tp", 3, "Insufficient TP",
         [](UserChargeTest& t) {
             // The upgrade goes through three screens, with a settle wherever the next call needs
             // what the last one opened.
             t.academy->talentScreen->Toggle(true);
             t.Settle();
             t.academy->talentScreen->ShowSkillInfo("Spark");
             t.academy->talentScreen->Upgrade();
             t.Settle();
             t.academy->talentScreen->upgradePrompt->Upgrade();
         }},
        {"TP offer", "token", 50,
         "Insufficient Tokens.",
         [](UserChargeTest& t) { t.academy->talentScreen->PromptTpPurchase("tp1_100_50"); }},
        {"extreme talent delete", "token", 500, "Insufficient Tokens.",
         [](UserChargeTest& t) { t.academy->talentScreen->DeleteTalent(); }},
        {"talent reset", "token", 500, "Insufficient Token",
         [](UserChargeTest& t) {
             t.academy->talentRitual->Open();
             t.Settle();
             t.academy->talentRitual->PromptReset();
         }},
        {"talent removal", "token", 1000, "Insufficient Token",
         [](UserChargeTest& t) {
             t.academy->talentRitual->Open();
             t.Settle();
             t.academy->talentRitual->PromptRemoveTalent();
         }},
    };
    for (const Purchase& p : purchases) {
        for (Fault fault : {Fault::Short, Fault::OtherDevice, Fault::WriteFails}) {
            SCOPED_TRACE(std::string(p.what) + " fault " + std::to_string(static_cast<int>(fault)));
            // Leftovers would falsify this pass: an error still on show from the last one would
            // satisfy the wait for ErrorShown at once.
            DismissPopup();
            gameManager->canvasError->gameObject()->SetActive(false);
            gameManager->HideLoading();
            ASSERT_TRUE(store->Set("tp_shop/tp1", {{"tp", 100}, {"token_cost", 50}}).ok());
            // Undoes the last pass: its device id may be "elsewhere", and a secret talent in the
            // document would change the starting point for buying Ember.
            ASSERT_TRUE(store->Merge(UserPath(), {{"device_id", engine::Device::Identifier()},
                                                  {"talent_secret_1", docdb::DeleteField()}}).ok());
            // Comes after the merge above, because Hold reloads the held talents from the document
            // as it then stands.
            Hold(PlayerTalent::kExtremeField, "Storm", {{"Spark", 2}, {"Twin", 0}});
            SetBalance("token", 5000);
            SetBalance("gold", 50000);
            SetBalance("tp", 500);
            // The other balances stay ample, so only this one can cause a refusal. Short leaves
            // one unit too few, for example 2 TP against a price of 3 or 24999 gold against 25000;
            // the other faults get twice the price, so money cannot be what stops them.
            SetBalance(p.field, fault == Fault::Short ? p.price - 1 : p.price * 2);
            if (fault == Fault::OtherDevice) {
                ASSERT_TRUE(store->Merge(UserPath(), {{"device_id", "elsewhere"}}).ok());
            }
            // Armed last, so the failure is left for the purchase itself and not used up by the
            // preparation.
            if (fault == Fault::WriteFails) store->InjectFailure(FailNext(docdb::kOpTransaction, UserPath()));
            // Taken after the fault is planted, so the foreign device id is part of the starting
            // state.
            const docdb::Document before = UserDoc();
            const auto savedBefore = SavedGame();
            // A copy, not a pointer into the held talents; otherwise the comparison below would
            // set the object against itself.
            const std::optional<TalentData> extremeBefore = Talents()->extremeTalent;
            const auto secretBefore = Talents()->secretTalents;

            p.start(*this);
            // The short balance gets a yes as well: the purchase is confirmed first and refused
            // afterwards.
            ASSERT_TRUE(Answer(true));
            Settle();
            Frames(3);
            // A short balance is an ordinary notice with no error window. The other two raise an
            // error, and its code tells a failed device check from a failed write.
            switch (fault) {
                case Fault::Short:
                    EXPECT_TRUE(NoticeIs(p.shortMessage)) << Popup();
                    EXPECT_FALSE(ErrorShown());
                    break;
                case Fault::OtherDevice:
                    EXPECT_TRUE(Until([&] { return ErrorShown(); }));
                    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::SYS_SINGLE_SESSION_VIOLATION));
                    break;
                case Fault::WriteFails:
                    EXPECT_TRUE(Until([&] { return ErrorShown(); }));
                    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantUpdateUser));
                    break;
            }
            docdb::Document after = UserDoc();
            // The device check binds the document to this device; nothing else moves.
            after["device_id"] = docdb::FieldOrNull(before, "device_id");
            for (const char* field : {"token", "gold", "tp", "talent_extreme", "talent_secret_1"}) {
                EXPECT_EQ(docdb::FieldOrNull(after, field), docdb::FieldOrNull(before, field)) << field;
            }
            EXPECT_EQ(SavedGame(), savedBefore);
            EXPECT_EQ(Talents()->extremeTalent, extremeBefore);
            EXPECT_EQ(Talents()->secretTalents, secretBefore);
            // Searching from position 0 backwards tests the start of the text only, so this fails
            // just when the notice begins with "You got".
            EXPECT_NE(Popup().rfind("You got", 0), 0u) << "no grant notice without the grant";
        }
    }
}

}  // namespace
