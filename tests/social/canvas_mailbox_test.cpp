// The mailbox screen driven as a player would, every attachment kind, and the claim's
// guarantees: once only, across taps, processes and store handles, and never in part.
#include "social/canvas_mailbox.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/template.h"
#include "data/cloud_save_store.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/material_manager.h"
#include "data/wallet.h"
#include "engine/device.h"
#include "game_world.h"
#include "services/play_games.h"

using namespace testing_support;

namespace social_test {
namespace {

using docdb::Document;
using docdb::List;
using docdb::Map;

constexpr const char* kUser = "users/u1";

// Without an item the field is left out entirely rather than stored as null. Such a mail is a
// plain one, shown with OK in place of Claim and Later.
Map MailOf(const std::string& title, const std::string& body, const char* item = nullptr) {
    Map mail{{"title", title}, {"body", body}};
    if (item) mail.emplace("item", item);
    return mail;
}

// Puts a signed-in player, small item catalogues, the mailbox screen and the wallet bar into one
// world. Tests seed the user document, open the screen and tap through it, then compare the store
// with the player in memory.
class MailboxTest : public GameWorld {
protected:
    MailboxTest() : GameWorld(kAccess | kLoadingKeptUp) {}
    void SetUp() override {
        // The account service, the cloud save store and the save callback are static and outlive a
        // test, so they are reset here as well as in TearDown.
        services::PlayGames::Reset();
        services::PlayGames::LocalAccounts()->SignInAs("aki@example.com");
        CloudSaveStore::Reset();
        SaveManager::onSaveSuccess = nullptr;
        Catalogues();
        PlayerData& player = PlayAs("u1", "Aki", 30);
        player.rank = "Chunin";
        // Small enough for the full-storage test to fill with three items.
        player.itemsStorageCapacity = 3;
        // The worn clothing is the robe, which is not marked female. The clothing case offers
        // 11|12 and expects the robe.
        player.clothingId = 11;
        // One known jutsu lets the cases tell a second copy (two entries) from a refused mail
        // (still one).
        player.allJutsus = {"fire-fireball"};
        SaveManager::Instance->dataSlot = SaveSlots();

        CanvasMailbox::RegisterTemplate();
        mailbox = content::Instantiate(CanvasMailbox::kTemplate, nullptr)->GetComponent<CanvasMailbox>();
        funds = CanvasFunds::Create(nullptr);
        // The claim updates the wallet bar's text and the screen changes its sorting order, so the
        // bar has to exist before a mailbox is opened.
        gameManager->canvasFunds = funds;
    }

    void TearDown() override {
        // The world and its objects go before the static services are reset.
        world.reset();
        services::PlayGames::Reset();
        CloudSaveStore::Reset();
        SaveManager::onSaveSuccess = nullptr;
    }

    // Holds just the entries the claim cases name. Weapon 999 and "fire-unknown" are left out,
    // which is what makes those mails faulty, so adding them here would break the cases.
    void Catalogues() {
        auto* catalogue = engine::GameObject::Create("Catalogues");
        auto* items = catalogue->AddComponent<ItemManager>();
        SOWeapon kunai;
        kunai.id = 7;
        kunai.name = "Kunai";
        items->weaponsInfo.push_back(kunai);
        SOBack pack;
        pack.id = 3;
        pack.name = "Scroll Pack";
        items->backsInfo.push_back(pack);
        SOAccessory mask;
        mask.id = 4;
        mask.name = "Fox Mask";
        items->accsInfo.push_back(mask);
        SOConsumable potion;
        potion.id = 9;
        potion.name = "Potion";
        items->consumablesInfo.push_back(potion);
        SOClothing robe;
        robe.id = 11;
        robe.name = "Robe";
        // Starts as a copy of the robe, so the id, the name and isFemale must all be set again for
        // the two to differ.
        SOClothing dress = robe;
        dress.id = 12;
        dress.name = "Dress";
        dress.isFemale = true;
        items->clothesInfo = {robe, dress};
        auto* jutsus = catalogue->AddComponent<JutsuManager>();
        SOJutsu fireball;
        fireball.id = "fire-fireball";
        fireball.name = "Fireball";
        jutsus->fireJutsus.push_back(fireball);
        auto* materials = catalogue->AddComponent<MaterialManager>();
        // The same seven ids appear in the JSON the Scrolls case expects, so the two lists must
        // change together.
        for (const char* id : {"scroll_fire", "scroll_water", "scroll_earth", "scroll_lightning", "scroll_wind",
                               "scroll_taijutsu", "scroll_genjutsu"}) {
            SOMaterial scroll;
            scroll.id = id;
            scroll.name = id;
            materials->materials.push_back(scroll);
        }
    }

