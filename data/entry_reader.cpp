// The typed member reads of catalogue entries.
#include "data/entry_reader.h"

#include <cmath>
#include <limits>

#include "data/so_hair.h"

namespace {

bool ReadFloat(const Json& value, float& out) {
    if (!value.is_number()) return false;
    double number = value.get<double>();
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(number);
    return true;
}

// [x, y] or [x, y, z]: a list of exactly that many numbers.
template <std::size_t N>
bool ReadFloats(const Json& value, float (&out)[N]) {
    if (!value.is_array() || value.size() != N) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (!ReadFloat(value[i], out[i])) return false;
    }
    return true;
}

}  // namespace

EntryReader::EntryReader(const Json& object, std::string where)
    : object_(object), where_(std::move(where)) {
    if (!object_.is_object()) Fail(CodecStatus::WrongType, NotAnObject(where_));
}

std::string EntryReader::NotAnObject(const std::string& where) {
    return where.empty() ? "the entry is not a JSON object" : "member \"" + where + "\" must be an object";
}

std::string EntryReader::Path(std::string_view name) const {
    return where_.empty() ? std::string(name) : where_ + "." + std::string(name);
}

EntryReader& EntryReader::Fail(CodecStatus status, std::string message) {
    if (ok()) {
        status_ = status;
        message_ = std::move(message);
    }
    return *this;
}

EntryReader& EntryReader::Wrong(std::string_view name, std::string_view expected) {
    return Fail(CodecStatus::WrongType, Member(name) + " must be " + std::string(expected));
}

const Json* EntryReader::Find(std::string_view name, bool required) {
    if (!ok()) return nullptr;
    auto found = object_.find(name);
    if (found == object_.end() || found->is_null()) {
        if (required) Fail(CodecStatus::MissingField, Member(name) + " is missing");
        return nullptr;
    }
    return &*found;
}

bool EntryReader::ReadInt(const Json& value, int& out) {
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(number);
        return true;
    }
    if (!value.is_number_integer()) return false;
    auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(number);
    return true;
}

EntryReader& EntryReader::Field(std::string_view name, int& out) {
    const Json* value = Find(name, false);
    if (value && !ReadInt(*value, out)) Wrong(name, "a whole number");
    return *this;
}

EntryReader& EntryReader::Required(std::string_view name, int& out) {
    const Json* value = Find(name, true);
    if (value && !ReadInt(*value, out)) Wrong(name, "a whole number");
    return *this;
}

EntryReader& EntryReader::Field(std::string_view name, std::optional<int>& out) {
    const Json* value = Find(name, false);
    if (!value) return *this;
    int number = 0;
    if (!ReadInt(*value, number)) return Wrong(name, "a whole number");
    out = number;
    return *this;
}

EntryReader& EntryReader::Field(std::string_view name, float& out) {
    const Json* value = Find(name, false);
    if (value && !ReadFloat(*value, out)) Wrong(name, "a finite number");
    return *this;
}

EntryReader& EntryReader::Field(std::string_view name, bool& out) {
    const Json* value = Find(name, false);
    if (!value) return *this;
    if (!value->is_boolean()) return Wrong(name, "true or false");
    out = value->get<bool>();
    return *this;
}

EntryReader& EntryReader::Field(std::string_view name, std::string& out) {
    const Json* value = Find(name, false);
    if (!value) return *this;
    if (!value->is_string()) return Wrong(name, "a text");
    out = value->get<std::string>();
    return *this;
}

EntryReader& EntryReader::Required(std::string_view name, std::string& out) {
    const Json* value = Find(name, true);
    if (!value) return *this;
    if (!value->is_string() || value->get_ref<const std::string&>().empty()) return Wrong(name, "a text that is not empty");
    out = value->get<std::string>();
    return *this;
}

EntryReader& EntryReader::Field(std::string_view name, AssetRef& out) {
    const Json* value = Find(name, false);
    if (!value) return *this;
    if (!value->is_string()) return Wrong(name, "a content reference (a text)");
    out.reference = value->get<std::string>();
    return *this;
}

EntryReader& EntryReader::Field(std::string_view name, ui::Vec2& out) {
    const Json* value = Find(name, false);
    if (!value) return *this;
    float xy[2];
    if (!ReadFloats(*value, xy)) return Wrong(name, "a list of two numbers [x, y]");
    out = {xy[0], xy[1]};
    return *this;
}

EntryReader& EntryReader::Field(std::string_view name, Vector3& out) {
    const Json* value = Find(name, false);
    if (!value) return *this;
    float xyz[3];
    if (!ReadFloats(*value, xyz)) return Wrong(name, "a list of three numbers [x, y, z]");
    out = {xyz[0], xyz[1], xyz[2]};
    return *this;
}

EntryReader& EntryReader::Field(std::string_view name, ui::Color& out) {
    const Json* value = Find(name, false);
    if (!value) return *this;
    std::optional<ui::Color> colour = value->is_string() ? ui::Color::FromHex(value->get<std::string>()) : std::nullopt;
    if (!colour) return Wrong(name, "a colour text \"#RRGGBB\" or \"#RRGGBBAA\"");
    out = *colour;
    return *this;
}

EntryReader& EntryReader::Field(std::string_view name, std::vector<std::string>& out) {
    const Json* value = Find(name, false);
    if (!value) return *this;
    std::vector<std::string> list;
    bool good = value->is_array();
    for (std::size_t i = 0; good && i < value->size(); ++i) {
        good = (*value)[i].is_string();
        if (good) list.push_back((*value)[i].get<std::string>());
    }
    if (!good) return Wrong(name, "a list of texts");
    out = std::move(list);
    return *this;
}

EntryReader& EntryReader::Field(std::string_view name, std::vector<AssetRef>& out) {
    std::vector<std::string> texts;
    Field(name, texts);
    if (!ok() || !Find(name, false)) return *this;
    out.clear();
    for (std::string& text : texts) out.push_back(AssetRef{std::move(text)});
    return *this;
}

EntryReader& EntryReader::Metadata(std::string_view name, std::string& out) {
    const Json* value = Find(name, false);
    if (!value) return *this;
    if (value->is_object()) {
        out = value->dump();
        return *this;
    }
    if (!value->is_string()) return Wrong(name, "a JSON object or its text");
    const std::string& text = value->get_ref<const std::string&>();
    if (!text.empty()) {
        Json parsed = Json::parse(text, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) return Wrong(name, "the text of a JSON object");
    }
    out = text;
    return *this;
}
