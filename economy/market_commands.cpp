// The plans of the real-money purchases, the package deals and the codes, their goods tables
// and their decoders.
#include "economy/market_commands.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "backend/command_wire.h"
#include "backend/firebase_manager.h"
#include "backend/user_change_command.h"
#include "data/text_format.h"
#include "services/purchases.h"
#include "shell/game_utility.h"

namespace {

using Potion = StoreGoods::Potion;

// A character's item list holds this many entries until the storage is enlarged.
constexpr int kDefaultItemCapacity = 15;
// Both the decoder's read of "code" and CodeRedeem::WellFormed take this bound, so a code of 64
// characters passes and one of 65 is refused.
constexpr int kMaxCodeLength = 64;
// A token or gold code's value above this is a faulty product, not a grant.
constexpr int kMaxCodeAmount = 1000000;
// One document per store transaction, named by the transaction id. That such a document exists is
// what marks a receipt as spent.
constexpr const char* kReceiptsCollection = "purchase_receipts";
// Ascending order is part of the meaning: RankIndex returns the position and PlanVoucher compares
// positions. The first entry is also the fallback rank of a VIP code. The loop in RankIndex counts
// to 5, so a change in length has to be made there too.
constexpr const char* kRanks[] = {"Genin", "Chunin", "Jounin", "SpecialJounin", "NinjaTutor"};

std::string UserPath(const std::string& userId) {
    return FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, userId);
}

// The goods that `fill` puts into an empty set.
template <typename Fill>
StoreGoods Goods(Fill fill) {
    StoreGoods goods;
    fill(goods);
    return goods;
}

// "ronin_pack" -> "Ronin Pack".
std::string TitleOf(const std::string& key) {
    std::string title;
    bool start = true;
    for (char c : key) {
        if (c == '_') {
            title += ' ';
            start = true;
            continue;
        }
        // Only an underscore starts a new word. A text that already has spaces, such as "Stat
        // Reset Potion", therefore comes through unchanged, and a character that is not a
        // lowercase letter is copied as it is.
        title += start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        start = false;
    }
    return title;
}

// A product that can be bought repeatedly, since its bundle flag is false and StorePurchase::Plan
// then skips the ownership check. The amount shows in the title only above 1: 400 "tokens" gives
// the title "400 Tokens" and "You received 400 tokens!", while 1 "Stat Reset Potion" gives the
// plain title and "You received 1 Stat Reset Potion!".
StoreProduct Pack(std::string key, int amount, const char* kindText, StoreGoods goods) {
    std::string title = amount > 1 ? std::to_string(amount) + " " + TitleOf(kindText) : TitleOf(kindText);
    return {std::move(key), false, std::move(goods), "You received " + std::to_string(amount) + " " + kindText + "!",
            std::move(title)};
}
StoreProduct Tokens(std::string key, int amount) { return Pack(std::move(key), amount, "tokens", Goods([&](StoreGoods& g) { g.token = amount; })); }
StoreProduct Gold(std::string key, int amount) { return Pack(std::move(key), amount, "gold", Goods([&](StoreGoods& g) { g.gold = amount; })); }
// A product sold once per user, because the bundle flag makes StorePurchase::Plan look it up in
// "purchased_bundles".
StoreProduct Bundle(std::string key, StoreGoods goods, std::string message) {
    // Taken before the key is moved from in the return below; afterwards the key's text could no
    // longer be relied on.
    std::string title = TitleOf(key);
    return {std::move(key), true, std::move(goods), std::move(message), std::move(title)};
}
// `rank` is the spelling without spaces used in kRanks, `shown` the one for players:
// "SpecialJounin" against "Special Jounin".
StoreProduct VipCard(std::string key, const char* rank, const char* shown) {
    return Bundle(std::move(key), Goods([&](StoreGoods& g) { g.vipCard = rank; }),
                  std::string("You successfully bought ") + shown + " VIP Card and 500 tokens!");
}

