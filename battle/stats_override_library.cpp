// Reading stat override assets by key.
#include "battle/stats_override_library.h"

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/delivery.h"
#include "data/battle_data_codec.h"
#include "engine/main_thread.h"

namespace {
struct Cache {
    bool loading = false;
    bool loaded = false;
    std::string error;
    std::map<std::string, SOStatsOverride, std::less<>> assets;
    std::vector<std::pair<std::string, StatsOverrideLibrary::Callback>> waiting;
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}

void Answer(const std::string& key, const StatsOverrideLibrary::Callback& callback) {
    const Cache& cache = TheCache();
    if (!cache.error.empty()) return callback(std::nullopt, cache.error);
    auto it = cache.assets.find(key);
    if (it == cache.assets.end()) return callback(std::nullopt, "no stats override \"" + key + "\"");
    callback(SOStatsOverride(it->second), {});
}

void Parse(const std::string& text) {
    Cache& cache = TheCache();
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("overrides") || !doc["overrides"].is_object()) {
        cache.error = std::string(StatsOverrideLibrary::kReference) + ": expected an object with \"overrides\"";
        return;
    }
    for (const auto& [key, value] : doc["overrides"].items()) {
        auto read = BattleDataCodec::ReadStatsOverride(value, std::string(StatsOverrideLibrary::kReference) + ":" + key);
        if (!read) {
            cache.error = read.message;
            return;
        }
        cache.assets[key] = read.value;
    }
}
}  // namespace

void StatsOverrideLibrary::Load(const std::string& key, Callback callback) {
    Cache& cache = TheCache();
    if (cache.loaded) {
        // Later, like every load, so callers never run their continuation inside the call.
        engine::MainThread::Post([key, callback] { Answer(key, callback); });
        return;
    }
    cache.waiting.emplace_back(key, std::move(callback));
    if (cache.loading) return;
    cache.loading = true;
    content::Delivery::LoadText(kReference, [](std::optional<std::string> text, std::string error) {
        Cache& c = TheCache();
        c.loading = false;
        c.loaded = true;
        if (!text) {
            c.error = error;
        } else {
            Parse(*text);
        }
        auto waiting = std::move(c.waiting);
        c.waiting.clear();
        for (auto& [k, cb] : waiting) Answer(k, cb);
    });
}

void StatsOverrideLibrary::Reset() { TheCache() = Cache{}; }
