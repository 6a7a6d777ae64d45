// The storage form of documents: JSON text with type tags where JSON alone is ambiguous.
#include "docdb/value_codec.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

#include "docdb/field_path.h"

namespace docdb {
namespace {

constexpr std::string_view kTimestampTag = "$ts";
constexpr std::string_view kMapTag = "$map";

void AppendQuoted(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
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

void AppendDouble(std::string& out, double d) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
    std::string_view text(buf, ec == std::errc() ? static_cast<std::size_t>(p - buf) : 0);
    out += text;
    if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

void Encode(std::string& out, const Value& v);

void EncodeMap(std::string& out, const Map& m) {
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
        Encode(out, e);
    }
    out += '}';
    if (wrap) out += '}';
}

void Encode(std::string& out, const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null: out += "null"; break;
        case Value::Kind::Bool: out += *v.if_bool() ? "true" : "false"; break;
        case Value::Kind::Int: out += std::to_string(*v.if_int()); break;
        case Value::Kind::Double: AppendDouble(out, *v.if_double()); break;
        case Value::Kind::Text: AppendQuoted(out, *v.if_text()); break;
        case Value::Kind::Timestamp:
            out += "{\"$ts\":[" + std::to_string(v.if_timestamp()->seconds) + "," +
                   std::to_string(v.if_timestamp()->nanos) + "]}";
            break;
        case Value::Kind::List: {
            out += '[';
            bool first = true;
            for (const Value& e : *v.if_list()) {
                if (!first) out += ',';
                first = false;
                Encode(out, e);
            }
            out += ']';
            break;
        }
        case Value::Kind::Map: EncodeMap(out, *v.if_map()); break;
        case Value::Kind::Transform: out += "null"; break;
    }
}

// Refuses deep nesting before the JSON parser builds it.
bool NestingWithin(std::string_view json, int limit) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        char c = json[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

struct Decoder {
    std::string error;

    bool Fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }

    bool DecodeMapBody(const nlohmann::json& j, int depth, Map& out, bool allow_tags) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key.empty()) return Fail("empty field name");
            if (!allow_tags && key[0] == '$') return Fail("unknown type tag \"" + key + "\"");
            Value v;
            if (!DecodeValue(it.value(), depth, v)) return false;
            out.emplace(key, std::move(v));
        }
        return true;
    }

    // `depth` is the depth of `j` itself.
    bool DecodeValue(const nlohmann::json& j, int depth, Value& out) {
        using T = nlohmann::json::value_t;
        switch (j.type()) {
            case T::null: out = Value(); return true;
            case T::boolean: out = Value(j.get<bool>()); return true;
            case T::number_integer: out = Value(j.get<std::int64_t>()); return true;
            case T::number_unsigned: {
                auto u = j.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                    return Fail("integer out of range");
                out = Value(static_cast<std::int64_t>(u));
                return true;
            }
            case T::number_float: {
                double d = j.get<double>();
                if (!std::isfinite(d)) return Fail("number out of range");
                out = Value(d);
                return true;
            }
            case T::string: out = Value(j.get_ref<const std::string&>()); return true;
            case T::array: {
                if (depth >= kMaxNestingDepth) return Fail("nesting deeper than 20");
                List list;
                list.reserve(j.size());
                for (const auto& e : j) {
                    Value v;
                    if (!DecodeValue(e, depth + 1, v)) return false;
                    list.push_back(std::move(v));
                }
                out = Value(std::move(list));
                return true;
            }
            case T::object: return DecodeObject(j, depth, out);
            default: return Fail("unsupported JSON value");
        }
    }

    bool DecodeObject(const nlohmann::json& j, int depth, Value& out) {
        if (j.size() == 1) {
            auto it = j.begin();
            if (it.key() == kTimestampTag) {
                const auto& a = it.value();
                if (!a.is_array() || a.size() != 2 || !a[0].is_number_integer() || !a[1].is_number_integer())
                    return Fail("malformed timestamp");
                if (a[0].is_number_unsigned() && a[0].get<std::uint64_t>() > (1ull << 62))
                    return Fail("timestamp out of range");
                if (a[1].is_number_unsigned() && a[1].get<std::uint64_t>() > (1ull << 62))
                    return Fail("timestamp out of range");
                Timestamp t{a[0].get<std::int64_t>(), 0};
                std::int64_t nanos = a[1].get<std::int64_t>();
                if (nanos < 0 || nanos > 999'999'999) return Fail("timestamp out of range");
                t.nanos = static_cast<std::int32_t>(nanos);
                if (!t.IsValid()) return Fail("timestamp out of range");
                out = Value(t);
                return true;
            }
            if (it.key() == kMapTag) {
                if (!it.value().is_object()) return Fail("malformed map tag");
                return DecodePlainMap(it.value(), depth, out, true);
            }
        }
        return DecodePlainMap(j, depth, out, false);
    }

    bool DecodePlainMap(const nlohmann::json& j, int depth, Value& out, bool allow_tags) {
        if (depth >= kMaxNestingDepth) return Fail("nesting deeper than 20");
        Map m;
        if (!DecodeMapBody(j, depth + 1, m, allow_tags)) return false;
        out = Value(std::move(m));
        return true;
    }
};

Outcome CheckValue(const Value& v, int depth) {
    switch (v.kind()) {
        case Value::Kind::Double:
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
    EncodeMap(out, doc);
    return out;
}

Result<Document> DecodeDocument(std::string_view json) {
    using R = Result<Document>;
    // Tags add one object level per timestamp and per wrapped map.
    if (!NestingWithin(json, 2 * kMaxNestingDepth + 4))
        return R::Fail({Status::DataLoss, "stored document nests too deep"});
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded()) return R::Fail({Status::DataLoss, "stored document is not valid JSON"});
    if (!j.is_object()) return R::Fail({Status::DataLoss, "stored document is not an object"});
    Decoder d;
    Value root;
    if (!d.DecodeObject(j, -1, root) || !root.if_map())
        return R::Fail({Status::DataLoss, "stored document is malformed: " +
                                              (d.error.empty() ? std::string("not a map") : d.error)});
    return {Status::Ok, {}, std::move(*root.if_map())};
}

Outcome CheckStoredValue(const Value& value, int depth) { return CheckValue(value, depth); }

Outcome CheckStoredDocument(const Document& doc) {
    for (const auto& [k, e] : doc) {
        if (auto o = CheckFieldName(k); !o.ok()) return o;
        if (auto o = CheckValue(e, 0); !o.ok()) return o;
    }
    return {};
}

}  // namespace docdb
