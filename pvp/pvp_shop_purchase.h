// A purchase of the PvP shop: the goods' kinds and the one command that buys one.
#pragma once

#include <string>
#include <vector>

#include "backend/command.h"

enum class ShopItemKind { NameColor = 0, Callout = 1 };

// Buys one good for PvP coins on the own user document in one transaction: refused when the
// good is owned already ("name_colors" holds the colour, in any letter case, or "callouts"
// the index) or when "metadata"."pvp_coin" (absent: 0) is below the price; otherwise the
// coins taken and the good recorded ("#RRGGBB" upper case, or the index) are one commit, so
// two purchases racing on coins for one buy once. The result holds the balance written.
class PvpShopPurchase : public Command {
public:
    static constexpr const char* kAlreadyOwned = "You already own this item.";
    static constexpr const char* kInsufficient = "Insufficient PVP coin.";
    static constexpr const char* kCoinField = "metadata.pvp_coin";
    static constexpr const char* kBalance = "pvp_coin";

    // `color` is "#" and six hexadecimal digits for a name colour; `index` names a callout.
    static PvpShopPurchase NameColor(const std::string& userId, const std::string& color, int price);
    static PvpShopPurchase Callout(const std::string& userId, int index, int price);

    CommandKind Kind() const override { return CommandKind::PvpShopPurchase; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;

private:
    PvpShopPurchase(const std::string& userId, ShopItemKind kind, std::string color, int index, int price);

    std::string path_;
    ShopItemKind kind_;
    std::string color_;
    int index_;
    int price_;
};
