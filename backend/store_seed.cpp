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
    for (const auto& [written, value] : changes) {
        // "+name" brings a field the document may not have yet; a plain name must be there.
        const bool adds = !written.empty() && written[0] == '+';
        const std::string name = adds ? written.substr(1) : written;
        auto field = into.find(name);
        if (field == into.end() && adds) field = into.emplace(name, docdb::Value{}).first;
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

// The seed's text as JSON, or an error in `r` (logged) when it holds no "documents" map.
nlohmann::json ParseSeed(std::string_view text, StoreSeed::Result& r) {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("documents") || !doc["documents"].is_object()) {
        r.error = "store seed: expected an object with a \"documents\" map";
        engine::DebugLog::Error(r.error);
    }
    return doc;
}

}  // namespace

StoreSeed::Result StoreSeed::ApplyText(docdb::Store& store, std::string_view text) {
    Result r;
    const auto doc = ParseSeed(text, r);
    if (!r.error.empty()) return r;
    std::vector<std::pair<std::string, docdb::Document>> seed;
    for (const auto& [path, fields] : doc["documents"].items()) {
        if (!fields.is_object()) {
            r.error = "store seed: " + path + " is not a map of fields";
            continue;
        }
        seed.emplace_back(path, *ToValue(fields).if_map());
    }
    // Every launch checks the whole seed, so that check is one read: across a network each
    // request costs a round trip, and a world that has its seed needs nothing else.
    std::vector<std::string> paths;
    for (const auto& entry : seed) paths.push_back(entry.first);
    std::vector<std::pair<std::string, docdb::Document>> missing;
    if (auto present = store.GetAll(paths); present.ok()) {
        for (std::size_t i = 0; i < seed.size(); ++i) {
            if (present.value[i].exists()) ++r.kept;
            else missing.push_back(std::move(seed[i]));
        }
    } else {
        missing = std::move(seed);  // each document then reports its own failure below
    }
    if (missing.empty()) return r;
    // What is missing is written in one transaction; when that fails, document by document,
    // so one bad document neither keeps the others out nor hides which one it was.
    int written = 0;
    const auto writeMissing = [&](docdb::Transaction& t, const std::vector<std::pair<std::string, docdb::Document>>& docs) {
        written = 0;
        std::vector<const std::pair<std::string, docdb::Document>*> absent;
        for (const auto& entry : docs) {
            auto got = t.Get(entry.first);
            if (!got.ok()) return got.outcome();
            if (!got.value.exists()) absent.push_back(&entry);
        }
        for (const auto* entry : absent) t.Set(entry->first, entry->second);
        written = static_cast<int>(absent.size());
        return docdb::Outcome{};
    };
    if (missing.size() > 1 && store.RunTransaction([&](docdb::Transaction& t) { return writeMissing(t, missing); }).ok()) {
        r.written += written;
        r.kept += static_cast<int>(missing.size()) - written;
        return r;
    }
    for (auto& entry : missing) {
        const std::vector<std::pair<std::string, docdb::Document>> one{std::move(entry)};
        const docdb::Outcome outcome = store.RunTransaction([&](docdb::Transaction& t) { return writeMissing(t, one); });
        if (!outcome.ok()) {
            r.error = "store seed: " + one[0].first + ": " + outcome.message;
            engine::DebugLog::Error(r.error);
            continue;
        }
        written ? ++r.written : ++r.kept;
    }
    return r;
}

StoreSeed::Result StoreSeed::UpdateText(docdb::Store& store, std::string_view text) {
    Result r;
    const auto doc = ParseSeed(text, r);
    if (!r.error.empty()) return r;
    for (const auto& [named, fields] : doc["documents"].items()) {
        if (!fields.is_object()) {
            r.error = "store seed: " + named + " is not a map of fields";
            continue;
        }
        // A document written "+path" may be new, as a field written "+name" may.
        const bool mayBeNew = !named.empty() && named.front() == '+';
        const std::string path = mayBeNew ? named.substr(1) : named;
        const docdb::Document changes = *ToValue(fields).if_map();
        std::string refused;
        const docdb::Outcome outcome = store.RunTransaction([&](docdb::Transaction& t) -> docdb::Outcome {
            refused.clear();
            auto got = t.Get(path);
            if (!got.ok()) return got.outcome();
            if (!got.value.exists() && !mayBeNew) {
                refused = "the store has no such document";
                return {};
            }
            docdb::Document changed = got.value.exists() ? *got.value.data : docdb::Document{};
            std::string missing;
            if (!MergeExisting(changed, changes, "", missing)) {
                refused = "the document has no field " + missing;
                return {};
            }
            t.Set(path, std::move(changed));
            return {};
        });
        if (!outcome.ok() || !refused.empty()) {
            r.error = "store seed: " + path + ": " + (refused.empty() ? outcome.message : refused);
            engine::DebugLog::Error(r.error);
            continue;
        }
        ++r.written;
    }
    return r;
}
