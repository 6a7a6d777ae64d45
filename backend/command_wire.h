// Commands by name and parameters: what a game sends to the shared world's server, and how
// the server makes the command again under the caller's own identity.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
    // When the server took the request: the times a command carries (the client's server
    // time) are held to this within CommandWire::kClockSkew.
    docdb::Timestamp::DateTime now =
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    // The server's own store, for what a decoder must look up before the transaction, which
    // reads documents only: a finished leaderboard's places. Null off the server.
    docdb::Store* store = nullptr;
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

    // How far a time a command carries may lie from the server's own clock: the client's
    // server time, fetched a little before it posts.
    static constexpr std::chrono::minutes kClockSkew{10};
};

// A decoder's reading of its parameters: each field checked as it is read; the first field
// refused is the reason the whole command is.
class WireParams {
public:
    using DateTime = docdb::Timestamp::DateTime;
    explicit WireParams(const docdb::Document& params) : params_(params) {}

    bool Has(std::string_view field) const { return docdb::FindField(params_, field) != nullptr; }
    // A document id (one path segment, FirebaseManager::IsDocumentId).
    std::string Id(std::string_view field);
    std::string Text(std::string_view field, std::size_t maxLength);
    std::int64_t Int(std::string_view field, std::int64_t min, std::int64_t max);
    bool Bool(std::string_view field);
    // A timestamp within CommandWire::kClockSkew of `now`.
    DateTime Time(std::string_view field, DateTime now);
    // A timestamp, any.
    DateTime Stamp(std::string_view field);
    docdb::Map Map(std::string_view field);
    docdb::List List(std::string_view field, std::size_t maxLength);

    bool ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    // The command, or the first refused field's reason.
    CommandWire::Made Make(std::shared_ptr<const Command> command) const;
    // A refusal of the decoder's own (a value no catalogue holds); the first one stays.
    void Refuse(std::string reason);

    // Encoding's side: the id a document path ends in (a command that keeps only the path).
    static std::string IdOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }
    // Encoding's side: a time as the parameter Time and Stamp read.
    static docdb::Value TimeValue(DateTime when) { return docdb::Timestamp::FromDateTime(when); }

private:
    const docdb::Value* Field(std::string_view field, docdb::Value::Kind kind, const char* what);

    const docdb::Document& params_;
    std::string error_;
};
