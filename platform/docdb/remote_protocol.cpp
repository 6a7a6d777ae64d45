// The codec of the shared world's store protocol: frames to JSON text and back, strictly.
#include "docdb/remote_protocol.h"

#include <nlohmann/json.hpp>

#include <array>
#include <initializer_list>

#include "docdb/value_codec.h"

namespace docdb::remote {
namespace {

using json = nlohmann::json;

// One row pairs an operation with its name on the wire. Encode looks the table up by op through
// NameOf and Decode looks it up by name, so a new operation needs a row here as well as a case in
// both switches.
struct OpName {
    Op op;
    std::string_view name;
};
// Answers carry no "op".
constexpr std::array<OpName, 11> kOps = {{{Op::SignIn, "sign_in"},
                                          {Op::Hello, "hello"},
                                          {Op::ActAs, "act_as"},
                                          {Op::Get, "get"},
                                          {Op::Query, "query"},
                                          {Op::Commit, "commit"},
                                          {Op::Command, "command"},
                                          {Op::Listen, "listen"},
                                          {Op::Unlisten, "unlisten"},
                                          {Op::Snapshot, "snapshot"},
                                          {Op::ListenFailed, "listen_failed"}}};

// The position in each of these two lists is the numeric value of the matching enumerator, and
// both directions use it: encoding indexes the list, decoding casts the index back. "update" sits
// at index 2, so it decodes to the WriteKind whose value is 2. Reordering the list or the enum
// alone would silently change the meaning of frames.
constexpr std::array<std::string_view, 4> kWriteKinds = {"set", "merge", "update", "delete"};
constexpr std::array<std::string_view, 3> kAnswerNames = {"done", "refused", "failed"};

std::string_view NameOf(Op op) {
    for (const OpName& entry : kOps)
        if (entry.op == op) return entry.name;
    // Reached for Op::Answer, which has no row. Callers treat answers separately before they use
    // the name.
    return {};
}

json EncodeSnapshot(const Snapshot& s) {
    json out = {{"path", s.path}, {"exists", s.exists()}, {"version", s.version}};
    // The test also guards the dereference of s.data. DecodeSnapshot enforces the same pairing:
    // data must be there when "exists" is true and absent when it is false.
    if (s.exists()) out["data"] = EncodeDocument(*s.data);
    return out;
}

json EncodeOutcome(const Outcome& o) { return {{"status", StatusName(o.status)}, {"message", o.message}}; }

// Optional parts are left out rather than sent as null, because the decoder takes a present null
// for a value of the wrong type. Filter and cursor values travel as JSON texts holding their own
// wire encoding, which is what Reader::WireValue expects. The direction goes along only when there
// is an order_by.
json EncodeQuery(const Query& q) {
    json out = {{"collection", q.collection}};
    if (q.where_equal) out["where"] = json::array({q.where_equal->first, EncodeWireValue(q.where_equal->second)});
    if (q.order_by) {
        out["order_by"] = *q.order_by;
        out["direction"] = q.direction == Direction::Descending ? "desc" : "asc";
    }
    if (q.start_after) out["start_after"] = EncodeWireValue(*q.start_after);
    if (q.limit) out["limit"] = *q.limit;
    return out;
}

// Reads one frame's fields, remembering the first fault; every getter names what it wanted.
class Reader {
public:
    // Keeps a reference and no copy, so the JSON object must outlive the Reader.
    explicit Reader(const json& object) : object_(object) {}

    // An empty message means no fault, so Fail needs a non-empty text to have any effect.
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    void Fail(std::string message) {
        // Later faults often follow from the placeholder an earlier getter returned, so only the
        // first one is kept and reported.
        if (error_.empty()) error_ = std::move(message);
    }

    // Every key of the object must be one of these (and "op"), so a frame is one shape only.
    void Only(std::initializer_list<std::string_view> keys) {
        for (const auto& [key, _] : object_.items()) {
            if (key == "op") continue;
            bool known = false;
            for (std::string_view k : keys) known = known || k == key;
            if (!known) return Fail("unexpected field \"" + key + "\"");
        }
    }

