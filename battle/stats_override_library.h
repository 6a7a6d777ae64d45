// The authored stat override assets, read from the "Stats Overrides" content group by key.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "data/so_stats_override.h"

// The file is read once, on the first request; answers come at a later frame on the main
// thread as a fresh copy of the asset (never the cached one). Main thread only.
class StatsOverrideLibrary {
public:
    static constexpr const char* kReference = "stats_overrides/stats_overrides.json";

    using Callback = std::function<void(std::optional<SOStatsOverride> value, std::string error)>;
    static void Load(const std::string& key, Callback callback);
    // Forgets the cached file (tests, and a content group downloaded anew).
    static void Reset();
};
