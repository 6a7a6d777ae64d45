// Document values: conversions, transforms, equivalence and ordering.
#include "docdb/value.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace docdb {
namespace {

constexpr std::int64_t kMinSeconds = -62135596800;  // 0001-01-01T00:00:00Z
constexpr std::int64_t kMaxSeconds = 253402300799;  // 9999-12-31T23:59:59Z
// 2^63 is exact as a double, while the largest int64 is not and would round up to this value.
// Range checks therefore use >= kTwo63 on the upper side and < -kTwo63 on the lower, where -2^63
// itself still fits.
constexpr double kTwo63 = 9223372036854775808.0;

// Rounds toward negative infinity, where C++ division rounds toward zero. For -1 / 1000 the
// quotient is 0 with remainder -1; the signs differ, so the result becomes -1. The timestamp code
// relies on this to keep the part below a second non-negative before 1970.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t SaturatingFromDouble(double d) {
    if (std::isnan(d)) return 0;
    double r = std::nearbyint(d);
    if (r >= kTwo63) return std::numeric_limits<std::int64_t>::max();
    if (r < -kTwo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

// Strips only spaces and tabs; a trailing newline stays and makes ParseNumber refuse the text. The
// result is a view into the caller's characters and lives no longer than they do.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A text that is wholly a decimal number, as an Int or a Double.
std::optional<Value> ParseNumber(std::string_view text) {
    std::string_view s = Trim(text);
    // std::from_chars accepts a leading minus but no plus, so the plus is removed by hand.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::int64_t i = 0;
    auto [ip, iec] = std::from_chars(s.data(), s.data() + s.size(), i);
    // The end pointer must reach the end of the text: "12abc" stops at the 'a' and is no number,
    // and "12.5" stops at the dot and goes on to the double attempt.
    if (iec == std::errc() && ip == s.data() + s.size()) return Value(i);
    double d = 0;
    // Fixed format takes no exponent, so "1e5" is refused. An integer too large for int64, such as
    // "9223372036854775808", failed above and becomes a Double here. The isfinite test turns away
    // "inf" and "nan", which from_chars itself would parse.
    auto [dp, dec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::fixed);
    if (dec == std::errc() && dp == s.data() + s.size() && std::isfinite(d)) return Value(d);
    return std::nullopt;
}

std::string DoubleText(double d) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
    if (ec != std::errc()) return "0";
    return std::string(buf, p);
}

// A one-way form for ToText: a timestamp turns into ISO text and a transform into a fixed
// placeholder, so the original kinds can't be recovered from it. Lists and maps recurse once per
// nesting level.
nlohmann::json PlainJson(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null: return nullptr;
        case Value::Kind::Bool: return *v.if_bool();
        case Value::Kind::Int: return *v.if_int();
        case Value::Kind::Double: return *v.if_double();
        case Value::Kind::Text: return *v.if_text();
        case Value::Kind::Timestamp: return v.if_timestamp()->ToIso8601();
        case Value::Kind::List: {
            nlohmann::json out = nlohmann::json::array();
            for (const Value& e : *v.if_list()) out.push_back(PlainJson(e));
            return out;
        }
        case Value::Kind::Map: {
            nlohmann::json out = nlohmann::json::object();
            for (const auto& [k, e] : *v.if_map()) out[k] = PlainJson(e);
            return out;
        }
        case Value::Kind::Transform: return "<transform>";
    }
    return nullptr;
}

int KindRank(Value::Kind k) {
    switch (k) {
        case Value::Kind::Null: return 0;
        case Value::Kind::Bool: return 1;
        // Int and Double share a rank so that CompareValues goes on to compare them by value
        // instead of ordering them by kind.
        case Value::Kind::Int:
        case Value::Kind::Double: return 2;
        case Value::Kind::Timestamp: return 3;
        case Value::Kind::Text: return 4;
        case Value::Kind::List: return 5;
        case Value::Kind::Map: return 6;
        case Value::Kind::Transform: return 7;
    }
    return 7;
}

