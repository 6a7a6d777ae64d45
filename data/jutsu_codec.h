// Reading jutsu entries and the numbered susanoo forms.
#pragma once

#include <string>

#include "data/codec_result.h"
#include "data/entry_reader.h"
#include "data/so_jutsu.h"

// A jutsu has "id" (required, "school-number") and its other fields under their names;
// "jutsuQte" is {"tokens", "time"} and "effects" the list of the jutsu's effects (its
// JutsuEffect). A susanoo form is {"id": number, "jutsu": {a jutsu}}.
class JutsuCodec {
public:
    static CodecResult<SOJutsu> ReadJutsu(const Json& entry, const std::string& where = {});
    static CodecResult<SusanooData> ReadSusanoo(const Json& entry);
};
