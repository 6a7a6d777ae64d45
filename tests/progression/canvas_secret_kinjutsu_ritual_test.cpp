// The secret kinjutsu ritual: the awakening's days, the Ninja Gan shop, the re-unlock, and
// every refusal and failed write leaving the character, the store and the save as they were.
#include <gtest/gtest.h>

#include "backend/server_time.h"
#include "progression/canvas_secret_kinjutsu_ritual.h"
#include "talent_screens_world.h"

using namespace testing_support;

namespace {

using Ritual = CanvasSecretKinjutsuRitual;
constexpr std::int64_t kDay = Ritual::kDaySeconds;

// A full loadout of ten slots. The first eight are fixed, since the ritual changes only the last
// two.
std::vector<std::string> Loadout(std::string ninth, std::string tenth) {
    return {"fire-0", "EMPTY", "EMPTY", "EMPTY", "EMPTY", "EMPTY", "EMPTY", "EMPTY", std::move(ninth), std::move(tenth)};
}

// The smallest stock text that holds this many Gan.
std::string Stock(int gan) { return R"({"part":{"ninja_gan":)" + std::to_string(gan) + "}}"; }

// Fixture for the ritual screen, on a fixed server time with a sealed character holding three Gan.
// Hold sets the character and its server copy alike, OpenScreen waits until the screen knows the
// server time, and a test then starts a ritual, a purchase or a re-unlock and answers its
// question. Checks follow three places that must agree: the played character, the user document
// and what the screen shows. End and LastTwo read the two values that a ritual changes besides the
// Gan.
class SecretRitualTest : public TalentScreensWorld {
public:
    // The clock is pinned before any screen opens, so the expected ends can be worked out exactly
    // from nowSeconds, the same moment in seconds since the epoch.
    SecretRitualTest() {
        ritual = academy->secretKinjutsuRitual;
        now = Utc(2026, 3, 1, 12);
        SetServerTime(now);
        nowSeconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
        Hold(3, 0, Loadout("LOCKED", "LOCKED"));
    }
    // The character and its server copy hold this much Gan, this end and this loadout.
    void Hold(int gan, std::int64_t end, std::vector<std::string> loadout) {
        Played()->jsonMaterials = Stock(gan);
        Played()->jutsuSlotsUpgradeTimeLimit = end;
        Played()->equippedJutsus = std::move(loadout);
        // The server copy is derived from the character, so this has to follow the three
        // assignments above.
        ASSERT_TRUE(store->Merge(UserPath(), UserDocumentCodec::Mirror(RawData(*Played()))).ok());
    }
    // Without the server time the screen cannot tell an awakened character from a sealed one, so
    // tests that look at either state wait here. Not usable where the time never arrives or entry
    // is refused, as the wait would fail.
    void OpenScreen() {
        ritual->Open();
        ASSERT_TRUE(Until([&] { return ritual->serverTime.has_value() && !LoadingShown(); }));
    }
    std::int64_t End() const { return Played()->jutsuSlotsUpgradeTimeLimit; }
    // Needs a loadout of at least two slots, as size() - 2 would wrap on a shorter one.
    std::vector<std::string> LastTwo() const {
        const auto& s = Played()->equippedJutsus;
        return {s[s.size() - 2], s[s.size() - 1]};
    }