std::vector<StoreProduct> MakeProducts() {
    // Seven kinds of 20 scrolls make the 140 that the "ninjutsu_scrolls" pack announces. The
    // amount passed to Pack is only text there, so the two have to be changed together.
    std::vector<std::pair<std::string, int>> scrolls;
    for (const char* id : {"scroll_fire", "scroll_water", "scroll_earth", "scroll_lightning", "scroll_wind",
                           "scroll_taijutsu", "scroll_genjutsu"})
        scrolls.emplace_back(id, 20);
    // Each key is the store's product id without kStoreProductPrefix and is compared exactly, so
    // changing a key's spelling cuts it off from receipts for the old one. The Goods lambdas run
    // while the list is built, which is why they may capture `scrolls` by reference.
    return {
        Tokens("token400", 400), Tokens("token1000", 1000), Tokens("token3500", 3500), Tokens("token7000", 7000),
        Tokens("token15000", 15000), Gold("gold20k", 20000), Gold("gold50k", 50000), Gold("gold170k", 170000),
        Gold("gold400k", 400000), Gold("gold1m", 1000000),
        Pack("stat_reset_potion", 1, "Stat Reset Potion", Goods([&](StoreGoods& g) { g.potion = Potion::StatReset; })),
        Pack("element_change_potion", 1, "Element Change Potion", Goods([&](StoreGoods& g) { g.potion = Potion::ElementChange; })),
        Pack("ninjutsu_scrolls", 140, "Ninjutsu Scrolls", Goods([&](StoreGoods& g) { g.materials = scrolls; })),
        Bundle("bundle_newbie_booster_package", Goods([&](StoreGoods& g) { g.token = 650; g.gold = 25000; g.weapons = {99}; }),
               "You got 650 tokens, 25000 gold, and Iron Ring Broadsword!"),
        Bundle("taiko_expert_package", Goods([&](StoreGoods& g) { g.jutsu = {"genjutsu-578"}; g.weapons = {201}; g.backs = {150}; }),
               "You got Taiko Baichi, Fighting Spirit Taiko, and learned Kinjutsu: Taiko Outbreak!"),
        Bundle("genjutsu_scholar_package", Goods([&](StoreGoods& g) { g.jutsu = {"genjutsu-392"}; g.materials = {{"scroll_genjutsu", 100}}; }),
               "You got 100 Genjutsu scrolls and learned Kinjutsu: Tenson Omi Korin"),
        Bundle("pet_nibi", Goods([&](StoreGoods& g) { g.pet = StoreGoods::Pet{"141_Nibi", 5, 991579, false}; }),
               "You successfully bought Legendary Pet: Nibi!"),
        Bundle("special_curse_pack",
               Goods([&](StoreGoods& g) { g.jutsu = {"genjutsu-719"}; g.weapons = {1343}; g.clothing = {84, 85}; g.hair = {29, 30}; }),
               "You successfully bought Special Curse Package!"),
        Bundle("ronin_pack",
               Goods([&](StoreGoods& g) { g.jutsu = {"taijutsu-718"}; g.weapons = {1342}; g.backs = {536}; g.clothing = {86, 87}; g.hair = {31, 32}; }),
               "You successfully bought Ronin Package!"),
        Bundle("phantom_pack", Goods([&](StoreGoods& g) { g.jutsu = {"taijutsu-700"}; g.hair = {21, 22}; }), "You successfully bought Phantom Package!"),
        Bundle("vampire_pack",
               Goods([&](StoreGoods& g) { g.jutsu = {"genjutsu-847"}; g.weapons = {801}; g.backs = {271}; g.clothing = {18, 27}; g.hair = {11, 20}; g.pet = StoreGoods::Pet{"15_Kisuke", 0, 0, true}; }),
               "You successfully bought Vampire Package!"),
        VipCard("vip_card_genin", "Genin", "Genin"),
        VipCard("vip_card_chunin", "Chunin", "Chunin"),
        VipCard("vip_card_jounin", "Jounin", "Jounin"),
        VipCard("vip_card_special_jounin", "SpecialJounin", "Special Jounin"),
        VipCard("vip_card_ninja_tutor", "NinjaTutor", "Ninja Tutor"),
        // The stronger jutsu's name is the catalogue's: the message is made with the grant.
        Bundle("susanoo_yahata", Goods([&](StoreGoods& g) { g.upgrade = "fire-3"; }), ""),
        Bundle("perfect_susanooo", Goods([&](StoreGoods& g) { g.upgrade = "lightning-3"; }), ""),
        Bundle("mutoh_itto_ryodan", Goods([&](StoreGoods& g) { g.upgrade = "earth-3"; }), ""),
    };
}

// A deal's id serves three times: for the lookup here, as the document name in "package_deals" and
// as the entry in the user's "purchased_package_deals". The price is not part of the table; it is
// read from the document at purchase.
std::vector<PackageDealGoods> MakeDeals() {
    return {
        {"deal_shadow_courier", "Shadow Courier",
         Goods([&](StoreGoods& g) { g.jutsu = {"taijutsu-701"}; g.weapons = {3}; g.backs = {2}; g.clothing = {2, 3}; g.hair = {1, 2}; })},
    };
}

