// The storage form of documents: JSON text with type tags where JSON alone is ambiguous.
#include "docdb/value_codec.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "docdb/field_path.h"

namespace docdb {
namespace {

// Turns documents and single values into JSON text and back, and checks values before they are
// stored. Encode and EncodeMap call each other down the value tree and append to one string.
// Decoding goes the other way: the JSON parser sends events to a SaxDecoder, whose stack of frames
// mirrors the containers still open, and Finish or FinishValue hands out the result. What plain
// JSON cannot express travels as an object with a single "$" key. The encoders validate nothing,
// so CheckStoredDocument or CheckStoredValue has to run before data is encoded for storage.
constexpr std::string_view kTimestampTag = "$ts";
// The decoder compares keys with these constants, while the encoders spell the same tags inside
// their string literals, so a tag has to change in both places.
constexpr std::string_view kMapTag = "$map";
constexpr std::string_view kTransformTag = "$tf";

// The wire form's names of the transform operations, in TransformOp order.
constexpr std::string_view kTransformNames[] = {"increment", "array_union", "array_remove", "delete_field"};

// Bytes from 0x80 up are copied unchanged, so UTF-8 text stays as it is.
void AppendQuoted(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the test for
        // control characters below; the unsigned copy prevents that.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

// Without a precision, to_chars writes the shortest text that reads back as the same double.
void AppendDouble(std::string& out, double d) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
    std::string_view text(buf, ec == std::errc() ? static_cast<std::size_t>(p - buf) : 0);
    out += text;
    // Keeps doubles distinct from integers: 1.0 comes out of to_chars as "1", which would decode
    // as an Int, so it is written "1.0". Text such as "1e+20" already reads as a floating-point
    // number.
    if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

// `wire` writes transforms as tags; the storage form never holds one (it is checked first).
void Encode(std::string& out, const Value& v, bool wire);

// A map with a field name starting with "$" is wrapped so that the name is not taken for a tag:
// {"$ts": 5} is written {"$map":{"$ts":5}}. All keys are scanned because the "$" name need not
// sort first; "!a" comes before "$b".
void EncodeMap(std::string& out, const Map& m, bool wire) {
    bool wrap = false;
    for (const auto& [k, _] : m)
        if (!k.empty() && k[0] == '$') wrap = true;
    if (wrap) out += "{\"$map\":";
    out += '{';
    bool first = true;
    for (const auto& [k, e] : m) {
        if (!first) out += ',';
        first = false;
        AppendQuoted(out, k);
        out += ':';
        Encode(out, e, wire);
    }
    out += '}';
    if (wrap) out += '}';
}

// Writes a pair of operation name and operand, for example {"$tf":["increment",5]}. DeleteField
// has no operand and writes null, which keeps the pair at the two elements PutTransform requires.
void EncodeTransform(std::string& out, const Transform& t) {
    out += "{\"$tf\":[\"";
    // Indexes by the enum's number, so the name table and TransformOp must keep the same order;
    // PutTransform relies on it too.
    out += kTransformNames[static_cast<int>(t.op)];
    out += "\",";
    switch (t.op) {
        case TransformOp::Increment: Encode(out, t.operand, true); break;
        case TransformOp::ArrayUnion:
        case TransformOp::ArrayRemove: Encode(out, Value(t.elements), true); break;
        case TransformOp::DeleteField: out += "null"; break;
    }
    out += "]}";
}

void Encode(std::string& out, const Value& v, bool wire) {
    switch (v.kind()) {
        case Value::Kind::Null: out += "null"; break;
        case Value::Kind::Bool: out += *v.if_bool() ? "true" : "false"; break;
        case Value::Kind::Int: out += std::to_string(*v.if_int()); break;
        case Value::Kind::Double: AppendDouble(out, *v.if_double()); break;
        case Value::Kind::Text: AppendQuoted(out, *v.if_text()); break;
        case Value::Kind::Timestamp:
            // Seconds and nanoseconds are written as two integers, so no precision is lost on the
            // way through JSON.
            out += "{\"$ts\":[" + std::to_string(v.if_timestamp()->seconds) + "," +
                   std::to_string(v.if_timestamp()->nanos) + "]}";
            break;
        case Value::Kind::List: {
            out += '[';
            bool first = true;
            for (const Value& e : *v.if_list()) {
                if (!first) out += ',';
                first = false;
                Encode(out, e, wire);
            }
            out += ']';
            break;
        }
        case Value::Kind::Map: EncodeMap(out, *v.if_map(), wire); break;
        case Value::Kind::Transform:
            // In the storage form null merely keeps the text valid JSON; refusing a transform is
            // the job of CheckValue.
            if (wire) EncodeTransform(out, *v.if_transform());
            else out += "null";
            break;
    }
}

// Builds values straight from nlohmann's SAX events (no JSON tree in between). A tag object
// is recognised by its first key; depth is checked as containers open, so hostile input
// stops early.
class SaxDecoder {
public:
    // `wire`: transform tags are read too (see EncodeWireDocument).
    explicit SaxDecoder(bool wire = false) : wire_(wire) {}

    // Each event handler returns true to go on and false to stop the parser, which is why they all
    // end in Put or Fail or return true.
    bool null() { return Put(Value()); }
    bool boolean(bool b) { return Put(Value(b)); }
    bool number_integer(std::int64_t i) { return Put(Value(i)); }
    bool number_unsigned(std::uint64_t u) {
        // The parser reports non-negative integers here as unsigned. 9223372036854775807 still
        // fits an Int; one more is refused rather than wrapped to a negative number.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return Fail("integer out of range");
        return Put(Value(static_cast<std::int64_t>(u)));
    }
    bool number_float(double d, const std::string&) {
        if (!std::isfinite(d)) return Fail("number out of range");
        return Put(Value(d));
    }
    bool string(std::string& s) { return Put(Value(std::move(s))); }
    bool binary(nlohmann::json::binary_t&) { return Fail("binary value"); }

    bool start_object(std::size_t) {
        if (InTimestamp()) return Fail("malformed timestamp");
        Frame f;
        f.object = true;
        // Depth and the literal flag are read from the parent, so both must be set before this
        // frame is pushed and becomes the top of the stack.
        f.depth = ChildDepth();
        f.literal = !stack_.empty() && stack_.back().tag == Tag::Map;
        stack_.push_back(std::move(f));
        return true;
    }
    // Decides from the first key whether the object is a tag or a map. A tag takes no second key,
    // and a "$" name that is not a recognised first key is refused unless the object is literal.
    // Outside the wire form "$tf" therefore ends as an unknown tag.
    bool key(std::string& k) {
        Frame& f = stack_.back();
        ++f.keys;
        if (f.keys == 1 && !f.literal && (k == kTimestampTag || k == kMapTag || (wire_ && k == kTransformTag))) {
            f.tag = k == kTimestampTag ? Tag::Timestamp : k == kMapTag ? Tag::Map : Tag::Transform;
            return true;
        }
        if (f.tag != Tag::None) return Fail("type tag with other fields");
        // The depth test waits for the first key because start_object cannot yet tell a map from a
        // tag. A timestamp counts as a scalar and may sit at the depth where a map is refused.
        if (f.keys == 1 && f.depth >= kMaxNestingDepth) return Fail("nesting deeper than 20");
        if (k.empty()) return Fail("empty field name");
        if (!f.literal && k[0] == '$') return Fail("unknown type tag \"" + k + "\"");
        f.key = std::move(k);
        return true;
    }
    bool end_object() {
        // The frame leaves the stack first, so that Put delivers the finished value to the parent
        // container.
        Frame f = std::move(stack_.back());
        stack_.pop_back();
        switch (f.tag) {
            case Tag::Timestamp: {
                const List* pair = f.tagged.if_list();
                if (!pair || pair->size() != 2 || !(*pair)[0].if_int() || !(*pair)[1].if_int())
                    return Fail("malformed timestamp");
                std::int64_t nanos = *(*pair)[1].if_int();
                Timestamp t{*(*pair)[0].if_int(), 0};
                // The range is tested on the 64-bit number, before narrowing: 4294967296 would
                // otherwise become 0 and pass.
                if (nanos < 0 || nanos > 999'999'999) return Fail("timestamp out of range");
                t.nanos = static_cast<std::int32_t>(nanos);
                if (!t.IsValid()) return Fail("timestamp out of range");
                return Put(Value(t));
            }
            case Tag::Map:
                if (!f.tagged.if_map()) return Fail("malformed map tag");
                return Put(std::move(f.tagged));
            case Tag::Transform: return PutTransform(std::move(f.tagged));
            case Tag::None:
                // An empty map never reaches key(), so its depth is tested here.
                if (f.keys == 0 && f.depth >= kMaxNestingDepth) return Fail("nesting deeper than 20");
                return Put(Value(std::move(f.map)));
        }
        return false;
    }
    bool start_array(std::size_t) {
        if (InTimestamp()) return Fail("malformed timestamp");
        Frame f;
        f.depth = ChildDepth();
        f.timestamp = !stack_.empty() && stack_.back().tag == Tag::Timestamp;
        // The pair inside a timestamp tag is part of a scalar and is exempt from the nesting
        // limit.
        if (!f.timestamp && f.depth >= kMaxNestingDepth) return Fail("nesting deeper than 20");
        stack_.push_back(std::move(f));
        return true;
    }
    bool end_array() {
        Frame f = std::move(stack_.back());
        stack_.pop_back();
        return Put(Value(std::move(f.list)));
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return Fail("not valid JSON");
    }

    // Succeeds only when parsing finished, no handler failed and the root is a map; the text [1]
    // parses but gives "not a map". DecodeWireDocument cuts this message at a fixed position, so
    // its leading words must not change on their own.
    Result<Document> Finish(bool parsed) {
        if (!parsed || !error_.empty() || !root_ || !root_->if_map())
            return Result<Document>::Fail(
                {Status::DataLoss, "stored document is malformed: " + (error_.empty() ? std::string("not a map") : error_)});
        return {Status::Ok, {}, std::move(*root_->if_map())};
    }
    // Any value at the root, for the wire form of a single value.
    Result<Value> FinishValue(bool parsed) {
        if (!parsed || !error_.empty() || !root_)
            return Result<Value>::Fail(
                {Status::InvalidArgument, "value is malformed: " + (error_.empty() ? std::string("no value") : error_)});
        return {Status::Ok, {}, std::move(*root_)};
    }

private:
    enum class Tag { None, Timestamp, Map, Transform };

    // Rebuilds a transform from its pair, checking that the operand fits the operation: a number,
    // a list or null. ["increment",5] becomes an Increment whose operand is the Int 5.
    bool PutTransform(Value tagged) {
        const List* pair = tagged.if_list();
        if (!pair || pair->size() != 2 || !(*pair)[0].if_text()) return Fail("malformed transform");
        const std::string& name = *(*pair)[0].if_text();
        const Value& operand = (*pair)[1];
        for (int i = 0; i < 4; ++i) {
            if (name != kTransformNames[i]) continue;
            const auto op = static_cast<TransformOp>(i);
            switch (op) {
                case TransformOp::Increment:
                    if (!operand.is_number()) return Fail("increment by a non-number");
                    return Put(MakeTransform({op, operand, {}}));
                case TransformOp::ArrayUnion:
                case TransformOp::ArrayRemove:
                    if (!operand.if_list()) return Fail("array transform without a list");
                    return Put(MakeTransform({op, {}, *operand.if_list()}));
                case TransformOp::DeleteField:
                    if (!operand.is_null()) return Fail("delete field with an operand");
                    return Put(DeleteField());
            }
        }
        return Fail("unknown transform \"" + name + "\"");
    }
    // State of one open container. A map collects into map, an array into list, and a tag object
    // keeps its single value in tagged until end_object interprets it.
    struct Frame {
        bool object = false;
        bool literal = false;    // the object inside {"$map": ...}: every key is a field name
        bool timestamp = false;  // the [seconds, nanos] array of a timestamp tag
        int depth = 0;           // value depth of this container (a document's fields are 0)
        int keys = 0;
        Tag tag = Tag::None;
        // Holds the field name between key() and the Put of its value, which moves it into the
        // map.
        std::string key;
        Map map;
        List list;
        Value tagged;
    };

    bool InTimestamp() const { return !stack_.empty() && stack_.back().timestamp; }
    // The root starts at -1, so a list held by a document field is at 0 and a list inside that one
    // at 1. A tag adds no level: the map inside {"$map": ...} has the depth of its wrapper.
    int ChildDepth() const {
        if (stack_.empty()) return -1;
        const Frame& parent = stack_.back();
        return parent.tag == Tag::None ? parent.depth + 1 : parent.depth;
    }
    // Keeps the first message, the one closest to the cause, and returns false so that a handler
    // can report and stop in one statement.
    bool Fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return false;
    }
    // Delivers a finished value to where it belongs: the root, the enclosing array, the enclosing
    // tag or the pending field of the enclosing map.
    bool Put(Value v) {
        if (stack_.empty()) {
            if (root_) return Fail("more than one value");
            root_ = std::move(v);
            return true;
        }
        Frame& f = stack_.back();
        if (!f.object) {
            if (f.timestamp && !v.if_int()) return Fail("malformed timestamp");
            f.list.push_back(std::move(v));
        } else if (f.tag != Tag::None) {
            f.tagged = std::move(v);
        } else {
            // When a field name is repeated the last value wins: {"a":1,"a":2} gives a = 2.
            f.map.insert_or_assign(std::move(f.key), std::move(v));
        }
        return true;
    }

    bool wire_ = false;
    std::vector<Frame> stack_;
    // Being optional, it tells input without a value from the JSON value null, which is a valid
    // result for FinishValue.
    std::optional<Value> root_;
    std::string error_;
};

// Depth counts as in the decoder, so nesting accepted here can be read back. Lists and maps are
// refused once depth reaches kMaxNestingDepth, even empty ones, while scalars may sit at that
// level. The first failure found is returned.
Outcome CheckValue(const Value& v, int depth) {
    switch (v.kind()) {
        case Value::Kind::Double:
            // JSON has no way to write infinity or NaN.
            if (!std::isfinite(*v.if_double())) return {Status::InvalidArgument, "number is not finite"};
            return {};
        case Value::Kind::Text:
            if (!IsValidUtf8(*v.if_text())) return {Status::InvalidArgument, "text is not valid UTF-8"};
            return {};
        case Value::Kind::Timestamp:
            if (!v.if_timestamp()->IsValid())
                return {Status::InvalidArgument, "timestamp outside years 1 to 9999"};
            return {};
        case Value::Kind::List:
            if (depth >= kMaxNestingDepth) return {Status::InvalidArgument, "value nests deeper than 20"};
            for (const Value& e : *v.if_list())
                if (auto o = CheckValue(e, depth + 1); !o.ok()) return o;
            return {};
        case Value::Kind::Map:
            if (depth >= kMaxNestingDepth) return {Status::InvalidArgument, "value nests deeper than 20"};
            for (const auto& [k, e] : *v.if_map()) {
                if (auto o = CheckFieldName(k); !o.ok()) return o;
                if (auto o = CheckValue(e, depth + 1); !o.ok()) return o;
            }
            return {};
        case Value::Kind::Transform: return {Status::InvalidArgument, "transform in stored data"};
        default: return {};
    }
}

}  // namespace

std::string EncodeDocument(const Document& doc) {
    std::string out;
    out.reserve(256);
    EncodeMap(out, doc, false);
    return out;
}

Result<Document> DecodeDocument(std::string_view json) {
    SaxDecoder decoder;
    // Syntax errors arrive through parse_error and a false result, which Finish turns into a
    // failed Result.
    bool parsed = nlohmann::json::sax_parse(json.begin(), json.end(), &decoder);
    return decoder.Finish(parsed);
}

std::string EncodeWireDocument(const Document& doc) {
    std::string out;
    out.reserve(256);
    EncodeMap(out, doc, true);
    return out;
}

Result<Document> DecodeWireDocument(std::string_view json) {
    SaxDecoder decoder(true);
    bool parsed = nlohmann::json::sax_parse(json.begin(), json.end(), &decoder);
    auto doc = decoder.Finish(parsed);
    // Malformed wire input is the sender's mistake, not lost data, so the status changes. Dropping
    // the 16 characters of "stored document " turns "stored document is malformed: not a map" into
    // "document is malformed: not a map".
    if (!doc.ok()) return Result<Document>::Fail({Status::InvalidArgument, "document " + doc.message.substr(16)});
    return doc;
}

// Takes any kind of value, a transform included, since the root need not be a map.
std::string EncodeWireValue(const Value& value) {
    std::string out;
    Encode(out, value, true);
    return out;
}

Result<Value> DecodeWireValue(std::string_view json) {
    SaxDecoder decoder(true);
    bool parsed = nlohmann::json::sax_parse(json.begin(), json.end(), &decoder);
    return decoder.FinishValue(parsed);
}

// The caller passes the level at which the value will sit, 0 for the value of a top-level field.
Outcome CheckStoredValue(const Value& value, int depth) { return CheckValue(value, depth); }

// The document's own map is not counted as a level, so its field values start at 0, matching the
// -1 that ChildDepth gives the root.
Outcome CheckStoredDocument(const Document& doc) {
    for (const auto& [k, e] : doc) {
        if (auto o = CheckFieldName(k); !o.ok()) return o;
        if (auto o = CheckValue(e, 0); !o.ok()) return o;
    }
    return {};
}

}  // namespace docdb
