// The real-money purchases, the package deals and the codes on a real store: what each grants,
// what each refuses, and that a refusal writes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/command_path.h"
#include "economy/market_commands.h"
#include "game_world.h"
#include "services/purchases.h"

using namespace testing_support;

namespace {

constexpr const char* kUser = "user_Market";
constexpr const char* kPath = "users/user_Market";
constexpr const char* kKey = "a-test-key-of-the-market-0001";
// Fixed so that the ends of discounts can be placed exactly before or after it.
const docdb::Timestamp::DateTime kNow = std::chrono::sys_days{std::chrono::year{2026} / 12 / 31} + std::chrono::hours(12);

// A small stand-alone set of terms for the commands. The names are keyed by kind and id and turn
// up in the messages, as "5" under Weapon does in "You received Kunai!". An id without a name,
// such as back 999, makes a code's product faulty.
MarketTerms Terms() {
    using K = MarketTerms::Kind;
    MarketTerms terms;
    terms.names = {{{K::Jutsu, "fire-1"}, "Fireball"},       {{K::Weapon, "5"}, "Kunai"},
                   {{K::Back, "7"}, "Scroll Case"},          {{K::Accessory, "9"}, "Ring"},
                   {{K::Consumable, "3"}, "Clean Slate Tonic"}};
    terms.statResetPotion = 3;
    terms.elementChangePotion = 4;
    // The character's gender is told from the clothing worn: 85 or 87 means female, and another
    // id, such as 1, means male.
    terms.femaleClothing = {85, 87};
    // A chain of three forms, the strongest the upgrade bundle's, and one beyond it.
    terms.names[{K::Jutsu, "fire-3"}] = "Phoenix Ash Cyclone";
    // Each entry leads from a form to the one directly below it, so the weaker forms of fire-3 are
    // found by following the links: fire-2, then fire-1. The form fire-4 stands above fire-3 and
    // must not be replaced by it.
    terms.weakerOf = {{"fire-2", "fire-1"}, {"fire-3", "fire-2"}, {"fire-4", "fire-3"}};
    return terms;
}

// `key` is the product's name without the store prefix, which is added here. The price 4.99 and
// the item "Pack" are the same in each receipt, and the purchase record expected below repeats
// them. Passing another signer's key gives a well-formed receipt that StorePurchase, checking with
// kKey, has to refuse.
std::string Receipt(const std::string& key, const std::string& transaction, std::string_view keyOfSigner = kKey) {
    return services::SignReceipt(keyOfSigner, {kStoreProductPrefix + key, transaction, 4.99, "Pack"});
}

using Make = std::function<std::shared_ptr<const Command>()>;
// Gives a factory rather than a command, so each call builds a new one and a single factory can
// serve several cases, as `upgrade` does below. The text is captured by value because the factory
// is called long after this function has returned.
Make Buy(std::string receipt) {
    return [receipt] { return std::make_shared<const StorePurchase>(kUser, receipt, Terms(), kKey); };
}
// Unlike the other two commands, a deal is given the time, since its discount depends on whether
// it is still running at kNow.
Make Deal(std::string id) {
    return [id] { return std::make_shared<const PackageDealPurchase>(kUser, id, Terms(), kNow); };
}
Make Redeem(std::string code) {
    return [code] { return std::make_shared<const CodeRedeem>(kUser, code, Terms()); };
}

// A field the case expects after its command: a value, or none for a missing field (a
// missing document has every field missing).
struct Expect {
    std::string path;
    // A path as FindPath reads it, so "SPRING.type" means the field `type` inside the map SPRING.
    std::string field;
    std::optional<docdb::Value> value;
};

// `seed` is stored first (the user document always, with `user` as its fields); `refusal`
// is the reason, empty for a grant; `message` what a grant tells the player.
struct Case {
    const char* what;
    docdb::Document user;
    std::vector<std::pair<std::string, docdb::Document>> seed;
    Make command;
    // Compared with the whole reason, not a part of it. An empty text also selects the checks for
    // a grant, so a refusal without a reason can't be described by a case.
    std::string refusal;
    std::string message;
    std::vector<Expect> expect;
};

class MarketCommandsTest : public GameWorld {
protected:
    MarketCommandsTest() : GameWorld(kServices) {}

