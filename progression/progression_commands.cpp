// The progression screens' typed commands and their decoders.
#include "progression/progression_commands.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "backend/firebase_manager.h"
#include "data/player_talent.h"
#include "progression/canvas_talent.h"
#include "progression/canvas_talent_ritual.h"
#include "progression/skill_tree_talent.h"

namespace {

// Turns the progression purchases into commands that judge the stored user document at the moment
// of writing. Each Decide or Plan either returns a refusal or builds one change holding the
// balance deltas and the field writes together, so a price is not taken apart from what it buys.
// RegisterProgressionCommands ties each source name to a decoder, which checks the parameters,
// looks up prices in the installed tables and builds the command. The tables therefore have to be
// installed before talent commands are decoded; until then their lookups find nothing.
constexpr const char* kTpShopSource = "tp_shop_buy";

// Installed once before the server serves; read-only afterwards.
struct Tables {
    // Guards the pointer only. The tables behind it are const, so they can be read after the lock
    // is released.
    std::mutex mutex;
    // Starts as an empty set rather than null, so a decoder that runs early refuses with a missing
    // price or talent instead of dereferencing null.
    std::shared_ptr<const ProgressionCommandTables> tables = std::make_shared<const ProgressionCommandTables>();
};

Tables& Installed() {
    static Tables tables;
    return tables;
}

// Hands out a shared_ptr copy: a decoder that took it keeps its tables alive and unchanged, even
// if another install swaps the pointer meanwhile.
std::shared_ptr<const ProgressionCommandTables> CurrentTables() {
    Tables& t = Installed();
    std::lock_guard lock(t.mutex);
    return t.tables;
}

// Limits a caller's text to the extreme slot and the secret slots. The field name becomes a key
// written in the user document, so without this check a command could address some other field.
bool IsTalentField(const std::string& field) {
    if (field == PlayerTalent::kExtremeField) return true;
    return std::find(PlayerTalent::kSecretFields.begin(), PlayerTalent::kSecretFields.end(), field) !=
           PlayerTalent::kSecretFields.end();
}

}  // namespace

void InstallProgressionCommandTables(ProgressionCommandTables tables) {
    Tables& t = Installed();
    std::lock_guard lock(t.mutex);
    t.tables = std::make_shared<const ProgressionCommandTables>(std::move(tables));
}

TalentSkillUpgrade::TalentSkillUpgrade(std::string userId, std::string field, std::string talent, std::string skill,
                                       int level, int cost, std::optional<docdb::Map> skills)
    : OwnUserCommand(CommandKind::Purchase, std::move(userId)),
      field_(std::move(field)),
      talent_(std::move(talent)),
      skill_(std::move(skill)),
      level_(level),
      cost_(cost),
      skills_(std::move(skills)) {}

// The cost and the skills map are left out: the decoder takes the cost from its own tables and
// passes no skills, so Decide works from the stored ones.
docdb::Document TalentSkillUpgrade::Fields() const {
    return {{"field", field_}, {"talent", talent_}, {"skill", skill_}, {"level", level_}};
}

// The stored level has to equal level_ exactly. A missing slot, talent or skill map refuses in the
// same way, before any change is built.
UserChangeCommand::Decision TalentSkillUpgrade::Decide(const docdb::Document& stored) const {
    const docdb::Map* held = docdb::FieldOrNull(stored, field_).if_map();
    const docdb::Map* skills = held ? docdb::FieldOrNull(*held, talent_).if_map() : nullptr;
    if (!skills || docdb::FieldOrNull(*skills, skill_).ToInt64() != level_) return std::string(kNotPossible);
    // A given map is written as it stands; without one the stored map is copied and a single entry
    // raised. With level_ 3, stored {a: 3, b: 1} and skill a, the write is {a: 4, b: 1}.
    docdb::Map raised = skills_ ? *skills_ : *skills;
    if (!skills_) raised[skill_] = level_ + 1;
    UserChangeCommand::Change change;
    change.add = {{"tp", -static_cast<std::int64_t>(cost_)}};
    change.merge = {{field_, TalentData{{talent_, std::move(raised)}}}};
    change.shortMessage = "Insufficient TP";
    return change;
}

FixedSpend::Sale TalentDeleteSale() {
    return {"token", CanvasTalent::kDeleteCost, "Insufficient Tokens.", {{PlayerTalent::kExtremeField, docdb::DeleteField()}}};
}

TpShopBuy::TpShopBuy(std::string userId, std::string offerId, int tp, int price)
    : userPath_("users/" + userId), offerId_(std::move(offerId)), tp_(tp), price_(price) {}

