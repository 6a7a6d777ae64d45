// The shops' purchase command on a real store: its checks, what it charges and what it grants.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/command_path.h"
#include "backend/command_wire.h"
#include "data/catalogue_data.h"
#include "economy/shop_purchase.h"
#include "game_world.h"
#include "shop_test_goods.h"

using namespace testing_support;
using namespace shop_test;

namespace {

// Commits ShopPurchase commands to a real store and compares the answer and the user document with
// what each order should charge and grant. Most tests use a fixed set of test goods, so their
// prices do not move with the game's content; the last two load the content itself. Other tests
// cover the same grant applied to the player model, the monthly rotation by date, and an order
// decoded from its wire form under a server's clock.
constexpr const char* kUser = "user_Shopper";
constexpr const char* kPath = "users/user_Shopper";

// A level 10 male character with some of everything the shops check.
docdb::Document Shopper() {
    // The starting point for the table's sums, such as 5000 gold less 350 giving 4650. Clothing 0
    // is what makes the character male, and there are no guild fields, so cases that need a guild
    // add their own.
    return {{"level", 10},
            {"gold", 5000},
            {"token", 100},
            {"gear", docdb::Map{{"clothing_id", 0}}},
            {"all_items", docdb::List{}},
            {"all_weapons", docdb::List{0}},
            {"all_clothing", docdb::List{0}},
            {"all_hairs", docdb::List{0}},
            {"all_jutsus", docdb::List{"wind-1", "wind-2"}},
            {"jutsus", docdb::List{"wind-2", "EMPTY"}},
            {"pets", ""}};
}

class ShopPurchaseTest : public GameWorld {
protected:
    ShopPurchaseTest() : GameWorld(kServices) {}

    // Replaces the whole user document before committing, so nothing carries over from an earlier
    // purchase. A test of a repeated purchase therefore has to commit its second order itself.
    CommandResult Buy(const docdb::Document& user, ShopPurchase::Order order) {
        // An EXPECT, since GoogleTest's ASSERT macros can be used only in functions that return
        // void.
        EXPECT_TRUE(store->Set(kPath, user).ok());
        return CommandPath::CommitNow(*store, ShopPurchase(kUser, std::move(order), goods));
    }
    // Returns a copy, which later commits do not change. The document must exist, so a Set on
    // kPath comes first.
    docdb::Document Stored() { return *store->Get(kPath).value.data; }