    Ritual* ritual = nullptr;
    GameUtility::DateTime now;
    std::int64_t nowSeconds = 0;
};

TEST(SecretRitualRules, OffersDaysAndTheTimeLeft) {
    EXPECT_EQ(Ritual::OfferDays(1), 5);
    EXPECT_EQ(Ritual::OfferDays(3), 15);
    EXPECT_EQ(Ritual::OfferDays(5), 30);
    // Only the offered amounts have days; two Gan lie between offers and give no value.
    EXPECT_EQ(Ritual::OfferDays(2), std::nullopt);
    // The 59 seconds are dropped rather than rounded, and hours and minutes get no leading zero.
    // The doubled letters are part of the text.
    EXPECT_EQ(Ritual::RemainingText(2 * kDay + 5 * 3600 + 7 * 60 + 59), "2d 5hh 7mm");
    const std::int64_t t = 1'800'000'000;
    struct Case {
        const char* name;
        std::int64_t stored;
        int days;
        std::int64_t want;
    } cases[] = {
        {"no awakening yet", 0, 15, t + 15 * kDay},
        {"two days left", t + 2 * kDay, 5, t + 7 * kDay},
        // Counting from the passed end would leave two of the five days.
        {"ended three days ago", t - 3 * kDay, 5, t + 5 * kDay},
    };
    // Days are added to the stored end while it lies ahead, else to now. With two days left, 5
    // more give t + 7 days; with an end three days past, they give t + 5 days.
    for (const Case& c : cases) EXPECT_EQ(Ritual::ExtendedEnd(c.stored, t, c.days), c.want) << c.name;
}

TEST(SecretRitualRules, AGanChangeThatTheStockWouldClampOrCannotReadChangesNothing) {
    struct Case {
        const char* stock;
        int change;
        bool done;
        std::optional<int> held;
    } cases[] = {
        {"", 3, true, 3},
        {R"({"part":{"ninja_gan":3}})", -3, true, 0},
        {R"({"part":{"ninja_gan":2}})", -3, false, 2},
        {R"({"part":{"ninja_gan":9998}})", 5, false, 9998},
        {R"({"part":[1]})", 1, false, std::nullopt},
    };
    // An empty stock counts as zero, so 0 + 3 is 3, and 3 - 3 may reach exactly 0. 2 - 3 and 9998
    // + 5 are refused whole, not cut to the nearest limit. A "part" that is a list cannot be read,
    // so the held amount has no value, which is different from zero.
    for (const Case& c : cases) {
        PlayerData data;
        data.jsonMaterials = c.stock;
        EXPECT_EQ(Ritual::ChangeGan(data, c.change), c.done) << c.stock;
        EXPECT_EQ(Ritual::HeldGan(data), c.held) << c.stock;
        if (!c.done) {
            // A refused change must leave the text as it was, not merely an equal count.
            EXPECT_EQ(data.jsonMaterials, c.stock);
        }
    }
}

TEST_F(SecretRitualTest, AGeninIsTurnedAwayAndAChuninComesIn) {
    Played()->rank = "Genin";
    // Calls Open directly: a refused visitor never gets a server time, so OpenScreen would wait in
    // vain.
    ritual->Open();
    EXPECT_TRUE(NoticeIs("You must be at-least Chunin rank to access this facility."));
    EXPECT_FALSE(Shown(ritual));
    DismissPopup();
    Played()->rank = "Chunin";
    OpenScreen();
    EXPECT_TRUE(Shown(ritual));
    EXPECT_EQ(ritual->ganPossession->text, "3");
    EXPECT_TRUE(Shown(ritual->chains)) << "sealed";
    EXPECT_FALSE(Shown(ritual->clock));
}

TEST_F(SecretRitualTest, AFirstRitualAwakensForItsDaysOpensBothSlotsAndTakesTheGan) {
    OpenScreen();
    ritual->BeginRitual(3);
    ASSERT_TRUE(Answer(true));
    // The buttons stay off while the awakening plays, so a second ritual cannot be started on top
    // of the first.
    EXPECT_FALSE(ritual->buttons.front()->interactable) << "the awakening plays first";
    ASSERT_TRUE(NoticeIs("You have awaken your hidden potential!\nYou can now equip 10 ninjutsus!"));
    // No end was stored, so the 15 days that three Gan buy count from now.
    EXPECT_EQ(End(), nowSeconds + 15 * kDay);
    // Both slots go from LOCKED to EMPTY, ready to take a jutsu.
    EXPECT_EQ(LastTwo(), (std::vector<std::string>{"EMPTY", "EMPTY"}));
    EXPECT_EQ(Ritual::HeldGan(*Played()), 0);
    EXPECT_EQ(docdb::FieldOrNull(UserDoc(), "jutsu_slots_upgrade_time_limit").ToInt64(), nowSeconds + 15 * kDay);
    // The Gan spent must be gone from the server copy too, so its materials are compared with
    // those mirrored from the character.
    EXPECT_EQ(UserDoc().at("materials"), UserDocumentCodec::Mirror(RawData(*Played())).at("materials"));
    Settle();
    EXPECT_TRUE(ritual->buttons.front()->interactable);
    EXPECT_TRUE(Shown(ritual->clock));
    EXPECT_EQ(ritual->daysRemaining->text, "15d 0hh 0mm");
    EXPECT_EQ(ritual->ganPossession->text, "0");
}

TEST_F(SecretRitualTest, AnAwakeningIsExtendedAtOnceAndTheSlotsKeepTheirJutsu) {
    // Awakened with two days left and one Gan, which buys five more days: the end becomes now + 7
    // days.
    Hold(1, nowSeconds + 2 * kDay, Loadout("fire-1", "EMPTY"));
    OpenScreen();
    ASSERT_TRUE(Shown(ritual->chakraAwaken));
    ritual->BeginRitual(1);
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("You have awaken your hidden potential!\nYou can now equip 10 ninjutsus!"));
    EXPECT_EQ(End(), nowSeconds + 7 * kDay);
    // Extending must not empty a slot that is already open, so fire-1 stays.
    EXPECT_EQ(LastTwo(), (std::vector<std::string>{"fire-1", "EMPTY"}));
    EXPECT_EQ(ritual->daysRemaining->text, "7d 0hh 0mm");
}