    // The balances are the base of the expected sums: 100 gold plus a mail of 250 gives 350. An
    // empty device means this one; any other id makes the claim end in a session error.
    void SeedUser(List mails, const std::string& device = "") {
        ASSERT_TRUE(store->Set(kUser, {{"name", "Aki"},
                                       {"device_id", device.empty() ? engine::Device::Identifier() : device},
                                       {"gold", 100},
                                       {"token", 10},
                                       {"mailbox", std::move(mails)}})
                        .ok());
    }

    // Returns a copy, because the value it reads belongs to the local document. A missing field,
    // or one that is not a list, reads as an empty mailbox.
    List Mailbox() {
        const Document user = Fields(kUser);
        const docdb::Value& box = docdb::FieldOrNull(user, "mailbox");
        return box.if_list() ? *box.if_list() : List{};
    }

    // Opens the mailbox and waits for its rows.
    void Open() {
        mailbox->Show();
        // Show only starts the read, and the screen becomes active once that succeeds. After a
        // failed read it stays inactive, so this helper suits only tests that expect the screen to
        // open.
        ASSERT_TRUE(Until([&] { return mailbox->gameObject()->activeSelf() && !LoadingShown(); }));
        Frames(1);
    }
    // Taps the row of that title and waits for the view's pop-in.
    MailContent* Tap(const std::string& title) {
        // Rows are found by object name, which is the mail's title, so a test should give its
        // mails different titles.
        engine::GameObject* row = mailbox->mailGridContainer->FindChild(title);
        EXPECT_NE(row, nullptr) << title;
        // The failure is already recorded. Returning the view lets the caller go on without a null
        // pointer.
        if (!row) return mailbox->mailContent;
        EXPECT_TRUE(row->GetComponent<ui::Button>()->Click());
        // The buttons take no taps during the pop-in. At 0.2 seconds they are still off, and by
        // 0.6 they are on.
        Advance(0.6);
        return mailbox->mailContent;
    }
    std::vector<std::string> RowTitles() const {
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < mailbox->mailGridContainer->childCount(); ++i) {
            engine::GameObject* row = mailbox->mailGridContainer->child(i);
            // A destroyed row remains a child until the frame is over. Counting it would mix the
            // old rows with the new ones while the list is rebuilt.
            if (!row->destroyPending()) titles.push_back(row->GetComponent<Mail>()->title->text);
        }
        return titles;
    }
    // Claims the shown mail as a player: the button, then the popup that ends every claim.
    std::string ClaimShown() {
        EXPECT_TRUE(mailbox->mailContent->btnClaim->Click());
        // An error also ends the wait, and the returned text is then empty. A popup left from an
        // earlier claim would end it at once, so dismiss that before claiming again.
        EXPECT_TRUE(Until([&] { return !Popup().empty() || ErrorShown(); }));
        Settle();
        return Popup();
    }