// A field that is absent or not a list counts as holding nothing, and entries that are not text
// are passed over, so odd data leads to "not owned" instead of an error.
bool HoldsText(const docdb::Document& stored, const char* field, const std::string& value) {
    const docdb::List* list = docdb::FieldOrNull(stored, field).if_list();
    return list && std::any_of(list->begin(), list->end(), [&](const docdb::Value& v) {
               const std::string* text = v.if_text();
               return text && *text == value;
           });
}

// Ids may be stored as integers or as doubles. Both are accepted and compared as whole numbers, so
// an item written as 99.0 is still found as 99.
bool HoldsInt(const docdb::Document& stored, const char* field, int value) {
    const docdb::List* list = docdb::FieldOrNull(stored, field).if_list();
    return list && std::any_of(list->begin(), list->end(), [&](const docdb::Value& v) {
               return (v.if_int() || v.if_double()) && v.ToInt64() == value;
           });
}

// A whole number within 1 ... max written as text; none otherwise.
std::optional<int> Amount(const std::string& text, int max) {
    // Nine digits at most keep the value within 999999999, so std::stoi can neither overflow nor
    // throw. Signs, spaces and decimal points fail the digit test. Leading zeros pass: "007"
    // becomes 7.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int value = std::stoi(text);
    if (value < 1 || value > max) return std::nullopt;
    return value;
}

// The position within kRanks, 0 to 4, or -1 for an empty or unknown rank. As -1 lies below every
// real position, a player without a known rank fails any rank requirement.
int RankIndex(const std::string& rank) {
    for (int i = 0; i < 5; ++i) {
        if (rank == kRanks[i]) return i;
    }
    return -1;
}

std::string Duplicate(const std::string& name) { return "You already have " + name + ". Duplicate not possible."; }

// The tables the decoders work from. The mutex guards the pointer only; the terms behind it are
// const and are replaced as a whole. The pointer is null until InstallMarketCommandTables has run.
struct Installed {
    std::mutex mutex;
    std::shared_ptr<const MarketTerms> terms;
};

Installed& Tables() {
    // Made at the first call, so it exists whatever order other static objects are set up in, and
    // the language makes that first call thread-safe.
    static Installed tables;
    return tables;
}

// Hands out a shared pointer copied under the lock. A caller goes on reading the tables it got
// even if others are installed meanwhile, and the lock is not held while a command is made.
std::shared_ptr<const MarketTerms> CurrentTerms() {
    Installed& t = Tables();
    std::lock_guard lock(t.mutex);
    return t.terms;
}

// Exactly one parameter with this name. A request that adds anything, such as a price of its own,
// is refused instead of having the extra ignored.
bool OnlyField(const docdb::Document& params, const char* name) {
    return params.size() == 1 && params.begin()->first == name;
}

}  // namespace

const std::vector<StoreProduct>& StoreProducts() {
    // Built once and never changed afterwards, so the pointers FindStoreProduct returns into it
    // stay valid for as long as the program's static objects live.
    static const std::vector<StoreProduct> products = MakeProducts();
    return products;
}

const StoreProduct* FindStoreProduct(const std::string& productId) {
    const std::string_view prefix = kStoreProductPrefix;
    // The comparison also covers ids shorter than the prefix: they compare unequal and give null,
    // so the substr below starts within the text.
    if (productId.compare(0, prefix.size(), prefix) != 0) return nullptr;
    const std::string key = productId.substr(prefix.size());
    const auto& all = StoreProducts();
    const auto it = std::find_if(all.begin(), all.end(), [&](const StoreProduct& p) { return p.key == key; });
    return it == all.end() ? nullptr : &*it;
}

const std::vector<PackageDealGoods>& PackageDeals() {
    static const std::vector<PackageDealGoods> deals = MakeDeals();
    return deals;
}

// Null for an id outside the table. The decoder refuses such a deal early, and
// PackageDealPurchase::Plan tests again for itself.
const PackageDealGoods* FindPackageDeal(const std::string& id) {
    const auto& all = PackageDeals();
    const auto it = std::find_if(all.begin(), all.end(), [&](const PackageDealGoods& d) { return d.id == id; });
    return it == all.end() ? nullptr : &*it;
}

