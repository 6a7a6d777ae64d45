// Typed reading of one authored catalogue entry from its JSON object, shared by the codecs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/asset_ref.h"
#include "data/codec_result.h"
#include "ui/geometry.h"

struct Vector3;

// Catalogue files are read keeping their members in authored order.
using Json = nlohmann::ordered_json;

// Reads members of one JSON object into the fields of a record. A member that is missing or
// null leaves its field at the record's default; `Required` members report MissingField
// instead. A member of the wrong type (or out of range) reports WrongType. The first problem
// is kept and every later read does nothing, so a codec reads its members in a row and asks
// once at the end. Messages name the member by its path inside the entry ("effects[1].chance").
class EntryReader {
public:
    // `where` is the path of this object inside its entry ("" for the entry itself).
    EntryReader(const Json& object, std::string where);

    bool ok() const { return status_ == CodecStatus::Ok; }
    CodecStatus status() const { return status_; }
    const std::string& message() const { return message_; }
    // The reader's outcome around a record: the record on success, else the failure.
    template <class T>
    CodecResult<T> Result(T value) const {
        if (!ok()) return CodecResult<T>::Failure(status_, message_);
        CodecResult<T> result;
        result.value = std::move(value);
        return result;
    }

    EntryReader& Field(std::string_view name, int& out);
    EntryReader& Field(std::string_view name, std::optional<int>& out);
    EntryReader& Field(std::string_view name, float& out);
    EntryReader& Field(std::string_view name, bool& out);
    EntryReader& Field(std::string_view name, std::string& out);
    EntryReader& Field(std::string_view name, AssetRef& out);
    EntryReader& Field(std::string_view name, ui::Vec2& out);
    EntryReader& Field(std::string_view name, Vector3& out);
    EntryReader& Field(std::string_view name, ui::Color& out);
    EntryReader& Field(std::string_view name, std::vector<std::string>& out);
    EntryReader& Field(std::string_view name, std::vector<AssetRef>& out);

    EntryReader& Required(std::string_view name, int& out);
    EntryReader& Required(std::string_view name, std::string& out);

    // A JSON object text: authored either as an object or as its text; a text that is not
    // empty must hold an object.
    EntryReader& Metadata(std::string_view name, std::string& out);

    // An enumeration authored by its member name or by its number. `parse` maps a name,
    // `count` bounds the numbers.
    template <class E, class Parse>
    EntryReader& Enum(std::string_view name, E& out, int count, Parse parse, bool required = false) {
        const Json* value = Find(name, required);
        if (!value) return *this;
        if (value->is_string()) {
            auto parsed = parse(value->get<std::string>());
            if (!parsed) return Fail(CodecStatus::WrongType, Member(name) + " names no member: \"" + value->get<std::string>() + "\"");
            out = *parsed;
            return *this;
        }
        int number = 0;
        if (!ReadInt(*value, number) || number < 0 || number >= count) {
            return Fail(CodecStatus::WrongType, Member(name) + " must be a member name or a number from 0 to " + std::to_string(count - 1));
        }
        out = static_cast<E>(number);
        return *this;
    }

    // A nested record read by `read(object, path)`, which returns a CodecResult.
    template <class T, class Read>
    EntryReader& Object(std::string_view name, T& out, Read read, bool required = false) {
        const Json* value = Find(name, required);
        if (!value) return *this;
        auto result = read(*value, Path(name));
        if (!result) return Fail(result.status, result.message);
        out = std::move(result.value);
        return *this;
    }

    // A list of nested records, each read by `read(element, path)`; one bad element fails the
    // whole entry, as a partial list would shift the positions callers index by.
    template <class T, class Read>
    EntryReader& List(std::string_view name, std::vector<T>& out, Read read, bool required = false) {
        const Json* value = Find(name, required);
        if (!value) return *this;
        if (!value->is_array()) return Fail(CodecStatus::WrongType, Member(name) + " must be a list");
        std::vector<T> list;
        list.reserve(value->size());
        for (std::size_t i = 0; i < value->size(); ++i) {
            auto result = read((*value)[i], Path(name) + "[" + std::to_string(i) + "]");
            if (!result) return Fail(result.status, result.message);
            list.push_back(std::move(result.value));
        }
        out = std::move(list);
        return *this;
    }

    EntryReader& Fail(CodecStatus status, std::string message);

    // The failure of a nested value that is not an object, for codecs that start a reader.
    static std::string NotAnObject(const std::string& where);
    // The path of a member inside the entry: "effects[1].chance".
    std::string Path(std::string_view name) const;
    // The same for messages: member "effects[1].chance".
    std::string Member(std::string_view name) const { return "member \"" + Path(name) + "\""; }

private:
    // The member when it is present and not null and no problem was found yet; a required
    // one that is missing records MissingField.
    const Json* Find(std::string_view name, bool required);
    static bool ReadInt(const Json& value, int& out);
    EntryReader& Wrong(std::string_view name, std::string_view expected);

    const Json& object_;
    std::string where_;
    CodecStatus status_ = CodecStatus::Ok;
    std::string message_;
};