    CanvasMailbox* mailbox = nullptr;
    CanvasFunds* funds = nullptr;
};

TEST_F(MailboxTest, ListsTheMailsOldestFirstAboveTheWalletBar) {
    // The plain string among the maps checks that a malformed element is passed over without
    // hiding the mails behind it.
    SeedUser({MailOf("Welcome", "Hello ninja"), MailOf("Gift", "For you", "gold:5"), "not a mail", MailOf("Late", "x")});
    Open();
    EXPECT_EQ(RowTitles(), (std::vector<std::string>{"Welcome", "Gift", "Late"})) << "elements that are not mails are skipped";
    EXPECT_FALSE(mailbox->emptyNote->activeSelf());
    EXPECT_EQ(funds->SortingOrder(), CanvasMailbox::kFundsAbove);
    ASSERT_TRUE(mailbox->gameObject()->FindChild("Frame/TitleBand/Close")->GetComponent<ui::Button>()->Click());
    EXPECT_FALSE(mailbox->gameObject()->activeSelf());
    EXPECT_EQ(funds->SortingOrder(), CanvasMailbox::kFundsBelow);
    // The rows are destroyed with the closing, but leave the container only after a frame.
    Frames(1);
    EXPECT_EQ(mailbox->RowCount(), 0u) << "rows go with the screen";
}

TEST_F(MailboxTest, AnEmptyMailboxSaysSo) {
    SeedUser({});
    Open();
    EXPECT_EQ(mailbox->RowCount(), 0u);
    EXPECT_TRUE(mailbox->emptyNote->activeSelf());
}

TEST_F(MailboxTest, APlainMailShowsOnlyOkAndOkRemovesIt) {
    SeedUser({MailOf("Welcome", "Hello ninja"), MailOf("Other", "y")});
    Open();
    MailContent* view = Tap("Welcome");
    EXPECT_TRUE(view->gameObject()->activeSelf());
    EXPECT_EQ(view->title->text, "Welcome");
    EXPECT_EQ(view->body->text, "Hello ninja");
    EXPECT_TRUE(view->btnOk->gameObject()->activeSelf());
    EXPECT_FALSE(view->btnClaim->gameObject()->activeSelf());
    EXPECT_FALSE(view->btnLater->gameObject()->activeSelf());
    ASSERT_TRUE(view->btnOk->Click());
    EXPECT_TRUE(Until([&] { return !view->gameObject()->activeSelf(); }));
    EXPECT_TRUE(Until([&] { return RowTitles() == std::vector<std::string>{"Other"} && !LoadingShown(); }));
    EXPECT_EQ(Mailbox(), (List{MailOf("Other", "y")}));
    // OK removes the mail without a popup, so waiting for one, as ClaimShown does, would not work
    // for plain mails.
    EXPECT_EQ(Popup(), "");
}

TEST_F(MailboxTest, LaterClosesTheViewAndKeepsTheMail) {
    SeedUser({MailOf("Gift", "For you", "gold:5")});
    Open();
    MailContent* view = Tap("Gift");
    EXPECT_TRUE(view->btnClaim->gameObject()->activeSelf());
    EXPECT_TRUE(view->btnLater->gameObject()->activeSelf());
    EXPECT_FALSE(view->btnOk->gameObject()->activeSelf());
    ASSERT_TRUE(view->btnLater->Click());
    EXPECT_FALSE(view->gameObject()->activeSelf());
    // Lets any pending write finish first; a removal started by Later would otherwise go unnoticed
    // by the count below.
    Settle();
    EXPECT_EQ(Mailbox().size(), 1u);
}

TEST_F(MailboxTest, ClaimCannotBeTappedWhileThePanelPopsIn) {
    SeedUser({MailOf("Gift", "For you", "gold:5")});
    Open();
    // Clicks the row directly, since Tap would wait until the pop-in is over.
    mailbox->mailGridContainer->FindChild("Gift")->GetComponent<ui::Button>()->Click();
    MailContent* view = mailbox->mailContent;
    EXPECT_FALSE(view->btnClaim->Click());
    Advance(0.2);
    EXPECT_FALSE(view->btnClaim->Click());
    // 0.2 + 0.4 = 0.6 seconds, the same time Tap waits.
    Advance(0.4);
    EXPECT_TRUE(view->btnClaim->CanClick());
}

// ---- Every attachment kind ---------------------------------------------------------------

struct ClaimCase {
    const char* name;
    const char* item;
    std::string message;
    bool removed;
    // Runs after the claim with the document read back from the store and the player in memory, so
    // a case can compare both. It may be null when the message and the mailbox say enough.
    std::function<void(const Document& user, const PlayerData& player)> check;
};

void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }

std::vector<ClaimCase> ClaimCases() {
    // The code between the two sentences depends on the kind: "wpn:999" gives "wpn_999", a jutsu
    // gives its id alone, and gold gives the whole item text.
    const auto faulty = [](const char* code) {
        return std::string("You received a faulty mail. Please take a screenshot of this code.\n") + code +
               "\nReport it to the moderators.";
    };
    auto at = [](const Document& d, const char* path) {
        const docdb::Value* v = docdb::FindPath(d, path);
        // A missing field becomes -1, so it cannot pass for a real balance or level of 0.
        return v ? v->ToInt32() : -1;
    };
    // Zero is a valid amount: "token:0" leaves the 10 tokens as they were, and the mail is still
    // used up.
    return {
        {"Gold", "gold:250", "You received 250 gold!", true,
         [at](const Document& u, const PlayerData&) {
             // 100 seeded plus 250 from the mail.
             EXPECT_EQ(at(u, "gold"), 350);
             EXPECT_EQ(CanvasFunds::Instance->gold->text, "350") << "the wallet bar shows the balance written";
         }},
        {"TokensZero", "token:0", "You received 0 tokens!", true,
         [at](const Document& u, const PlayerData&) { EXPECT_EQ(at(u, "token"), 10); }},
        {"Weapon", "wpn:7", "You received Kunai!", true,
         [](const Document& u, const PlayerData& p) {
             EXPECT_EQ(p.GetAllWeapons(), std::vector<int>{7});
             // The grant has to reach both sides, the player in memory and the stored list, or the
             // two would disagree until the next load.
             EXPECT_EQ(docdb::FieldOrNull(u, "all_weapons"), docdb::Value(List{7}));
         }},
        {"BackItemStartsAnAbsentList", "back:3", "You received Scroll Pack!", true,
         [](const Document& u, const PlayerData& p) {
             // This list is optional and may be absent, unlike the weapon list above. The first
             // item has to create it.
             EXPECT_EQ(p.GetAllBackItems(), std::optional<std::vector<int>>(std::vector<int>{3}));
             EXPECT_EQ(docdb::FieldOrNull(u, "all_backs"), docdb::Value(List{3}));
         }},
        {"Accessory", "accessory:4", "You received Fox Mask!", true,
         [](const Document&, const PlayerData& p) {
             EXPECT_EQ(p.GetAllAccs(), std::optional<std::vector<int>>(std::vector<int>{4}));
         }},
        {"JutsuLearnedAgainAddsASecondCopy", "jutsu:fire-fireball", "You learned Fireball!", true,
         [](const Document& u, const PlayerData& p) {
             EXPECT_EQ(p.allJutsus, (std::vector<std::string>{"fire-fireball", "fire-fireball"}));
             // The stored list keeps the duplicate as well. Adding it with an array union would
             // leave one entry and part from the list in memory.
             EXPECT_EQ(docdb::FieldOrNull(u, "all_jutsus"), docdb::Value(List{"fire-fireball", "fire-fireball"}));
         }},
        {"Consumable", "consumable:9", "You got Potion!", true,
         [](const Document&, const PlayerData& p) { EXPECT_EQ(p.GetAllItems(), std::vector<int>{9}); }},
        {"Scrolls", "scrolls:3", "You got 3x scrolls for each element including genjutsu and taijutsu.", true,
         [](const Document& u, const PlayerData& p) {
             // Compared as text, so the order of the keys and the lack of spaces matter too. The
             // raw string is split only for width.
             const std::string expected =
                 R"({"scroll":{"scroll_fire":3,"scroll_water":3,"scroll_earth":3,"scroll_lightning":3,)"
                 R"("scroll_wind":3,"scroll_taijutsu":3,"scroll_genjutsu":3}})";
             EXPECT_EQ(p.jsonMaterials, expected);
             EXPECT_EQ(docdb::FieldOrNull(u, "materials").ToText(), expected);
         }},
        {"ClothingForAMaleCharacter", "clothing:11|12", "You received Robe!", true,
         [](const Document&, const PlayerData& p) { EXPECT_EQ(p.GetAllClothing(), std::vector<int>{11}); }},
        {"RestoreLevel20KeepsRank", "restore_level:20", "You are now level 20. Dont forget to assign your stat points.",
         true,
         [at](const Document& u, const PlayerData& p) {
             EXPECT_EQ(p.level, 20);
             // Level 20 is just below the step that touches the rank, so the Chunin from SetUp and
             // an exam stage of 0 remain.
             EXPECT_EQ(p.rank, "Chunin");
             EXPECT_EQ(p.chuninExamStage, 0);
             EXPECT_EQ(at(u, "level"), 20);
             EXPECT_EQ(docdb::FieldOrNull(u, "rank").ToText(), "Chunin");
         }},
        {"RestoreLevel21MakesAChunin", "restore_level:21",
         "You are now level 21. Dont forget to assign your stat points.", true,
         [](const Document&, const PlayerData& p) {
             EXPECT_EQ(p.level, 21);
             EXPECT_EQ(p.rank, "Chunin");
             // The exam stage is what shows the difference here: the player was a Chunin already,
             // but the stage goes from 0 to 5.
             EXPECT_EQ(p.chuninExamStage, 5);
             EXPECT_EQ(p.joninExamStage, 0);
         }},
        {"RestoreLevel61MakesASpecialJounin", "restore_level:61",
         "You are now level 61. Dont forget to assign your stat points.", true,
         [at](const Document& u, const PlayerData& p) {
             // At 61 the rank, the exam stage and the sub-chapter are all set, and the stage is
             // written to the document as well.
             EXPECT_EQ(p.rank, "SpecialJounin");
             EXPECT_EQ(p.specialJoninExamStage, 6);
             EXPECT_EQ(p.specialJoninExamSubChapter, 2);
             EXPECT_EQ(at(u, "exam_special_jounin_stage"), 6);
         }},
        {"RestoreLevel81OnlySetsTheLevel", "restore_level:81",
         "You are now level 81. Dont forget to assign your stat points.", true,
         [](const Document&, const PlayerData& p) {
             EXPECT_EQ(p.level, 81);
             // The promotion at 61 does not carry upwards: 81 leaves both the rank and the exam
             // stage untouched.
             EXPECT_EQ(p.rank, "Chunin");
             EXPECT_EQ(p.chuninExamStage, 0);
         }},
        {"VipCard", "vip:", "You successfully redeemed Chunin VIP card!", true,
         [](const Document& u, const PlayerData&) {
             // The item has nothing after its colon and is still accepted; the card stored is the
             // Chunin one.
             EXPECT_EQ(docdb::FieldOrNull(u, "vip_cards"), docdb::Value(List{"Chunin"}));
             EXPECT_TRUE(GameManager::Instance->IsVip()) << "the player data was read again";
         }},
        // Refusals grant nothing and keep the mail.
        {"KindIsMatchedExactly", "Gold:250", "Unknown item type.", false,
         [at](const Document& u, const PlayerData&) { EXPECT_EQ(at(u, "gold"), 100); }},
        {"UnknownWeaponIsAFaultyMail", "wpn:999", faulty("wpn_999"), false,
         [](const Document&, const PlayerData& p) { EXPECT_TRUE(p.GetAllWeapons().empty()); }},
        {"ValueThatIsNoNumber", "wpn:abc", faulty("wpn_abc"), false, nullptr},
        {"UnknownJutsu", "jutsu:fire-unknown", faulty("fire-unknown"), false,
         [](const Document&, const PlayerData& p) { EXPECT_EQ(p.allJutsus.size(), 1u); }},
        {"GoldThatIsNoNumber", "gold:lots", faulty("gold:lots"), false,
         [at](const Document& u, const PlayerData&) { EXPECT_EQ(at(u, "gold"), 100); }},
        {"ClothingWithoutBothIds", "clothing:11", "Unable to receive clothing.\nFaulty item data.", false,
         [](const Document&, const PlayerData& p) { EXPECT_TRUE(p.GetAllClothing().empty()); }},
    };
}