DealPrice PriceOfDeal(const docdb::Document& deal, docdb::Timestamp::DateTime now) {
    DealPrice out;
    // Both prices start out equal, and every early return below leaves them so. `undiscounted`
    // keeps the document's price when a discount applies.
    out.price = out.undiscounted = static_cast<int>(docdb::FieldOrNull(deal, "price").ToInt64());
    const docdb::Map* discount = docdb::FieldOrNull(deal, "discount").if_map();
    const docdb::Value* end = discount ? docdb::FindField(*discount, "time_end") : nullptr;
    const docdb::Timestamp* ends = end ? end->if_timestamp() : nullptr;
    // A discount without a readable end time does not count, so the full price stands.
    if (!ends) return out;
    // The cast cuts towards zero, so the last part of a second no longer counts: with 0.4 seconds
    // left the result is 0 and the full price applies, with exactly 1 second left it is -1 and the
    // discount still holds.
    const auto since = std::chrono::duration_cast<std::chrono::seconds>(now - ends->ToDateTime());
    if (since.count() >= 0) return out;
    const double percent = docdb::FieldOrNull(*discount, "percent_off").ToDouble();
    // Price 50 at 15 percent off comes to 50 - 7.5 = 42.5 and is charged as 42; price 50 at 25
    // percent off comes to 37.5 and is charged as 38.
    const float price = static_cast<float>(out.price);
    // Single precision, rounded in the default mode: halves go to the even neighbour.
    out.price = static_cast<int>(std::nearbyint(price - price * static_cast<float>(percent) / 100.0f));
    // Set only when the discount applies; otherwise these two fields keep their defaults.
    out.percentOff = percent;
    out.discountEnds = ends->ToDateTime();
    return out;
}

// ---- Real-money purchases ------------------------------------------------------------------

StorePurchase::StorePurchase(const std::string& userId, std::string receipt, MarketTerms terms, std::string key)
    : userId_(userId), receipt_(std::move(receipt)), terms_(std::move(terms)), key_(std::move(key)) {}

// The order matters, since Plan finds the user at index 0 and the receipt's record at index 1. A
// receipt without a usable transaction id gives the user's path alone, so no path is built from
// unusable text and Plan recognises the case by the count of one.
std::vector<std::string> StorePurchase::Reads() const {
    const std::optional<std::string> transaction = services::ReceiptTransaction(receipt_);
    if (!transaction || !FirebaseManager::IsDocumentId(*transaction)) return {UserPath(userId_)};
    return {UserPath(userId_), FirebaseManager::DocumentPath(kReceiptsCollection, *transaction)};
}

CommandPlan StorePurchase::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.empty() || !read.front().exists()) return MissingOwnUser();
    const docdb::Document& user = *read.front().data;
    // Everything granted or recorded below comes from the claims this call returns, so it stands
    // before any use of the product. The count in the next test also protects the access to
    // read[1].
    const std::optional<services::ReceiptClaims> claims = services::VerifyReceipt(key_, receipt_);
    if (!claims || read.size() != 2) return CommandRefusal{market_refusal::kPurchaseFailed};
    // A store transaction counts once. Buying the same token pack again works because the new
    // payment has another transaction id and so another document.
    if (read[1].exists()) return CommandRefusal{market_refusal::kReceiptUsed};
    const StoreProduct* product = FindStoreProduct(claims->productId);
    UserChangeCommand::Change change;
    if (product && product->bundle) {
        // The list holds the full product id with its prefix, both here and in the union below,
        // not the shorter key of the table.
        if (HoldsText(user, "purchased_bundles", claims->productId)) return CommandRefusal{market_refusal::kBundleOwned};
        change.merge["purchased_bundles"] = docdb::ArrayUnion({claims->productId});
    }
    // A product the game does not sell grants nothing, but its payment is still recorded.
    if (product) {
        // PlanGoods adds the goods to `change` and returns a text when it cannot. Returning here
        // drops the half-filled change, so neither the purchase nor the receipt is recorded.
        if (std::optional<std::string> damaged = PlanGoods(user, product->goods, terms_, change))
            return docdb::Outcome{docdb::Status::DataLoss, *damaged};
    }
    // The receipt stays in its own collection, out of the document other players read.
    change.merge["purchases"] = docdb::ArrayUnion({docdb::Map{{"purchase_id", claims->productId},
                                                              {"cost_local", TextFormat::RoundTo(claims->localPrice, 2)},
                                                              {"item", claims->title},
                                                              {"transaction_id", claims->transactionId}}});
    // Stays empty for a product that is not in the table. The upgrade bundles have an empty
    // message there, so theirs is made from the jutsu's name, or from its id when the terms have
    // no name for it.
    std::string message = product ? product->message : std::string();
    if (product && !product->goods.upgrade.empty())
        message = "You have successfully learned " + terms_.NameOf(MarketTerms::Kind::Jutsu, product->goods.upgrade).value_or(product->goods.upgrade) + "!";
    change.result[kMarketMessage] = std::move(message);
    CommandPlan plan = UserChangeCommand::Planned(read.front().path, user, std::move(change));
    // Only a plan that really changes the user gets the receipt's record. It joins the same plan
    // as the goods, so a refusal from Planned leaves the receipt unspent. `claims` and `receipt_`
    // are still intact here, as only `change` was moved.
    if (auto* planned = std::get_if<CommandChange>(&plan)) {
        planned->Set(read[1].path, {{"user_id", userId_},
                                    {"product_id", claims->productId},
                                    {"transaction_id", claims->transactionId},
                                    {"receipt", receipt_}});
    }
    return plan;
}

