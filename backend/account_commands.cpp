// The plans of an account's character list.
#include "backend/account_commands.h"

#include <chrono>
#include <utility>

#include "backend/command_path.h"
#include "backend/password_hash.h"
#include "data/raw_data.h"
#include "data/user_document_codec.h"
#include "services/account_document.h"

namespace {

std::string AccountPath(const std::string& account) { return std::string(services::kAccountsCollection) + "/" + account; }
std::string UserPath(const std::string& userId) { return std::string(UserDocumentCodec::kCollection) + "/" + userId; }

// Gives null when the field holds no text, so a decoder can tell a mistyped parameter from an
// empty one, which comes back as a pointer to an empty string.
const std::string* TextParam(const docdb::Document& params, const char* field) {
    return docdb::FieldOrNull(params, field).if_text();
}

// Both paths must be single documents: an account or an id with a '/' in it would name
// something else.
bool Nameable(const std::string& account, const std::string& userId) {
    // The emptiness tests are needed besides the path checks' own: an empty id would leave a path
    // that names the collection and ends in its slash.
    return !account.empty() && !userId.empty() && CommandPath::IsDocumentPath(AccountPath(account)) &&
           CommandPath::IsDocumentPath(UserPath(userId));
}

// An account whose field is absent or not a list counts as holding no characters, so its first one
// can still be added.
std::size_t ListedCount(const docdb::Document& account) {
    const docdb::List* ids = docdb::FieldOrNull(account, services::kAccountUserIdsField).if_list();
    return ids ? ids->size() : 0;
}

// Limits in bytes, not letters: a name in three-byte UTF-8 letters fits 21 of them (63 bytes), and
// a 22nd goes over. Only Decode applies them; a command built directly through its constructor is
// not measured.
constexpr std::size_t kMaxNameBytes = 64;
constexpr std::size_t kMaxDeviceBytes = 128;

}  // namespace

// Entries that are not texts are passed over, and ids must match exactly, case included.
bool AccountLists(const docdb::Document& account, const std::string& userId) {
    if (const docdb::List* ids = docdb::FieldOrNull(account, services::kAccountUserIdsField).if_list())
        for (const docdb::Value& id : *ids)
            if (const std::string* text = id.if_text(); text && *text == userId) return true;
    return false;
}

AccountCharacterAdd::AccountCharacterAdd(std::string account, std::string userId, std::string name,
                                         std::string deviceId, docdb::Timestamp now)
    : account_(std::move(account)), userId_(std::move(userId)), name_(std::move(name)),
      deviceId_(std::move(deviceId)), now_(now) {}

// The order matters: Plan takes the first snapshot as the account and the second as the user
// document.
std::vector<std::string> AccountCharacterAdd::Reads() const { return {AccountPath(account_), UserPath(userId_)}; }

CommandPlan AccountCharacterAdd::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 2) return docdb::Outcome{docdb::Status::InvalidArgument, "account and user not read"};
    // The refusals run from name to id to room, so an id that exists already is answered with
    // kTaken even when the account is full as well.
    if (name_.empty()) return CommandRefusal{kBadName};
    if (read[1].exists()) return CommandRefusal{kTaken};
    // A missing account document is not refused but counts as empty. With the limit at 3, an
    // account listing two ids gets its third, and one listing three is refused.
    if (read[0].exists() && ListedCount(*read[0].data) >= static_cast<std::size_t>(kMaxCharacters))
        return CommandRefusal{kFull};
    RawData record;
    record.id = userId_;
    record.name = name_;
    CommandChange change;
    change.Set(UserPath(userId_), UserDocumentCodec::NewDocument(record, deviceId_, now_));
    // Hands over just the new id, not the list as read, so the ids already there need not be
    // rebuilt here.
    change.Union(AccountPath(account_), services::kAccountUserIdsField, {userId_});
    change.result = {{kCreatedField, true}};
    return change;
}

// The field names must stay the ones Decode looks up, or it turns the command away for lacking
// texts.
std::optional<docdb::Document> AccountCharacterAdd::Params() const {
    return docdb::Document{{"user_id", userId_}, {"name", name_}, {"device_id", deviceId_}};
}