class MailClaimKindTest : public MailboxTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(MailClaimKindTest, ClaimGrantsItsGiftOnceAndRemovesTheMail) {
    const ClaimCase& c = GetParam();
    const Map mail = MailOf("Gift", "From the village", c.item);
    // The second mail is a bystander: it must survive whichever way the claim goes, which shows
    // that the removal hits one element and not the list.
    SeedUser({MailOf("Keep", "stays"), mail});
    Open();
    Tap("Gift");
    EXPECT_EQ(ClaimShown(), c.message);
    EXPECT_FALSE(ErrorShown()) << ShownCode();
    EXPECT_FALSE(LoadingShown());
    const List box = Mailbox();
    if (c.removed) {
        EXPECT_EQ(box, (List{MailOf("Keep", "stays")}));
        EXPECT_FALSE(mailbox->mailContent->gameObject()->activeSelf());
        EXPECT_TRUE(Until([&] { return RowTitles() == std::vector<std::string>{"Keep"}; }));
    } else {
        EXPECT_EQ(box, (List{MailOf("Keep", "stays"), mail})) << "nothing granted: the mail stays claimable";
        // The button is switched off during a claim, so a refusal has to switch it on again.
        EXPECT_TRUE(mailbox->mailContent->btnClaim->CanClick());
    }
    if (c.check) c.check(Fields(kUser), *SaveManager::Instance->data);
}

