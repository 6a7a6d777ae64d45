// Writing the seed's documents into a store that lacks them.
#include "backend/store_seed.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "content/delivery.h"
#include "engine/debug_log.h"
#include "engine/paths.h"

namespace {

// {"$timestamp": "2027-03-31T16:00:00Z"}: a moment in UTC, whole seconds. Anything else in
// that form is left a map, so a malformed moment shows up as a wrong type, not a wrong time.
std::optional<docdb::Timestamp> ToTimestamp(const nlohmann::json& j) {
    if (j.size() != 1 || !j.contains("$timestamp") || !j["$timestamp"].is_string()) return std::nullopt;
    const std::string text = j["$timestamp"].get<std::string>();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    char zone = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &sec, &zone) != 7 || zone != 'Z')
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(mo)),
                                           std::chrono::day(static_cast<unsigned>(d))};
    if (!date.ok() || h > 23 || mi > 59 || sec > 59 || h < 0 || mi < 0 || sec < 0) return std::nullopt;
    const auto when = std::chrono::sys_days(date) + std::chrono::hours(h) + std::chrono::minutes(mi) +
                      std::chrono::seconds(sec);
    return docdb::Timestamp::FromDateTime(std::chrono::time_point_cast<std::chrono::microseconds>(when));
}

docdb::Value ToValue(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::boolean: return j.get<bool>();
        case nlohmann::json::value_t::number_integer: return j.get<std::int64_t>();
        case nlohmann::json::value_t::number_unsigned: return static_cast<std::int64_t>(j.get<std::uint64_t>());
        case nlohmann::json::value_t::number_float: return j.get<double>();
        case nlohmann::json::value_t::string: return j.get<std::string>();
        case nlohmann::json::value_t::array: {
            docdb::List list;
            for (const auto& e : j) list.push_back(ToValue(e));
            return list;
        }
        case nlohmann::json::value_t::object: {
            if (std::optional<docdb::Timestamp> moment = ToTimestamp(j)) return *moment;
            docdb::Map map;
            for (const auto& [k, v] : j.items()) map.emplace(k, ToValue(v));
            return map;
        }
        default: return nullptr;
    }
}

}  // namespace

StoreSeed::Result StoreSeed::Apply(docdb::Store& store, std::string_view reference) {
    const auto path = content::Delivery::Resolve(std::string(reference));
    const std::optional<std::string> text = path ? engine::ReadFile(*path) : std::nullopt;
    if (!text) {
        Result r;
        r.error = "store seed not found: " + std::string(reference);
        engine::DebugLog::Error(r.error);
        return r;
    }
    return ApplyText(store, *text);
}

namespace {

// Sets `changes` over the fields of `into` that it names, nested maps field by field; false
// with the first name `into` lacks (its dotted path) in `missing`.
bool MergeExisting(docdb::Map& into, const docdb::Map& changes, const std::string& where, std::string& missing) {
    for (const auto& [name, value] : changes) {
        auto field = into.find(name);
        if (field == into.end()) {
            missing = where + name;
            return false;
        }
        const docdb::Map* nested = value.if_map();
        docdb::Map* held = field->second.if_map();
        if (nested && held) {
            if (!MergeExisting(*held, *nested, where + name + ".", missing)) return false;
        } else {
            field->second = value;
        }
    }
    return true;
}

}  // namespace

StoreSeed::Result StoreSeed::ApplyText(docdb::Store& store, std::string_view text) { return Write(store, text, false); }

StoreSeed::Result StoreSeed::UpdateText(docdb::Store& store, std::string_view text) { return Write(store, text, true); }

StoreSeed::Result StoreSeed::Write(docdb::Store& store, std::string_view text, bool update) {
    Result r;
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("documents") || !doc["documents"].is_object()) {
        r.error = "store seed: expected an object with a \"documents\" map";
        engine::DebugLog::Error(r.error);
        return r;
    }
    for (const auto& [path, fields] : doc["documents"].items()) {
        if (!fields.is_object()) {
            r.error = "store seed: " + path + " is not a map of fields";
            continue;
        }
        docdb::Document data = *ToValue(fields).if_map();
        bool wrote = false;
        std::string refused;
        const docdb::Outcome outcome = store.RunTransaction([&](docdb::Transaction& t) -> docdb::Outcome {
            wrote = false;
            refused.clear();
            auto got = t.Get(path);
            if (!got.ok()) return got.outcome();
            if (!update) {
                if (got.value.exists()) return {};
                t.Set(path, data);
            } else {
                if (!got.value.exists()) {
                    refused = "the store has no such document";
                    return {};
                }
                docdb::Document changed = *got.value.data;
                std::string missing;
                if (!MergeExisting(changed, data, "", missing)) {
                    refused = "the document has no field " + missing;
                    return {};
                }
                t.Set(path, std::move(changed));
            }
            wrote = true;
            return {};
        });
        if (!outcome.ok() || !refused.empty()) {
            r.error = "store seed: " + path + ": " + (refused.empty() ? outcome.message : refused);
            engine::DebugLog::Error(r.error);
            continue;
        }
        wrote ? ++r.written : ++r.kept;
    }
    return r;
}