// ---- Package deals -------------------------------------------------------------------------

PackageDealPurchase::PackageDealPurchase(const std::string& userId, std::string dealId, MarketTerms terms,
                                         docdb::Timestamp::DateTime now)
    : userId_(userId), dealId_(std::move(dealId)), terms_(std::move(terms)), now_(now) {}

std::vector<std::string> PackageDealPurchase::Reads() const {
    // An id that cannot name a document leaves only the user's path, and Plan then refuses because
    // it expects two snapshots.
    if (!FirebaseManager::IsDocumentId(dealId_)) return {UserPath(userId_)};
    return {UserPath(userId_), FirebaseManager::DocumentPath("package_deals", dealId_)};
}

CommandPlan PackageDealPurchase::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.empty() || !read.front().exists()) return MissingOwnUser();
    const docdb::Document& user = *read.front().data;
    const PackageDealGoods* deal = FindPackageDeal(dealId_);
    if (!deal || read.size() != 2) return CommandRefusal{market_refusal::kPurchaseFailed};
    // A known deal without its document has no price to charge, so this is reported as an error of
    // the data, not as a refusal to the player.
    if (!read[1].exists()) return docdb::Outcome{docdb::Status::NotFound, "the package deal's document is missing"};
    if (HoldsText(user, "purchased_package_deals", dealId_)) return CommandRefusal{market_refusal::kDealOwned};
    const int price = PriceOfDeal(*read[1].data, now_).price;
    // The charge is added as -price, so a negative price would pay the player tokens and 0 would
    // give the goods away. A discount of 100 percent ends here as well.
    if (price <= 0) return CommandRefusal{market_refusal::kPurchaseFailed};
    UserChangeCommand::Change change;
    // This method does not compare the balance itself: the negative amount and the text for a
    // short balance travel in the change, and UserChangeCommand::Planned makes the plan from them.
    change.add.emplace_back("token", -price);
    change.shortMessage = market_refusal::kInsufficientTokens;
    change.merge["purchased_package_deals"] = docdb::ArrayUnion({dealId_});
    if (std::optional<std::string> damaged = PlanGoods(user, deal->goods, terms_, change))
        return docdb::Outcome{docdb::Status::DataLoss, *damaged};
    change.result[kMarketMessage] = "You have bought " + deal->name;
    return UserChangeCommand::Planned(read.front().path, user, std::move(change));
}

// ---- Codes ---------------------------------------------------------------------------------

bool CodeRedeem::WellFormed(const std::string& code) {
    // Between 1 and 64 ASCII letters, digits, '-' or '_'. No '/' can occur, so a code used as a
    // document name cannot add a segment to the path. The ranges are written out so that the
    // result does not depend on the locale.
    return !code.empty() && code.size() <= kMaxCodeLength &&
           std::all_of(code.begin(), code.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
           });
}

std::string CodeRedeem::FaultyProduct(const std::string& code) {
    return "You received a faulty product. Please take a screenshot of the product code.\n" + code +
           "\nReport it to the moderators.";
}

CodeRedeem::CodeRedeem(const std::string& userId, std::string code, MarketTerms terms)
    : userId_(userId), code_(std::move(code)), terms_(std::move(terms)) {}

// The number of paths tells Plan what it deals with: one for a malformed code, two for a voucher,
// three for a product code with its own document and the count of codes for sale.
std::vector<std::string> CodeRedeem::Reads() const {
    if (!WellFormed(code_)) return {UserPath(userId_)};
    if (!IsProductCode(code_)) return {UserPath(userId_), "vouchers/voucher_list"};
    return {UserPath(userId_), FirebaseManager::DocumentPath("products", code_), kProductsForSalePath};
}