    // Runs the cases one after another on the same store: clear, seed, note the user document's
    // version, commit, then compare the answer and the stored fields. The name of the case is
    // traced, so a failure tells which one it belongs to.
    void RunCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Without this a receipt from one case would make the next one fail as already used,
            // since most of them share local-1. A new case that touches a further document has to
            // list it here or seed it itself.
            for (const std::string& path : {std::string(kPath), std::string("purchase_receipts/local-1"),
                                            std::string("purchase_receipts/local-2"), std::string("products/GIFT-1"),
                                            std::string("vouchers/voucher_list"), std::string("package_deals/deal_shadow_courier")})
                ASSERT_TRUE(store->Delete(path).ok());
            ASSERT_TRUE(store->Set(kPath, c.user).ok());
            // Seeded after the user document, so an entry for the same path would replace it.
            for (const auto& [path, doc] : c.seed) ASSERT_TRUE(store->Set(path, doc).ok());
            // Read after the last seeding write, so a change of version from here on comes from
            // the command.
            const std::int64_t before = store->Get(kPath).value.version;
            const CommandResult answer = CommandPath::CommitNow(*store, *c.command());
            EXPECT_EQ(answer.reason, c.refusal);
            // The message is compared for a grant alone; for a refusal the `message` of the case
            // is not looked at.
            if (c.refusal.empty()) {
                EXPECT_EQ(answer.status, CommandResult::Status::Done);
                EXPECT_EQ(docdb::FieldOrNull(answer.result, kMarketMessage).ToText(), c.message);
            } else {
                // This covers the user document alone. That a refused purchase leaves no receipt,
                // or that a refused code keeps its product, must be stated in the `expect` list of
                // the case.
                EXPECT_EQ(store->Get(kPath).value.version, before) << "a refusal writes nothing";
            }
            // Checked after grants and refusals alike. Fields that a case doesn't list are not
            // compared, so an unexpected extra change in a grant passes unless the case names it.
            for (const Expect& e : c.expect) {
                const auto got = store->Get(e.path);
                // A failed read, a missing document and a missing field all end as null, which is
                // why a case can expect the absence of a field in a document that was never
                // written.
                const docdb::Value* value =
                    got.ok() && got.value.exists() ? docdb::FindPath(*got.value.data, e.field) : nullptr;
                // An expected absence is tested first, and a missing value is reported by path
                // before the last branch dereferences both pointers.
                if (!e.value) EXPECT_FALSE(value) << e.path << " " << e.field;
                else if (!value) ADD_FAILURE() << e.path << " " << e.field << " is missing";
                else EXPECT_EQ(*value, *e.value) << e.path << " " << e.field;
            }
        }
    }
};

docdb::List Ints(std::initializer_list<std::int64_t> ids) { return docdb::List(ids.begin(), ids.end()); }

