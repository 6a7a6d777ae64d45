// The global chat's writes as commands: a posted line, and the clear of a log grown past its
// limit. Both are decided from the log as the transaction reads it, so a line posted while
// another client clears is never lost to a clear made from an older read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "backend/command.h"

// "added" in a post's result: whether the line was new to the log (a line carries its own key,
// so the same post again adds nothing).
inline constexpr const char* kChatAddedField = "added";

// Adds `line` to the log at "chat_log" of the chat document, creating the document on the first
// post.
class ChatPost : public Command {
public:
    ChatPost(std::string documentPath, std::string line);
    CommandKind Kind() const override { return CommandKind::ChatLine; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;

private:
    std::string path_;
    std::string line_;
};

// Replaces a log of more than `limit` lines with the clear line alone; a log within its limit
// (another client cleared it first) is left as it is.
class ChatClear : public Command {
public:
    static constexpr const char* kWithinLimit = "the chat log is within its limit";

    ChatClear(std::string documentPath, std::size_t limit);
    CommandKind Kind() const override { return CommandKind::ChatClear; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;

private:
    std::string path_;
    std::size_t limit_;
};
