// Table-driven JSON writing and reading of the plain save records: the typed member steps.
#include "data/json_record.h"

#include <charconv>
#include <limits>

namespace {

// An absent list as null, else its elements in order, each written by `put`.
template <class List, class PutElement>
void PutList(std::string& out, const std::optional<List>& list, PutElement put) {
    if (!list) {
        out += "null";
        return;
    }
    // A present but empty list is written as [], not null, so Take can later tell the two apart.
    out.push_back('[');
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (i > 0) out.push_back(',');
        put((*list)[i]);
    }
    out.push_back(']');
}

std::string Quoted(std::string_view name) { return "member \"" + std::string(name) + "\""; }

// A JSON integer that fits the target type; floats, texts and other kinds do not count.
template <class T>
bool FitInteger(const nlohmann::json& value, T& out) {
    // Unsigned values must be tested first, because is_number_integer is also true for them. Read
    // as int64, 9223372036854775808 would turn negative and could slip past the bounds; compared
    // as unsigned it is refused. For an int, 3000000000 is above 2147483647 and fails.
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(v);
        return true;
    }
    // Parsed negative numbers arrive here. For an int, -2147483648 still fits and -2147483649 does
    // not. The upper bound matters too, since a JSON value built in code can hold a positive
    // signed number.
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
            return false;
        }
        out = static_cast<T>(v);
        return true;
    }
    // A number written as 3.0 is a float to the library and is refused, even though it is whole.
    return false;
}

}  // namespace

void JsonRecord::Put(std::string& out, int value) { Put(out, static_cast<std::int64_t>(value)); }

void JsonRecord::Put(std::string& out, std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room and `ec` needs no check. to_chars writes no terminator; `end` marks where the
    // text stops.
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

void JsonRecord::Put(std::string& out, bool value) { out += value ? "true" : "false"; }

void JsonRecord::Put(std::string& out, const Text& value) {
    if (value) {
        PutText(out, *value);
    } else {
        out += "null";
    }
}

void JsonRecord::Put(std::string& out, const Texts& value) {
    PutList(out, value, [&out](const std::string& text) { PutText(out, text); });
}

void JsonRecord::Put(std::string& out, const Ints& value) {
    PutList(out, value, [&out](int number) { Put(out, number); });
}

void JsonRecord::PutText(std::string& out, std::string_view text) {
    // Texts beyond ASCII (rare: names and chat are ASCII) go through the library, whose
    // replacement of ill-formed UTF-8 is the rule a save follows: a save must always write.
    for (unsigned char c : text) {
        // The whole text is checked before anything is appended, so the library's output, which
        // brings its own quotes, never follows a half-written text. The arguments ask for compact,
        // ASCII-only output, and the replace handler keeps ill-formed UTF-8 from throwing.
        if (c >= 0x80) {
            out += nlohmann::json(std::string(text)).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
            return;
        }
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out.push_back(kHex[c >> 4]);
                    out.push_back(kHex[c & 0xF]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
}

std::string JsonRecord::Parse(std::string_view text, nlohmann::json& root) {
    if (text.empty()) return "the text is empty";
    try {
        // The library reports bad syntax by throwing; it is turned into a returned text here, so
        // callers need only test whether the text is empty.
        root = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        return std::string("not valid JSON: ") + e.what();
    }
    // Valid JSON such as [1] is refused too, because the readers look members up by name. `root`
    // already holds the parsed value at this point.
    if (!root.is_object()) return "the JSON text is not an object";
    return {};
}

std::string JsonRecord::Take(const nlohmann::json& value, std::string_view name, int& out) {
    // FitInteger writes `out` only when the number fits, so a failed read leaves the field as it
    // was.
    if (FitInteger(value, out)) return {};
    return Quoted(name) + " must be a 32-bit integer";
}

std::string JsonRecord::Take(const nlohmann::json& value, std::string_view name,
                             std::int64_t& out) {
    if (FitInteger(value, out)) return {};
    return Quoted(name) + " must be a 64-bit integer";
}

std::string JsonRecord::Take(const nlohmann::json& value, std::string_view name, bool& out) {
    // The numbers 0 and 1 do not count as booleans.
    if (!value.is_boolean()) return Quoted(name) + " must be true or false";
    out = value.get<bool>();
    return {};
}

std::string JsonRecord::Take(const nlohmann::json& value, std::string_view name, Text& out) {
    if (value.is_null()) {
        out.reset();
        return {};
    }
    if (!value.is_string()) return Quoted(name) + " must be a string or null";
    out = value.get<std::string>();
    return {};
}

std::string JsonRecord::Take(const nlohmann::json& value, std::string_view name, Texts& out) {
    if (value.is_null()) {
        out.reset();
        return {};
    }
    if (!value.is_array()) return Quoted(name) + " must be an array of strings or null";
    // Elements are gathered aside and moved into `out` at the end, so a bad entry leaves the field
    // unchanged. The list's size is then also the zero-based index of the bad entry: ["a", 5]
    // reports entry 1.
    std::vector<std::string> list;
    list.reserve(value.size());
    for (const auto& element : value) {
        if (!element.is_string()) {
            return Quoted(name) + " must hold only strings (entry " +
                   std::to_string(list.size()) + ")";
        }
        list.push_back(element.get<std::string>());
    }
    out = std::move(list);
    return {};
}

std::string JsonRecord::Take(const nlohmann::json& value, std::string_view name, Ints& out) {
    if (value.is_null()) {
        out.reset();
        return {};
    }
    if (!value.is_array()) return Quoted(name) + " must be an array of integers or null";
    std::vector<int> list;
    list.reserve(value.size());
    for (const auto& element : value) {
        int number = 0;
        // Each element obeys the same range rule as a single int member: [1, 2, 3000000000] fails
        // at entry 2.
        if (!FitInteger(element, number)) {
            return Quoted(name) + " must hold only 32-bit integers (entry " +
                   std::to_string(list.size()) + ")";
        }
        list.push_back(number);
    }
    out = std::move(list);
    return {};
}
