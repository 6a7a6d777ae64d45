// Reading and writing the material stock text.
#include "data/material_stock_codec.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

// Turns the saved stock text into ordered categories and entries, edits them in memory and writes
// them back as compact JSON. Read accepts the whole text or nothing, so a caller never gets a
// partly read stock. Edits touch only this object; the caller has to store what Write returns.
std::optional<MaterialStock> MaterialStock::Read(std::string_view text) {
    MaterialStock stock;
    if (text.empty()) return stock;
    // With exceptions switched off, malformed text gives a discarded value, which the object check
    // below turns into none.
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (!json.is_object()) return std::nullopt;
    for (const auto& [key, members] : json.items()) {
        if (!members.is_object()) return std::nullopt;
        Category category{key, {}};
        for (const auto& [id, count] : members.items()) {
            if (!count.is_number_integer()) return std::nullopt;
            // Must come before the signed read: 18446744073709551615 would turn into -1 there and
            // pass the range check.
            if (count.is_number_unsigned() && count.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
                return std::nullopt;
            const std::int64_t n = count.get<std::int64_t>();
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
            category.entries.push_back({id, static_cast<int>(n)});
        }
        stock.categories_.push_back(std::move(category));
    }
    return stock;
}

std::string MaterialStock::Write() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const Category& category : categories_) {
        // An emptied category is still written, as an empty object. The reference is used only
        // until the next category is inserted, which may move the members.
        nlohmann::ordered_json& members = json[category.key] = nlohmann::ordered_json::object();
        for (const Entry& entry : category.entries) members[entry.id] = entry.count;
    }
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

MaterialStock::Category* MaterialStock::FindCategory(std::string_view key) {
    auto found = std::find_if(categories_.begin(), categories_.end(), [&](const Category& c) { return c.key == key; });
    return found == categories_.end() ? nullptr : &*found;
}

// The pointer leads into this stock, so an Add or Remove can invalidate it.
const std::vector<MaterialStock::Entry>* MaterialStock::Find(std::string_view category) const {
    auto found =
        std::find_if(categories_.begin(), categories_.end(), [&](const Category& c) { return c.key == category; });
    return found == categories_.end() ? nullptr : &found->entries;
}

std::optional<int> MaterialStock::Count(std::string_view category, std::string_view id) const {
    const std::vector<Entry>* entries = Find(category);
    if (!entries) return std::nullopt;
    for (const Entry& entry : *entries) {
        if (entry.id == id) return entry.count;
    }
    return std::nullopt;
}

void MaterialStock::Add(std::string_view category, std::string_view id, int quantity) {
    Category* found = FindCategory(category);
    if (!found) {
        categories_.push_back({std::string(category), {{std::string(id), quantity}}});
        return;
    }
    for (Entry& entry : found->entries) {
        if (entry.id != id) continue;
        // Summed in 64 bits so that the addition can't overflow int before the clamp: 9990 + 20
        // gives 9999, and 3 - 5 gives 0. An entry that reaches 0 stays in the list, and Count then
        // returns 0 rather than none.
        entry.count = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{entry.count} + quantity, 0, kMaxCount));
        return;
    }
    found->entries.push_back({std::string(id), quantity});
}

bool MaterialStock::Remove(std::string_view category, std::string_view id) {
    Category* found = FindCategory(category);
    if (!found) return false;
    auto entry = std::find_if(found->entries.begin(), found->entries.end(), [&](const Entry& e) { return e.id == id; });
    if (entry == found->entries.end()) return false;
    // The category stays even when this was its last entry, so Find then gives an empty list, not
    // null.
    found->entries.erase(entry);
    return true;
}
