// Fuzz target for the document store's parsers: the storage form of documents, field paths
// and document paths, applying an update or merge to a decoded document, and the frames of
// the shared world's store protocol.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "docdb/field_path.h"
#include "docdb/mutation.h"
#include "docdb/remote_protocol.h"
#include "docdb/value_codec.h"

namespace {

using namespace docdb;

// Whatever decodes must be storable and must read back the same, in the same bytes.
void CheckDocument(std::string_view json) {
    auto doc = DecodeDocument(json);
    if (!doc.ok()) {
        if (doc.status != Status::DataLoss || doc.message.empty()) std::abort();
        return;
    }
    if (!CheckStoredDocument(doc.value).ok()) std::abort();
    std::string encoded = EncodeDocument(doc.value);
    auto back = DecodeDocument(encoded);
    if (!back.ok() || !(back.value == doc.value)) std::abort();
    if (EncodeDocument(back.value) != encoded) std::abort();
}

void CheckPaths(std::string_view text) {
    auto field = ParseFieldPath(text);
    if (field.ok()) {
        if (field.value.segments.empty()) std::abort();
        auto again = ParseFieldPath(field.value.ToString());
        if (!again.ok() || !(again.value == field.value)) std::abort();
    } else if (field.status != Status::InvalidArgument) {
        std::abort();
    }
    auto doc = ParseDocumentPath(text);
    if (doc.ok() && (doc.value.collection + "/" + doc.value.id != text || !ParseCollectionPath(doc.value.collection).ok()))
        std::abort();
}

// "<document JSON>\n<field path>": increments the path and merges the document into itself.
void CheckWrites(std::string_view input) {
    std::size_t cut = input.find('\n');
    if (cut == std::string_view::npos) return;
    auto doc = DecodeDocument(input.substr(0, cut));
    if (!doc.ok()) return;
    std::string path(input.substr(cut + 1));
    for (const Write& w : {Write{WriteKind::Update, "f/d", {{path, Increment(1)}}},
                           Write{WriteKind::Update, "f/d", {{path, ArrayUnion({1, "x"})}}},
                           Write{WriteKind::Update, "f/d", {{path, DeleteField()}}},
                           Write{WriteKind::Merge, "f/d", doc.value}}) {
        auto prepared = PrepareWrite(w);
        if (!prepared.ok()) continue;
        auto next = ApplyWrite(prepared.value, doc.value);
        if (!next.ok() || !next.value) continue;
        auto back = DecodeDocument(EncodeDocument(*next.value));
        if (!back.ok() || !(back.value == *next.value)) std::abort();
    }
}

// A frame that decodes encodes to a text that decodes to the same encoding; one that does not
// is refused with a reason.
void CheckFrame(std::string_view text) {
    auto frame = remote::Decode(text);
    if (!frame.ok()) {
        if ((frame.status != Status::InvalidArgument && frame.status != Status::TooLarge) || frame.message.empty())
            std::abort();
        return;
    }
    const std::string encoded = remote::Encode(frame.value);
    auto back = remote::Decode(encoded);
    if (!back.ok() || remote::Encode(back.value) != encoded) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: CheckDocument(input); break;
        case 1: CheckPaths(input); break;
        case 2: CheckWrites(input); break;
        default: CheckFrame(input); break;
    }
    return 0;
}