CommandPlan CodeRedeem::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.empty() || !read.front().exists()) return MissingOwnUser();
    const docdb::Document& user = *read.front().data;
    // The wrong number of snapshots means that Reads turned the code down as malformed. The test
    // keeps read[1] and read[2] within bounds, and the kind of code only picks the wording of the
    // refusal.
    if (read.size() != (IsProductCode(code_) ? 3u : 2u)) {
        return CommandRefusal{IsProductCode(code_) ? market_refusal::kInvalidProduct : market_refusal::kVoucherMissing};
    }
    if (!IsProductCode(code_)) return PlanVoucher(user, read[1]);
    CommandPlan plan = PlanProduct(user, read[1]);
    // The count players see goes down with the code they can no longer buy; it never goes
    // below 0 when an operator's count was behind.
    auto* planned = std::get_if<CommandChange>(&plan);
    // A missing counter document counts as 0, and the write below is then skipped.
    const std::int64_t forSale =
        read[2].exists() ? docdb::FieldOrNull(*read[2].data, kProductsForSaleField).ToInt64() : 0;
    // `planned` is tested first for a reason: it is null after a refusal, including the one for a
    // missing product, whose data must not be dereferenced. A count of 12 is written back as 11.
    if (planned && docdb::FieldOrNull(*read[1].data, "is_for_sale").ToBool() && forSale > 0)
        planned->Merge(kProductsForSalePath, {{kProductsForSaleField, forSale - 1}});
    return plan;
}

// Plans a code that has a document of its own. The goods follow from the document's "type" and
// "value", and each unusable pair is refused before the code is recorded, so the document stays in
// place.
CommandPlan CodeRedeem::PlanProduct(const docdb::Document& user, const docdb::Snapshot& product) const {
    using K = MarketTerms::Kind;
    if (!product.exists()) return CommandRefusal{market_refusal::kInvalidProduct};
    if (HoldsText(user, "redeemed_codes", code_)) return CommandRefusal{market_refusal::kClaimed};
    const std::string type = docdb::FieldOrNull(*product.data, "type").ToText();
    const std::string value = docdb::FieldOrNull(*product.data, "value").ToText();
    UserChangeCommand::Change change;
    std::string message;
    std::string grantValue = value;
    struct Listed {
        const char* type;
        K kind;
        const char* field;
    };
    // These three kinds differ only in the catalogue they are named by and the user's list they go
    // into, so one branch serves them. Their ids are numbers, unlike a jutsu's, which is text.
    static constexpr Listed kListed[] = {
        {"back", K::Back, "all_backs"}, {"weapon", K::Weapon, "all_weapons"}, {"accessory", K::Accessory, "all_accessories"}};
    const auto listed = std::find_if(std::begin(kListed), std::end(kListed), [&](const Listed& l) { return type == l.type; });
    if (type == "jutsu") {
        const std::optional<std::string> name = terms_.NameOf(K::Jutsu, value);
        if (!name) return CommandRefusal{FaultyProduct(code_)};
        if (HoldsText(user, "all_jutsus", value)) return CommandRefusal{Duplicate(*name)};
        change.merge["all_jutsus"] = docdb::ArrayUnion({value});
        message = "You learned " + *name + "!";
    } else if (listed != std::end(kListed)) {
        const std::optional<int> id = Amount(value, 1 << 30);
        // The name is looked up by the number written out again, so a value of "007" finds the
        // entry "7", the same id the ownership test and the union use.
        const std::optional<std::string> name = id ? terms_.NameOf(listed->kind, std::to_string(*id)) : std::nullopt;
        if (!name) return CommandRefusal{FaultyProduct(code_)};
        if (HoldsInt(user, listed->field, *id)) return CommandRefusal{Duplicate(*name)};
        change.merge[listed->field] = docdb::ArrayUnion({std::int64_t{*id}});
        message = "You received " + *name + "!";
    } else if (type == "token") {
        const std::optional<int> amount = Amount(value, kMaxCodeAmount);
        if (!amount) return CommandRefusal{FaultyProduct(code_)};
        change.add.emplace_back("token", *amount);
        message = "You received " + std::to_string(*amount) + " Tokens!";
    } else if (type == "vip") {
        // The card is of the rank held as the code is redeemed, whatever the code's value says.
        std::string rank = docdb::FieldOrNull(user, "rank").ToText();
        // A user without a known rank gets the lowest card, so "vip_cards" receives only names out
        // of kRanks.
        if (RankIndex(rank) < 0) rank = kRanks[0];
        change.merge["vip_cards"] = docdb::ArrayUnion({rank});
        // ApplyCodeGrant and other readers of the result are told the rank really granted, not the
        // value in the code's document.
        grantValue = rank;
        message = "You successfully redeemed " + GameUtility::SplitCamelCase(rank) + " VIP card!";
    } else {
        return CommandRefusal{FaultyProduct(code_)};
    }
    change.merge["redeemed_codes"] = docdb::ArrayUnion({code_});
    change.result[kMarketMessage] = message;
    change.result[kCodeGrantType] = type;
    change.result[kCodeGrantValue] = grantValue;
    CommandPlan plan = UserChangeCommand::Planned(UserPath(userId_), user, std::move(change));
    // Deleting the document uses the code up for everyone: the next attempt finds no product and
    // is refused as invalid. It happens only together with the grant, since a refused plan holds
    // no CommandChange.
    if (auto* planned = std::get_if<CommandChange>(&plan)) planned->Delete(product.path);
    return plan;
}