// Avoids converting i to double, which loses digits beyond 2^53: 9007199254740993 would then equal
// 9007199254740992.0. Whole parts are compared as integers and the fraction decides a tie. For 3
// against 3.5 the fraction is 0.5, so the integer is less; for -3 against -3.5 it is -0.5, so the
// integer is greater.
std::strong_ordering CompareIntDouble(std::int64_t i, double d) {
    if (std::isnan(d)) return std::strong_ordering::greater;  // NaN sorts below every number
    if (d >= kTwo63) return std::strong_ordering::less;
    if (d < -kTwo63) return std::strong_ordering::greater;
    double t = std::trunc(d);
    auto ti = static_cast<std::int64_t>(t);
    if (i != ti) return i <=> ti;
    double frac = d - t;
    if (frac > 0) return std::strong_ordering::less;
    if (frac < 0) return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

std::strong_ordering CompareDoubles(double a, double b) {
    bool an = std::isnan(a), bn = std::isnan(b);
    // The operands are swapped so that NaN sorts first: with only a NaN this is false <=> true,
    // which is less. Two NaNs tie, which keeps the order usable for sorting, unlike the built-in
    // comparison of doubles.
    if (an || bn) return bn <=> an;
    if (a < b) return std::strong_ordering::less;
    if (a > b) return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

std::strong_ordering CompareNumbers(const Value& a, const Value& b) {
    if (a.if_int() && b.if_int()) return *a.if_int() <=> *b.if_int();
    if (a.if_double() && b.if_double()) return CompareDoubles(*a.if_double(), *b.if_double());
    if (a.if_int()) return CompareIntDouble(*a.if_int(), *b.if_double());
    // The helper wants the integer first, so the arguments are swapped and `0 <=>` turns the
    // answer round. For 2.5 against 3 it says 3 is greater, and the result is less.
    return 0 <=> CompareIntDouble(*b.if_int(), *a.if_double());
}

}  // namespace

Timestamp Timestamp::Now() {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    std::int64_t s = FloorDiv(ns, 1'000'000'000);
    return {s, static_cast<std::int32_t>(ns - s * 1'000'000'000)};
}

// The nanos are counted forward from the floored second: -1 microsecond becomes second -1 with
// 999,999,000 nanos.
Timestamp Timestamp::FromDateTime(DateTime when) {
    std::int64_t us = when.time_since_epoch().count();
    std::int64_t s = FloorDiv(us, 1'000'000);
    return {s, static_cast<std::int32_t>((us - s * 1'000'000) * 1000)};
}

Timestamp Timestamp::FromEpochMillis(std::int64_t millis) {
    std::int64_t s = FloorDiv(millis, 1000);
    return {s, static_cast<std::int32_t>((millis - s * 1000) * 1'000'000)};
}

// Drops what lies below a microsecond: 1,999 nanos become 1 microsecond.
Timestamp::DateTime Timestamp::ToDateTime() const {
    return DateTime(std::chrono::microseconds(seconds * 1'000'000 + nanos / 1000));
}

// Since nanos count forward, cutting them off rounds toward the earlier millisecond, before 1970
// too. FromEpochMillis(-1) stores second -1 and 999,000,000 nanos, and this gives -1000 + 999 = -1
// again.
std::int64_t Timestamp::ToEpochMillis() const { return seconds * 1000 + nanos / 1'000'000; }

bool Timestamp::IsValid() const {
    return seconds >= kMinSeconds && seconds <= kMaxSeconds && nanos >= 0 && nanos <= 999'999'999;
}

std::string Timestamp::ToIso8601() const {
    if (!IsValid()) return "invalid-timestamp";
    // Flooring keeps `rest` within 0 to 86399. Second -1 is day -1 with rest 86399, which prints
    // as 1969-12-31T23:59:59Z.
    std::int64_t days = FloorDiv(seconds, 86400);
    std::int64_t rest = seconds - days * 86400;
    std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{days}}};
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", int(ymd.year()),
                          unsigned(ymd.month()), unsigned(ymd.day()), int(rest / 3600),
                          int(rest / 60 % 60), int(rest % 60));
    std::string out(buf, static_cast<std::size_t>(n));
    if (nanos != 0) {
        std::snprintf(buf, sizeof buf, ".%09d", nanos);
        std::string frac(buf);
        while (frac.back() == '0') frac.pop_back();
        out += frac;
    }
    return out + "Z";
}

Value::Value(const Value& other) = default;
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) = default;
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