// GoogleTest builds the test names from these strings, so they must be unique and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, MailClaimKindTest, ::testing::ValuesIn(ClaimCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailboxTest, TokensOfFiftyOrMoreAreLoggedAndFortyNineAreNot) {
    // The two amounts sit on either side of the logging threshold, and the log document must not
    // exist after the first claim.
    SeedUser({MailOf("A", "x", "token:49"), MailOf("B", "x", "token:50")});
    Open();
    Tap("A");
    EXPECT_EQ(ClaimShown(), "You received 49 tokens!");
    EXPECT_TRUE(Missing("users_logs/u1"));
    // The first popup would satisfy the wait in the second claim before that had finished.
    DismissPopup();
    ASSERT_TRUE(Until([&] { return RowTitles() == std::vector<std::string>{"B"}; }));
    Tap("B");
    EXPECT_EQ(ClaimShown(), "You received 50 tokens!");
    // 10 + 49 + 50 = 109. The log entry must show the same balance as the document.
    EXPECT_EQ(IntAt(kUser, "token"), 109);
    const Document log = Fields("users_logs/u1");
    // Refers into the local document above, which has to stay alive as long as this is used.
    const List& logs = *docdb::FieldOrNull(log, "logs").if_list();
    ASSERT_EQ(logs.size(), 1u);
    const Map& entry = *logs[0].if_map();
    EXPECT_EQ(entry.at("event").ToText(), "Mail open");
    EXPECT_EQ(entry.at("type").ToText(), "token_activity");
    EXPECT_EQ(entry.at("value").ToInt32(), 50);
    EXPECT_EQ(entry.at("balance").ToInt32(), 109);
}

TEST_F(MailboxTest, AFullStorageRefusesAConsumableAndKeepsTheMail) {
    // Copies count one by one: 1, 1 and 2 fill three places though there are two different ids.
    // With a capacity of 3 there is no room for the potion.
    SaveManager::Instance->data->SetAllItems({1, 1, 2});
    SeedUser({MailOf("Potion", "x", "consumable:9")});
    Open();
    Tap("Potion");
    EXPECT_EQ(ClaimShown(), "Your item storage is full. Please check your items inventory.");
    EXPECT_EQ(Mailbox().size(), 1u);
    EXPECT_EQ(SaveManager::Instance->data->StoredItemCount(), 3u);
}

TEST_F(MailboxTest, TwoIdenticalMailsAreOneElementAndOneClaimRemovesIt) {
    SeedUser({});
    const Map gift = MailOf("Gift", "x", "gold:10");
    // The union compares whole maps, so the two equal gifts are stored as one element. That is why
    // the gold goes from 100 to 110 and not to 120.
    ASSERT_TRUE(store->Update(kUser, {{"mailbox", docdb::ArrayUnion({gift, gift})}}).ok());
    ASSERT_EQ(Mailbox().size(), 1u);
    Open();
    Tap("Gift");
    EXPECT_EQ(ClaimShown(), "You received 10 gold!");
    EXPECT_TRUE(Mailbox().empty());
    EXPECT_EQ(IntAt(kUser, "gold"), 110);
}

// ---- Once only, and never in part ----------------------------------------------------------

TEST_F(MailboxTest, TappingClaimTwiceGrantsOnce) {
    SeedUser({MailOf("Gift", "x", "gold:250")});
    Open();
    MailContent* view = Tap("Gift");
    EXPECT_TRUE(view->btnClaim->Click());
    EXPECT_FALSE(view->btnClaim->Click()) << "off while the claim runs";
    // Calls the claim directly, past the disabled button. The view itself must also ignore a
    // second claim while one is running.
    view->Claim();
    EXPECT_TRUE(Until([&] { return !Popup().empty(); }));
    Settle();
    EXPECT_EQ(Popup(), "You received 250 gold!");
    EXPECT_EQ(IntAt(kUser, "gold"), 350);
}

