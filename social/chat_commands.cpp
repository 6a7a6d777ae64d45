// The global chat's post and clear plans.
#include "social/chat_commands.h"

#include <algorithm>
#include <utility>

#include "social/chat_text.h"

namespace {

// Each plan works from a single snapshot, that of the chat document: a post unions its line into
// the stored log, and a clear merges a one-line list over it.
constexpr const char* kLogField = "chat_log";

// Null for a missing document and for a field that is not a list; both plans take null as an empty
// log.
const docdb::List* StoredLog(const docdb::Snapshot& chat) {
    return chat.data ? docdb::FieldOrNull(*chat.data, kLogField).if_list() : nullptr;
}

}  // namespace

ChatPost::ChatPost(std::string documentPath, std::string line) : path_(std::move(documentPath)), line_(std::move(line)) {}

CommandPlan ChatPost::Plan(const std::vector<docdb::Snapshot>& read) const {
    CommandChange change;
    const docdb::List* log = StoredLog(read.at(0));
    const bool known = log && std::find(log->begin(), log->end(), docdb::Value(line_)) != log->end();
    change.result[kChatAddedField] = !known;
    if (!known) change.Union(path_, kLogField, {line_});
    return change;
}

ChatClear::ChatClear(std::string documentPath, std::size_t limit) : path_(std::move(documentPath)), limit_(limit) {}

CommandPlan ChatClear::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::List* log = StoredLog(read.at(0));
    // The limit itself is allowed: with a limit of 100, a log of 100 lines is refused and one of
    // 101 is replaced.
    if (!log || log->size() <= limit_) return CommandRefusal{kWithinLimit};
    CommandChange change;
    change.Merge(path_, {{kLogField, docdb::List{std::string(ChatText::kClearLine)}}});
    return change;
}
