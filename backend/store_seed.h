// The store seed: sample documents a fresh world starts with (the stored opponents of battles).
#pragma once

#include <string>
#include <string_view>

#include "docdb/store.h"

// core/store_seed.json is {"documents": {"users/<id>": {fields...}, ...}}. Each document is
// written only when the store lacks it, inside a transaction that reads it first, so a seed
// never overwrites what players changed and several processes starting together write it
// once. A store that holds the whole seed is asked once (Store::GetAll).
// JSON numbers with a fraction become doubles, the others integers; {"$timestamp":
// "2027-03-31T16:00:00Z"} becomes a timestamp.
class StoreSeed {
public:
    static constexpr const char* kReference = "core/store_seed.json";

    struct Result {
        int written = 0;
        int kept = 0;
        // Empty when every document was read and written.
        std::string error;
    };

    static Result Apply(docdb::Store& store, std::string_view reference = kReference);
    static Result ApplyText(docdb::Store& store, std::string_view text);
    // The same form over documents the store already holds, for readying a stopped world's
    // folder (a test character): each document and each field it names must be there (a
    // nested map names fields of the map it stands for; a name written "+name" may be new);
    // those fields are set, the others kept, one transaction per document. A document that lacks one is left as it was and
    // named in `error`. A document path written "+path" may be new: every field it names is then "+name".
    static Result UpdateText(docdb::Store& store, std::string_view text);
};