// Null for any other kind. The pointer is borrowed from this value's shared transform, so it must
// not outlive the last value holding it.
const Transform* Value::if_transform() const {
    auto p = std::get_if<std::shared_ptr<const Transform>>(&v_);
    return p ? p->get() : nullptr;
}

std::int64_t Value::ToInt64(std::int64_t fallback) const {
    switch (kind()) {
        case Kind::Int: return *if_int();
        case Kind::Double: return SaturatingFromDouble(*if_double());
        case Kind::Bool: return *if_bool() ? 1 : 0;
        case Kind::Text: {
            auto n = ParseNumber(*if_text());
            // ParseNumber yields only an Int or a Double, so this recursion goes one level deep.
            // The text "2.5" becomes the Double 2.5 and then 2, by the rounding above.
            return n ? n->ToInt64(fallback) : fallback;
        }
        default: return fallback;
    }
}

std::int32_t Value::ToInt32(std::int32_t fallback) const {
    if (!is_number() && kind() != Kind::Bool && kind() != Kind::Text) return fallback;
    if (kind() == Kind::Text && !ParseNumber(*if_text())) return fallback;
    std::int64_t v = ToInt64(fallback);
    // Clamps instead of wrapping: 5,000,000,000 gives 2,147,483,647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

double Value::ToDouble(double fallback) const {
    switch (kind()) {
        case Kind::Int: return static_cast<double>(*if_int());
        case Kind::Double: return *if_double();
        case Kind::Bool: return *if_bool() ? 1.0 : 0.0;
        case Kind::Text: {
            auto n = ParseNumber(*if_text());
            return n ? n->ToDouble(fallback) : fallback;
        }
        default: return fallback;
    }
}

bool Value::ToBool() const {
    switch (kind()) {
        case Kind::Null: return false;
        case Kind::Bool: return *if_bool();
        case Kind::Int: return *if_int() != 0;
        case Kind::Double: return *if_double() != 0.0;
        case Kind::Text: {
            std::string_view s = Trim(*if_text());
            std::string lower(s);
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Case and surrounding blanks don't matter, so " TRUE " is true. Other text counts as
            // true only if it is a non-zero number: "2" is true, while "0.0", "yes" and the empty
            // text are false.
            if (lower == "true") return true;
            auto n = ParseNumber(s);
            return n && n->ToDouble() != 0.0;
        }
        case Kind::Timestamp: return true;
        case Kind::List: return !if_list()->empty();
        case Kind::Map: return !if_map()->empty();
        case Kind::Transform: return false;
    }
    return false;
}

std::string Value::ToText() const {
    switch (kind()) {
        case Kind::Null: return "";
        case Kind::Bool: return *if_bool() ? "True" : "False";
        case Kind::Int: return std::to_string(*if_int());
        case Kind::Double: return DoubleText(*if_double());
        case Kind::Text: return *if_text();
        case Kind::Timestamp: return if_timestamp()->ToIso8601();
        case Kind::List:
        case Kind::Map:
        case Kind::Transform:
            // The replace handler substitutes invalid UTF-8; the default handler would throw from
            // dump. The indent of -1 keeps the output on one line.
            return PlainJson(*this).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return "";
}

std::optional<Timestamp::DateTime> Value::ToDateTime() const {
    if (const Timestamp* t = if_timestamp()) return t->ToDateTime();
    return std::nullopt;
}

// Strict about kinds: Int 5 and Double 5.0 differ here, though Equivalent matches them. Transforms
// are compared by content because the variant holds shared pointers, whose own == compares
// addresses.
bool operator==(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    if (a.kind() == Value::Kind::Transform) {
        const Transform& x = *a.if_transform();
        const Transform& y = *b.if_transform();
        return x.op == y.op && x.operand == y.operand && x.elements == y.elements;
    }
    return a.v_ == b.v_;
}

Value MakeTransform(Transform t) {
    Value v;
    // The transform is const behind a shared pointer, so copies of the value can share it without
    // one changing another.
    v.v_ = std::make_shared<const Transform>(std::move(t));
    return v;
}

Value Increment(std::int64_t amount) { return MakeTransform({TransformOp::Increment, Value(amount), {}}); }
Value Increment(double amount) { return MakeTransform({TransformOp::Increment, Value(amount), {}}); }
Value ArrayUnion(List elements) { return MakeTransform({TransformOp::ArrayUnion, {}, std::move(elements)}); }
Value ArrayRemove(List elements) { return MakeTransform({TransformOp::ArrayRemove, {}, std::move(elements)}); }
Value DeleteField() { return MakeTransform({TransformOp::DeleteField, {}, {}}); }

bool Equivalent(const Value& a, const Value& b) {
    // Numbers are handled before the kind check so that 5 matches 5.0, inside lists and maps as
    // well. NaN matches NaN here, which == on doubles would deny.
    if (a.is_number() && b.is_number()) return CompareNumbers(a, b) == 0;
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Value::Kind::List: {
            const List& x = *a.if_list();
            const List& y = *b.if_list();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!Equivalent(x[i], y[i])) return false;
            return true;
        }
        case Value::Kind::Map: {
            const Map& x = *a.if_map();
            const Map& y = *b.if_map();
            if (x.size() != y.size()) return false;
            // Entries are paired by position, so both maps must iterate in the same key order.
            // Only i is tested against the end; the size check above keeps j in range.
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
                if (i->first != j->first || !Equivalent(i->second, j->second)) return false;
            return true;
        }
        default: return a == b;
    }
}

