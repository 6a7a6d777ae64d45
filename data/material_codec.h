// Reading material entries.
#pragma once

#include "data/codec_result.h"
#include "data/entry_reader.h"
#include "data/so_material.h"

// A material is {"id" (required), "name", "type" (member name or number), "icon", "desc"}.
class MaterialCodec {
public:
    static CodecResult<SOMaterial> Read(const Json& entry);
};
