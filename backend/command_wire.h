// Commands by name and parameters: what a game sends to the shared world's server, and how
// the server makes the command again under the caller's own identity.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "backend/command.h"
#include "docdb/store.h"

// Who posted a command to the server: the signed identity's account and the character it
// acts as (the server checked that the character is the account's). A command's own player
// (the user document it spends from, the member who acts, the poster) is always this
// character: a decoder never takes it from the parameters.
struct CommandCaller {
    std::string account;
    std::string userId;
};

class CommandWire {
public:
    // The command again from its parameters, as `caller`; or why the parameters are refused
    // (a missing or mistyped field, a value out of range, a catalogue entry that does not exist).
    using Made = std::variant<std::shared_ptr<const Command>, std::string>;
    using Decoder = std::function<Made(const docdb::Document& params, const CommandCaller& caller)>;

    // Every kind a shared world serves has a decoder; registered once at start (GameFeatures).
    static void Register(CommandKind kind, Decoder decoder);
    static bool Serves(CommandKind kind);

    // The parameters a command sends (Command::Params); none for a command that a shared
    // world does not serve.
    static std::optional<docdb::RemoteCommand> Encode(const Command& command, bool dryRun = false);
    // On the server: the named kind's decoder, run for `caller`.
    static Made Decode(const docdb::RemoteCommand& command, const CommandCaller& caller);
    // The kind whose table name this is.
    static std::optional<CommandKind> KindNamed(const std::string& name);
};
