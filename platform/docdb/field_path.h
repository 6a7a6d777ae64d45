// Parsers for document paths, collection paths and dotted field paths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "docdb/store.h"

namespace docdb {

inline constexpr std::size_t kMaxPathBytes = 1500;

// "guilds/g1/members/m1": collection "guilds/g1/members", id "m1".
struct DocPath {
    std::string full;
    std::string collection;
    std::string id;
};

Result<DocPath> ParseDocumentPath(std::string_view path);
// A collection path has an odd number of segments; the result is the normalised text.
Result<std::string> ParseCollectionPath(std::string_view path);

struct FieldPath {
    std::vector<std::string> segments;

    // Canonical text: plain segments as they are, others backtick-quoted. Parsing it gives
    // the same segments back.
    std::string ToString() const;
    friend bool operator==(const FieldPath&, const FieldPath&) = default;
};

Result<FieldPath> ParseFieldPath(std::string_view text);
// A field name as one segment (a map key in written data): non-empty, valid UTF-8.
Outcome CheckFieldName(std::string_view name);

bool IsValidUtf8(std::string_view s);

}  // namespace docdb
