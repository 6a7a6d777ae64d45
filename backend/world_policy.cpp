// The shared world server's policy.
#include "backend/world_policy.h"

#include <utility>

#include "backend/account_commands.h"
#include "backend/command_path.h"
#include "engine/debug_log.h"
#include "services/account_document.h"
#include "services/identity_token.h"
#include "services/sign_in.h"

namespace {

docdb::Outcome Denied(std::string why) { return {docdb::Status::PermissionDenied, std::move(why)}; }

// Whether a field path starts at one of the fields only a document's owner reads.
bool IsOwnerField(const AccessRule& rule, std::string_view path) {
    // For "a.b.c" this is "a". Without a dot, find gives npos and substr keeps the whole path.
    const std::string_view top = path.substr(0, path.find('.'));
    for (std::string_view field : rule.ownerFields)
        if (field == top) return true;
    return false;
}

std::string AccountPath(const std::string& account) { return std::string(services::kAccountsCollection) + "/" + account; }

// The first segment of a path, for a refusal's message (the rest may name another player).
std::string CollectionOf(const std::string& path) { return path.substr(0, path.find('/')); }

// Only a stored boolean counts; a number or a text is not taken for true.
bool IsTrue(const docdb::Value& value) { return value.if_bool() && *value.if_bool(); }

// An empty `expected` matches nothing, so a caller without a user id is not taken for the one
// named by an empty field.
bool TextIs(const docdb::Value& value, const std::string& expected) {
    const std::string* text = value.if_text();
    return text && !expected.empty() && *text == expected;
}

}  // namespace

WorldPolicy::WorldPolicy(docdb::Store& store, std::string secret) : WorldPolicy(store, std::move(secret), Options{}) {}

WorldPolicy::WorldPolicy(docdb::Store& store, std::string secret, Options options)
    : store_(store), secret_(std::move(secret)), options_(std::move(options)) {
    RegisterAccountCommands();
}

// Issuing and verifying tokens both take the time from here, so a clock given in the options moves
// both together.
std::chrono::system_clock::time_point WorldPolicy::Now() const {
    return options_.clock ? options_.clock() : std::chrono::system_clock::now();
}

std::optional<std::string> WorldPolicy::VerifyToken(std::string_view token) {
    return services::VerifyIdentityToken(secret_, token, Now());
}

// The slow hash runs outside the store's transaction; the transaction only decides whether
// this sign-in made the account, so two first sign-ins racing with different passwords make
// it once and the other is checked against the winner's hash.
docdb::Result<std::string> WorldPolicy::SignIn(const std::string& email, const std::string& password) {
    using R = docdb::Result<std::string>;
    if (!services::LocalSignIn::IsUsableEmail(email)) return R::Fail(Denied("not a usable e-mail address"));
    // The length is bounded before any hashing, so an oversized password costs no slow work. It
    // gets the same answer as a wrong one.
    if (password.empty() || password.size() > kMaxPasswordBytes) return R::Fail(Denied(kWrongPassword));
    const std::string path = AccountPath(email);
    auto got = store_.Get(path);
    if (!got.ok()) return R::Fail(got.outcome());

    if (!got.value.exists()) {
        const std::string hash = PasswordHash::Create(password, options_.passwordIterations);
        if (hash.empty()) return R::Fail({docdb::Status::Unavailable, "no random source for the password's salt"});
        bool made = false;
        docdb::Outcome outcome = store_.RunTransaction([&](docdb::Transaction& t) -> docdb::Outcome {
            // The store may run this body again. Without the reset, an attempt that set the flag
            // and was then retried could leave it true although another sign-in made the account.
            made = false;
            auto again = t.Get(path);
            if (!again.ok()) return again.outcome();
            // Another sign-in made the account since the first read. Ending without a write is a
            // success of the transaction, and `made` stays false to tell the two cases apart.
            if (again.value.exists()) return {};
            t.Set(path, {{"email", email},
                         {"is_email_verified", true},
                         {"password", hash},
                         {services::kAccountUserIdsField, docdb::List{}}});
            made = true;
            return {};
        });
        if (!outcome.ok()) return R::Fail(outcome);
        if (!made) {
            // `got` still holds the first read, which found no document, so the winner's account
            // must be read before its hash can be checked.
            got = store_.Get(path);
            if (!got.ok()) return R::Fail(got.outcome());
        } else {
            engine::DebugLog::Info("A new account signed in for the first time");
        }
        // The stored hash was just made from this very password, so verifying it would only repeat
        // the slow work.
        if (made) return R{docdb::Status::Ok, {}, services::IssueIdentityToken(secret_, email, Now() + services::kIdentityLifetime)};
    }
    // `stored` points into `got`, which must not be assigned again before Verify has used it. A
    // missing document or a password that is not text gives null, and the caller sees the same
    // refusal as for a wrong password.
    const std::string* stored = got.value.exists() ? docdb::FieldOrNull(*got.value.data, "password").if_text() : nullptr;
    if (!stored || !PasswordHash::Verify(password, *stored)) return R::Fail(Denied(kWrongPassword));
    return R{docdb::Status::Ok, {}, services::IssueIdentityToken(secret_, email, Now() + services::kIdentityLifetime)};
}

