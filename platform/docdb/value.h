// Document values of the store: the eight stored kinds, write-only transforms, conversions.
#pragma once

#include <chrono>
#include <compare>
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace docdb {

class Value;
using List = std::vector<Value>;
// std::less<> lets callers look fields up by string_view without building a string.
using Map = std::map<std::string, Value, std::less<>>;
// A document is the map of its top-level fields. A missing document is std::nullopt at the
// API, never an empty map.
using Document = Map;

// The store's date-time: seconds and nanoseconds since the Unix epoch, UTC. Valid range is
// 0001-01-01T00:00:00Z to 9999-12-31T23:59:59.999999999Z; writes outside it are refused.
struct Timestamp {
    std::int64_t seconds = 0;
    std::int32_t nanos = 0;

    using DateTime = std::chrono::sys_time<std::chrono::microseconds>;

    static Timestamp Now();
    static Timestamp FromDateTime(DateTime when);
    static Timestamp FromEpochMillis(std::int64_t millis);
    // Microsecond precision (nanoseconds are truncated), marked UTC by being a sys_time.
    DateTime ToDateTime() const;
    std::int64_t ToEpochMillis() const;
    // "2024-05-01T12:30:00.250Z" (fraction only when not zero, trailing zeros dropped).
    std::string ToIso8601() const;
    bool IsValid() const;

    friend auto operator<=>(const Timestamp&, const Timestamp&) = default;
};

enum class TransformOp { Increment, ArrayUnion, ArrayRemove, DeleteField };

struct Transform;

// One value of a document. Kinds Null..Map are what the store keeps and reads back
// (integers and doubles stay distinct, timestamps stay timestamps). Kind Transform exists
// only in what a caller writes (Increment, ArrayUnion, ArrayRemove, DeleteField below);
// reads never produce it.
class Value {
public:
    enum class Kind { Null, Bool, Int, Double, Text, Timestamp, List, Map, Transform };

    Value() = default;
    // Out of line: inlined std::variant moves draw false -Wmaybe-uninitialized warnings from
    // GCC 12 at -O2 in code that builds documents from initializer lists.
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    template <std::integral I>
        requires(!std::same_as<I, bool> && !std::same_as<I, char>)
    Value(I i) : v_(static_cast<std::int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(float f) : v_(static_cast<double>(f)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Timestamp t) : v_(t) {}
    Value(List l) : v_(std::move(l)) {}
    Value(Map m) : v_(std::move(m)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool is_null() const { return kind() == Kind::Null; }
    bool is_number() const { return kind() == Kind::Int || kind() == Kind::Double; }

    // Exact access: a pointer to the held value, or nullptr for any other kind.
    const bool* if_bool() const { return std::get_if<bool>(&v_); }
    const std::int64_t* if_int() const { return std::get_if<std::int64_t>(&v_); }
    const double* if_double() const { return std::get_if<double>(&v_); }
    const std::string* if_text() const { return std::get_if<std::string>(&v_); }
    const Timestamp* if_timestamp() const { return std::get_if<Timestamp>(&v_); }
    const List* if_list() const { return std::get_if<List>(&v_); }
    const Map* if_map() const { return std::get_if<Map>(&v_); }
    List* if_list() { return std::get_if<List>(&v_); }
    Map* if_map() { return std::get_if<Map>(&v_); }
    const Transform* if_transform() const;

    // The general conversions the game reads with. None of them fails:
    // - ToInt32/ToInt64: integers saturate to the range; doubles round half to even, then
    //   saturate (NaN gives 0); bools give 1/0; a text holding a whole number in decimal
    //   (optionally signed, optionally a decimal fraction) converts like that number;
    //   everything else gives `fallback`.
    // - ToDouble: numbers, bools (1/0) and numeric texts; everything else gives `fallback`.
    // - ToBool: null false; bool itself; numbers non-zero; text true when it is "true"
    //   (any letter case) or a non-zero number; timestamp true; list/map non-empty.
    // - ToText: null ""; bools "True"/"False"; integers in decimal; doubles in the shortest
    //   form that reads back the same ("1", "0.5", "1e+20"); text itself; timestamps in
    //   ISO 8601 UTC; lists and maps as compact JSON-like text.
    // - ToDateTime: a timestamp as a UTC date-time; nullopt for every other kind.
    std::int32_t ToInt32(std::int32_t fallback = 0) const;
    std::int64_t ToInt64(std::int64_t fallback = 0) const;
    double ToDouble(double fallback = 0.0) const;
    bool ToBool() const;
    std::string ToText() const;
    std::optional<Timestamp::DateTime> ToDateTime() const;

    // Exact equality: kind and value (Int 1 != Double 1.0; maps compare field by field).
    friend bool operator==(const Value& a, const Value& b);

private:
    friend Value MakeTransform(Transform t);
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Timestamp, List, Map,
                 std::shared_ptr<const Transform>>
        v_;
};

struct Transform {
    TransformOp op = TransformOp::DeleteField;
    Value operand;     // Increment: an Int or a Double
    List elements;     // ArrayUnion / ArrayRemove
};

// Write-only values, placed where a field's new value goes in Set, Merge or Update data.
//   Increment: a missing or non-numeric field becomes the operand (the same rule in every
//     store); Int+Int stays Int and saturates at the int64 range; anything with a Double is
//     a Double.
//   ArrayUnion: appends each element not already present (compared with Equivalent); a
//     missing or non-list field becomes the list of the (de-duplicated) elements.
//   ArrayRemove: removes every element Equivalent to one given; a missing or non-list field
//     becomes the empty list.
//   DeleteField: removes the field; allowed in Update (top level of the update data) and
//     anywhere in a Merge's nested maps; refused in a plain Set.
// Transforms may not appear inside lists.
Value Increment(std::int64_t amount);
Value Increment(double amount);
template <std::integral I>
    requires(!std::same_as<I, bool>)
Value Increment(I amount) {
    return Increment(static_cast<std::int64_t>(amount));
}
Value ArrayUnion(List elements);
Value ArrayRemove(List elements);
Value DeleteField();
Value MakeTransform(Transform t);

// Value equality used by array union/remove and by equality filters: like ==, except that
// an Int and a Double holding the same number are equal (3 and 3.0).
bool Equivalent(const Value& a, const Value& b);

// Total order of values used by ordered queries: kinds rank null < bool < number <
// timestamp < text < list < map; numbers compare by value across Int and Double.
std::strong_ordering CompareValues(const Value& a, const Value& b);

// Field of a document, or nullptr when missing (top-level names, not dotted paths).
const Value* FindField(const Document& doc, std::string_view name);
// The field's value, or a null Value when missing; the conversions above then apply.
const Value& FieldOrNull(const Document& doc, std::string_view name);
// The value at a dotted field path ("online_pvp.wins"), or nullptr when it is missing, a
// parent is not a map, or the path is malformed.
const Value* FindPath(const Document& doc, std::string_view field_path);

}  // namespace docdb
