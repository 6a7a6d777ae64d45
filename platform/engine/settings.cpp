// Settings store persisted as JSON with one typed value per key.
#include "engine/settings.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>
#include <vector>

#include "engine/debug_log.h"
#include "engine/paths.h"

namespace engine {
namespace {
using Value = std::variant<int, float, std::string>;
using Json = nlohmann::json;

struct Store {
    bool loaded = false;
    // Turned on by every change to the values and off by a successful Save or by Reload; Flush
    // writes only while it is on.
    bool dirty = false;
    // The file on disk holds something that was not loaded: it is set aside before the next
    // save replaces it, so nothing unreadable is lost for good.
    bool damaged = false;
    std::map<std::string, Value> values;
};

// Built on the first call, so it can be used whatever the initialization order of other static
// objects.
Store& S() {
    static Store s;
    return s;
}

std::filesystem::path FilePath() { return Paths::DataDir() / "settings.json"; }

// Keys whose numbers must stay within bounds: the audio groups' levels are fractions of full
// volume, which the mixer would otherwise take as written (negative, or a billion times
// full). A number outside is refused like one its type cannot hold.
struct Range {
    std::string_view key;
    double low, high;
};
constexpr Range kRanges[] = {{"sfxVol", 0, 1}, {"bgmVol", 0, 1}};

// Why `v` may not be stored under `key`, or nothing.
std::optional<std::string> OutOfRange(const std::string& key, double v) {
    for (const Range& r : kRanges) {
        // Both bounds are allowed values, and a key missing from the table passes. The test asks
        // whether the value is inside, so a NaN, which fails every comparison, is refused. For
        // "sfxVol", 1 passes and 1.5 does not.
        if (r.key != key || (v >= r.low && v <= r.high)) continue;
        Json shown = v;
        return "its value " + shown.dump() + " is outside " + Json(r.low).dump() + " to " + Json(r.high).dump();
    }
    return std::nullopt;
}

// Text gives nothing, which is how callers skip the bounds check for it.
std::optional<double> NumberOf(const Value& v) {
    if (const int* i = std::get_if<int>(&v)) return *i;
    if (const float* f = std::get_if<float>(&v)) return *f;
    return std::nullopt;
}

// One stored entry, {"t": type, "v": value}, checked as it enters: a value that the type
// cannot hold exactly (an int of 1e300, an infinite float) is refused, never converted.
std::optional<Value> Decode(const std::optional<std::string>& type, const Json& v, std::string& why) {
    if (!type) {
        why = "it has no type";
        return std::nullopt;
    }
    if (*type == "i") {
        // The library counts unsigned numbers as integers too, so they are split off here: reading
        // a huge unsigned value as int64 could turn it negative. The parser reports non-negative
        // literals as unsigned, so 3000000000 reaches the second branch and fails against
        // 2147483647, while 5.0 is a float and matches neither.
        if (v.is_number_integer() && !v.is_number_unsigned()) {
            const auto n = v.get<std::int64_t>();
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) return static_cast<int>(n);
        } else if (v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<int>::max()) {
            return static_cast<int>(v.get<std::uint64_t>());
        }
        why = "its value " + v.dump() + " is not an int";
        return std::nullopt;
    }
    if (*type == "f") {
        if (v.is_number()) {
            const double d = v.get<double>();
            // Whole numbers are accepted, so a stored 1 loads as 1.0f. 1e300 is finite as a double
            // but beyond the largest float, and is refused before the cast.
            if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
        }
        why = "its value " + v.dump() + " is not a finite float";
        return std::nullopt;
    }
    if (*type == "s") {
        if (v.is_string()) return v.get<std::string>();
        why = "its value " + v.dump() + " is not a text";
        return std::nullopt;
    }
    why = "its type " + Json(*type).dump() + " is unknown";
    return std::nullopt;
}

// Reads the file entry by entry, so a damaged entry, or a file cut short, costs only the
// entries it touches: every entry read whole before the damage is kept.
class EntryReader final : public nlohmann::json_sax<Json> {
public:
    std::map<std::string, Value> values;
    std::vector<std::string> problems;

