// The storage form of documents: JSON text with type tags where JSON alone is ambiguous.
#pragma once

#include <string>
#include <string_view>

#include "docdb/store.h"

namespace docdb {

// Form: null, booleans, texts and lists as in JSON; an Int as a JSON integer; a Double as a
// JSON number that always has a fraction or exponent ("1.0", "2.5e+20"); a Timestamp as
// {"$ts":[seconds,nanos]}; a map as a JSON object, wrapped as {"$map":{...}} when one of its
// keys starts with '$' so no field name can pass for a tag.
// The value must hold no transform and only valid UTF-8 (CheckStoredValue below).
std::string EncodeDocument(const Document& doc);

// Anything that is not exactly that form (bad JSON, unknown tag, number out of range,
// nesting deeper than kMaxNestingDepth, not an object) fails with DataLoss.
Result<Document> DecodeDocument(std::string_view json);

// The wire form of the shared world's protocol: the storage form, plus a write's transforms
// as {"$tf":[op, operand]} with op "increment" (operand a number), "array_union" or
// "array_remove" (a list), "delete_field" (null), so a write crosses the network whole. Only
// the wire decoders read that tag: a stored document holding one still fails as above.
// Anything malformed fails with InvalidArgument. A decoded value is not yet checked for
// storing: the store does that when it is written.
std::string EncodeWireDocument(const Document& doc);
Result<Document> DecodeWireDocument(std::string_view json);
std::string EncodeWireValue(const Value& value);
Result<Value> DecodeWireValue(std::string_view json);

// Checks a value tree for storing: valid UTF-8 texts and field names, finite doubles, valid
// timestamps, nesting within kMaxNestingDepth, no transforms.
Outcome CheckStoredDocument(const Document& doc);
// The same for one value sitting at `depth`.
Outcome CheckStoredValue(const Value& value, int depth);

}  // namespace docdb