TEST_F(MarketCommandsTest, APackIsGrantedAgainstItsOwnUnusedReceiptOnly) {
    using namespace market_refusal;
    const std::string pack = Receipt("token400", "local-1");
    std::string flipped = pack;
    // The last character becomes '1' if it was '0' and '0' otherwise, so the text is certain to
    // differ from the signed one whatever it ended in.
    flipped.back() = flipped.back() == '0' ? '1' : '0';
    // The entry expected in the user's `purchases` list. Its cost, item and transaction id are
    // those that Receipt signed, and the product id keeps its store prefix.
    const docdb::Map record{{"purchase_id", std::string(kStoreProductPrefix) + "token400"},
                            {"cost_local", 4.99}, {"item", "Pack"}, {"transaction_id", "local-1"}};
    // The scroll pack adds 20 to each of seven kinds: scroll_fire goes from 9990 to the limit of
    // 9999 instead of 10010, yet the message still says 7 x 20 = 140. With a damaged stock the
    // whole purchase is refused and the receipt is not recorded, so it is not used up. An unknown
    // product behaves differently: the command succeeds with an empty message, the receipt is
    // recorded and the 5 tokens stay as they were.
    RunCases({
        {"a token pack", {{"token", 5}}, {}, Buy(pack), "", "You received 400 tokens!",
         {{kPath, "token", 405}, {kPath, "purchases", docdb::List{record}},
          {"purchase_receipts/local-1", "user_id", kUser}, {"purchase_receipts/local-1", "receipt", pack}}},
        {"a receipt signed under another key", {{"token", 5}}, {}, Buy(Receipt("token400", "local-1", "a-forger-s-own-key-000")),
         kPurchaseFailed, "", {{kPath, "token", 5}, {"purchase_receipts/local-1", "user_id", std::nullopt}}},
        {"a receipt whose signature was changed", {{"token", 5}}, {}, Buy(flipped), kPurchaseFailed, "",
         {{"purchase_receipts/local-1", "user_id", std::nullopt}}},
        {"not a receipt", {{"token", 5}}, {}, Buy("{\"Store\":\"Local\"}"), kPurchaseFailed, "", {}},
        {"a transaction already used, by another player too", {{"token", 5}},
         {{"purchase_receipts/local-1", {{"user_id", "user_Other"}}}}, Buy(pack), kReceiptUsed, "",
         {{kPath, "token", 5}, {"purchase_receipts/local-1", "user_id", "user_Other"}}},
        {"a gold pack", {{"gold", 1}}, {}, Buy(Receipt("gold1m", "local-1")), "", "You received 1000000 gold!",
         {{kPath, "gold", 1000001}}},
        {"a stat reset potion beside one held", {{"all_items", Ints({3})}}, {}, Buy(Receipt("stat_reset_potion", "local-1")),
         "", "You received 1 Stat Reset Potion!", {{kPath, "all_items", Ints({3, 3})}}},
        {"the scroll pack, capped at the stock's limit", {{"materials", R"({"scroll":{"scroll_fire":9990}})"}}, {},
         Buy(Receipt("ninjutsu_scrolls", "local-1")), "", "You received 140 Ninjutsu Scrolls!",
         {{kPath, "materials",
           R"({"scroll":{"scroll_fire":9999,"scroll_water":20,"scroll_earth":20,"scroll_lightning":20,"scroll_wind":20,"scroll_taijutsu":20,"scroll_genjutsu":20}})"}}},
        {"a damaged material stock is left as it is", {{"materials", "[broken"}}, {}, Buy(Receipt("ninjutsu_scrolls", "local-1")),
         "the material stock is damaged", "", {{"purchase_receipts/local-1", "user_id", std::nullopt}}},
        {"a product the game does not sell is recorded, not granted", {{"token", 5}}, {}, Buy(Receipt("mystery", "local-1")), "", "",
         {{kPath, "token", 5}, {"purchase_receipts/local-1", "product_id", std::string(kStoreProductPrefix) + "mystery"}}},
    });
}

