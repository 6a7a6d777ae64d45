// The progression screens' changes of the own user document as typed commands.
#pragma once

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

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

// A talent skill raised one level for its TP price: refused unless the stored level is the one
// paid for, so a level raised meanwhile by another session is not bought twice. The talent's
// skills written are the device's (`skills`) or, made again on the server, the stored ones with
// this skill raised.
class TalentSkillUpgrade : public OwnUserCommand {
public:
    static constexpr const char* kSourceName = "talent_skill_upgrade";
    static constexpr const char* kNotPossible = "Not possible.";
    TalentSkillUpgrade(std::string userId, std::string field, std::string talent, std::string skill, int level, int cost,
                       std::optional<docdb::Map> skills = std::nullopt);
    const char* Source() const override { return kSourceName; }
    docdb::Document Fields() const override;
    UserChangeCommand::Decision Decide(const docdb::Document& stored) const override;

private:
    std::string field_;
    std::string talent_;
    std::string skill_;
    int level_;
    int cost_;
    std::optional<docdb::Map> skills_;
};

// The talent ritual: a talent's skills set back to 0 (500 tokens, all its TP refunded) or the
// talent removed (1000 tokens, half its TP refunded), the refund counted from the stored
// levels at the TP prices. `zeroed` is the device's skills at 0 for a reset (none: the stored
// ones); `refund` (may be null) learns the refund for the device's notice.
class TalentRitual : public OwnUserCommand {
public:
    static constexpr const char* kSourceName = "talent_ritual";
    enum class Op { Reset, Remove };
    TalentRitual(std::string userId, Op op, std::string field, std::string talent, std::vector<int> costs,
                 std::optional<docdb::Map> zeroed = std::nullopt, std::shared_ptr<int> refund = nullptr);
    const char* Source() const override { return kSourceName; }
    docdb::Document Fields() const override;
    UserChangeCommand::Decision Decide(const docdb::Document& stored) const override;

private:
    Op op_;
    std::string field_;
    std::string talent_;
    std::vector<int> costs_;
    std::optional<docdb::Map> zeroed_;
    std::shared_ptr<int> refund_;
};

// A talent learned at the academy: its price taken and its skills stored at 0 in an empty
// slot, refused when the slot holds a talent as the write reads it (another session's).
class TalentBuy : public OwnUserCommand {
public:
    static constexpr const char* kSourceName = "talent_buy";
    struct Terms {
        std::string currency;
        int price = 0;
        docdb::Map skills;
    };
    TalentBuy(std::string userId, std::string field, std::string talent, Terms terms);
    const char* Source() const override { return kSourceName; }
    docdb::Document Fields() const override { return {{"field", field_}, {"talent", talent_}}; }
    UserChangeCommand::Decision Decide(const docdb::Document& stored) const override;

private:
    std::string field_;
    std::string talent_;
    Terms terms_;
};

// What the server derives the progression's prices from, read once at its start: a talent
// skill level's TP price by the level.
struct ProgressionCommandTables {
    std::map<int, int> talentTpCosts;
    // The academy's talents by name.
    std::map<std::string, TalentBuy::Terms> talents;
};
void InstallProgressionCommandTables(ProgressionCommandTables tables);

void RegisterProgressionCommands();