// A view still showing a mail that was claimed elsewhere (another process, another view).
TEST_F(MailboxTest, AStaleViewOfAClaimedMailGrantsNothing) {
    const Map gift = MailOf("Gift", "x", "wpn:7");
    SeedUser({gift});
    Open();
    MailContent* view = Tap("Gift");
    // Removes the mail behind the open view, which still shows it with its button on. The claim
    // must therefore look at the stored mailbox and not rely on what is displayed.
    ASSERT_TRUE(store->Update(kUser, {{"mailbox", docdb::ArrayRemove({gift})}}).ok());
    EXPECT_EQ(ClaimShown(), MailClaim::kAlreadyClaimed);
    EXPECT_TRUE(SaveManager::Instance->data->GetAllWeapons().empty());
    // The field was never seeded, so its absence shows that nothing was written, not even an empty
    // list.
    EXPECT_EQ(docdb::FindField(Fields(kUser), "all_weapons"), nullptr);
    EXPECT_FALSE(view->gameObject()->activeSelf());
}

TEST_F(MailboxTest, TwoStoreHandlesRacingForOneMailGrantItOnce) {
    // A second handle on the same file stands in for another process, with no screen or disabled
    // button between the two claims.
    auto other = OpenStore(storeFile);
    // Which handle gets there first can differ from run to run, so the race is repeated with a
    // fresh mail and fresh balances.
    for (int round = 0; round < 12; ++round) {
        const Map gift = MailOf("Gift " + std::to_string(round), "x", "gold:10");
        SeedUser({gift});
        const MailGrant grant = MailGrant::Plan("gold:10", *SaveManager::Instance->data);
        // Both commits share this one immutable request, so they ask for exactly the same thing.
        auto claim = std::make_shared<const MailClaim>(
            MailClaim::RequestFor("u1", "Aki", engine::Device::Identifier(), gift, grant));
        // The callbacks fill these locals by reference, and they stay empty until then. Both
        // answers must be in before the round is judged.
        std::optional<MailClaim::Outcome> first, second;
        CommandPath::Commit(*store, claim, [&](const CommandResult& r) { first = MailClaim::OutcomeOf(r); });
        CommandPath::Commit(*other, claim, [&](const CommandResult& r) { second = MailClaim::OutcomeOf(r); });
        ASSERT_TRUE(UntilReal([&] { return first && second; }));
        // Each comparison counts as 0 or 1, so the sum is the number of winners. Two would mean a
        // double grant, none a lost mail.
        const int claimed = (first->result == MailClaim::Result::Claimed) + (second->result == MailClaim::Result::Claimed);
        EXPECT_EQ(claimed, 1) << "round " << round;
        EXPECT_TRUE(first->result == MailClaim::Result::AlreadyClaimed || second->result == MailClaim::Result::AlreadyClaimed);
        // 100 + 10 once. A second grant would show as 120.
        EXPECT_EQ(IntAt(kUser, "gold"), 110) << "round " << round;
        EXPECT_TRUE(Mailbox().empty());
    }
}

// One gift and the path at which its commit is made to fail.
struct HalfwayCase {
    const char* name;
    const char* item;
    const char* failPrefix;
};

void PrintTo(const HalfwayCase& c, std::ostream* os) { *os << c.name; }

class MailClaimHalfwayTest : public MailboxTest, public ::testing::WithParamInterface<HalfwayCase> {};

// The commit that removes the mail also writes the gift (and its log); when it fails, none of
// it is written and the mail can be claimed again.
TEST_P(MailClaimHalfwayTest, AFailedCommitGrantsNothingAndTheMailStaysClaimable) {
    const HalfwayCase& c = GetParam();
    const Map gift = MailOf("Gift", "x", c.item);
    SeedUser({gift});
    Open();
    // Full copies of the document and the player, so the comparison after the failure covers every
    // field and not just the one the gift would change.
    const Document before = Fields(kUser);
    const PlayerData playerBefore = *SaveManager::Instance->data;
    Tap("Gift");
    // Fails the next matching transaction only, so the second claim below goes through without
    // disarming anything.
    store->InjectFailure(FailNext(docdb::kOpTransaction, c.failPrefix));
    ASSERT_TRUE(mailbox->mailContent->btnClaim->Click());
    ASSERT_TRUE(Until([&] { return ErrorShown(); }));
    Settle();
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantUpdateUser));
    EXPECT_EQ(Fields(kUser), before);
    EXPECT_TRUE(Missing("users_logs/u1"));
    EXPECT_EQ(*SaveManager::Instance->data, playerBefore) << "nothing applied to the character";
    EXPECT_EQ(Popup(), "");

    // The failed claim must release the button, or the player could not try again without
    // reopening the mail.
    ASSERT_TRUE(mailbox->mailContent->btnClaim->CanClick()) << "still claimable";
    ASSERT_TRUE(mailbox->mailContent->btnClaim->Click());
    EXPECT_TRUE(Until([&] { return !Popup().empty(); }));
    Settle();
    EXPECT_TRUE(Mailbox().empty());
}