    // Returns a pointer into the object, or null when the key is absent; absence is a fault only
    // for a required field. A key whose value is JSON null counts as present, so the typed getters
    // refuse it even where the field is optional.
    const json* Field(std::string_view key, bool required) {
        auto it = object_.find(key);
        if (it == object_.end()) {
            if (required) Fail("missing field \"" + std::string(key) + "\"");
            return nullptr;
        }
        return &*it;
    }
    std::string Text(std::string_view key, bool required = true) {
        const json* f = Field(key, required);
        if (!f) return {};
        if (!f->is_string()) {
            Fail("field \"" + std::string(key) + "\" is not a text");
            return {};
        }
        return f->get<std::string>();
    }
    std::int64_t Int(std::string_view key, bool required = true) {
        const json* f = Field(key, required);
        if (!f) return 0;
        // This test must come before the next one: the JSON library also counts unsigned numbers
        // as integers, and reading a large one as int64 would wrap to a negative.
        // 9223372036854775807 passes, 9223372036854775808 is out of range. A number written as 1.0
        // is a float and fails the integer test below.
        if (f->is_number_unsigned() && f->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            Fail("field \"" + std::string(key) + "\" is out of range");
            return 0;
        }
        if (!f->is_number_integer()) {
            Fail("field \"" + std::string(key) + "\" is not an integer");
            return 0;
        }
        return f->get<std::int64_t>();
    }
    bool Bool(std::string_view key, bool required = true) {
        const json* f = Field(key, required);
        if (!f) return false;
        if (!f->is_boolean()) {
            Fail("field \"" + std::string(key) + "\" is not a boolean");
            return false;
        }
        return f->get<bool>();
    }
    Status StatusField(std::string_view key) {
        const std::string name = Text(key);
        // Any earlier fault in this reader ends the lookup here too. The Unavailable returned is
        // only a placeholder, since a failed reader makes Decode drop the frame.
        if (failed()) return Status::Unavailable;
        // Walks the statuses by number from 0 up to PermissionDenied and compares names. A status
        // numbered after PermissionDenied would be refused as unknown, so this bound and the one
        // in StatusNamed have to move when such a status is added.
        for (int i = 0; i <= static_cast<int>(Status::PermissionDenied); ++i)
            if (name == StatusName(static_cast<Status>(i))) return static_cast<Status>(i);
        Fail("unknown status \"" + name + "\"");
        return Status::Unavailable;
    }
    Document WireDocument(std::string_view key, bool required = true) {
        const std::string text = Text(key, required);
        // Text gives an empty string for an absent optional field, so a second lookup tells
        // absence apart from a field that is present. Only a present field goes to the decoder,
        // and an absent one yields an empty document without a fault.
        if (failed() || (!required && !Field(key, false))) return {};
        auto doc = DecodeWireDocument(text);
        if (!doc.ok()) {
            Fail("field \"" + std::string(key) + "\": " + doc.message);
            return {};
        }
        return std::move(doc.value);
    }
    // Takes the JSON element itself instead of a key, because a filter value is an array element
    // and has no key of its own. `what` names it in the error message.
    Value WireValue(const json& text, std::string_view what) {
        if (!text.is_string()) {
            Fail(std::string(what) + " is not a text");
            return {};
        }
        auto value = DecodeWireValue(text.get<std::string>());
        if (!value.ok()) {
            Fail(std::string(what) + ": " + value.message);
            return {};
        }
        return std::move(value.value);
    }

private:
    const json& object_;
    std::string error_;
};

Snapshot DecodeSnapshot(const json& j, Reader& outer) {
    Snapshot s;
    if (!j.is_object()) {
        outer.Fail("a snapshot is not an object");
        return s;
    }
    // The nested object gets its own Reader, so its keys are checked against its own list. Its
    // first fault is handed to the outer reader at the end, and that is what makes the whole frame
    // fail.
    Reader r(j);
    r.Only({"path", "exists", "data", "version"});
    s.path = r.Text("path");
    const bool exists = r.Bool("exists");
    s.version = r.Int("version");
    if (exists) {
        // Snapshots are read data: the storage form, no transforms.
        const std::string text = r.Text("data");
        if (!r.failed()) {
            auto doc = DecodeDocument(text);
            if (!doc.ok()) r.Fail("snapshot data: " + doc.message);
            else s.data = std::move(doc.value);
        }
    } else if (r.Field("data", false)) {
        r.Fail("a missing document's snapshot has data");
    }
    // The id is not sent but derived from the path: "rooms/a/items/7" gives "7". A path without a
    // slash leaves the id as it was.
    if (const auto slash = s.path.rfind('/'); slash != std::string::npos) s.id = s.path.substr(slash + 1);
    if (r.failed()) outer.Fail(r.error());
    return s;
}

// A null list means the optional field was absent and gives an empty result without a fault.
std::vector<Snapshot> DecodeSnapshots(const json* list, Reader& r) {
    std::vector<Snapshot> out;
    if (!list) return out;
    if (!list->is_array()) {
        r.Fail("\"snapshots\" is not a list");
        return out;
    }
    out.reserve(list->size());
    for (const json& s : *list) {
        out.push_back(DecodeSnapshot(s, r));
        // The first bad snapshot ends the loop. What was collected so far is returned, but the
        // fault in r makes Decode discard it.
        if (r.failed()) break;
    }
    return out;
}

Query DecodeQuery(const json& j, Reader& outer) {
    Query q;
    if (!j.is_object()) {
        outer.Fail("\"query\" is not an object");
        return q;
    }
    Reader r(j);
    r.Only({"collection", "where", "order_by", "direction", "start_after", "limit"});
    q.collection = r.Text("collection");
    if (const json* where = r.Field("where", false)) {
        // The size test must stand before the element accesses, since indexing a const JSON array
        // past its end is undefined.
        if (!where->is_array() || where->size() != 2 || !(*where)[0].is_string()) {
            r.Fail("\"where\" is not [field, value]");
        } else {
            Value v = r.WireValue((*where)[1], "the filter value");
            q.where_equal.emplace((*where)[0].get<std::string>(), std::move(v));
        }
    }
    if (r.Field("order_by", false)) q.order_by = r.Text("order_by");
    // Without a direction the query keeps the default a fresh Query has; any text other than "asc"
    // or "desc" is a fault.
    if (r.Field("direction", false)) {
        const std::string dir = r.Text("direction");
        if (dir == "desc") q.direction = Direction::Descending;
        else if (dir != "asc") r.Fail("\"direction\" is neither \"asc\" nor \"desc\"");
    }
    if (const json* after = r.Field("start_after", false)) q.start_after = r.WireValue(*after, "the cursor value");
    if (r.Field("limit", false)) {
        const std::int64_t limit = r.Int("limit");
        // The sign is checked before the cast to size_t, where -1 would become a huge limit. A
        // limit of 0 is accepted and stays distinct from no limit at all.
        if (limit < 0) r.Fail("\"limit\" is negative");
        else q.limit = static_cast<std::size_t>(limit);
    }
    if (r.failed()) outer.Fail(r.error());
    return q;
}

// Decodes the writes in the order they were sent and stops at the first bad one. The fault goes to
// the outer reader, so a commit is never handed on with only part of its writes.
std::vector<Write> DecodeWrites(const json* list, Reader& outer) {
    std::vector<Write> out;
    if (!list) return out;
    if (!list->is_array()) {
        outer.Fail("\"writes\" is not a list");
        return out;
    }
    for (const json& w : *list) {
        if (!w.is_object()) {
            outer.Fail("a write is not an object");
            break;
        }
        Reader r(w);
        r.Only({"kind", "path", "data"});
        Write write;
        const std::string kind = r.Text("kind");
        bool known = false;
        for (std::size_t i = 0; i < kWriteKinds.size(); ++i) {
            if (kind != kWriteKinds[i]) continue;
            write.kind = static_cast<WriteKind>(i);
            known = true;
        }
        // A missing or non-text kind has already been recorded by Text, so this reports only a
        // kind that is a text but not in the list.
        if (!r.failed() && !known) r.Fail("unknown write kind \"" + kind + "\"");
        write.path = r.Text("path");
        // Depends on write.kind, so the kind has to be decoded first. Set, merge and update need
        // data; a delete may come without it.
        write.data = r.WireDocument("data", write.kind != WriteKind::Delete);
        if (r.failed()) {
            outer.Fail(r.error());
            break;
        }
        out.push_back(std::move(write));
    }
    return out;
}

// Called only when the answer frame has an "answer" field. From then on "reason", "result" and
// "outcome" are required too, although the frame's key list merely permits them. commandAnswer
// records that the group was there, and Encode writes the group back on that flag.
void DecodeAnswerOfCommand(const json& object, Frame& f, Reader& r) {
    f.commandAnswer = true;
    const std::string answer = r.Text("answer");
    bool known = false;
    for (std::size_t i = 0; i < kAnswerNames.size(); ++i) {
        if (answer != kAnswerNames[i]) continue;
        f.answer.status = static_cast<RemoteCommandAnswer::Status>(i);
        known = true;
    }
    if (!r.failed() && !known) r.Fail("unknown command answer \"" + answer + "\"");
    f.answer.reason = r.Text("reason");
    f.answer.result = r.WireDocument("result");
    auto it = object.find("outcome");
    // A text, a list or null under "outcome" is refused like an absent one, so the Reader below is
    // always built on an object.
    if (it == object.end() || !it->is_object()) return r.Fail("missing object \"outcome\"");
    Reader o(*it);
    o.Only({"status", "message"});
    f.answer.outcome.status = o.StatusField("status");
    f.answer.outcome.message = o.Text("message");
    // The prefix tells a fault in the nested "status" or "message" from one in the answer frame's
    // own fields of the same names.
    if (o.failed()) r.Fail("outcome: " + o.error());
}

}  // namespace

// Unlike Reader::StatusField, this reports no fault: an unknown name simply becomes Unavailable,
// and the caller cannot tell it from a real "unavailable" status.
Status StatusNamed(std::string_view name) {
    for (int i = 0; i <= static_cast<int>(Status::PermissionDenied); ++i)
        if (name == StatusName(static_cast<Status>(i))) return static_cast<Status>(i);
    return Status::Unavailable;
}

// Writes only the fields that belong to f.op; anything else set in the Frame is dropped without
// notice. The keys written in each case must match the list given to Only in the same case of
// Decode, or the peer refuses the frame.
std::string Encode(const Frame& f) {
    json out = json::object();
    if (f.op != Op::Answer) out["op"] = NameOf(f.op);
    switch (f.op) {
        case Op::SignIn:
            out["id"] = f.id;
            out["email"] = f.email;
            out["password"] = f.password;
            break;
        case Op::Hello:
            out["id"] = f.id;
            out["token"] = f.token;
            out["user"] = f.user;
            break;
        case Op::ActAs:
            out["id"] = f.id;
            out["user"] = f.user;
            break;
        case Op::Get: out["id"] = f.id; out["paths"] = f.paths; break;
        case Op::Query:
            out["id"] = f.id;
            out["query"] = EncodeQuery(f.query.value_or(Query()));
            break;
        case Op::Commit: {
            out["id"] = f.id;
            json writes = json::array();
            for (const Write& w : f.writes) {
                json one = {{"kind", kWriteKinds[static_cast<int>(w.kind)]}, {"path", w.path}};
                if (w.kind != WriteKind::Delete) one["data"] = EncodeWireDocument(w.data);
                writes.push_back(std::move(one));
            }
            out["writes"] = std::move(writes);
            break;
        }
        case Op::Command:
            out["id"] = f.id;
            out["kind"] = f.command.kind;
            out["params"] = EncodeWireDocument(f.command.params);
            out["dry_run"] = f.command.dryRun;
            break;
        case Op::Listen:
            out["id"] = f.id;
            // A listen concerns a single document, so only the first path is sent. The decoder
            // puts it back as the one element of paths.
            out["path"] = f.paths.empty() ? std::string() : f.paths[0];
            if (f.after) out["after"] = *f.after;
            break;
        // In Unlisten, Snapshot and ListenFailed frames f.id travels as "listen" instead of "id",
        // and Decode reads it back into f.id.
        case Op::Unlisten: out["listen"] = f.id; break;
        case Op::Snapshot:
            out["listen"] = f.id;
            out["snapshot"] = EncodeSnapshot(f.snapshots.empty() ? Snapshot() : f.snapshots[0]);
            break;
        case Op::ListenFailed:
            out["listen"] = f.id;
            out["status"] = StatusName(f.status);
            out["message"] = f.message;
            break;
        case Op::Answer: {
            out["id"] = f.id;
            out["status"] = StatusName(f.status);
            out["message"] = f.message;
            // Empty texts and an empty snapshot list are left out. Decode yields the same empty
            // values for absent fields, so nothing is lost, but a receiver cannot tell "empty"
            // from "not sent".
            if (!f.token.empty()) out["token"] = f.token;
            if (!f.account.empty()) out["account"] = f.account;
            if (!f.user.empty()) out["user"] = f.user;
            if (!f.snapshots.empty()) {
                json list = json::array();
                for (const Snapshot& s : f.snapshots) list.push_back(EncodeSnapshot(s));
                out["snapshots"] = std::move(list);
            }
            if (f.commandAnswer) {
                out["answer"] = kAnswerNames[static_cast<int>(f.answer.status)];
                out["reason"] = f.answer.reason;
                out["result"] = EncodeWireDocument(f.answer.result);
                out["outcome"] = EncodeOutcome(f.answer.outcome);
            }
            break;
        }
    }
    // Texts from a peer may hold bytes that are no UTF-8; they go as replacement characters
    // rather than throwing, and the store refuses what it cannot keep.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Checks run from the outside in: size, JSON syntax, object, op, then the fields of that op. A
// Frame is returned only if all of them pass; otherwise the result carries a status and a message.
// The size is tested before parsing, so an oversized text costs no parse.
Result<Frame> Decode(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes)
        return Result<Frame>::Fail({Status::TooLarge, "frame of " + std::to_string(text.size()) +
                                                          " bytes is over the limit of " +
                                                          std::to_string(maxBytes)});
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // tested on the next line.
    const json object = json::parse(text, nullptr, false);
    if (object.is_discarded()) return Result<Frame>::Fail({Status::InvalidArgument, "frame is not valid JSON"});
    if (!object.is_object()) return Result<Frame>::Fail({Status::InvalidArgument, "frame is not a JSON object"});

    Frame f;
    Reader r(object);
    // Without an "op" field f.op keeps the value a fresh Frame starts with. Encode leaves the
    // field out for answers, so that starting value has to be Op::Answer for them to be decoded as
    // such.
    if (const json* op = r.Field("op", false)) {
        if (!op->is_string()) return Result<Frame>::Fail({Status::InvalidArgument, "frame's \"op\" is not a text"});
        const std::string name = op->get<std::string>();
        bool known = false;
        for (const OpName& entry : kOps) {
            if (entry.name != name) continue;
            f.op = entry.op;
            known = true;
        }
        if (!known) return Result<Frame>::Fail({Status::InvalidArgument, "unknown op \"" + name + "\""});
    }
    // The cases don't stop at a fault. The getters return placeholders and the reader remembers
    // the first error, so a single check after the switch decides for the whole frame.
    switch (f.op) {
        case Op::SignIn:
            r.Only({"id", "email", "password"});
            f.id = r.Int("id");
            f.email = r.Text("email");
            f.password = r.Text("password");
            break;
        case Op::Hello:
            r.Only({"id", "token", "user"});
            f.id = r.Int("id");
            f.token = r.Text("token");
            f.user = r.Text("user");
            break;
        case Op::ActAs:
            r.Only({"id", "user"});
            f.id = r.Int("id");
            f.user = r.Text("user");
            break;
        case Op::Get: {
            r.Only({"id", "paths"});
            f.id = r.Int("id");
            const json* paths = r.Field("paths", true);
            // An absent "paths" has already been recorded by Field; this adds the case of a field
            // that is there but is no list. An empty list is accepted.
            if (paths && !paths->is_array()) r.Fail("\"paths\" is not a list");
            if (paths && paths->is_array()) {
                for (const json& p : *paths) {
                    if (!p.is_string()) {
                        r.Fail("a path is not a text");
                        break;
                    }
                    f.paths.push_back(p.get<std::string>());
                }
            }
            break;
        }
        case Op::Query:
            r.Only({"id", "query"});
            f.id = r.Int("id");
            if (const json* q = r.Field("query", true)) f.query = DecodeQuery(*q, r);
            break;
        case Op::Commit:
            r.Only({"id", "writes"});
            f.id = r.Int("id");
            f.writes = DecodeWrites(r.Field("writes", true), r);
            break;
        case Op::Command:
            r.Only({"id", "kind", "params", "dry_run"});
            f.id = r.Int("id");
            f.command.kind = r.Text("kind");
            f.command.params = r.WireDocument("params");
            f.command.dryRun = r.Bool("dry_run");
            break;
        case Op::Listen:
            r.Only({"id", "path", "after"});
            f.id = r.Int("id");
            f.paths.push_back(r.Text("path"));
            if (r.Field("after", false)) {
                f.after = r.Int("after");
                // Zero is a valid version to resume after. Leaving the field out is different:
                // f.after then stays unset.
                if (*f.after < 0) r.Fail("\"after\" is negative");
            }
            break;
        case Op::Unlisten:
            r.Only({"listen"});
            f.id = r.Int("listen");
            break;
        case Op::Snapshot:
            r.Only({"listen", "snapshot"});
            f.id = r.Int("listen");
            if (const json* s = r.Field("snapshot", true)) f.snapshots.push_back(DecodeSnapshot(*s, r));
            break;
        case Op::ListenFailed:
            r.Only({"listen", "status", "message"});
            f.id = r.Int("listen");
            f.status = r.StatusField("status");
            f.message = r.Text("message");
            break;
        case Op::Answer:
            r.Only({"id", "status", "message", "token", "account", "user", "snapshots", "answer", "reason", "result",
                    "outcome"});
            f.id = r.Int("id");
            f.status = r.StatusField("status");
            f.message = r.Text("message");
            f.token = r.Text("token", false);
            f.account = r.Text("account", false);
            f.user = r.Text("user", false);
            f.snapshots = DecodeSnapshots(r.Field("snapshots", false), r);
            // The presence of "answer" alone marks the reply to a command, so "answer" must be
            // sent for the reason, result and outcome to be read.
            if (r.Field("answer", false)) DecodeAnswerOfCommand(object, f, r);
            break;
    }
    if (r.failed()) {
        // NameOf has no name for answers, so the message supplies one. A Hello frame without a
        // token ends as: hello frame: missing field "token".
        std::string what = f.op == Op::Answer ? std::string("answer") : std::string(NameOf(f.op));
        return Result<Frame>::Fail({Status::InvalidArgument, what + " frame: " + r.error()});
    }
    return {Status::Ok, {}, std::move(f)};
}

}  // namespace docdb::remote