TEST_F(SecretRitualTest, FiveGanCostAThousandTokens) {
    SetBalance("token", 1200);
    OpenScreen();
    ritual->BuyGans(5);
    EXPECT_TRUE(Until([&] { return Popup() == "Do you want to buy 5x Ninja Gan?"; }));
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("You have successfully bought 5 Ninja Gans!"));
    // 1200 tokens less 1000 leave 200, and the five Gan join the three already held.
    EXPECT_EQ(Balance("token"), 200);
    EXPECT_EQ(Ritual::HeldGan(*Played()), 8);
    EXPECT_EQ(UserDoc().at("materials"), UserDocumentCodec::Mirror(RawData(*Played())).at("materials"));
    Settle();
    EXPECT_EQ(ritual->ganPossession->text, "8");
}

// Each refusal and failed write leaves the balances, the Gan, the awakening, the loadout,
// the server copy and the saved game as they were, and says so.
TEST_F(SecretRitualTest, EveryFailureLeavesBalancesItemsAndSaveAsTheyWere) {
    // With buy set a case goes through the shop, else through the ritual. An empty notice means
    // that the error screen is expected in place of a message.
    struct Case {
        const char* name;
        bool buy;  // else a 3-Gan ritual
        // The purchase's commit alone, as if the balance fell after the read.
        bool direct;
        int token;
        int gan;
        bool failWrite;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {"tokens short", true, false, 599, 3, false, "Not enough tokens."},
        {"the spend refused in the commit", true, true, 599, 3, false, "Not enough tokens."},
        {"Gan short", false, false, 1000, 2, false, "You don't have enough Ninja Gan"},
        {"a purchase's write fails", true, false, 1000, 3, true, ""},
        {"a ritual's write fails", false, false, 1000, 3, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the character and its server copy, so no case depends on the one before it.
        Hold(c.gan, 0, Loadout("LOCKED", "LOCKED"));
        SetBalance("token", c.token);
        OpenScreen();
        bool savedNow = false;
        // Saves once and waits for the callback, so that the snapshot already contains this case's
        // setup and any later difference comes from the action itself.
        SaveManager::Instance->SaveGame([&] { savedNow = true; });
        ASSERT_TRUE(Until([&] { return savedNow; }));
        const auto saved = SavedGame();
        const docdb::Document before = UserDoc();
        // Purchase and ritual both commit through a transaction on the user document, so one kind
        // of failure serves both. It is set up after the snapshots, when the setup's own writes
        // are done.
        if (c.failWrite) store->InjectFailure(FailNext(docdb::kOpTransaction, UserPath()));
        if (c.direct) {
            std::optional<PaidGrant::Result> result;
            // Skips the screen and its balance check, so the refusal has to come from the commit:
            // 599 tokens are too few for three Gan.
            PaidGrant::SpendAndGrant(Ritual::GanPurchase(3), [&](PaidGrant::Result r) { result = r; });
            ASSERT_TRUE(Until([&] { return result.has_value(); }));
            EXPECT_EQ(*result, PaidGrant::Result::Short);
        } else if (c.buy) {
            ritual->BuyGans(3);
            // The shop asks before it refuses, so even the case that is short of tokens has a
            // question to answer.
            ASSERT_TRUE(Answer(true));
        } else {
            ritual->BeginRitual(3);
            // A ritual without enough Gan is refused at once with no question, so there is an
            // answer to give only when the write is what fails.
            if (c.notice.empty()) {
                ASSERT_TRUE(Answer(true));
            }
        }
        if (!c.notice.empty()) {
            EXPECT_TRUE(NoticeIs(c.notice));
            DismissPopup();
        } else {
            ASSERT_TRUE(Until([&] { return ErrorShown(); }));
            EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantUpdateUser));
            // Hidden by hand, or the next failing case would find this error still up and stop
            // waiting too early.
            gameManager->canvasError->gameObject()->SetActive(false);
        }
        Settle();
        EXPECT_FALSE(LoadingShown());
        // Compares the whole document, so a stray field left by a half-done write would show as
        // well.
        EXPECT_EQ(UserDoc(), before);
        EXPECT_EQ(Ritual::HeldGan(*Played()), c.gan);
        EXPECT_EQ(End(), 0);
        EXPECT_EQ(LastTwo(), (std::vector<std::string>{"LOCKED", "LOCKED"}));
        EXPECT_EQ(SavedGame(), saved);
        EXPECT_TRUE(ritual->buttons.front()->interactable);
        EXPECT_TRUE(Shown(ritual->chains)) << "still sealed";
    }
}

