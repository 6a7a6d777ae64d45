// The registry of decoders, one per served kind.
#include "backend/command_wire.h"

#include <map>
#include <mutex>
#include <utility>

#include "backend/firebase_manager.h"

namespace {

// Carries commands across the wire as a kind's name plus a parameter document. Encode takes both
// from a command; Decode turns the name back into a kind, finds the decoder registered for it and
// runs it for the caller. A decoder reads its fields through WireParams, which keeps the first
// refusal and hands back a fallback value, so reading goes on without a check after each field and
// Make settles the outcome at the end. The decoder map is shared between threads and is touched
// only under its mutex.
struct Registry {
    std::mutex mutex;
    std::map<CommandKind, CommandWire::Decoder> decoders;
};

// Registered at start, read on the server's request threads.
Registry& Decoders() {
    // Built on the first call, so a registration made during static initialisation in another
    // source file still finds a constructed map.
    static Registry registry;
    return registry;
}

std::optional<CommandWire::Decoder> DecoderOf(CommandKind kind) {
    Registry& registry = Decoders();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.decoders.find(kind);
    if (it == registry.decoders.end()) return std::nullopt;
    // Returns a copy, so the decoder runs after the lock is released: requests do not wait for
    // each other's decoding, and a decoder may call Serves without locking the mutex twice.
    return it->second;
}

}  // namespace

void CommandWire::Register(CommandKind kind, Decoder decoder) {
    Registry& registry = Decoders();
    std::lock_guard lock(registry.mutex);
    // A second registration of the same kind replaces the first.
    registry.decoders[kind] = std::move(decoder);
}

bool CommandWire::Serves(CommandKind kind) { return DecoderOf(kind).has_value(); }

std::optional<docdb::RemoteCommand> CommandWire::Encode(const Command& command, bool dryRun) {
    std::optional<docdb::Document> params = command.Params();
    if (!params) return std::nullopt;
    return docdb::RemoteCommand{std::string(Describe(command.Kind()).name), std::move(*params), dryRun};
}

CommandWire::Made CommandWire::Decode(const docdb::RemoteCommand& command, const CommandCaller& caller) {
    const std::optional<CommandKind> kind = KindNamed(command.kind);
    // A name outside the table and a known kind without a decoder end in the same refusal below.
    std::optional<Decoder> decoder = kind ? DecoderOf(*kind) : std::nullopt;
    if (!decoder) return std::string("the shared world does not serve \"" + command.kind + "\"");
    Made made = (*decoder)(command.params, caller);
    // A decoder that made another kind would run a plan the caller did not name.
    if (const auto* made_command = std::get_if<std::shared_ptr<const Command>>(&made)) {
        // A null command is refused here too, so a caller that gets the pointer alternative may
        // dereference it. A decoder's own refusal text skips this test and is returned as it is.
        if (!*made_command || (*made_command)->Kind() != *kind) return std::string("the parameters make no such command");
    }
    return made;
}

std::optional<CommandKind> CommandWire::KindNamed(const std::string& name) {
    for (const CommandKindInfo& row : CommandKinds()) {
        if (row.name == name) return row.kind;
    }
    return std::nullopt;
}

void WireParams::Refuse(std::string reason) {
    // The reason must not be empty, because ok() and Make take an empty error_ to mean that
    // nothing was refused.
    if (error_.empty()) error_ = std::move(reason);
}

// Null means the refusal is already recorded. Otherwise the value has the asked kind, which is why
// callers dereference if_text, if_int and the like unchecked. The pointer leads into params_,
// which is only a reference, so the document must outlive this reader.
const docdb::Value* WireParams::Field(std::string_view field, docdb::Value::Kind kind, const char* what) {
    const docdb::Value* value = docdb::FindField(params_, field);
    if (!value) {
        Refuse("the parameter \"" + std::string(field) + "\" is missing");
        return nullptr;
    }
    if (value->kind() != kind) {
        Refuse("the parameter \"" + std::string(field) + "\" is not " + what);
        return nullptr;
    }
    return value;
}

std::string WireParams::Id(std::string_view field) {
    const docdb::Value* value = Field(field, docdb::Value::Kind::Text, "a text");
    if (!value) return {};
    if (!FirebaseManager::IsDocumentId(*value->if_text())) {
        Refuse("the parameter \"" + std::string(field) + "\" names no document");
        return {};
    }
    return *value->if_text();
}

std::string WireParams::Text(std::string_view field, std::size_t maxLength) {
    const docdb::Value* value = Field(field, docdb::Value::Kind::Text, "a text");
    if (!value) return {};
    // Counts bytes, not characters: a UTF-8 text with accents reaches the limit sooner.
    if (value->if_text()->size() > maxLength) {
        Refuse("the parameter \"" + std::string(field) + "\" is too long");
        return {};
    }
    return *value->if_text();
}

std::int64_t WireParams::Int(std::string_view field, std::int64_t min, std::int64_t max) {
    const docdb::Value* value = Field(field, docdb::Value::Kind::Int, "a whole number");
    if (!value) return min;
    const std::int64_t number = *value->if_int();
    // Both bounds are allowed. With min 1 and max 10, a 10 passes, while 11 is refused and reads
    // as 1, so the result stays in range even after a refusal.
    if (number < min || number > max) {
        Refuse("the parameter \"" + std::string(field) + "\" is out of range");
        return min;
    }
    return number;
}

bool WireParams::Bool(std::string_view field) {
    const docdb::Value* value = Field(field, docdb::Value::Kind::Bool, "true or false");
    return value && *value->if_bool();
}

WireParams::DateTime WireParams::Stamp(std::string_view field) {
    const docdb::Value* value = Field(field, docdb::Value::Kind::Timestamp, "a time");
    if (!value || !value->if_timestamp()->IsValid()) {
        // Field has already refused a missing or mistyped value; only a timestamp that fails
        // IsValid still needs a reason.
        if (value) Refuse("the parameter \"" + std::string(field) + "\" is not a time");
        return {};
    }
    return value->if_timestamp()->ToDateTime();
}

WireParams::DateTime WireParams::Time(std::string_view field, DateTime now) {
    const DateTime when = Stamp(field);
    // Skipped after an earlier refusal, when `when` may be just the default time. The limits
    // themselves pass: with now at 12:00 and a skew of 10 minutes, 11:50 and 12:10 are accepted
    // and 12:11 is refused.
    if (ok() && (when < now - CommandWire::kClockSkew || when > now + CommandWire::kClockSkew)) {
        Refuse("the parameter \"" + std::string(field) + "\" is not the server's time");
    }
    return when;
}

docdb::Map WireParams::Map(std::string_view field) {
    const docdb::Value* value = Field(field, docdb::Value::Kind::Map, "a map");
    return value ? *value->if_map() : docdb::Map{};
}

docdb::List WireParams::List(std::string_view field, std::size_t maxLength) {
    const docdb::Value* value = Field(field, docdb::Value::Kind::List, "a list");
    if (!value) return {};
    // Limits the number of entries only; their kinds are left for the decoder to check.
    if (value->if_list()->size() > maxLength) {
        Refuse("the parameter \"" + std::string(field) + "\" is too long");
        return {};
    }
    return *value->if_list();
}

CommandWire::Made WireParams::Make(std::shared_ptr<const Command> command) const {
    // The refusal wins over the command, which may have been built from fallback values.
    if (!error_.empty()) return error_;
    return command;
}
