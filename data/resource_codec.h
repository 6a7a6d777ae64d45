// Reading the resource manager's authored lists.
#pragma once

#include <string>

#include "data/codec_result.h"
#include "data/entry_reader.h"
#include "data/resource_manager.h"

// One entry per list: {"id": the list's field name ("battleBacks", "ranks", ...), "values":
// [elements]}, or {"id": "mainPlayer", "value": a reference}. A list is read whole or not
// at all: screens index several of them by position, so a partial list would shift them.
class ResourceCodec {
public:
    // On success sets the named list of `lists` and returns its name; on failure leaves
    // `lists` unchanged.
    static CodecResult<std::string> Read(const Json& entry, ResourceLists& lists);
};
