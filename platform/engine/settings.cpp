// Settings store persisted as JSON with one typed value per key.
#include "engine/settings.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "engine/debug_log.h"
#include "engine/paths.h"

namespace engine {
namespace {
using Value = std::variant<int, float, std::string>;

struct Store {
    bool loaded = false;
    bool dirty = false;
    std::map<std::string, Value> values;
};

Store& S() {
    static Store s;
    return s;
}

std::filesystem::path FilePath() { return Paths::DataDir() / "settings.json"; }

void Load() {
    Store& s = S();
    if (s.loaded) return;
    s.loaded = true;
    s.values.clear();
    auto text = ReadFile(FilePath());
    if (!text) return;
    try {
        auto j = nlohmann::json::parse(*text);
        if (!j.is_object()) throw std::runtime_error("top level is not an object");
        for (auto& [key, entry] : j.items()) {
            const std::string type = entry.at("t").get<std::string>();
            const auto& v = entry.at("v");
            if (type == "i") s.values[key] = v.get<int>();
            else if (type == "f") s.values[key] = v.get<float>();
            else if (type == "s") s.values[key] = v.get<std::string>();
            else throw std::runtime_error("unknown type of " + key);
        }
    } catch (const std::exception& e) {
        s.values.clear();
        DebugLog::Error("settings file " + FilePath().string() + " is unreadable (" + e.what() +
                        "); starting from empty settings");
    }
}

template <class T>
std::optional<T> Get(const std::string& key) {
    Load();
    auto it = S().values.find(key);
    if (it == S().values.end()) return std::nullopt;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
}

void Put(const std::string& key, Value v) {
    Load();
    S().values[key] = std::move(v);
    S().dirty = true;
}
}  // namespace

int Settings::GetInt(const std::string& key, int fallback) { return Get<int>(key).value_or(fallback); }
float Settings::GetFloat(const std::string& key, float fallback) { return Get<float>(key).value_or(fallback); }
std::string Settings::GetString(const std::string& key, const std::string& fallback) {
    return Get<std::string>(key).value_or(fallback);
}
void Settings::SetInt(const std::string& key, int value) { Put(key, value); }
void Settings::SetFloat(const std::string& key, float value) { Put(key, value); }
void Settings::SetString(const std::string& key, const std::string& value) { Put(key, value); }

bool Settings::HasKey(const std::string& key) {
    Load();
    return S().values.count(key) > 0;
}

void Settings::DeleteKey(const std::string& key) {
    Load();
    if (S().values.erase(key)) S().dirty = true;
}

void Settings::DeleteAll() {
    Load();
    S().values.clear();
    S().dirty = true;
}

bool Settings::Save() {
    Load();
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, v] : S().values) {
        if (auto* i = std::get_if<int>(&v)) j[key] = {{"t", "i"}, {"v", *i}};
        else if (auto* f = std::get_if<float>(&v)) j[key] = {{"t", "f"}, {"v", *f}};
        else j[key] = {{"t", "s"}, {"v", std::get<std::string>(v)}};
    }
    auto result = WriteFileAtomic(FilePath(), j.dump(2));
    if (!result) {
        DebugLog::Error("settings not saved: " + result.message);
        return false;
    }
    S().dirty = false;
    return true;
}

void Settings::Reload() {
    S().loaded = false;
    S().dirty = false;
    S().values.clear();
}

void Settings::Flush() {
    if (S().loaded && S().dirty) Save();
}

}  // namespace engine