// Both ids become parts of paths, so both must form proper document paths before the store is
// asked. A missing account and an unlisted character get the same refusal, so the answer does not
// tell which it was.
docdb::Outcome WorldPolicy::MayActAs(const std::string& account, const std::string& userId) {
    if (!CommandPath::IsDocumentPath(AccountPath(account)) || !CommandPath::IsDocumentPath("users/" + userId))
        return Denied("not a character of this account");
    auto got = store_.Get(AccountPath(account));
    if (!got.ok()) return got.outcome();
    if (!got.value.exists() || !AccountLists(*got.value.data, userId)) return Denied("not a character of this account");
    return {};
}

// A rule that names a user is decided by the user id alone; the account is compared only when the
// rule names no user. Documents with neither in their path have no owner, and an empty caller id
// owns nothing.
bool WorldPolicy::IsOwner(const services::StoreCaller& caller, const AccessRules::Match& match) {
    if (const std::string* user = match.Named("user")) return !caller.userId.empty() && *user == caller.userId;
    if (const std::string* account = match.Named("account")) return !caller.account.empty() && *account == caller.account;
    return false;
}

docdb::Outcome WorldPolicy::ReadAllowed(const services::StoreCaller& caller, const AccessRules::Match& match) {
    switch (match.rule->read) {
        case ReadAccess::SignedIn: return caller.account.empty() ? Denied("not signed in") : docdb::Outcome{};
        case ReadAccess::Owner: return IsOwner(caller, match) ? docdb::Outcome{} : Denied("another player's document");
        case ReadAccess::GuildMembers: {
            const std::string* guild = match.Named("guild");
            if (!guild || caller.userId.empty()) return Denied("not a member of this guild");
            // Membership is taken from the caller's own user document at the time of each read, so
            // a change of guild counts from the next read on. The price is one more store read per
            // check.
            auto own = store_.Get("users/" + caller.userId);
            if (!own.ok()) return own.outcome();
            if (!own.value.exists() || !TextIs(docdb::FieldOrNull(*own.value.data, "guild"), *guild))
                return Denied("not a member of this guild");
            return {};
        }
        case ReadAccess::RoomSides: {
            const std::string* room = match.Named("room");
            if (!room) return Denied("not a room");
            // The room document's path is the first segment of the rule's pattern plus the room's
            // id: a pattern beginning with "rooms/" and the id 7 give "rooms/7". A document below
            // a room is thus judged by the room's own host and guest.
            auto got = store_.Get(std::string(match.rule->pattern.substr(0, match.rule->pattern.find('/'))) + "/" + *room);
            if (!got.ok()) return got.outcome();
            // A room that does not exist has no sides to compare, and the read is allowed.
            if (!got.value.exists()) return {};
            const docdb::Value& host = docdb::FieldOrNull(*got.value.data, "host");
            const docdb::Value& guest = docdb::FieldOrNull(*got.value.data, "guest");
            // While the guest's place is empty the room can be read by others, who may want to
            // join; once it is taken, only the host and the guest pass.
            if (guest.ToText().empty() || TextIs(host, caller.userId) || TextIs(guest, caller.userId)) return {};
            return Denied("a room of two other players");
        }
        case ReadAccess::Nobody: break;
    }
    return Denied("served to nobody");
}

// A path no rule covers is denied, so a new collection stays unreadable until it gets a rule.
docdb::Outcome WorldPolicy::MayRead(const services::StoreCaller& caller, const std::string& documentPath) {
    const auto match = AccessRules::ForDocument(documentPath);
    if (!match) return Denied("no access rule for " + CollectionOf(documentPath));
    return ReadAllowed(caller, *match);
}

// Removes the owner's fields from a snapshot about to go to someone else. It does not decide
// access: a path without a rule passes through unchanged here, and MayRead is what denies it.
void WorldPolicy::Redact(const services::StoreCaller& caller, docdb::Snapshot& snapshot) {
    if (!snapshot.exists()) return;
    const auto match = AccessRules::ForDocument(snapshot.path);
    if (!match || match->rule->ownerFields.empty() || IsOwner(caller, *match)) return;
    // Looks before changing anything, so Mutable() is asked for only when there is a field to
    // remove.
    bool held = false;
    for (std::string_view field : match->rule->ownerFields) held = held || snapshot.data->count(field) > 0;
    if (!held) return;
    docdb::Document& own = snapshot.data.Mutable();
    for (std::string_view field : match->rule->ownerFields) own.erase(std::string(field));
}

