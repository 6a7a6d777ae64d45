// Reading stat override assets by key.
#include "battle/stats_override_library.h"

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/delivery.h"
#include "data/battle_data_codec.h"
#include "engine/main_thread.h"
#include "engine/paths.h"

namespace {
// Serves stat overrides from one process-wide cache. The first Load reads and parses the whole
// file into it, recording either the assets or an error; each Load then posts Answer, which looks
// the key up on the main thread. Reset empties the cache, so the next Load reads the file again.
struct Cache {
    bool loaded = false;
    std::string error;
    std::map<std::string, SOStatsOverride, std::less<>> assets;
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}

void Answer(const std::string& key, const StatsOverrideLibrary::Callback& callback) {
    const Cache& cache = TheCache();
    // The file's error comes before the lookup, so after one bad entry every key fails, even those
    // parsed before it.
    if (!cache.error.empty()) return callback(std::nullopt, cache.error);
    auto it = cache.assets.find(key);
    if (it == cache.assets.end()) return callback(std::nullopt, "no stats override \"" + key + "\"");
    callback(SOStatsOverride(it->second), {});
}

void Parse(const std::string& text) {
    Cache& cache = TheCache();
    // With exceptions turned off, malformed text gives a discarded value, which the next check
    // turns into an error.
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
    // Read once, here: a small local file, and no completion to lose between two worlds.
    if (!cache.loaded) {
        // Set before the read, so a missing or broken file is remembered as well and not tried
        // again until Reset.
        cache.loaded = true;
        const auto path = content::Delivery::Resolve(kReference);
        const std::optional<std::string> text = path ? engine::ReadFile(*path) : std::nullopt;
        if (!text) {
            cache.error = std::string("content not found: ") + kReference;
        } else {
            Parse(*text);
        }
    }
    // Answered at a later frame, like every load, so callers never continue inside the call.
    engine::MainThread::Post([key, callback = std::move(callback)] { Answer(key, callback); });
}

void StatsOverrideLibrary::Reset() { TheCache() = Cache{}; }
