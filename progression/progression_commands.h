// The progression screens' changes of the own user document as typed commands.
#pragma once

#include <string>

#include "backend/balance_commands.h"

// The extreme talent's deletion, at its price fixed in code.
inline constexpr const char* kTalentDeleteSale = "talent_delete";
FixedSpend::Sale TalentDeleteSale();

// TP bought from an offer of the TP shop: the offer is read in the same transaction, so the
// tokens go only for the TP and the price the player agreed to, as the offer stands.
class TpShopBuy : public Command {
public:
    static constexpr const char* kOfferChanged = "This offer has changed. Please try again later.";
    TpShopBuy(std::string userId, std::string offerId, int tp, int price);
    CommandKind Kind() const override { return CommandKind::Purchase; }
    std::vector<std::string> Reads() const override { return {userPath_, "tp_shop/" + offerId_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string userPath_;
    std::string offerId_;
    int tp_;
    int price_;
};

void RegisterProgressionCommands();
