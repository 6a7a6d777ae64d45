// An account's characters: added and removed by commands, so that only the place that runs
// them (the game's own process, or a shared world's server) writes an account's list.
#pragma once

#include <string>
#include <vector>

#include "backend/command.h"
#include "backend/command_wire.h"
#include "docdb/value.h"

// Makes "users"/{userId} as a new character of `account` (UserDocumentCodec::NewDocument's
// fields) and adds the id to the account's "user_ids", in one commit. An id that names a user
// document already (another account's character, or one of this account's) is refused with
// kTaken and nothing is written, so no account can take over a character by naming it; an
// account that holds kMaxCharacters already is refused with kFull. The result holds
// kCreatedField true.
class AccountCharacterAdd : public Command {
public:
    static constexpr int kMaxCharacters = 3;
    static constexpr const char* kTaken = "That character exists already.";
    static constexpr const char* kFull = "The account has no free character slot.";
    static constexpr const char* kBadName = "A character needs a name.";
    static constexpr const char* kCreatedField = "created";

    AccountCharacterAdd(std::string account, std::string userId, std::string name, std::string deviceId,
                        docdb::Timestamp now);
    CommandKind Kind() const override { return CommandKind::AccountCharacter; }
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;
    // The account is the caller's and the time the server's own; only the new id, its name and
    // the device come from the parameters.
    static CommandWire::Made Decode(const docdb::Document& params, const CommandCaller& caller);

private:
    std::string account_;
    std::string userId_;
    std::string name_;
    std::string deviceId_;
    docdb::Timestamp now_;
};

// Removes one of the account's characters: its user document and its place in "user_ids",
// together. A character the account does not list is refused with kNotListed.
class AccountCharacterRemove : public Command {
public:
    static constexpr const char* kNotListed = "That character is not on this account.";
    static constexpr const char* kRemovedField = "removed";

    AccountCharacterRemove(std::string account, std::string userId);
    CommandKind Kind() const override { return CommandKind::AccountCharacterRemove; }
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;
    static CommandWire::Made Decode(const docdb::Document& params, const CommandCaller& caller);

private:
    std::string account_;
    std::string userId_;
};

// Replaces the account's "password" with a hash made on the player's machine, so the password
// itself never leaves it. Only a well-formed hash of at least kMinIterations is kept; the same
// hash again changes nothing (kChangedField false).
class AccountPasswordChange : public Command {
public:
    static constexpr int kMinIterations = 100000;
    static constexpr const char* kChangedField = "changed";

    AccountPasswordChange(std::string account, std::string hash);
    CommandKind Kind() const override { return CommandKind::AccountPassword; }
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;
    static CommandWire::Made Decode(const docdb::Document& params, const CommandCaller& caller);

private:
    std::string account_;
    std::string hash_;
};

// Whether `account`'s document lists `userId` among its characters.
bool AccountLists(const docdb::Document& account, const std::string& userId);

// Registers the account kinds' decoders (once, at start).
void RegisterAccountCommands();
