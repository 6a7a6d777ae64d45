// The typed changes of the own user document and the choice of their source on the server.
#include "backend/own_user_command.h"

#include <map>
#include <mutex>

// Plans changes of the own user document and rebuilds such commands from their parameters. Params
// sends a command's fields with its source name; on the way back DecodeOf finds the decoder by
// kind and source and lets it make the command. Register fills that shared table, which a mutex
// guards.
OwnUserCommand::OwnUserCommand(CommandKind kind, std::string userId) : kind_(kind), path_("users/" + userId) {}

CommandPlan OwnUserCommand::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    return UserChangeCommand::Planned(path_, *user, Decide(*user));
}

std::optional<docdb::Document> OwnUserCommand::Params() const {
    docdb::Document params = Fields();
    // Set after Fields(), so the real source name wins over a field of the same name.
    params[kSource] = std::string(Source());
    return params;
}

namespace own_user_wire {

namespace {

struct Sources {
    std::mutex mutex;
    std::map<CommandKind, std::map<std::string, Decoder>> byKind;
};

Sources& Table() {
    // Built on the first call, so registering works even from another file's static initialiser.
    static Sources sources;
    return sources;
}

CommandWire::Made DecodeOf(CommandKind kind, const docdb::Document& params, const CommandCaller& caller) {
    const std::optional<std::string> source = Text(params, OwnUserCommand::kSource);
    if (!source) return std::string("a source is needed");
    Decoder decoder;
    {
        Sources& sources = Table();
        std::lock_guard lock(sources.mutex);
        const auto& named = sources.byKind[kind];
        const auto it = named.find(*source);
        if (it == named.end()) return "no such source: " + *source;
        // Copied out so that the decoder runs without the lock; one that called Register under it
        // would block on this non-recursive mutex.
        decoder = it->second;
    }
    return decoder(params, caller);
}

}  // namespace

void Register(CommandKind kind, const std::string& source, Decoder decoder) {
    bool first = false;
    {
        Sources& sources = Table();
        std::lock_guard lock(sources.mutex);
        auto& named = sources.byKind[kind];
        // Must be read before the insertion below, which makes the map non-empty. A source
        // registered twice keeps its latest decoder.
        first = named.empty();
        named[source] = std::move(decoder);
    }
    if (first) {
        CommandWire::Register(kind, [kind](const docdb::Document& params, const CommandCaller& caller) {
            return DecodeOf(kind, params, caller);
        });
    }
}

std::optional<int> Int(const docdb::Document& params, const char* field, int min, int max) {
    const std::int64_t* value = docdb::FieldOrNull(params, field).if_int();
    // The range is checked in 64 bits before narrowing, so 4294967297 is refused rather than cut
    // down to 1.
    if (!value || *value < min || *value > max) return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<std::string> Text(const docdb::Document& params, const char* field, std::size_t maxLength) {
    const std::string* value = docdb::FieldOrNull(params, field).if_text();
    // The length counts bytes, not characters, and empty text is treated like a missing field.
    if (!value || value->empty() || value->size() > maxLength) return std::nullopt;
    return *value;
}

}  // namespace own_user_wire