// Plans a voucher, an entry in one list shared by all players. The entry is not removed, so many
// players can claim it; "redeemed_codes" in each user's document limits it to once per player.
CommandPlan CodeRedeem::PlanVoucher(const docdb::Document& user, const docdb::Snapshot& list) const {
    using K = MarketTerms::Kind;
    // The one entry named exactly like the code; no other entry is looked at.
    const docdb::Value* found = list.exists() ? docdb::FindField(*list.data, code_) : nullptr;
    const docdb::Map* entry = found ? found->if_map() : nullptr;
    if (!entry) return CommandRefusal{market_refusal::kVoucherMissing};
    if (HoldsText(user, "redeemed_codes", code_)) return CommandRefusal{market_refusal::kClaimed};
    const std::string required = docdb::FieldOrNull(*entry, "rank_req").ToText();
    // No "rank_req", or an empty one, opens the voucher to every rank.
    if (!required.empty()) {
        // A requirement outside kRanks is a faulty voucher. Without this test its -1 would let
        // every player through.
        const int need = RankIndex(required);
        if (need < 0) return CommandRefusal{FaultyProduct(code_)};
        // With "Jounin" required the need is 2: a Chunin at 1 is refused, while a Jounin at 2 and
        // a SpecialJounin at 3 pass.
        if (RankIndex(docdb::FieldOrNull(user, "rank").ToText()) < need) {
            return CommandRefusal{"You must be at-least <color=yellow>" + GameUtility::SplitCamelCase(required) +
                                  "</color> rank to acquire this code."};
        }
    }
    const std::string type = docdb::FieldOrNull(*entry, "type").ToText();
    const std::string value = docdb::FieldOrNull(*entry, "value").ToText();
    UserChangeCommand::Change change;
    std::string granted;
    if (type == "consumable") {
        const std::optional<int> id = Amount(value, 1 << 30);
        const std::optional<std::string> name = id ? terms_.NameOf(K::Consumable, std::to_string(*id)) : std::nullopt;
        if (!name) return CommandRefusal{FaultyProduct(code_)};
        const docdb::List* held = docdb::FieldOrNull(user, "all_items").if_list();
        // The field is absent until a user has a capacity of their own, and then the default of 15
        // applies: 14 items leave room for one more, 15 do not.
        const docdb::Value* capacity = docdb::FindField(user, "item_storage_capacity");
        const std::int64_t room = capacity ? capacity->ToInt64() : kDefaultItemCapacity;
        if (held && static_cast<std::int64_t>(held->size()) >= room) return CommandRefusal{market_refusal::kStorageFull};
        // The whole list is written back instead of using ArrayUnion, because a union leaves out
        // values already present and a second copy of a consumable would be lost.
        docdb::List items = held ? *held : docdb::List{};
        items.push_back(std::int64_t{*id});
        change.merge["all_items"] = std::move(items);
        granted = *name;
    } else if (type == "token" || type == "gold") {
        const std::optional<int> amount = Amount(value, kMaxCodeAmount);
        if (!amount) return CommandRefusal{FaultyProduct(code_)};
        // The voucher's type doubles as the name of the user's balance field, which is why this
        // branch admits only "token" and "gold".
        change.add.emplace_back(type, *amount);
        granted = std::to_string(*amount) + (type == "token" ? " tokens" : " gold");
    } else if (type == "jutsu") {
        // A jutsu that does not exist is refused before the code is recorded, so a mended
        // voucher can still be claimed.
        const std::optional<std::string> name = terms_.NameOf(K::Jutsu, value);
        if (!name) return CommandRefusal{FaultyProduct(code_)};
        if (HoldsText(user, "all_jutsus", value)) return CommandRefusal{Duplicate(*name)};
        change.merge["all_jutsus"] = docdb::ArrayUnion({value});
        granted = *name;
    } else {
        return CommandRefusal{FaultyProduct(code_)};
    }
    change.merge["redeemed_codes"] = docdb::ArrayUnion({code_});
    change.result[kMarketMessage] = "Reward successfully redeemed!\n" + granted;
    change.result[kCodeGrantType] = type;
    // This is the text as the voucher holds it; ApplyCodeGrant parses it with the same Amount
    // limits, so both arrive at the same id.
    change.result[kCodeGrantValue] = value;
    return UserChangeCommand::Planned(UserPath(userId_), user, std::move(change));
}

