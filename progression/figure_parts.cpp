// Reading the figure's layer table.
#include "progression/figure_parts.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "content/delivery.h"
#include "engine/debug_log.h"

namespace {

// Turns the JSON layer table into six skin pictures and four maps from item name to layer, and
// keeps one parsed table for the whole program. Load fills the shared cache through Parse, Loaded
// hands out a pointer into it, and Unload empties it, so a pointer from Loaded or from a Load
// callback must not be kept across Unload. Parse takes a table whole or not at all. The lookups
// return copies of a layer, which outlive the table.
std::unique_ptr<FigureParts>& Cache() {
    static std::unique_ptr<FigureParts> table;
    return table;
}

// False for a missing key, a value that is not a string, or an empty string; only in the last case
// has out been overwritten.
bool Text(const nlohmann::json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return !out.empty();
}

}  // namespace

std::optional<FigureParts> FigureParts::Parse(std::string_view text) {
    // With exceptions switched off, malformed text yields a discarded value, which is not an
    // object and so ends at the next test.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object()) return std::nullopt;
    FigureParts parts;
    auto pair = [&](const char* key, std::string& male, std::string& female) {
        auto it = root.find(key);
        return it != root.end() && it->is_object() && Text(*it, "male", male) && Text(*it, "female", female);
    };
    if (!pair("body", parts.bodyMale_, parts.bodyFemale_) || !pair("head", parts.headMale_, parts.headFemale_) ||
        !pair("portrait", parts.portraitMale_, parts.portraitFemale_))
        return std::nullopt;
    auto layers = [&](const char* key, Layers& out) {
        auto it = root.find(key);
        if (it == root.end() || !it->is_object()) return false;
        for (const auto& [name, entry] : it->items()) {
            Layer layer;
            if (!entry.is_object() || !Text(entry, "picture", layer.picture)) return false;
            // The result is ignored because the tint is optional; a layer without one keeps the
            // empty tint.
            Text(entry, "tint", layer.tint);
            if (auto id = entry.find("id"); id != entry.end() && id->is_number_integer()) layer.id = id->get<int>();
            if (auto female = entry.find("isFemale"); female != entry.end() && female->is_boolean())
                layer.female = female->get<bool>();
            out.emplace(name, std::move(layer));
        }
        return true;
    };
    if (!layers("clothing", parts.clothing_) || !layers("hair", parts.hair_) || !layers("weapons", parts.weapons_) ||
        !layers("back", parts.back_))
        return std::nullopt;
    return parts;
}

const FigureParts* FigureParts::Loaded() { return Cache().get(); }

void FigureParts::Load(std::function<void(const FigureParts*)> done) {
    if (Cache()) {
        done(Cache().get());
        return;
    }
    content::Delivery::LoadText(kReference, [done = std::move(done)](std::optional<std::string> text, std::string error) {
        // Two loads can be under way at once. The later one keeps the table already in place, so
        // pointers handed out by the first stay valid.
        if (!Cache() && text) {
            if (auto parsed = Parse(*text)) {
                Cache() = std::make_unique<FigureParts>(std::move(*parsed));
            } else {
                error = std::string("figure layer table malformed: ") + kReference;
            }
        }
        if (!Cache()) engine::DebugLog::Error("figure drawn without its layers (" + error + ")");
        done(Cache().get());
    });
}

void FigureParts::Unload() { Cache().reset(); }

std::vector<std::string> FigureParts::Pictures() const {
    std::vector<std::string> all{bodyMale_, bodyFemale_, headMale_, headFemale_, portraitMale_, portraitFemale_};
    // A picture shared by several entries is listed once for each of them.
    for (const Layers* layers : {&clothing_, &hair_, &weapons_, &back_}) {
        for (const auto& [name, layer] : *layers) all.push_back(layer.picture);
    }
    return all;
}

std::optional<FigureParts::Layer> FigureParts::Find(const Layers& layers, const std::string& key) {
    auto it = layers.find(key);
    if (it == layers.end()) return std::nullopt;
    return it->second;
}

std::optional<FigureParts::Layer> FigureParts::FindId(const Layers& layers, int id) {
    // An entry without an id holds -1, so asking for -1 would otherwise match the first such
    // entry.
    if (id < 0) return std::nullopt;
    // The maps are keyed by name, so this walks the entries in name order; of two with the same id
    // the first name wins.
    for (const auto& [name, layer] : layers) {
        if (layer.id == id) return layer;
    }
    return std::nullopt;
}
