// Temporary: commands by name and parameters, enough for the decoders to link and be tested.
#include "backend/command_wire.h"

#include <map>

namespace {

std::map<CommandKind, CommandWire::Decoder>& Decoders() {
    static std::map<CommandKind, CommandWire::Decoder> decoders;
    return decoders;
}

}  // namespace

void CommandWire::Register(CommandKind kind, Decoder decoder) { Decoders()[kind] = std::move(decoder); }

bool CommandWire::Serves(CommandKind kind) { return Decoders().count(kind) > 0; }

std::optional<docdb::RemoteCommand> CommandWire::Encode(const Command& command, bool dryRun) {
    std::optional<docdb::Document> params = command.Params();
    if (!params || !Serves(command.Kind())) return std::nullopt;
    return docdb::RemoteCommand{std::string(Describe(command.Kind()).name), std::move(*params), dryRun};
}

CommandWire::Made CommandWire::Decode(const docdb::RemoteCommand& command, const CommandCaller& caller) {
    const std::optional<CommandKind> kind = KindNamed(command.kind);
    if (!kind || !Serves(*kind)) return std::string("no such command: " + command.kind);
    return Decoders()[*kind](command.params, caller);
}

std::optional<CommandKind> CommandWire::KindNamed(const std::string& name) {
    for (const CommandKindInfo& row : CommandKinds()) {
        if (row.name == name) return row.kind;
    }
    return std::nullopt;
}