// Brings the player data in memory in line with a redeemed code, from the type and value that
// PlanProduct or PlanVoucher put into the result. Types without a branch here, such as "token",
// "gold" and "vip", leave the player unchanged.
void ApplyCodeGrant(PlayerData& player, const docdb::Document& result) {
    const std::string type = docdb::FieldOrNull(result, kCodeGrantType).ToText();
    const std::string value = docdb::FieldOrNull(result, kCodeGrantValue).ToText();
    // Parsed ahead of the type because four branches need it. For a jutsu id such as "fire-3" it
    // is empty, and that branch uses the text instead.
    const std::optional<int> id = Amount(value, 1 << 30);
    if (type == "jutsu") {
        // Tested first so that applying the same result again does not list the jutsu twice. The
        // consumable branch has no such test, as several copies are allowed.
        if (std::find(player.allJutsus.begin(), player.allJutsus.end(), value) == player.allJutsus.end())
            player.allJutsus.push_back(value);
    } else if (type == "weapon" && id) {
        player.SetOwnedWeapon(*id, true);
    } else if (type == "back" && id) {
        player.SetOwnedBackItem(*id, true);
    } else if (type == "accessory" && id) {
        player.SetOwnedAccessory(*id, true);
    } else if (type == "consumable" && id) {
        std::vector<int> items = player.GetAllItems();
        items.push_back(*id);
        player.SetAllItems(std::move(items));
    }
}

// ---- The server's side ---------------------------------------------------------------------

void InstallMarketCommandTables(MarketTerms terms) {
    Installed& t = Tables();
    std::lock_guard lock(t.mutex);
    // Replaces the tables as a whole. Decoders read them at each request, so this may run before
    // or after registration; commands made earlier keep the copy they were given.
    t.terms = std::make_shared<const MarketTerms>(std::move(terms));
}

// Each decoder takes the one parameter its command allows, gathers refusals in `read`, and makes
// the command only if none was raised. The user id comes from the caller, not from the parameters,
// so a request cannot name another player.
void RegisterMarketCommands() {
    // The goods come from the verified receipt's product and the server's catalogue alone.
    CommandWire::Register(CommandKind::StorePurchase, [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
        if (!OnlyField(params, "receipt")) return std::string("a purchase takes its receipt only");
        WireParams read(params);
        std::string receipt = read.Text("receipt", 4096);
        const auto terms = CurrentTerms();
        // Has to come before the ok() test: missing tables become a refusal there, and `*terms` is
        // reached only with a valid pointer.
        if (!terms) read.Refuse("no catalogue in the server's content");
        if (!read.ok()) return read.Error();
        return std::make_shared<const StorePurchase>(caller.userId, std::move(receipt), *terms, services::PurchaseReceiptKey());
    });
    CommandWire::Register(CommandKind::PackageDealPurchase, [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
        if (!OnlyField(params, "deal")) return std::string("a deal is bought by its id only: the price is the server's");
        WireParams read(params);
        std::string deal = read.Id("deal");
        // Looked up only when the id was read properly, so the first error is not followed by a
        // second one about an empty or partial id.
        if (read.ok() && !FindPackageDeal(deal)) read.Refuse("no such package deal: " + deal);
        const auto terms = CurrentTerms();
        if (!terms) read.Refuse("no catalogue in the server's content");
        if (!read.ok()) return read.Error();
        // The time that decides on a discount is the caller's `now`, not something the request can
        // state.
        return std::make_shared<const PackageDealPurchase>(caller.userId, std::move(deal), *terms, caller.now);
    });
    CommandWire::Register(CommandKind::CodeRedeem, [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
        if (!OnlyField(params, "code")) return std::string("a code is redeemed by its text only");
        WireParams read(params);
        std::string code = read.Text("code", kMaxCodeLength);
        // Malformed codes are turned away before a command exists. CodeRedeem::Reads repeats the
        // test, which covers commands constructed without this decoder.
        if (read.ok() && !CodeRedeem::WellFormed(code)) read.Refuse("\"code\" is not a code");
        const auto terms = CurrentTerms();
        if (!terms) read.Refuse("no catalogue in the server's content");
        if (!read.ok()) return read.Error();
        return std::make_shared<const CodeRedeem>(caller.userId, std::move(code), *terms);
    });
}
