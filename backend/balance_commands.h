// The own user document's balances and counters as typed commands. A shared world serves
// their spends only: a gain comes from the command of what earned it, whose plan bounds it.
#pragma once

#include <string>

#include "backend/own_user_command.h"

// `amount` added to an integer field (a sum above the int range kept at its top); a spend the
// stored balance does not cover is refused. The answer's count is the new balance.
class OwnBalanceChange : public OwnUserCommand {
public:
    static constexpr const char* kSourceName = "balance";
    static constexpr const char* kFieldField = "field";
    static constexpr const char* kAmountField = "amount";
    OwnBalanceChange(std::string userId, std::string field, int amount);
    const char* Source() const override { return kSourceName; }
    docdb::Document Fields() const override { return {{kFieldField, field_}, {kAmountField, amount_}}; }
    UserChangeCommand::Decision Decide(const docdb::Document& stored) const override;

private:
    std::string field_;
    int amount_;
};

// An event currency of the metadata, kept within 0 ... FirebaseManager::kMaxCurrency.
class OwnCurrencyChange : public OwnUserCommand {
public:
    static constexpr const char* kSourceName = "currency";
    static constexpr const char* kCurrencyField = "currency";
    static constexpr const char* kAmountField = "amount";
    OwnCurrencyChange(std::string userId, std::string currency, int amount);
    const char* Source() const override { return kSourceName; }
    docdb::Document Fields() const override { return {{kCurrencyField, currency_}, {kAmountField, amount_}}; }
    UserChangeCommand::Decision Decide(const docdb::Document& stored) const override;

private:
    std::string currency_;
    int amount_;
};

// A limited event's coins: added while the stored coins are the same event's, else they
// start again from `amount` (the old event's coins go).
class EventCoinChange : public OwnUserCommand {
public:
    static constexpr const char* kSourceName = "event_coin";
    static constexpr const char* kEventField = "event";
    static constexpr const char* kAmountField = "amount";
    EventCoinChange(std::string userId, std::string eventName, int amount);
    const char* Source() const override { return kSourceName; }
    docdb::Document Fields() const override { return {{kEventField, event_}, {kAmountField, amount_}}; }
    UserChangeCommand::Decision Decide(const docdb::Document& stored) const override;
    static std::pair<std::string, int> StoredCoins(const docdb::Document& stored);

private:
    std::string event_;
    int amount_;
};

// A spend at a price fixed in code (a rematch, a search, an answer's reveal), named by its
// sale: the server takes the price from the sale's registration, never from the caller.
class FixedSpend : public OwnUserCommand {
public:
    struct Sale {
        std::string currency;
        int price = 0;
        // The refusal when the stored balance does not cover the price.
        std::string shortMessage;
        // Fields merged beside the spend (what the sale does, fixed as its price is).
        docdb::Document merge = {};
    };
    FixedSpend(std::string userId, std::string name, Sale sale);
    const char* Source() const override { return name_.c_str(); }
    docdb::Document Fields() const override { return {}; }
    UserChangeCommand::Decision Decide(const docdb::Document& stored) const override;
    // The sale's decoder, under its name, for the feature that sells it.
    static void RegisterSale(const std::string& name, Sale sale);

private:
    std::string name_;
    Sale sale_;
};

// The decoders of the commands above: a spend (an amount of 0 or less) of the caller's own
// document; a gain is refused.
void RegisterBalanceCommands();