    // One constant set of goods is shared by the commands built in this fixture.
    std::shared_ptr<const ShopGoods> goods = std::make_shared<const ShopGoods>(Goods());
};

// Either the refusal, and the document as it was, or the charge with exactly its grant.
TEST_F(ShopPurchaseTest, EachShopChargesItsPriceForItsGrantOrRefusesAndWritesNothing) {
    // Each named field replaces the whole value: a list or map given here is not merged with the
    // shopper's own.
    auto with = [](std::initializer_list<std::pair<const std::string, docdb::Value>> fields) {
        docdb::Document user = Shopper();
        for (const auto& [field, value] : fields) user[field] = value;
        return user;
    };
    const docdb::Document female = with({{"gear", docdb::Map{{"clothing_id", kFemaleClothing}}}});
    // Two items in a storage of two, so a single further item is already too many.
    const docdb::Document fullStorage = with({{"item_storage_capacity", 2}, {"all_items", docdb::List{0, 0}}});
    // An empty guild name stands for a player outside any guild, even though guild_data still
    // holds provisions.
    auto member = [&](const char* guild, int provisions) {
        return with({{"guild", guild}, {"guild_data", docdb::Map{{"position", 0}, {"provisions", provisions}}}});
    };
    // An empty refusal marks an order that must succeed. Many rows sit on a limit: the weapon
    // costs 350 gold, so 349 is one short; two guild goods at 240 use up 480 provisions, and 479
    // are refused; the monthly clothing takes 1299 tokens down to 0, or 2000 down to 701. The set
    // can still be bought on 31 January and is closed on 1 February.
    const struct {
        const char* what;
        docdb::Document user;
        ShopPurchase::Order order;
        std::string refusal;
        // The changed fields when it is bought.
        std::vector<std::pair<std::string, docdb::Value>> after;
    } cases[] = {
        {"a weapon for gold", Shopper(), {ShopKind::Gear, "Weapon:7", 1}, "",
         {{"gold", 4650}, {"all_weapons", docdb::List{0, 7}}}},
        {"five potions at once", Shopper(), {ShopKind::Gear, "Consumable:0", 5}, "",
         {{"gold", 4750}, {"all_items", docdb::List{0, 0, 0, 0, 0}}}},
        {"potions beyond the storage", fullStorage, {ShopKind::Gear, "Consumable:0", 1}, ShopPurchase::kStorageFull, {}},
        {"more than ten potions", Shopper(), {ShopKind::Gear, "Consumable:0", 11}, ShopPurchase::kNotInShop, {}},
        {"two of a weapon", Shopper(), {ShopKind::Gear, "Weapon:7", 2}, ShopPurchase::kNotInShop, {}},
        {"a weapon above the level", with({{"level", 2}}), {ShopKind::Gear, "Weapon:7", 1}, ShopPurchase::kLevelTooLow, {}},
        {"female clothing for a male character", Shopper(), {ShopKind::Gear, "Clothing:3", 1}, ShopPurchase::kForFemale, {}},
        {"male clothing for a female character", female, {ShopKind::Gear, "Clothing:5", 1}, ShopPurchase::kForMale, {}},
        {"female clothing for tokens", female, {ShopKind::Gear, "Clothing:3", 1}, "",
         {{"token", 55}, {"all_clothing", docdb::List{0, kFemaleClothing}}}},
        {"gold short of the price", with({{"gold", 349}}), {ShopKind::Gear, "Weapon:7", 1}, "Insufficient gold.", {}},
        {"an item the shop does not sell", Shopper(), {ShopKind::Gear, "Weapon:999", 1}, ShopPurchase::kNotInShop, {}},

        {"a pet for gold", Shopper(), {ShopKind::Pet, "pet_fox", 1}, "", {{"gold", 3500}, {"pets", R"({"pet_fox":[0,0]})"}}},
        {"a pet owned already", with({{"pets", R"({"pet_fox":[2,90]})"}}), {ShopKind::Pet, "pet_fox", 1},
         ShopPurchase::kOwnedPet, {}},
        {"a pet short of tokens", with({{"token", 39}}), {ShopKind::Pet, "pet_hawk", 1},
         "You don't have enough tokens to buy this pet.", {}},
        {"pet food", Shopper(), {ShopKind::PetFood, "6", 1}, "", {{"gold", 4960}, {"all_items", docdb::List{6}}}},
        {"pet food into full storage", fullStorage, {ShopKind::PetFood, "6", 1}, ShopPurchase::kPetStorageFull, {}},

        {"a hair owned already, bought again", with({{"all_hairs", docdb::List{0, 3}}}), {ShopKind::Style, "3", 1}, "",
         {{"token", 80}, {"all_hairs", docdb::List{0, 3, 3}}}},
        {"a hair above the level", with({{"level", 7}}), {ShopKind::Style, "3", 1}, ShopPurchase::kLevelTooLow, {}},

        {"the open set, of the character's gender", female, {ShopKind::ClothingSet, "new_set", 1, "token", kToday}, "",
         {{"token", 55}, {"all_clothing", docdb::List{0, 3}}, {"all_hairs", docdb::List{0, 3}}}},
        {"the set when one piece is owned", with({{"all_hairs", docdb::List{0, 3}}}),
         {ShopKind::ClothingSet, "new_set", 1, "token", kToday}, ShopPurchase::kOwnedSet, {}},
        {"the set on its last day", Shopper(), {ShopKind::ClothingSet, "new_set", 1, "token", Day(2027, 1, 31)}, "",
         {{"token", 55}}},
        {"the set once its window has closed", Shopper(), {ShopKind::ClothingSet, "new_set", 1, "token", Day(2027, 2, 1)},
         ShopPurchase::kOfferClosed, {}},
        {"an ended set", Shopper(), {ShopKind::ClothingSet, "old_set", 1, "token", kToday}, ShopPurchase::kOfferClosed, {}},

        {"this month's clothing for tokens", with({{"token", 1299}}), {ShopKind::MonthlyClothing, "5", 1, "token", kToday}, "",
         {{"token", 0}, {"all_clothing", docdb::List{0, 5}}}},
        {"this month's clothing for gold", with({{"gold", 450000}}), {ShopKind::MonthlyClothing, "5", 1, "gold", kToday}, "",
         {{"gold", 0}}},
        {"this month's clothing short of gold", Shopper(), {ShopKind::MonthlyClothing, "5", 1, "gold", kToday},
         "Insufficient Gold.", {}},
        {"this month's clothing owned already", with({{"all_clothing", docdb::List{0, 5}}, {"token", 2000}}),
         {ShopKind::MonthlyClothing, "5", 1, "token", kToday}, ShopPurchase::kOwnedClothing, {}},
        {"the second entry while the first is on sale", with({{"token", 2000}}),
         {ShopKind::MonthlyClothing, "2", 1, "token", kToday}, ShopPurchase::kOfferClosed, {}},
        {"the fallback past the rotation's last day", with({{"token", 2000}}),
         {ShopKind::MonthlyClothing, "4", 1, "token", Day(2027, 1, 31)}, "", {{"token", 701}}},

        {"a stronger jutsu takes the weaker one's places", Shopper(), {ShopKind::JutsuOffer, "wind-3", 1, "token", kToday}, "",
         {{"token", 20}, {"all_jutsus", docdb::List{"wind-1", "wind-3"}}, {"jutsus", docdb::List{"wind-3", "EMPTY"}}}},
        {"a jutsu whose stronger version is known", with({{"all_jutsus", docdb::List{"wind-3"}}, {"gold", 9000}}),
         {ShopKind::JutsuOffer, "wind-2", 1, "token", kToday}, ShopPurchase::kStronger, {}},
        {"a jutsu learned already", with({{"gold", 9000}}), {ShopKind::JutsuOffer, "wind-2", 1, "token", kToday},
         ShopPurchase::kLearned, {}},
        {"a stronger jutsu before the weaker one", with({{"all_jutsus", docdb::List{"wind-1"}}}),
         {ShopKind::JutsuOffer, "wind-3", 1, "token", kToday}, "You need to learn Sky Step Dance first.", {}},
        {"a jutsu of an ended offer", Shopper(), {ShopKind::JutsuOffer, "fire-1", 1, "token", kToday},
         ShopPurchase::kOfferClosed, {}},

        {"guild goods paid with exactly the provisions", member("guild_Leaf", 480), {ShopKind::Guild, "Consumable:5", 2}, "",
         {{"token", 100}, {"guild_data", docdb::Map{{"position", 0}, {"provisions", 0}}}, {"all_items", docdb::List{5, 5}}}},
        {"guild goods one provision short", member("guild_Leaf", 479), {ShopKind::Guild, "Consumable:5", 2},
         "Insufficient provisions.", {}},
        {"guild goods for a player who is no member", member("", 480), {ShopKind::Guild, "Consumable:5", 1},
         ShopPurchase::kNotInGuild, {}},
        {"a gear shop good asked of the guild shop", member("guild_Leaf", 5000), {ShopKind::Guild, "Weapon:7", 1},
         ShopPurchase::kNotInShop, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandResult answer = Buy(c.user, c.order);
        // Checked for both outcomes, as a successful purchase answers with an empty reason.
        EXPECT_EQ(answer.reason, c.refusal);
        const docdb::Document stored = Stored();
        if (!c.refusal.empty()) {
            // The whole document is compared, so a charge or grant that slipped through in a field
            // the row does not name would fail too.
            EXPECT_EQ(stored, c.user);
            continue;
        }
        EXPECT_EQ(answer.status, CommandResult::Status::Done);
        // Only the fields a row lists are compared, so a new row has to name each field it wants
        // checked.
        for (const auto& [field, value] : c.after) EXPECT_EQ(docdb::FieldOrNull(stored, field), value) << field;
    }
}

TEST_F(ShopPurchaseTest, ASecondPurchaseOfAOnceOnlyGoodIsRefusedAndChargesNothing) {
    const ShopPurchase::Order orders[] = {{ShopKind::Pet, "pet_fox", 1},
                                          {ShopKind::ClothingSet, "new_set", 1, "token", kToday},
                                          {ShopKind::MonthlyClothing, "5", 1, "gold", kToday},
                                          {ShopKind::JutsuOffer, "wind-3", 1, "token", kToday}};
    for (const ShopPurchase::Order& order : orders) {
        SCOPED_TRACE(order.item);
        docdb::Document rich = Shopper();
        // Enough for two purchases, so the second refusal cannot come from a lack of money: the
        // monthly clothing costs 450000 gold, and twice that is 900000.
        rich["gold"] = 1000000;
        rich["token"] = 1000;
        ASSERT_EQ(Buy(rich, order).status, CommandResult::Status::Done);
        const docdb::Document once = Stored();
        // Commits directly on the stored result; going through Buy would write the first document
        // again and the good would no longer be owned.
        const CommandResult again = CommandPath::CommitNow(*store, ShopPurchase(kUser, order, goods));
        EXPECT_EQ(again.status, CommandResult::Status::Refused);
        EXPECT_EQ(Stored(), once);
    }
}

// The model after the commit holds what the document holds, presets included.
TEST_F(ShopPurchaseTest, TheGrantOnTheCharacterMatchesTheDocuments) {
    PlayerData player;
    player.allJutsus = {"wind-1", "wind-2"};
    player.equippedJutsus = {"wind-2", "EMPTY"};
    // Presets are JSON texts. The first contains wind-2 and has to change, the second has nothing
    // of that line and has to stay as it is.
    player.jutsuPresets = {R"(["wind-2","wind-1"])", R"(["fire-0"])"};
    // Changes the model alone, with no commit. The new jutsu takes the exact place of wind-2 in
    // the known list, the equipped slots and the preset, while wind-1 and the EMPTY slot stay
    // where they were.
    ShopPurchase::Apply(player, *goods, {ShopKind::JutsuOffer, "wind-3"}, false);
    EXPECT_EQ(player.allJutsus, (std::vector<std::string>{"wind-1", "wind-3"}));
    EXPECT_EQ(player.equippedJutsus, (std::vector<std::string>{"wind-3", "EMPTY"}));
    EXPECT_EQ(player.jutsuPresets, (std::vector<std::string>{R"(["wind-3","wind-1"])", R"(["fire-0"])"}));

    // With the last argument true, the set gives clothing 3 and hair 3, the pieces the female
    // shopper receives in the table above.
    ShopPurchase::Apply(player, *goods, {ShopKind::ClothingSet, "new_set"}, true);
    ShopPurchase::Apply(player, *goods, {ShopKind::Gear, "Consumable:0", 3}, false);
    ShopPurchase::Apply(player, *goods, {ShopKind::Pet, "pet_hawk"}, false);
    EXPECT_EQ(player.GetAllClothing(), std::vector<int>{3});
    EXPECT_EQ(player.GetAllHairs(), std::vector<int>{3});
    // A quantity of three is stored as three separate entries of the same id.
    EXPECT_EQ(player.GetAllItems(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(player.jsonPets, R"({"pet_hawk":[0,0]})");
}

// With four entries each one gets seven days. 1 January shows entry 0 with 6 days left, 7 January
// is its last day with 0 left, and 8 January starts entry 1, as (8 - 1) / 7 is 1. In a month of 31
// days the 29th is past all four, so no entry is given; in February the 28th is still the last day
// of entry 3.
TEST_F(ShopPurchaseTest, TheMonthlyRotationSplitsTheMonthAndShowsTheFallbackAfterIt) {
    ShopGoods four = Goods();
    // Fixes the number of entries at four, whatever the test goods hold, because the length of
    // each turn depends on it.
    four.monthly.resize(4);
    const struct {
        DateTime day;
        std::optional<std::size_t> entry;
        int daysRemaining;
    } cases[] = {
        {Day(2027, 1, 1), 0, 6},  {Day(2027, 1, 7), 0, 0},         {Day(2027, 1, 8), 1, 6},
        {Day(2027, 1, 28), 3, 0}, {Day(2027, 1, 29), std::nullopt, 0}, {Day(2027, 2, 28), 3, 0},
    };
    for (const auto& c : cases) {
        const MonthlyOffer offer = four.MonthlyOn(c.day);
        EXPECT_EQ(offer.entry, c.entry);
        // The days left are compared only when an entry is on sale.
        if (c.entry) {
            EXPECT_EQ(offer.daysRemaining, c.daysRemaining);
        }
    }
}

// Every good of the content's shops is one the catalogues hold, and every offer sells some.
TEST_F(ShopPurchaseTest, TheContentsShopsAllSellCatalogueGoods) {
    const ShopGoods content = ShopGoods::FromContent();
    for (const ShopGoods::ShopRow& shop : ShopGoods::kShops) {
        SCOPED_TRACE(shop.name);
        // The count comes first because at() throws for a kind that has no goods list.
        EXPECT_FALSE(content.order.count(shop.kind) == 0 || content.order.at(shop.kind).empty());
    }
    // Addresses, because an initializer list of the vectors themselves would copy both.
    for (const auto* offers : {&content.clothingSets, &content.jutsuOffers}) {
        for (const LimitedOffer& offer : *offers) {
            SCOPED_TRACE(offer.id);
            // The start must be strictly earlier, so a window of no length fails as well.
            EXPECT_LT(offer.window.start, offer.window.end);
            EXPECT_FALSE(offer.goods.empty());
        }
    }
    const ShopGood* strong = content.Find(ShopKind::JutsuOffer, "wind-3");
    ASSERT_NE(strong, nullptr);
    // The chain is recorded in both directions: wind-3 names what must be learned first, and
    // wind-2 lists what surpasses it. The purchase refuses in either direction, so the two have to
    // agree.
    EXPECT_EQ(strong->prereq, "wind-2");
    EXPECT_EQ(content.Find(ShopKind::JutsuOffer, "wind-2")->stronger, std::vector<std::string>{"wind-3"});
    EXPECT_GT(content.Find(ShopKind::ClothingSet, "ember_storm_set")->price, 0);
    // Find answers null for an item that the shop does not sell.
    EXPECT_EQ(content.Find(ShopKind::Pet, "pet_shadow_moth"), nullptr);
    // The gear shop's kinds share ids: each is sold under its own key.
    EXPECT_EQ(content.Find(ShopKind::Gear, "Back:0")->kind, GoodsKind::Back);
    EXPECT_EQ(content.Find(ShopKind::Gear, "Consumable:0")->kind, GoodsKind::Consumable);
    // A guild-shop item is the guild's alone, and costs provisions though its entry says tokens.
    EXPECT_EQ(content.Find(ShopKind::Gear, "Clothing:4"), nullptr);
    // Compares the text of the two C strings, not their addresses.
    EXPECT_STREQ(content.Find(ShopKind::Guild, "Clothing:4")->Currency(), ShopGood::kProvisionsField);
}

// A shared world's server decides an offer's window by its own clock: the time a device sends
// is only held to it, so a device whose clock is set back into an ended offer buys nothing.
TEST_F(ShopPurchaseTest, TheServersClockDecidesAnOffersWindowWhateverTheDeviceSends) {
    RegisterShopPurchase();
    // The order below carries only names and ids, not the goods, so the content's goods are
    // installed before anything is decoded.
    ShopGoods::Install(ShopGoods::FromContent());
    const DateTime duringTheEndedSet = Day(2026, 9, 15);
    // In the first row the two times agree within the window and the set is bought. In the second
    // the sent time is not the server's, so no command is made. In the third they agree again, so
    // the order decodes and the purchase itself finds the offer closed.
    const struct {
        const char* what;
        DateTime serverNow;
        DateTime sent;
        std::string refusal;  // "decoder": refused before any plan
    } cases[] = {
        {"the server within the set's window", duringTheEndedSet, duringTheEndedSet, ""},
        {"the device set back into the window, the server after it", kToday, duringTheEndedSet, "decoder"},
        {"both after the window", kToday, kToday, ShopPurchase::kOfferClosed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        docdb::Document user = Shopper();
        // Ample tokens, so a refusal here is about time and not about price.
        user["token"] = 5000;
        ASSERT_TRUE(store->Set(kPath, user).ok());
        CommandCaller caller;
        caller.userId = kUser;
        // The caller carries the server's side, the user and its clock; the device's own time
        // travels in the params.
        caller.now = c.serverNow;
        const docdb::Document params = {{"source", "shop_purchase"}, {"shop", "clothing_set"}, {"item", "harvest_moon_set"},
                                        {"quantity", 1}, {"currency", "token"}, {"now", docdb::Timestamp::FromDateTime(c.sent)}};
        const CommandWire::Made made = CommandWire::Decode({"purchase", params}, caller);
        // Decoding yields either a command or a text saying why not, and get_if gives null for the
        // text. The pointer looks into made, which has to outlive it.
        const auto* command = std::get_if<std::shared_ptr<const Command>>(&made);
        if (c.refusal == "decoder") {
            EXPECT_EQ(command, nullptr);
            continue;
        }
        // The message is built only when the assertion fails, which is when made holds the text;
        // with a command inside, std::get would throw.
        ASSERT_NE(command, nullptr) << std::get<std::string>(made);
        EXPECT_EQ(CommandPath::CommitNow(*store, **command).reason, c.refusal);
    }
}

}  // namespace