TEST_F(MarketCommandsTest, ABundleIsBoughtOnceWithTheGoodsOfTheCharactersGender) {
    using namespace market_refusal;
    // The list of bought bundles holds the full product id, prefix included, so that is the form a
    // seeded bundle needs to be recognised.
    const std::string ronin = std::string(kStoreProductPrefix) + "ronin_pack";
    // Clothing 1 gives the male goods, clothing 86 and hair 31; clothing 85 gives 87 and 32. The
    // repeated bundle comes with an unused transaction, so it is the ownership that refuses it and
    // not the receipt. Pets follow two rules: the vampire pack leaves the stored [3,500] of an
    // owned pet alone, while the legendary pet overwrites [1,2] with its own [5,991579].
    RunCases({
        {"the ronin pack for a male character", {{"gear", docdb::Map{{"clothing_id", 1}}}}, {}, Buy(Receipt("ronin_pack", "local-1")),
         "", "You successfully bought Ronin Package!",
         {{kPath, "all_clothing", Ints({86})}, {kPath, "all_hairs", Ints({31})}, {kPath, "all_weapons", Ints({1342})},
          {kPath, "all_backs", Ints({536})}, {kPath, "all_jutsus", docdb::List{"taijutsu-718"}},
          {kPath, "purchased_bundles", docdb::List{ronin}}}},
        {"the ronin pack for a female character", {{"gear", docdb::Map{{"clothing_id", 85}}}}, {}, Buy(Receipt("ronin_pack", "local-1")),
         "", "You successfully bought Ronin Package!", {{kPath, "all_clothing", Ints({87})}, {kPath, "all_hairs", Ints({32})}}},
        {"a bundle bought already, under a new transaction", {{"purchased_bundles", docdb::List{ronin}}}, {},
         Buy(Receipt("ronin_pack", "local-2")), kBundleOwned, "", {{"purchase_receipts/local-2", "user_id", std::nullopt}}},
        {"the vampire pack keeps a pet owned already", {{"pets", R"({"15_Kisuke":[3,500]})"}}, {},
         Buy(Receipt("vampire_pack", "local-1")), "", "You successfully bought Vampire Package!",
         {{kPath, "pets", R"({"15_Kisuke":[3,500]})"}}},
        {"the legendary pet replaces its record", {{"pets", R"({"141_Nibi":[1,2]})"}}, {}, Buy(Receipt("pet_nibi", "local-1")), "",
         "You successfully bought Legendary Pet: Nibi!", {{kPath, "pets", R"({"141_Nibi":[5,991579]})"}}},
        {"a VIP card with its tokens", {{"token", 0}}, {}, Buy(Receipt("vip_card_special_jounin", "local-1")), "",
         "You successfully bought Special Jounin VIP Card and 500 tokens!",
         {{kPath, "vip_cards", docdb::List{"SpecialJounin"}}, {kPath, "token", 500}}},
    });
}

// The stronger form stands once where its weaker forms stood, learned and equipped.
TEST_F(MarketCommandsTest, AJutsuUpgradeBundleReplacesEveryWeakerFormOfItsChain) {
    // All three cases expect this message, even the one where a stronger form is known and neither
    // list changes.
    const std::string learned = "You have successfully learned Phoenix Ash Cyclone!";
    const Make upgrade = Buy(Receipt("susanoo_yahata", "local-1"));
    // In the first case fire-3 takes the place of fire-1, the first weaker form in the learned
    // list, and fire-2 is dropped, leaving fire-3 and water-1. The equipped list keeps its length
    // instead: the second weaker form becomes "EMPTY", so water-1 stays in the third slot. With no
    // weaker form learned, fire-3 is appended and no equipped list is created.
    RunCases({
        {"both weaker forms learned and equipped",
         {{"all_jutsus", docdb::List{"fire-1", "water-1", "fire-2"}}, {"jutsus", docdb::List{"fire-2", "fire-1", "water-1"}}}, {},
         upgrade, "", learned,
         {{kPath, "all_jutsus", docdb::List{"fire-3", "water-1"}}, {kPath, "jutsus", docdb::List{"fire-3", "EMPTY", "water-1"}}}},
        {"no weaker form learned", {{"all_jutsus", docdb::List{"water-1"}}}, {}, upgrade, "", learned,
         {{kPath, "all_jutsus", docdb::List{"water-1", "fire-3"}}, {kPath, "jutsus", std::nullopt}}},
        {"a stronger form known already", {{"all_jutsus", docdb::List{"fire-4"}}, {"jutsus", docdb::List{"fire-4"}}}, {}, upgrade, "",
         learned, {{kPath, "all_jutsus", docdb::List{"fire-4"}}, {kPath, "jutsus", docdb::List{"fire-4"}}}},
    });
}

