// The progression screens' typed commands and their decoders.
#include "progression/progression_commands.h"

#include <limits>

#include "backend/firebase_manager.h"
#include "data/player_talent.h"
#include "progression/canvas_talent.h"

namespace {

constexpr const char* kTpShopSource = "tp_shop_buy";

}  // namespace

FixedSpend::Sale TalentDeleteSale() {
    return {"token", CanvasTalent::kDeleteCost, "Insufficient Tokens.", {{PlayerTalent::kExtremeField, docdb::DeleteField()}}};
}

TpShopBuy::TpShopBuy(std::string userId, std::string offerId, int tp, int price)
    : userPath_("users/" + userId), offerId_(std::move(offerId)), tp_(tp), price_(price) {}

CommandPlan TpShopBuy::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 2 || !read[0].exists()) return MissingOwnUser();
    const docdb::Document* offer = read[1].exists() ? &*read[1].data : nullptr;
    if (!offer || docdb::FieldOrNull(*offer, "tp").ToInt32() != tp_ ||
        docdb::FieldOrNull(*offer, "token_cost").ToInt32() != price_ || tp_ <= 0 || price_ < 0) {
        return CommandRefusal{kOfferChanged};
    }
    UserChangeCommand::Change change;
    change.add = {{"token", -static_cast<std::int64_t>(price_)}, {"tp", tp_}};
    change.shortMessage = "Insufficient Tokens.";
    return UserChangeCommand::Planned(userPath_, *read[0].data, std::move(change));
}

std::optional<docdb::Document> TpShopBuy::Params() const {
    return docdb::Document{{OwnUserCommand::kSource, kTpShopSource}, {"offer", offerId_}, {"tp", tp_}, {"token_cost", price_}};
}

void RegisterProgressionCommands() {
    FixedSpend::RegisterSale(kTalentDeleteSale, TalentDeleteSale());
    own_user_wire::Register(
        CommandKind::Purchase, kTpShopSource,
        [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
            constexpr int kTop = std::numeric_limits<int>::max();
            const std::optional<std::string> offer = own_user_wire::Text(params, "offer");
            const auto tp = own_user_wire::Int(params, "tp", 1, kTop), price = own_user_wire::Int(params, "token_cost", 0, kTop);
            if (!offer || !FirebaseManager::IsDocumentId(*offer) || !tp || !price) return std::string("no such offer");
            return std::make_shared<const TpShopBuy>(caller.userId, *offer, *tp, *price);
        });
}