// 500 tokens are enough to be logged, so that commit touches two documents. Failing either path
// must hold back both; a failed log may not leave the tokens behind.
INSTANTIATE_TEST_SUITE_P(Halfway, MailClaimHalfwayTest,
                         ::testing::Values(HalfwayCase{"TokensWhoseLogFails", "token:500", "users_logs/"},
                                           HalfwayCase{"TokensWhoseBalanceFails", "token:500", "users/"},
                                           HalfwayCase{"WeaponWhoseGrantFails", "wpn:7", "users/"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailboxTest, ClaimOnAnotherDeviceGrantsNothing) {
    // The mailbox still opens and lists the mail under a foreign device id. It is the claim that
    // is refused.
    SeedUser({MailOf("Gift", "x", "gold:250")}, "another-phone");
    Open();
    Tap("Gift");
    ASSERT_TRUE(mailbox->mailContent->btnClaim->Click());
    ASSERT_TRUE(Until([&] { return ErrorShown(); }));
    Settle();
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::SYS_SINGLE_SESSION_VIOLATION));
    EXPECT_EQ(IntAt(kUser, "gold"), 100);
    EXPECT_EQ(Mailbox().size(), 1u);
}

// Gold and tokens follow the wallet's rule: a negative grant the balance covers is taken, one
// it does not cover is refused whole (no balance below 0, the mail kept, nothing written).
TEST_F(MailboxTest, ANegativeGrantNeverTakesABalanceBelowZero) {
    struct Case {
        const char* item;
        const char* field;
        bool claimed;
        int balance;
    };
    // From 100 gold, -60 leaves 40 and -100 leaves exactly 0, which is allowed; -101 is refused.
    // From 10 tokens, -11 is refused. The last amount is the smallest 32-bit integer, whose
    // negation does not fit in an int, so a check that flips the sign first would go wrong.
    const Case cases[] = {
        {"gold:-60", "gold", true, 40},     {"gold:-100", "gold", true, 0},
        {"gold:-101", "gold", false, 100},  {"token:-11", "token", false, 10},
        {"token:-2147483648", "token", false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // An error still showing from the previous case would end the wait for the next refusal at
        // once.
        gameManager->canvasError->gameObject()->SetActive(false);
        // Seeding again restores 100 gold and 10 tokens, so the cases do not build on each other.
        SeedUser({MailOf("Fine", "x", c.item)});
        Open();
        Tap("Fine");
        ASSERT_TRUE(mailbox->mailContent->btnClaim->Click());
        // Waits for the one signal the case expects; the other outcome runs into the time limit
        // and fails.
        ASSERT_TRUE(Until([&] { return c.claimed ? !Popup().empty() : ErrorShown(); }));
        Settle();
        EXPECT_EQ(IntAt(kUser, c.field), c.balance);
        EXPECT_EQ(Mailbox().size(), c.claimed ? 0u : 1u);
        DismissPopup();
        // Closing the screen and letting frames pass clears the old row. The next case uses the
        // same title, and Tap would otherwise find the wrong one.
        mailbox->gameObject()->SetActive(false);
        Frames(2);
    }
}

TEST_F(MailboxTest, AFailedReadOfTheMailboxShowsItsCode) {
    SeedUser({MailOf("Gift", "x", "gold:250")});
    store->InjectFailure(FailNext(docdb::kOpGet, kUser));
    // Calls Show itself, because Open asserts that the screen appears, and after a failed read it
    // must not.
    mailbox->Show();
    ASSERT_TRUE(Until([&] { return ErrorShown(); }));
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantGetUser));
    EXPECT_FALSE(mailbox->gameObject()->activeSelf());
}

}  // namespace
}  // namespace social_test