    bool null() override { return Scalar(Json()); }
    bool boolean(bool v) override { return Scalar(Json(v)); }
    bool number_integer(number_integer_t v) override { return Scalar(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Scalar(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Scalar(Json(v)); }
    bool string(string_t& v) override { return Scalar(Json(v)); }
    bool binary(binary_t&) override { return Scalar(Json()); }

    // The depth tells the callbacks where they are: 1 is the top-level object, 2 an entry, 3 or
    // more something nested inside an entry. In {"a": {"t": "i", "v": 5}} the key "a" arrives at
    // depth 1, "t" and "v" at depth 2.
    bool start_object(std::size_t) override {
        if (depth_ == 0 && sawTop_) return Fail("more than one value at the top level");
        sawTop_ = true;
        ++depth_;
        if (depth_ == 2) {
            // Without this reset an entry lacking "t" or "v" would inherit the one read for the
            // entry before it.
            entryType_.reset();
            entryValue_.reset();
            entryBad_.clear();
        } else if (depth_ == 3) {
            entryBad_ = "its " + field_ + " is not a plain value";
        }
        return true;
    }
    bool end_object() override {
        // Must run before the depth drops, since depth 2 is what marks the closing brace of an
        // entry.
        if (depth_ == 2) FinishEntry();
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0) return Fail("the top level is not an object");
        ++depth_;
        if (depth_ == 2) entryBad_ = "it is not an object";
        if (depth_ == 3) entryBad_ = "its " + field_ + " is not a plain value";
        return true;
    }
    bool end_array() override {
        // An array standing where an entry belongs is dropped whole; one nested inside an entry
        // closes at depth 3 or more and has already marked that entry bad.
        if (depth_ == 2) Drop(entryBad_);
        --depth_;
        return true;
    }
    bool key(string_t& k) override {
        // Keys nested deeper are ignored, so they cannot replace the name of the entry being read.
        if (depth_ == 1) key_ = k;
        if (depth_ == 2) field_ = k;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        std::string what = e.what();
        // An entry enters the values only at its closing brace, so one cut short has stored
        // nothing; the message just names it.
        if (depth_ >= 2) what += "; entry \"" + key_ + "\" is cut short";
        return Fail("damaged at byte " + std::to_string(position) + " (" + what + ")");
    }

private:
    // Returning true after a bad entry keeps the parser going to the next one; only a wrong top
    // level stops it. Fields other than "t" and "v" are ignored.
    bool Scalar(Json v) {
        if (depth_ == 0) return Fail("the top level is not an object");
        if (depth_ == 1) {
            Drop("it is not an object");
        } else if (depth_ == 2) {
            if (field_ == "t") {
                if (v.is_string()) entryType_ = v.get<std::string>();
                else entryBad_ = "its type is not a text";
            } else if (field_ == "v") {
                entryValue_ = std::move(v);
            }
        }
        return true;
    }

    // The first problem found is the one reported: shape, then missing value, then type and value,
    // then bounds.
    void FinishEntry() {
        if (!entryBad_.empty()) return Drop(entryBad_);
        if (!entryValue_) return Drop("it has no value");
        std::string why;
        if (auto value = Decode(entryType_, *entryValue_, why)) {
            if (auto number = NumberOf(*value))
                if (auto outside = OutOfRange(key_, *number)) return Drop(*outside);
            values[key_] = std::move(*value);
        } else {
            Drop(why);
        }
    }

    void Drop(const std::string& why) {
        // For a key that appears twice the last occurrence decides: a good one replaces the
        // earlier value, a bad one removes it.
        values.erase(key_);
        problems.push_back("entry \"" + key_ + "\" dropped: " + why);
    }

    bool Fail(std::string why) {
        problems.push_back(std::move(why));
        // False tells the parser to stop; the entries gathered so far stay in place.
        return false;
    }

    int depth_ = 0;
    bool sawTop_ = false;
    std::string key_;
    std::string field_;
    std::optional<std::string> entryType_;
    std::optional<Json> entryValue_;
    std::string entryBad_;
};

void Load() {
    Store& s = S();
    if (s.loaded) return;
    // Set before reading, so a file that gives no text is tried once and leaves an empty,
    // undamaged store until Reload.
    s.loaded = true;
    s.values.clear();
    s.damaged = false;
    auto text = ReadFile(FilePath());
    if (!text) return;
    EntryReader reader;
    // The result is not needed, because each failure also leaves a line in the reader's problems.
    Json::sax_parse(*text, &reader);
    s.values = std::move(reader.values);
    if (reader.problems.empty()) return;
    // The store is not marked dirty, so Flush leaves a damaged file alone until some value
    // changes.
    s.damaged = true;
    for (const std::string& problem : reader.problems) {
        DebugLog::Error("settings file " + FilePath().string() + ": " + problem);
    }
    DebugLog::Error("settings file " + FilePath().string() + " kept " + std::to_string(s.values.size()) +
                    " readable entries; the file is set aside as settings.json.damaged at the next save");
}

template <class T>
std::optional<T> Get(const std::string& key) {
    Load();
    auto it = S().values.find(key);
    if (it == S().values.end()) return std::nullopt;
    // There is no conversion between types: an int stored under a key makes GetFloat return its
    // fallback.
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
}

void Put(const std::string& key, Value v) {
    if (auto number = NumberOf(v)) {
        if (auto outside = OutOfRange(key, *number)) {
            DebugLog::Error("setting " + key + " not changed: " + *outside);
            return;
        }
    }
    // Has to come before the write: a first load afterwards would replace the whole map, new value
    // included.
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
void Settings::SetFloat(const std::string& key, float value) {
    // JSON has no infinity or NaN: such a value would be stored as null and lost.
    if (!std::isfinite(value)) {
        DebugLog::Error("setting " + key + " not changed: " + std::to_string(value) + " is not a finite number");
        return;
    }
    Put(key, value);
}
void Settings::SetString(const std::string& key, const std::string& value) { Put(key, value); }

bool Settings::HasKey(const std::string& key) {
    Load();
    return S().values.count(key) > 0;
}

void Settings::DeleteKey(const std::string& key) {
    Load();
    // Deleting an absent key causes no write.
    if (S().values.erase(key)) S().dirty = true;
}

void Settings::DeleteAll() {
    // Loading first also finds out whether the file is damaged, so Save sets it aside before the
    // emptied store replaces it.
    Load();
    S().values.clear();
    S().dirty = true;
}

bool Settings::Save() {
    // Without this, a Save before any read would overwrite the file with an empty object.
    Load();
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, v] : S().values) {
        // The tags must match those Decode accepts, or the entry is dropped at the next load.
        if (auto* i = std::get_if<int>(&v)) j[key] = {{"t", "i"}, {"v", *i}};
        else if (auto* f = std::get_if<float>(&v)) j[key] = {{"t", "f"}, {"v", *f}};
        else j[key] = {{"t", "s"}, {"v", std::get<std::string>(v)}};
    }
    if (S().damaged) {
        std::filesystem::path aside = FilePath();
        aside += ".damaged";
        std::error_code ec;
        std::filesystem::rename(FilePath(), aside, ec);
        // A file that is already gone needs no setting aside. Any other failure gives up the save,
        // so the unreadable content is not overwritten.
        if (ec && ec != std::errc::no_such_file_or_directory) {
            DebugLog::Error("settings not saved: the damaged file cannot be set aside: " + ec.message());
            return false;
        }
        // Cleared before the write, so a retry after a failed write does not rename again.
        S().damaged = false;
        if (!ec) DebugLog::Warning("settings file set aside as " + aside.string());
    }
    auto result = WriteFileAtomic(FilePath(), j.dump(2));
    if (!result) {
        DebugLog::Error("settings not saved: " + result.message);
        // A pending change stays dirty, so the next Flush tries again.
        return false;
    }
    S().dirty = false;
    return true;
}

// Unsaved changes are discarded; call Save first to keep them.
void Settings::Reload() {
    S().loaded = false;
    S().dirty = false;
    S().damaged = false;
    S().values.clear();
}

void Settings::Flush() {
    if (S().loaded && S().dirty) Save();
}

}  // namespace engine