// Orders by kind first, then by content: null, bool, numbers, timestamps, texts, lists, maps,
// transforms. So any text sorts after any number, even "1" after 2.
std::strong_ordering CompareValues(const Value& a, const Value& b) {
    int ra = KindRank(a.kind()), rb = KindRank(b.kind());
    if (ra != rb) return ra <=> rb;
    switch (a.kind()) {
        case Value::Kind::Null: return std::strong_ordering::equal;
        case Value::Kind::Bool: return *a.if_bool() <=> *b.if_bool();
        case Value::Kind::Int:
        case Value::Kind::Double: return CompareNumbers(a, b);
        case Value::Kind::Timestamp: return *a.if_timestamp() <=> *b.if_timestamp();
        case Value::Kind::Text: return a.if_text()->compare(*b.if_text()) <=> 0;
        case Value::Kind::List: {
            const List& x = *a.if_list();
            const List& y = *b.if_list();
            for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
                if (auto c = CompareValues(x[i], y[i]); c != 0) return c;
            return x.size() <=> y.size();
        }
        case Value::Kind::Map: {
            const Map& x = *a.if_map();
            const Map& y = *b.if_map();
            auto i = x.begin();
            auto j = y.begin();
            for (; i != x.end() && j != y.end(); ++i, ++j) {
                // The field name is compared before its value, so {"a": 9} sorts before {"b": 1}.
                if (auto c = i->first.compare(j->first) <=> 0; c != 0) return c;
                if (auto c = CompareValues(i->second, j->second); c != 0) return c;
            }
            return x.size() <=> y.size();
        }
        // Two transforms tie whatever they hold, so an equal result here does not imply ==.
        case Value::Kind::Transform: return std::strong_ordering::equal;
    }
    return std::strong_ordering::equal;
}

// The pointer refers into `doc` and is good only while that entry exists.
const Value* FindField(const Document& doc, std::string_view name) {
    auto it = doc.find(name);
    return it == doc.end() ? nullptr : &it->second;
}

const Value& FieldOrNull(const Document& doc, std::string_view name) {
    // Static, so the reference returned for a missing field stays valid after the call. A missing
    // field and a stored null look the same to the caller; FindField tells them apart.
    static const Value kNull;
    const Value* v = FindField(doc, name);
    return v ? *v : kNull;
}

}  // namespace docdb
