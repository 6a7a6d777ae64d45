// Mail between players: a mail added to a player's mailbox, and one removed from the own.
#pragma once

#include <string>
#include <vector>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"

// Adds `mail` to "mailbox" of "users"/{userId}, or removes every mail equal to it in every
// field. The mailbox is a set: a mail it holds already is not added twice. The result's
// kMailChangedField says whether the mailbox changed.
class MailboxChange : public Command {
public:
    enum class Op { Add, Remove };
    MailboxChange(Op op, const std::string& userId, docdb::Map mail);
    CommandKind Kind() const override { return CommandKind::Mailbox; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    Op op_;
    std::string path_;
    docdb::Map mail_;
};

inline constexpr const char* kMailChangedField = "changed";

// Main thread only; the action runs after a successful write, a failure shows
// FBFS_CantUpdateUser.
class MailOperations {
public:
    explicit MailOperations(FirebaseManager& access) : access_(access) {}
    using Action = FirebaseManager::Action;
    // The user id must be one path segment; any other fails through the error path unsent.
    void SendMail(const std::string& userId, const std::string& title, const std::string& body,
                  Action onDone = {});
    // Removes the mail equal to `mail` in every field; none equal removes nothing and still
    // succeeds.
    void RemoveMail(const docdb::Map& mail, Action onDone = {});

private:
    FirebaseManager& access_;
};
