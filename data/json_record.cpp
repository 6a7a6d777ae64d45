// Table-driven JSON writing and reading of the plain save records: the typed member steps.
#include "data/json_record.h"

#include <limits>

namespace {

std::string Quoted(std::string_view name) { return "member \"" + std::string(name) + "\""; }

// A JSON integer that fits the target type; floats, texts and other kinds do not count.
template <class T>
bool FitInteger(const nlohmann::json& value, T& out) {
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(v);
        return true;
    }
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
            return false;
        }
        out = static_cast<T>(v);
        return true;
    }
    return false;
}

}  // namespace

void JsonRecord::Put(nlohmann::ordered_json& object, std::string_view name, int value) {
    object[std::string(name)] = value;
}

void JsonRecord::Put(nlohmann::ordered_json& object, std::string_view name, std::int64_t value) {
    object[std::string(name)] = value;
}

void JsonRecord::Put(nlohmann::ordered_json& object, std::string_view name, bool value) {
    object[std::string(name)] = value;
}

void JsonRecord::Put(nlohmann::ordered_json& object, std::string_view name, const Text& value) {
    if (value) {
        object[std::string(name)] = *value;
    } else {
        object[std::string(name)] = nullptr;
    }
}

void JsonRecord::Put(nlohmann::ordered_json& object, std::string_view name, const Texts& value) {
    if (value) {
        object[std::string(name)] = *value;
    } else {
        object[std::string(name)] = nullptr;
    }
}

void JsonRecord::Put(nlohmann::ordered_json& object, std::string_view name, const Ints& value) {
    if (value) {
        object[std::string(name)] = *value;
    } else {
        object[std::string(name)] = nullptr;
    }
}

std::string JsonRecord::Dump(const nlohmann::ordered_json& object) {
    // Ill-formed UTF-8 in a text is replaced rather than thrown on: a save must always write.
    return object.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

std::string JsonRecord::Parse(std::string_view text, nlohmann::json& root) {
    if (text.empty()) return "the text is empty";
    try {
        root = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        return std::string("not valid JSON: ") + e.what();
    }
    if (!root.is_object()) return "the JSON text is not an object";
    return {};
}

std::string JsonRecord::Take(const nlohmann::json& value, std::string_view name, int& out) {
    if (FitInteger(value, out)) return {};
    return Quoted(name) + " must be a 32-bit integer";
}

std::string JsonRecord::Take(const nlohmann::json& value, std::string_view name,
                             std::int64_t& out) {
    if (FitInteger(value, out)) return {};
    return Quoted(name) + " must be a 64-bit integer";
}

std::string JsonRecord::Take(const nlohmann::json& value, std::string_view name, bool& out) {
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
        if (!FitInteger(element, number)) {
            return Quoted(name) + " must hold only 32-bit integers (entry " +
                   std::to_string(list.size()) + ")";
        }
        list.push_back(number);
    }
    out = std::move(list);
    return {};
}
