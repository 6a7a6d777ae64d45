// Claiming a mail: what its attachment grants, and the one command that grants it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/command_path.h"
#include "data/player_data.h"
#include "docdb/value.h"

// The attachment "kind:value" of a mail, worked out against the played character before
// anything is written. A refusal (unknown kind, an id no catalogue holds, a value that is
// not a number, a full item storage) writes nothing and keeps the mail, so it can be
// claimed once the cause is gone; its message says why.
struct MailGrant {
    enum class Kind { None, Gold, Token, Weapon, Back, Accessory, Jutsu, Consumable, Scrolls, Clothing, RestoreLevel, Vip };

    Kind kind = Kind::None;
    bool refused = false;
    // Shown when the claim is done, or the refusal's reason.
    std::string message;
    // Gold or tokens added to the balance.
    int amount = 0;
    // Changes of the character applied to the played one once the claim has committed.
    std::function<void(PlayerData&)> apply;
    // Fields written into the user document with the claim: the server copy of what the
    // grant changes in the character (the mirror fields it touches), the VIP card.
    docdb::Document fields;
    // The character is saved after the claim (the save stores what the grant changed).
    bool save = false;

    static MailGrant Plan(const std::string& attachment, const PlayerData& player);
    // The kind a mail's attachment text names (matched exactly), and the text of a kind;
    // one table holds both with each kind's planner. None and the empty text for None.
    static std::optional<Kind> KindOf(std::string_view text);
    static std::string_view KindText(Kind kind);
};

// One claim as a command of the user document: it checks that the mail is still there (an
// equal map in "mailbox") and that the document is bound to this device, then removes the
// mail and writes the grant (fields, the balance with the amount added, and for tokens of 50
// or more the log entry in "users_logs") in the same commit. Two clicks, two processes or two
// store handles claiming one mail grant it once; a commit that fails grants nothing and
// leaves the mail.
class MailClaim : public Command {
public:
    static constexpr const char* kAlreadyClaimed = "This mail has already been claimed.";
    static constexpr const char* kTokenReason = "Mail open";
    static constexpr int kTokenLogThreshold = 49;
    // The refusals the caller tells apart (any other one is a balance the amount does not cover).
    static constexpr const char* kGone = "the mail is no longer in the mailbox";
    static constexpr const char* kOtherDevice = "the user document is bound to another device";

    enum class Result { Claimed, AlreadyClaimed, WrongDevice, Failed };

    struct Request {
        std::string userId;
        std::string playerName;
        // Empty: no device check (a plain mail that is only read).
        std::string deviceId;
        docdb::Map mail;
        MailGrant::Kind kind = MailGrant::Kind::None;
        int amount = 0;
        docdb::Document fields;
    };

    struct Outcome {
        Result result = Result::Failed;
        std::string message;
        // The balance written for gold and tokens.
        int balance = 0;
    };

    static Request RequestFor(const std::string& userId, const std::string& playerName, const std::string& deviceId,
                              const docdb::Map& mail, const MailGrant& grant);
    // What the command path's answer means for the claim.
    static Outcome OutcomeOf(const CommandResult& answer);

    explicit MailClaim(Request request);
    CommandKind Kind() const override { return CommandKind::MailClaim; }
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    Request request_;
};
