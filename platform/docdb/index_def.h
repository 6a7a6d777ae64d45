// What both stores' secondary indexes share: which values they hold, an index's fields, and
// the pair of keys one document has in one index.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "docdb/field_path.h"
#include "docdb/mutation.h"
#include "docdb/value.h"

namespace docdb {

// Scalars only: a list or map is never a filter or order key.
inline bool IsIndexable(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null:
        case Value::Kind::Bool:
        case Value::Kind::Int:
        case Value::Kind::Double:
        case Value::Kind::Timestamp:
        case Value::Kind::Text: return true;
        default: return false;
    }
}

// One index: its stored id and the field it filters on and orders by (either may be absent).
struct IndexDef {
    std::int64_t id = 0;
    std::optional<FieldPath> eq;
    std::optional<FieldPath> order;
};

// A field path as an index row stores it; empty or unreadable text is no field.
inline std::optional<FieldPath> ParseStoredField(std::string_view text) {
    if (text.empty()) return std::nullopt;
    auto fp = ParseFieldPath(text);
    if (!fp.ok()) return std::nullopt;
    return fp.value;
}

// The (filter, order) keys of one document in one index, each made by `keyOf`, or nullopt
// when the document has no entry there.
template <class Key, class KeyOf>
std::optional<std::pair<Key, Key>> EntryOf(const Document& doc, const IndexDef& def, KeyOf keyOf) {
    Key k1, k2;
    if (def.eq) {
        const Value* v = Lookup(doc, *def.eq);
        if (!v || !IsIndexable(*v)) return std::nullopt;
        k1 = keyOf(*v);
    }
    if (def.order) {
        const Value* v = Lookup(doc, *def.order);
        if (!v || !IsIndexable(*v)) return std::nullopt;
        k2 = keyOf(*v);
    }
    return std::make_pair(std::move(k1), std::move(k2));
}

}  // namespace docdb