// The same upgrade applied to the character in memory. It starts from the same lists as the first
// case above and must end with the same ones, or the running game and the stored document would
// disagree after a purchase.
TEST(MarketJutsuUpgrade, TheCharactersListsAndPresetsMatchTheDocument) {
    PlayerData player;
    player.allJutsus = {"fire-1", "water-1", "fire-2"};
    player.equippedJutsus = {"fire-2", "fire-1", "water-1"};
    // Each preset is a JSON list held as text. The last one can't be parsed and has to come
    // through unchanged rather than be dropped or emptied.
    player.jutsuPresets = {R"(["fire-1","water-1"])", R"(["fire-2","fire-1"])", "[broken"};
    StoreGoods goods;
    goods.upgrade = "fire-3";
    ApplyStoreGoods(player, goods, Terms(), false);
    EXPECT_EQ(player.allJutsus, (std::vector<std::string>{"fire-3", "water-1"}));
    EXPECT_EQ(player.equippedJutsus, (std::vector<std::string>{"fire-3", "EMPTY", "water-1"}));
    // Presets follow the rule of the equipped slots: two weaker forms in one preset become fire-3
    // and "EMPTY", so its length stays at two.
    EXPECT_EQ(player.jutsuPresets, (std::vector<std::string>{R"(["fire-3","water-1"])", R"(["fire-3","EMPTY"])", "[broken"}));
    // What the bundle window marks "Learned": the jutsu itself or a stronger form.
    EXPECT_TRUE(Terms().KnowsStronger({"fire-4"}, "fire-2"));
    // Knowing a weaker form is not enough: fire-2 lies below fire-3, and water-1 is not in the
    // chain at all.
    EXPECT_FALSE(Terms().KnowsStronger({"fire-2", "water-1"}, "fire-3"));
}

TEST_F(MarketCommandsTest, ADealIsBoughtOnceAtItsStoredPriceWithEnoughTokens) {
    using namespace market_refusal;
    const std::string deal = "package_deals/deal_shadow_courier";
    // Runs for 30 hours beyond kNow, well inside the time in which a discount counts.
    const docdb::Map running{{"time_end", docdb::Timestamp::FromDateTime(kNow + std::chrono::hours(30))}, {"percent_off", 15}};
    // A balance equal to the price is enough: 1000 tokens buy at 1000 and leave 0, while 999 are
    // refused. With 15 percent off the price is 850, so 900 tokens leave 50. The owner has 5000
    // tokens, which shows that ownership refuses the deal and not the balance. A deal unknown to
    // the game and a known deal whose document is missing give different reasons, and the second
    // keeps its tokens.
    RunCases({
        {"at its price", {{"token", 1000}}, {{deal, {{"price", 1000}}}}, Deal("deal_shadow_courier"), "",
         "You have bought Shadow Courier",
         {{kPath, "token", 0}, {kPath, "purchased_package_deals", docdb::List{"deal_shadow_courier"}},
          {kPath, "all_jutsus", docdb::List{"taijutsu-701"}}, {kPath, "all_hairs", Ints({1})}}},
        {"at its discount", {{"token", 900}}, {{deal, {{"price", 1000}, {"discount", running}}}}, Deal("deal_shadow_courier"), "",
         "You have bought Shadow Courier", {{kPath, "token", 50}}},
        {"a token short", {{"token", 999}}, {{deal, {{"price", 1000}}}}, Deal("deal_shadow_courier"), kInsufficientTokens, "",
         {{kPath, "purchased_package_deals", std::nullopt}}},
        {"owned already", {{"token", 5000}, {"purchased_package_deals", docdb::List{"deal_shadow_courier"}}},
         {{deal, {{"price", 1000}}}}, Deal("deal_shadow_courier"), kDealOwned, "", {{kPath, "token", 5000}}},
        {"a deal the game does not sell", {{"token", 5000}}, {}, Deal("deal_unknown"), kPurchaseFailed, "", {}},
        {"a deal without its document", {{"token", 5000}}, {}, Deal("deal_shadow_courier"), "the package deal's document is missing",
         "", {{kPath, "token", 5000}}},
    });
}