// Expects the snapshots in the order Reads() names them: the user first, then the offer. A missing
// user is answered before the offer is looked at.
CommandPlan TpShopBuy::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 2 || !read[0].exists()) return MissingOwnUser();
    const docdb::Document* offer = read[1].exists() ? &*read[1].data : nullptr;
    // Both numbers must still match what the player saw. An offer agreed at 50 TP for 20 tokens
    // and now stored at 25 tokens is refused, not charged at either price.
    if (!offer || docdb::FieldOrNull(*offer, "tp").ToInt32() != tp_ ||
        docdb::FieldOrNull(*offer, "token_cost").ToInt32() != price_ || tp_ <= 0 || price_ < 0) {
        return CommandRefusal{kOfferChanged};
    }
    UserChangeCommand::Change change;
    change.add = {{"token", -static_cast<std::int64_t>(price_)}, {"tp", tp_}};
    change.shortMessage = "Insufficient Tokens.";
    return UserChangeCommand::Planned(userPath_, *read[0].data, std::move(change));
}

// Carries the agreed TP and price along with the offer id, since Plan needs them to compare with
// the stored offer. The keys must stay the ones the decoder reads.
std::optional<docdb::Document> TpShopBuy::Params() const {
    return docdb::Document{{OwnUserCommand::kSource, kTpShopSource}, {"offer", offerId_}, {"tp", tp_}, {"token_cost", price_}};
}

TalentRitual::TalentRitual(std::string userId, Op op, std::string field, std::string talent, std::vector<int> costs,
                           std::optional<docdb::Map> zeroed, std::shared_ptr<int> refund)
    : OwnUserCommand(CommandKind::Purchase, std::move(userId)),
      op_(op),
      field_(std::move(field)),
      talent_(std::move(talent)),
      costs_(std::move(costs)),
      zeroed_(std::move(zeroed)),
      refund_(std::move(refund)) {}

// Decide needs the level prices too, but they are not sent; the decoder rebuilds them from the
// tables. The two op texts are the only ones it accepts.
docdb::Document TalentRitual::Fields() const {
    return {{"op", op_ == Op::Reset ? "reset" : "remove"}, {"field", field_}, {"talent", talent_}};
}

// Refuses when the slot does not hold this very talent, so a ritual chosen for a talent since
// replaced does not touch its successor.
UserChangeCommand::Decision TalentRitual::Decide(const docdb::Document& stored) const {
    const docdb::Map* held = docdb::FieldOrNull(stored, field_).if_map();
    if (!held || !held->contains(talent_)) return std::string(CanvasTalentRitual::kNoTalent);
    const int spent = CanvasTalentRitual::TotalTpSpent(stored, field_, talent_, costs_);
    // Integer division rounds the half down: 15 TP spent gives back 15 on a reset and 7 on a
    // removal.
    const int refund = op_ == Op::Reset ? spent : spent / 2;
    // Written on every run of Decide, so if it runs again on newer data the value of the last run
    // stands.
    if (refund_) *refund_ = refund;
    UserChangeCommand::Change change;
    change.add = {{"token", -(op_ == Op::Reset ? CanvasTalentRitual::kResetCost : CanvasTalentRitual::kRemoveCost)},
                  {"tp", refund}};
    if (op_ == Op::Reset) {
        docdb::Map zero;
        // Without the device's map the stored skill names are kept and their levels zeroed: {a: 4,
        // b: 1} becomes {a: 0, b: 0}.
        if (zeroed_) {
            zero = *zeroed_;
        } else if (const docdb::Map* skills = docdb::FieldOrNull(*held, talent_).if_map()) {
            for (const auto& entry : *skills) zero[entry.first] = 0;
        }
        change.merge = {{field_, TalentData{{talent_, std::move(zero)}}}};
    } else {
        // Deletes the slot's field itself, not just the talent's entry, so TalentBuy::Decide then
        // finds the slot free.
        change.merge = {{field_, docdb::DeleteField()}};
    }
    change.shortMessage = "Insufficient Token";
    return change;
}

TalentBuy::TalentBuy(std::string userId, std::string field, std::string talent, Terms terms)
    : OwnUserCommand(CommandKind::Purchase, std::move(userId)),
      field_(std::move(field)),
      talent_(std::move(talent)),
      terms_(std::move(terms)) {}

