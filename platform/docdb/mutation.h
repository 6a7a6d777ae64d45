// The write rules shared by every store: checking a write, then applying it to a document.
#pragma once

#include <optional>
#include <vector>

#include "docdb/field_path.h"
#include "docdb/store.h"

namespace docdb {

// One change at one field path, in the order it applies.
struct FieldOp {
    enum class Kind { Assign, Remove, Apply };
    Kind kind = Kind::Assign;
    FieldPath path;
    Value value;  // Assign: the new value; Apply: the transform
};

// A write checked for shape and limits (everything but the final document's size), with
// its changes spelled out as field operations.
struct PreparedWrite {
    WriteKind kind = WriteKind::Set;
    DocPath path;
    Document base;  // Set: the new document before its transforms
    std::vector<FieldOp> ops;
};

Result<PreparedWrite> PrepareWrite(const Write& write);

// The value at a dotted field path of the document, or null when a step is missing or not a map.
const Value* Lookup(const Document& doc, const FieldPath& path);

// The document after the write: nullopt when it is deleted. Update of a missing document
// fails with NotFound. The result is checked with CheckStoredDocument.
Result<std::optional<Document>> ApplyWrite(const PreparedWrite& write, std::optional<Document> current);

}  // namespace docdb