TEST(MarketDealPrice, TheDiscountRunsOnlyForAWholeSecondMoreAndRoundsHalvesToEven) {
    // Takes milliseconds, since one case needs an end that lies half a second ahead.
    const auto at = [](std::chrono::milliseconds fromNow) { return docdb::Timestamp::FromDateTime(kNow + fromNow); };
    using std::chrono::milliseconds;
    // Both halves are needed to tell the rounding apart: 997 at 50 percent is 498.5 and becomes
    // 498, 999 at 50 percent is 499.5 and becomes 500. Rounding halves up would give 499 for the
    // first, and cutting them off would give 499 for the second. An end 500 milliseconds ahead
    // already counts as over, so the full 1000 is paid.
    const struct {
        const char* what;
        int price;
        double percent;
        milliseconds ends;
        int paid;
    } cases[] = {
        {"15 off 1000", 1000, 15, milliseconds(86400000), 850},
        {"a half down to even", 997, 50, milliseconds(86400000), 498},
        {"a half up to even", 999, 50, milliseconds(86400000), 500},
        {"ended", 1000, 15, milliseconds(-1000), 1000},
        {"ending in less than a second", 1000, 15, milliseconds(500), 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DealPrice price =
            PriceOfDeal({{"price", c.price}, {"discount", docdb::Map{{"time_end", at(c.ends)}, {"percent_off", c.percent}}}}, kNow);
        EXPECT_EQ(price.price, c.paid);
        EXPECT_EQ(price.undiscounted, c.price);
        // The percentage is expected exactly when the price was lowered, so an ended discount must
        // leave it empty and not merely ignore it. A new case whose discount rounds back to the
        // full price would need its own expectation.
        EXPECT_EQ(price.percentOff.has_value(), c.paid != c.price);
    }
}

// Covers two kinds of code. A product has its own document, which is deleted when it is redeemed;
// a voucher is an entry in one shared document and stays there for other players. Both are noted
// in the player's `redeemed_codes`, and that list is what refuses a second claim.
TEST_F(MarketCommandsTest, ACodeIsLookedUpByItsNameAndRedeemedOncePerPlayer) {
    using namespace market_refusal;
    const std::string product = "products/GIFT-1";
    // Seeds the product together with the counter of products for sale at 3, so a redemption must
    // show 2 and a refusal must leave 3.
    const auto productOf = [&](const char* type, const char* value) {
        return std::vector<std::pair<std::string, docdb::Document>>{
            {product, {{"type", type}, {"value", value}, {"is_for_sale", true}}}, {kProductsForSalePath, {{"count", 3}}}};
    };
    // The list always holds a second voucher, OTHER, worth 9 gold. A lookup that took the wrong
    // entry would therefore grant a different amount from the 300 expected for SPRING.
    const auto vouchers = [](docdb::Map entry) {
        return std::vector<std::pair<std::string, docdb::Document>>{
            {"vouchers/voucher_list", {{"SPRING", std::move(entry)}, {"OTHER", docdb::Map{{"type", "gold"}, {"value", "9"}}}}}};
    };
    // Contains both codes, so the same list serves the claimed product and the claimed voucher.
    const docdb::List claimed{"SPRING", "GIFT-1"};
    // A refused code must stay claimable: the product is still there after an owned weapon or a
    // faulty entry, and `redeemed_codes` is not created by a known or unknown jutsu. The VIP
    // product says Genin but gives the card of the rank held, SpecialJounin. Two items at a
    // capacity of 2 count as full. "SPRING.type" must be taken as a plain name, because read as a
    // path it would reach the text inside the voucher. The required rank is a minimum, so Jounin
    // is refused and NinjaTutor is let through.
    RunCases({
        {"a token product", {{"token", 0}}, productOf("token", "250"), Redeem("GIFT-1"), "", "You received 250 Tokens!",
         {{kPath, "token", 250}, {kPath, "redeemed_codes", docdb::List{"GIFT-1"}}, {product, "type", std::nullopt},
          {kProductsForSalePath, "count", 2}}},
        {"a jutsu product", {}, productOf("jutsu", "fire-1"), Redeem("GIFT-1"), "", "You learned Fireball!",
         {{kPath, "all_jutsus", docdb::List{"fire-1"}}}},
        {"a weapon product", {}, productOf("weapon", "5"), Redeem("GIFT-1"), "", "You received Kunai!",
         {{kPath, "all_weapons", Ints({5})}}},
        {"a VIP product is of the rank held, whatever its value", {{"rank", "SpecialJounin"}}, productOf("vip", "Genin"),
         Redeem("GIFT-1"), "", "You successfully redeemed Special Jounin VIP card!", {{kPath, "vip_cards", docdb::List{"SpecialJounin"}}}},
        {"an unknown product", {}, {}, Redeem("GIFT-1"), kInvalidProduct, "", {}},
        {"a product claimed already", {{"redeemed_codes", claimed}}, productOf("token", "250"), Redeem("GIFT-1"), kClaimed, "",
         {{product, "type", "token"}, {kProductsForSalePath, "count", 3}}},
        {"an owned weapon", {{"all_weapons", Ints({5})}}, productOf("weapon", "5"), Redeem("GIFT-1"),
         "You already have Kunai. Duplicate not possible.", "", {{product, "type", "weapon"}}},
        {"a product naming no catalogue entry", {}, productOf("back", "999"), Redeem("GIFT-1"), CodeRedeem::FaultyProduct("GIFT-1"),
         "", {{product, "type", "back"}}},
        {"a product of another type", {}, productOf("pet", "1"), Redeem("GIFT-1"), CodeRedeem::FaultyProduct("GIFT-1"), "", {}},
        {"a gold voucher", {{"gold", 1}}, vouchers({{"type", "gold"}, {"value", "300"}}), Redeem("SPRING"), "",
         "Reward successfully redeemed!\n300 gold", {{kPath, "gold", 301}, {kPath, "redeemed_codes", docdb::List{"SPRING"}},
                                                    {"vouchers/voucher_list", "SPRING.type", "gold"}}},
        {"a consumable voucher", {{"all_items", Ints({3})}}, vouchers({{"type", "consumable"}, {"value", "3"}}), Redeem("SPRING"), "",
         "Reward successfully redeemed!\nClean Slate Tonic", {{kPath, "all_items", Ints({3, 3})}}},
        {"a consumable voucher with full storage", {{"all_items", Ints({3, 3})}, {"item_storage_capacity", 2}},
         vouchers({{"type", "consumable"}, {"value", "3"}}), Redeem("SPRING"), kStorageFull, "", {}},
        {"a voucher claimed already", {{"redeemed_codes", claimed}}, vouchers({{"type", "gold"}, {"value", "300"}}), Redeem("SPRING"),
         kClaimed, "", {}},
        {"a voucher not in the list", {}, vouchers({{"type", "gold"}, {"value", "300"}}), Redeem("SUMMER"), kVoucherMissing, "", {}},
        {"a code naming a field path", {}, vouchers({{"type", "gold"}, {"value", "300"}}), Redeem("SPRING.type"), kVoucherMissing,
         "", {}},
        {"no voucher list", {}, {}, Redeem("SPRING"), kVoucherMissing, "", {}},
        {"a rank below the voucher's", {{"rank", "Jounin"}}, vouchers({{"type", "gold"}, {"value", "1"}, {"rank_req", "SpecialJounin"}}),
         Redeem("SPRING"), "You must be at-least <color=yellow>Special Jounin</color> rank to acquire this code.", "", {}},
        {"a rank above the voucher's", {{"rank", "NinjaTutor"}}, vouchers({{"type", "gold"}, {"value", "1"}, {"rank_req", "SpecialJounin"}}),
         Redeem("SPRING"), "", "Reward successfully redeemed!\n1 gold", {}},
        {"a jutsu voucher for a known jutsu stays claimable", {{"all_jutsus", docdb::List{"fire-1"}}},
         vouchers({{"type", "jutsu"}, {"value", "fire-1"}}), Redeem("SPRING"), "You already have Fireball. Duplicate not possible.", "",
         {{kPath, "redeemed_codes", std::nullopt}}},
        {"a jutsu voucher naming no jutsu is not recorded", {}, vouchers({{"type", "jutsu"}, {"value", "nope-1"}}), Redeem("SPRING"),
         CodeRedeem::FaultyProduct("SPRING"), "", {{kPath, "redeemed_codes", std::nullopt}}},
    });
}

}  // namespace