UserChangeCommand::Decision TalentBuy::Decide(const docdb::Document& stored) const {
    const docdb::Map* held = docdb::FieldOrNull(stored, field_).if_map();
    // A missing field and an empty map both count as a free slot. Any entry fills it, even the
    // same talent, so buying twice is refused.
    if (held && !held->empty()) {
        return std::string(field_ == PlayerTalent::kExtremeField ? "You already have an active talent."
                                                                 : "This secret talent slot is already filled.");
    }
    UserChangeCommand::Change change;
    change.add = {{terms_.currency, -static_cast<std::int64_t>(terms_.price)}};
    change.merge = {{field_, TalentData{{talent_, terms_.skills}}}};
    change.shortMessage = "Insufficient " + terms_.currency + ".";
    return change;
}

void RegisterProgressionCommands() {
    // The deletion needs no decoder here: it is a fixed sale, found by its name.
    FixedSpend::RegisterSale(kTalentDeleteSale, TalentDeleteSale());
    own_user_wire::Register(
        CommandKind::Purchase, TalentSkillUpgrade::kSourceName,
        [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
            const std::optional<std::string> field = own_user_wire::Text(params, "field"),
                                             talent = own_user_wire::Text(params, "talent"),
                                             skill = own_user_wire::Text(params, "skill");
            // The level sent is the one before the raise, so the top accepted value is 9, which
            // leads to level 10.
            const std::optional<int> level = own_user_wire::Int(params, "level", 0, SkillTreeTalent::kMaxLevel - 1);
            if (!field || !IsTalentField(*field) || !talent || !skill || !level) return std::string("no such talent skill");
            const std::shared_ptr<const ProgressionCommandTables> tables = CurrentTables();
            // Prices are keyed by the level reached: going from 0 to 1 costs the entry for 1.
            const auto cost = tables->talentTpCosts.find(*level + 1);
            if (cost == tables->talentTpCosts.end()) return std::string("no price for the level");
            return std::make_shared<const TalentSkillUpgrade>(caller.userId, *field, *talent, *skill, *level, cost->second);
        });
    own_user_wire::Register(
        CommandKind::Purchase, TalentBuy::kSourceName,
        [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
            const std::optional<std::string> field = own_user_wire::Text(params, "field"),
                                             talent = own_user_wire::Text(params, "talent");
            const std::shared_ptr<const ProgressionCommandTables> tables = CurrentTables();
            // A missing talent name also yields end(), so the one comparison below covers both an
            // absent and an unknown talent.
            const auto terms = talent ? tables->talents.find(*talent) : tables->talents.end();
            if (!field || !IsTalentField(*field) || terms == tables->talents.end()) return std::string("no such talent");
            return std::make_shared<const TalentBuy>(caller.userId, *field, *talent, terms->second);
        });
    own_user_wire::Register(
        CommandKind::Purchase, TalentRitual::kSourceName,
        [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
            const std::optional<std::string> op = own_user_wire::Text(params, "op"), field = own_user_wire::Text(params, "field"),
                                             talent = own_user_wire::Text(params, "talent");
            if (!op || (*op != "reset" && *op != "remove") || !field || !IsTalentField(*field) || !talent) {
                return std::string("no such ritual");
            }
            // The prices of levels 1, 2, ... up to the first the table lacks, as the device counts them.
            std::vector<int> costs;
            const std::shared_ptr<const ProgressionCommandTables> tables = CurrentTables();
            // Position 0 holds the price of level 1. Prices for levels 1, 2 and 4 give two
            // entries, as the gap at 3 ends the count.
            for (int level = 1;; ++level) {
                const auto cost = tables->talentTpCosts.find(level);
                if (cost == tables->talentTpCosts.end()) break;
                costs.push_back(cost->second);
            }
            return std::make_shared<const TalentRitual>(caller.userId, *op == "reset" ? TalentRitual::Op::Reset : TalentRitual::Op::Remove,
                                                        *field, *talent, std::move(costs));
        });
    own_user_wire::Register(
        CommandKind::Purchase, kTpShopSource,
        [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
            constexpr int kTop = std::numeric_limits<int>::max();
            const std::optional<std::string> offer = own_user_wire::Text(params, "offer");
            // A price of 0 is accepted, so a free offer can be bought, while 0 TP is not.
            const auto tp = own_user_wire::Int(params, "tp", 1, kTop), price = own_user_wire::Int(params, "token_cost", 0, kTop);
            // The id is joined into the document path in Reads(), so it has to be a valid document
            // id before the command is built.
            if (!offer || !FirebaseManager::IsDocumentId(*offer) || !tp || !price) return std::string("no such offer");
            return std::make_shared<const TpShopBuy>(caller.userId, *offer, *tp, *price);
        });
}