// No answer ever comes from a source of server time that does not exist: the screen stops
// waiting, says so, and a ritual without a server time takes nothing.
TEST_F(SecretRitualTest, WithoutAServerTimeTheWaitEndsSaysSoAndNothingIsTaken) {
    ServerTime::SourceIndex = 7;
    // OpenScreen would never finish here, because it waits for a server time.
    ritual->Open();
    ASSERT_TRUE(NoticeIs("The server time could not be fetched. Please try again."));
    EXPECT_FALSE(LoadingShown());
    DismissPopup();
    // The ritual still asks its question and finds out about the missing time only after the
    // answer, so the refusal must also undo the look it had begun to show.
    ritual->BeginRitual(3);
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("The server time could not be fetched. Please try again."));
    Settle();
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(End(), 0);
    EXPECT_EQ(Ritual::HeldGan(*Played()), 3);
    EXPECT_TRUE(ritual->buttons.front()->interactable);
    EXPECT_TRUE(Shown(ritual->chains)) << "back to the sealed look";
    EXPECT_FALSE(Shown(ritual->anim));
}

TEST_F(SecretRitualTest, ReUnlockFollowsTheStoredEnd) {
    struct Case {
        const char* name;
        std::int64_t stored;
        std::vector<std::string> slots;
        std::int64_t end;
        std::string notice;
    } cases[] = {
        {"a future end empties both slots, jutsu or not", nowSeconds + kDay, {"EMPTY", "EMPTY"}, nowSeconds + kDay,
         "Extra jutsu slots unlocked!"},
        {"an end that has passed locks them", nowSeconds - kDay, {"LOCKED", "LOCKED"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the end on both sides and fills the slots with jutsu, so that emptying or locking
        // them is visible.
        Hold(0, 0, Loadout("fire-1", "fire-2"));
        // Only the server copy gets the new end; the character still has 0. An end of now + 1 day
        // turning up on the character therefore came from the document.
        ASSERT_TRUE(store->Merge(UserPath(), {{"jutsu_slots_upgrade_time_limit", c.stored}}).ok());
        OpenScreen();
        ritual->ReUnlockSlots();
        ASSERT_TRUE(Answer(true));
        // The passed end has no notice listed, so that case is judged by its slots and its end
        // alone.
        if (!c.notice.empty()) {
            EXPECT_TRUE(NoticeIs(c.notice));
        }
        ASSERT_TRUE(Until([&] { return !LoadingShown(); }));
        Settle();
        EXPECT_EQ(LastTwo(), c.slots);
        // A passed end is reset to 0 on the character, not kept as an old date.
        EXPECT_EQ(End(), c.end);
        DismissPopup();
    }
}

}  // namespace