docdb::Outcome WorldPolicy::MayQuery(const services::StoreCaller& caller, const docdb::Query& query) {
    const auto match = AccessRules::ForCollection(query.collection);
    if (!match) return Denied("no access rule for " + CollectionOf(query.collection));
    if (caller.account.empty()) return Denied("not signed in");
    // A filter or an order by a field the owner alone reads would tell its value all the same.
    const std::optional<std::string> filtered = query.where_equal ? std::optional(query.where_equal->first) : std::nullopt;
    // Both fields are judged by their top segment, so a path inside an owner's field is refused
    // too. There is no exception for the owner, since a query runs over a collection and not over
    // one document.
    for (const std::optional<std::string>& field : {filtered, query.order_by}) {
        if (field && IsOwnerField(*match->rule, *field))
            return Denied("queries by " + field->substr(0, field->find('.')) + " are served to nobody");
    }
    switch (match->rule->query) {
        case QueryAccess::SignedIn: return {};
        case QueryAccess::OneMatch: {
            // The limit must be exactly 1; a query without a limit is refused as well. With no
            // order and no start point, the caller cannot step through the entries one after
            // another.
            if (!query.where_equal || query.limit != std::size_t{1} || query.order_by || query.start_after)
                return Denied("only whether one entry matches");
            const auto& [field, value] = *query.where_equal;
            if (field == "email" && !TextIs(value, caller.account)) return Denied("another account's entry");
            if (field == "user_id" && !TextIs(value, caller.userId)) return Denied("another player's entry");
            return {};
        }
        case QueryAccess::Nobody: break;
    }
    return Denied("queries of " + CollectionOf(query.collection) + " are served to nobody");
}

// Checks the entries one at a time and refuses the whole write at the first that fails, so a
// permitted field beside a forbidden one is not written either.
docdb::Outcome WorldPolicy::PlayerFieldsAllowed(const services::StoreCaller& caller, const docdb::Write& write) {
    for (const auto& [key, value] : write.data) {
        // Wrapping the single entry in a write of the same kind and path lets TopLevelFields say
        // which top field this key touches. An empty answer means no field was found, and the key
        // is then refused under its own name.
        const std::vector<std::string> top = AccessRules::TopLevelFields({write.kind, write.path, {{key, value}}});
        const PlayerField* field = top.empty() ? nullptr : AccessRules::PlayerFieldNamed(top.front());
        if (!field) return Denied("the field " + (top.empty() ? key : top.front()) + " is not the player's to set");
        // Fields open to any value skip the checks below, so these may also be written through a
        // deeper path.
        if (field->value == FieldValue::Any) continue;
        // A checked value is written whole, never through a deeper path or a transform.
        bool ok = key == field->name;
        // `ok` already holds whether the key is the plain field name, and each case can only
        // narrow it. Any was passed over above and is listed to keep the switch complete.
        switch (field->value) {
            case FieldValue::OnlyTrue: ok = ok && IsTrue(value); break;
            case FieldValue::CallerAccount: ok = ok && TextIs(value, caller.account); break;
            case FieldValue::CallerUser: ok = ok && TextIs(value, caller.userId); break;
            case FieldValue::Any: break;
        }
        if (!ok) return Denied("the field " + key + " cannot be set to that");
    }
    return {};
}

// The checks run from the rule to the caller to the content. Every kind of write but Merge and
// Update is refused even to the owner.
docdb::Outcome WorldPolicy::MayWrite(const services::StoreCaller& caller, const docdb::Write& write) {
    const auto match = AccessRules::ForDocument(write.path);
    if (!match) return Denied("no access rule for " + CollectionOf(write.path));
    if (match->rule->write == WriteAccess::Nobody) return Denied(CollectionOf(write.path) + " is changed by commands");
    if (write.kind != docdb::WriteKind::Merge && write.kind != docdb::WriteKind::Update)
        return Denied("only merges and updates of " + CollectionOf(write.path));
    if (!IsOwner(caller, *match)) return Denied("another player's document");
    if (write.data.empty()) return Denied("an empty write");
    // Under this access each field is checked on its own; for the access left after it, owning the
    // document is enough.
    if (match->rule->write == WriteAccess::OwnPlayerFields) return PlayerFieldsAllowed(caller, write);
    return {};
}

docdb::RemoteCommandAnswer WorldPolicy::RunCommand(const services::StoreCaller& caller,
                                                   const docdb::RemoteCommand& command) {
    // Commands do not pass through MayWrite, which is how documents closed to direct writes are
    // changed. The identity handed on is the connection's caller, not something the command
    // states, so the checks lie with the decoder and the command's plan.
    return CommandPath::RunFor(store_, CommandCaller{caller.account, caller.userId}, command);
}
