// A small in-memory model of the store's write rules, written apart from the store's code so
// the semantics table can check one against the other.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "docdb/store.h"

namespace docdb_test {

// Supports plain dotted field paths (no backtick quoting); documents live in a map.
class ReferenceModel {
public:
    docdb::Outcome Apply(const docdb::Write& write);
    std::optional<docdb::Document> Get(const std::string& path) const;

private:
    std::map<std::string, docdb::Document> docs_;
};

}  // namespace docdb_test
