// The PvP shop purchase's plan.
#include "pvp/pvp_shop_purchase.h"

#include <algorithm>
#include <cctype>

#include "backend/firebase_manager.h"

namespace {

// Decides whether a purchase goes through and what it writes, from the user document alone. The
// two factories fix the kind of good, and the constructor brings the colour to upper case, so Plan
// compares and records one form. Plan checks in order the document, the good, the ownership and
// the coins, and only then builds the change. It is const and keeps nothing between calls, so
// planning again on a newer read gives a balance that fits that read.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The size is tested first, so front() and begin() + 1 are not reached for the empty colour of a
// callout.
bool SixHexDigits(const std::string& color) {
    const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    return color.size() == 7 && color.front() == '#' && std::all_of(color.begin() + 1, color.end(), hex);
}

}  // namespace

PvpShopPurchase::PvpShopPurchase(const std::string& userId, ShopItemKind kind, std::string color, int index, int price)
    : path_(FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, userId)),
      kind_(kind),
      color_(Upper(std::move(color))),
      index_(index),
      price_(price) {}

PvpShopPurchase PvpShopPurchase::NameColor(const std::string& userId, const std::string& color, int price) {
    return PvpShopPurchase(userId, ShopItemKind::NameColor, color, 0, price);
}

PvpShopPurchase PvpShopPurchase::Callout(const std::string& userId, int index, int price) {
    return PvpShopPurchase(userId, ShopItemKind::Callout, {}, index, price);
}

CommandPlan PvpShopPurchase::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    // A price below 0 would pay the buyer; a good the shop cannot name is never recorded.
    const bool color = kind_ == ShopItemKind::NameColor;
    if (price_ < 0 || (color ? !SixHexDigits(color_) : index_ < 0))
        return docdb::Outcome{docdb::Status::InvalidArgument, "the PvP shop names no such good"};

    const docdb::List* owned = docdb::FieldOrNull(*user, color ? "name_colors" : "callouts").if_list();
    // Entries of another type are passed over. Stored colours are upper-cased too, so "#ff8800" in
    // the document counts as owning "#FF8800".
    const bool has = owned && std::any_of(owned->begin(), owned->end(), [&](const docdb::Value& entry) {
        if (color) return entry.if_text() && Upper(*entry.if_text()) == color_;
        return entry.if_int() && *entry.if_int() == index_;
    });
    // Tested before the coins: a buyer who owns the good and is also short of coins is told of the
    // ownership.
    if (has) return CommandRefusal{kAlreadyOwned};
    const docdb::Value* stored = docdb::FindPath(*user, kCoinField);
    const std::int64_t coins = stored ? stored->ToInt64() : 0;
    if (coins < price_) return CommandRefusal{kInsufficient};

    docdb::Document write;
    // With 500 coins and a price of 120, 380 is written. A price equal to the coins passes the
    // test above and leaves 0.
    const std::int64_t balance = coins - price_;
    PutPath(write, kCoinField, balance);
    write[color ? "name_colors" : "callouts"] =
        color ? docdb::ArrayUnion({color_}) : docdb::ArrayUnion({std::int64_t{index_}});
    CommandChange change;
    change.Merge(path_, std::move(write));
    // The same balance as in the write, so the caller can show it without another read.
    change.result = {{kBalance, balance}};
    return change;
}
