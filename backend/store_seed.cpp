// Writing the seed's documents into a store that lacks them.
#include "backend/store_seed.h"

#include <nlohmann/json.hpp>

#include "content/delivery.h"
#include "engine/debug_log.h"
#include "engine/paths.h"

namespace {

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

StoreSeed::Result StoreSeed::ApplyText(docdb::Store& store, std::string_view text) {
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
        const docdb::Outcome outcome = store.RunTransaction([&](docdb::Transaction& t) -> docdb::Outcome {
            wrote = false;
            auto got = t.Get(path);
            if (!got.ok()) return got.outcome();
            if (got.value.exists()) return {};
            t.Set(path, data);
            wrote = true;
            return {};
        });
        if (!outcome.ok()) {
            r.error = "store seed: " + path + ": " + outcome.message;
            engine::DebugLog::Error(r.error);
            continue;
        }
        wrote ? ++r.written : ++r.kept;
    }
    return r;
}
