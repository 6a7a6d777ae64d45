// Level curves and sprite libraries read from content files.
#include "content/tables.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "content/delivery.h"
#include "engine/debug_log.h"
#include "engine/sprite_renderer.h"

namespace content {
namespace {

// Reads level curves and sprite libraries from JSON text into lookup tables, and lets a
// SpriteResolver set its renderer's sprite from a library. Both Load methods go through LoadTable,
// which fetches the text with Delivery::LoadText and hands it to the type's own Parse, so the
// callback receives a TableResult on the main thread. Parsing is all or nothing: one wrong value
// yields a Malformed status and no table, with a message naming the place.
template <class T>
TableResult<T> Fail(TableStatus status, std::string message) {
    return {status, std::move(message), std::nullopt};
}

// T needs a static Parse(text, where) that returns TableResult<T>. The reference is passed as
// `where`, so that parse errors name the file. A missing file and an unreadable one both arrive as
// NotFound, told apart by the message.
template <class T>
void LoadTable(const std::string& reference, std::function<void(TableResult<T>)> callback) {
    Delivery::LoadText(reference, [reference, callback](std::optional<std::string> text, std::string error) {
        if (!text) return callback(Fail<T>(TableStatus::NotFound, error));
        callback(T::Parse(*text, reference));
    });
}

}  // namespace

TableResult<LevelCurves> LevelCurves::Parse(std::string_view json, const std::string& where) {
    // With exceptions switched off, bad JSON comes back as a discarded value, which the next test
    // turns into a Malformed result.
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("curves") || !doc["curves"].is_object())
        return Fail<LevelCurves>(TableStatus::Malformed, where + ": expected an object with \"curves\"");
    LevelCurves out;
    for (const auto& [name, values] : doc["curves"].items()) {
        if (!values.is_array()) return Fail<LevelCurves>(TableStatus::Malformed, where + ": curve " + name + " is not a list");
        std::vector<double> list;
        for (const auto& v : values) {
            if (!v.is_number())
                return Fail<LevelCurves>(TableStatus::Malformed, where + ": curve " + name + " holds a non-number");
            list.push_back(v.get<double>());
        }
        out.curves_[name] = std::move(list);
    }
    return {TableStatus::Ok, {}, std::move(out)};
}

void LevelCurves::Load(const std::string& reference, std::function<void(TableResult<LevelCurves>)> callback) {
    LoadTable<LevelCurves>(reference, std::move(callback));
}

// Levels count from 1, and those outside the list take its nearest end. With three values, level 0
// and level 1 both read index 0, level 3 reads index 2 and so does level 9. Nothing is returned
// only for an unknown or empty curve.
std::optional<double> LevelCurves::Get(std::string_view name, int level) const {
    auto it = curves_.find(name);
    if (it == curves_.end() || it->second.empty()) return std::nullopt;
    const auto& list = it->second;
    // Levels below 1 are handled before the cast, since a negative level would turn into a huge
    // unsigned index and pick the last value.
    const std::size_t index = level < 1 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(level) - 1, list.size() - 1);
    return list[index];
}

std::optional<int> LevelCurves::GetInt(std::string_view name, int level) const {
    auto v = Get(name, level);
    if (!v) return std::nullopt;
    // Rounds by the current floating-point mode, which by default takes halves to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(*v));
}

// Zero stands for an unknown curve as well as an empty one, the same two cases in which Get
// returns nothing.
std::size_t LevelCurves::Levels(std::string_view name) const {
    auto it = curves_.find(name);
    return it == curves_.end() ? 0 : it->second.size();
}

TableResult<SpriteLibrary> SpriteLibrary::Parse(std::string_view json, const std::string& where) {
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("categories") || !doc["categories"].is_object())
        return Fail<SpriteLibrary>(TableStatus::Malformed, where + ": expected an object with \"categories\"");
    SpriteLibrary out;
    for (const auto& [category, labels] : doc["categories"].items()) {
        if (!labels.is_object())
            return Fail<SpriteLibrary>(TableStatus::Malformed, where + ": category " + category + " is not an object");
        // An empty category passes the check but adds no entry, so Categories() does not list it.
        for (const auto& [label, picture] : labels.items()) {
            if (!picture.is_string())
                return Fail<SpriteLibrary>(TableStatus::Malformed,
                                           where + ": " + category + "/" + label + " is not a picture reference");
            out.entries_[category][label] = picture.get<std::string>();
        }
    }
    return {TableStatus::Ok, {}, std::move(out)};
}

void SpriteLibrary::Load(const std::string& reference, std::function<void(TableResult<SpriteLibrary>)> callback) {
    LoadTable<SpriteLibrary>(reference, std::move(callback));
}

std::optional<std::string> SpriteLibrary::Resolve(std::string_view category, std::string_view label) const {
    auto c = entries_.find(category);
    if (c == entries_.end()) return std::nullopt;
    auto l = c->second.find(label);
    if (l == c->second.end()) return std::nullopt;
    return l->second;
}

std::vector<std::string> SpriteLibrary::Categories() const {
    std::vector<std::string> out;
    for (const auto& [name, _] : entries_) out.push_back(name);
    return out;
}

std::vector<std::string> SpriteLibrary::Labels(std::string_view category) const {
    std::vector<std::string> out;
    auto c = entries_.find(category);
    if (c != entries_.end())
        for (const auto& [label, _] : c->second) out.push_back(label);
    return out;
}

// Adds the category if it is new and replaces the picture if the label is already there.
void SpriteLibrary::Set(const std::string& category, const std::string& label, std::string picture) {
    entries_[category][label] = std::move(picture);
}

// A missing library, entry or renderer returns false and leaves the current sprite in place. The
// warning is given once, so calling this repeatedly does not flood the log.
bool SpriteResolver::Resolve() {
    auto* renderer = GetComponent<engine::SpriteRenderer>();
    std::optional<std::string> picture = library ? library->Resolve(category, label) : std::nullopt;
    if (!renderer || !picture) {
        if (!reported_) {
            reported_ = true;
            engine::DebugLog::Warning("No sprite " + category + "/" + label + " for " + gameObject()->name());
        }
        return false;
    }
    renderer->sprite = *picture;
    return true;
}

void SpriteResolver::SetCategoryAndLabel(std::string newCategory, std::string newLabel) {
    category = std::move(newCategory);
    label = std::move(newLabel);
    // A new pair may warn again, so the flag is cleared before Resolve runs.
    reported_ = false;
    Resolve();
}

}  // namespace content