CommandWire::Made AccountCharacterAdd::Decode(const docdb::Document& params, const CommandCaller& caller) {
    const std::string* userId = TextParam(params, "user_id");
    const std::string* name = TextParam(params, "name");
    const std::string* device = TextParam(params, "device_id");
    if (!userId || !name || !device) return std::string("user_id, name and device_id are texts");
    // Covers the caller's account too: an empty one is answered with this same message.
    if (!Nameable(caller.account, *userId)) return std::string("not a character id");
    // A name of exactly 64 bytes passes. An empty one passes too and is left for Plan, which
    // refuses it with kBadName.
    if (name->size() > kMaxNameBytes || device->size() > kMaxDeviceBytes) return std::string("too long");
    return std::make_shared<const AccountCharacterAdd>(
        caller.account, *userId, *name, *device, docdb::Timestamp::Now());
}

AccountCharacterRemove::AccountCharacterRemove(std::string account, std::string userId)
    : account_(std::move(account)), userId_(std::move(userId)) {}

// The account's list alone decides ownership, so the user document is not read.
std::vector<std::string> AccountCharacterRemove::Reads() const { return {AccountPath(account_)}; }

CommandPlan AccountCharacterRemove::Plan(const std::vector<docdb::Snapshot>& read) const {
    // The tests run in this order because the data may be looked at only once a snapshot is there
    // and exists. Repeating a finished removal ends here, as the id is no longer listed.
    if (read.size() != 1 || !read[0].exists() || !AccountLists(*read[0].data, userId_))
        return CommandRefusal{kNotListed};
    CommandChange change;
    // Both writes belong in one change: a listed id without its document would go on filling a
    // slot in ListedCount, and a document left behind would make AccountCharacterAdd answer kTaken
    // for that id.
    change.Delete(UserPath(userId_));
    change.Merge(AccountPath(account_), {{services::kAccountUserIdsField, docdb::ArrayRemove({userId_})}});
    change.result = {{kRemovedField, true}};
    return change;
}

std::optional<docdb::Document> AccountCharacterRemove::Params() const {
    return docdb::Document{{"user_id", userId_}};
}

CommandWire::Made AccountCharacterRemove::Decode(const docdb::Document& params, const CommandCaller& caller) {
    const std::string* userId = TextParam(params, "user_id");
    if (!userId) return std::string("user_id is a text");
    if (!Nameable(caller.account, *userId)) return std::string("not a character id");
    return std::make_shared<const AccountCharacterRemove>(caller.account, *userId);
}

AccountPasswordChange::AccountPasswordChange(std::string account, std::string hash)
    : account_(std::move(account)), hash_(std::move(hash)) {}

std::vector<std::string> AccountPasswordChange::Reads() const { return {AccountPath(account_)}; }

CommandPlan AccountPasswordChange::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 1) return docdb::Outcome{docdb::Status::InvalidArgument, "account not read"};
    CommandChange change;
    // A missing account document counts as different, so the hash is then written. When the stored
    // text equals the new hash, the change carries a result and no write.
    const bool same = read[0].exists() && docdb::FieldOrNull(*read[0].data, "password").ToText() == hash_;
    if (!same) change.Merge(AccountPath(account_), {{"password", hash_}});
    change.result = {{kChangedField, !same}};
    return change;
}

std::optional<docdb::Document> AccountPasswordChange::Params() const { return docdb::Document{{"hash", hash_}}; }

CommandWire::Made AccountPasswordChange::Decode(const docdb::Document& params, const CommandCaller& caller) {
    const std::string* hash = TextParam(params, "hash");
    // The iteration floor is enforced here and not again in Plan, so a weaker hash has to be
    // stopped before the command is made.
    if (!hash || !PasswordHash::IsWellFormed(*hash, kMinIterations)) return std::string("not a password hash");
    if (caller.account.empty() || !CommandPath::IsDocumentPath(AccountPath(caller.account)))
        return std::string("no account");
    return std::make_shared<const AccountPasswordChange>(caller.account, *hash);
}

// Each kind must be paired with the decoder of the class whose Kind() returns it; AccountCharacter
// is the kind that adds.
void RegisterAccountCommands() {
    CommandWire::Register(CommandKind::AccountPassword, &AccountPasswordChange::Decode);
    CommandWire::Register(CommandKind::AccountCharacter, &AccountCharacterAdd::Decode);
    CommandWire::Register(CommandKind::AccountCharacterRemove, &AccountCharacterRemove::Decode);
}
