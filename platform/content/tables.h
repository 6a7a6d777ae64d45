// Content tables: level curves (named per-level value lists) and sprite libraries.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_object.h"

namespace content {

enum class TableStatus { Ok, NotFound, Malformed };

template <class T>
struct TableResult {
    TableStatus status = TableStatus::Ok;
    std::string message;
    std::optional<T> table;
    bool ok() const { return status == TableStatus::Ok && table.has_value(); }
};

// {"curves": {"pet_xp": [100, 250, ...], ...}}: entry 0 is level 1. A level past the end
// reads the last value and a level below 1 the first, so a curve authored short never
// yields garbage; an unknown name or an empty list yields none.
class LevelCurves {
public:
    static TableResult<LevelCurves> Parse(std::string_view json, const std::string& where);
    // Reads the referenced file on a worker; the callback runs on the main thread.
    static void Load(const std::string& reference, std::function<void(TableResult<LevelCurves>)> callback);

    std::optional<double> Get(std::string_view name, int level) const;
    // The value as a whole number, halves rounded to even.
    std::optional<int> GetInt(std::string_view name, int level) const;
    bool Has(std::string_view name) const { return curves_.find(std::string(name)) != curves_.end(); }
    std::size_t Levels(std::string_view name) const;

private:
    std::map<std::string, std::vector<double>, std::less<>> curves_;
};

// {"categories": {"body": {"idle": "pictures/...png", ...}, ...}}: pictures by category
// and label, as the figures' part swaps use them.
class SpriteLibrary {
public:
    static TableResult<SpriteLibrary> Parse(std::string_view json, const std::string& where);
    static void Load(const std::string& reference, std::function<void(TableResult<SpriteLibrary>)> callback);

    std::optional<std::string> Resolve(std::string_view category, std::string_view label) const;
    std::vector<std::string> Categories() const;
    std::vector<std::string> Labels(std::string_view category) const;
    void Set(const std::string& category, const std::string& label, std::string picture);

private:
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> entries_;
};

// Points the sprite renderer of its object at the library's picture for its category and
// label; `Resolve` again after changing either. A label the library lacks leaves the picture
// as it is and says so once in the log.
class SpriteResolver : public engine::Behaviour {
public:
    std::shared_ptr<const SpriteLibrary> library;
    std::string category;
    std::string label;

    bool Resolve();
    void SetCategoryAndLabel(std::string newCategory, std::string newLabel);

protected:
    void Start() override { Resolve(); }

private:
    bool reported_ = false;
};

}  // namespace content
