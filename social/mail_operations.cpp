// The mailbox's command and its posting.
#include "social/mail_operations.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The action is moved into the answer's callback, so it lives until the command is answered. Any
// status but Done leaves it uncalled, and an empty action is skipped.
void PostThen(FirebaseManager& access, std::shared_ptr<const Command> command, MailOperations::Action onDone) {
    access.PostCommand(std::move(command), [onDone = std::move(onDone)](const CommandResult& answer) {
        if (answer.status == CommandResult::Status::Done && onDone) onDone();
    });
}

}  // namespace

MailboxChange::MailboxChange(Op op, const std::string& userId, docdb::Map mail)
    : op_(op), path_(FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, userId)), mail_(std::move(mail)) {}

CommandPlan MailboxChange::Plan(const std::vector<docdb::Snapshot>& read) const {
    // A missing user document, or a mailbox field that is no list, leaves `mailbox` null, which
    // counts as not holding the mail.
    const docdb::Document* user = read.size() == 1 && read.front().exists() ? &*read.front().data : nullptr;
    const docdb::List* mailbox = user ? docdb::FieldOrNull(*user, "mailbox").if_list() : nullptr;
    const docdb::Value mail(mail_);
    const bool held = mailbox && std::find(mailbox->begin(), mailbox->end(), mail) != mailbox->end();
    CommandChange change;
    if (op_ == Op::Add) {
        change.Union(path_, "mailbox", {mail});
    } else {
        change.Merge(path_, {{"mailbox", docdb::ArrayRemove({mail})}});
    }
    // The write above is the same whether the mail is held or not; `held` decides just this field.
    // Adding a mail already there gives false, removing one that is there gives true.
    change.result = {{kMailChangedField, op_ == Op::Add ? !held : held}};
    return change;
}

void MailOperations::SendMail(const std::string& userId, const std::string& title, const std::string& body,
                              Action onDone) {
    // Checked before the change is built, because its constructor joins the id into a document
    // path.
    if (!FirebaseManager::IsDocumentId(userId))
        return FirebaseManager::FailUnsent(ErrorCode::FBFS_CantUpdateUser, "Mail to user " + userId);
    PostThen(access_, std::make_shared<const MailboxChange>(MailboxChange::Op::Add, userId,
                                                   docdb::Map{{"title", title}, {"body", body}}),
             std::move(onDone));
}

void MailOperations::RemoveMail(const docdb::Map& mail, Action onDone) {
    PostThen(access_, std::make_shared<const MailboxChange>(MailboxChange::Op::Remove, FirebaseManager::OwnUserId(), mail),
             std::move(onDone));
}
