// A change of the own user document that holds its parameters only, so the shared world's
// server can make it again from them and derive what it grants from data it holds too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/command_wire.h"
#include "backend/user_change_command.h"

// The change of one source (a star reward, a rematch, a challenge's mark) of a user-change
// kind. Its answer is the one UserChangeCommand gives, so a screen reads either alike.
class OwnUserCommand : public Command {
public:
    // The parameter that names the source among the sources of the same kind.
    static constexpr const char* kSource = "source";

    OwnUserCommand(CommandKind kind, std::string userId);

    CommandKind Kind() const override { return kind_; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    // Fields() with the source beside them.
    std::optional<docdb::Document> Params() const override;

    virtual const char* Source() const = 0;
    // The parameters the source's decoder reads back.
    virtual docdb::Document Fields() const = 0;
    // What the change adds and merges, from the document as the transaction reads it.
    virtual UserChangeCommand::Decision Decide(const docdb::Document& stored) const = 0;

    const std::string& path() const { return path_; }

private:
    CommandKind kind_;
    std::string path_;
};

namespace own_user_wire {

// Makes the command of one source from its parameters (the source name already checked).
using Decoder = CommandWire::Decoder;

// A source's decoder under a user-change kind; the kind's own decoder (registered with the
// command wire on the first source) picks the source by its name.
void Register(CommandKind kind, const std::string& source, Decoder decoder);

// Reading parameters: none when the field is missing, of another type, or out of range.
std::optional<int> Int(const docdb::Document& params, const char* field, int min, int max);
std::optional<std::string> Text(const docdb::Document& params, const char* field, std::size_t maxLength = 200);

}  // namespace own_user_wire
