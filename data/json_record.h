// Table-driven JSON writing and reading of the plain save records, shared by their codecs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/codec_result.h"

// A record's codec lists its members once, in the order of the JSON text; writing and
// reading both walk that table, so the two can never disagree on a name or an order.
//
// Writing: one compact object, one member per table entry, absent texts and lists as null,
// non-ASCII characters escaped so the text stays ASCII (the saved game is stored as ASCII).
// Reading: starts from the empty record; a member found sets its field, a missing member keeps
// the empty record's value, null makes a text or list absent, members the table does not name
// are ignored. A value of the wrong type (or a number outside its field's range) fails the
// whole read.
class JsonRecord {
public:
    using Text = std::optional<std::string>;
    using Texts = std::optional<std::vector<std::string>>;
    using Ints = std::optional<std::vector<int>>;

    template <class Record>
    using Field = std::variant<int Record::*, std::int64_t Record::*, bool Record::*,
                               Text Record::*, Texts Record::*, Ints Record::*>;

    template <class Record>
    struct Member {
        std::string_view name;
        Field<Record> field;
    };

    // One member of a hand-read object into `out`: an absent or null member keeps `out`; a
    // value of the wrong type is false.
    template <class T>
    static bool ReadMember(const nlohmann::json& object, const char* key, T& out) {
        if (!object.contains(key) || object[key].is_null()) return true;
        try {
            out = object[key].get<T>();
            return true;
        } catch (const nlohmann::json::exception&) {
            return false;
        }
    }

    template <class Record, std::size_t N>
    static std::string Write(const Record& record, const std::array<Member<Record>, N>& members) {
        // Written straight into the text, in table order: building a document first would
        // copy every member into it one at a time before dumping it.
        std::string out;
        out.reserve(kWriteReserve);
        out.push_back('{');
        for (const auto& member : members) {
            if (out.size() > 1) out.push_back(',');
            PutText(out, member.name);
            out.push_back(':');
            std::visit([&](auto field) { Put(out, record.*field); }, member.field);
        }
        out.push_back('}');
        return out;
    }

    template <class Record, std::size_t N>
    static CodecResult<Record> Read(std::string_view text,
                                    const std::array<Member<Record>, N>& members) {
        nlohmann::json root;
        std::string error = Parse(text, root);
        if (!error.empty()) return CodecResult<Record>::Failure(CodecStatus::Malformed, error);
        return ReadParsed(root, members);
    }

    // The same from an object already parsed (by a codec that looks at it first).
    template <class Record, std::size_t N>
    static CodecResult<Record> ReadParsed(const nlohmann::json& root,
                                          const std::array<Member<Record>, N>& members) {
        std::string error;
        CodecResult<Record> result;
        for (const auto& member : members) {
            auto found = root.find(member.name);
            if (found == root.end()) continue;
            error = std::visit(
                [&](auto field) { return Take(*found, member.name, result.value.*field); },
                member.field);
            if (!error.empty()) return CodecResult<Record>::Failure(CodecStatus::WrongType, error);
        }
        return result;
    }

    // Parses `text` as one JSON object: the empty text on success, else what is wrong.
    static std::string Parse(std::string_view text, nlohmann::json& root);

private:
    static constexpr std::size_t kWriteReserve = 8192;
    // Each appends one value as compact JSON, texts with non-ASCII characters escaped, as
    // nlohmann-json's dump with ensure_ascii writes them (ill-formed UTF-8 replaced).
    static void Put(std::string& out, int value);
    static void Put(std::string& out, std::int64_t value);
    static void Put(std::string& out, bool value);
    static void Put(std::string& out, const Text& value);
    static void Put(std::string& out, const Texts& value);
    static void Put(std::string& out, const Ints& value);
    static void PutText(std::string& out, std::string_view text);

    // Each returns the empty text on success, else what is wrong with the member.
    static std::string Take(const nlohmann::json& value, std::string_view name, int& out);
    static std::string Take(const nlohmann::json& value, std::string_view name, std::int64_t& out);
    static std::string Take(const nlohmann::json& value, std::string_view name, bool& out);
    static std::string Take(const nlohmann::json& value, std::string_view name, Text& out);
    static std::string Take(const nlohmann::json& value, std::string_view name, Texts& out);
    static std::string Take(const nlohmann::json& value, std::string_view name, Ints& out);
};
