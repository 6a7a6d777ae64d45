// Reading talent entries of the catalogue files.
#pragma once

#include <string>

#include "data/codec_result.h"
#include "data/entry_reader.h"
#include "data/talent_skill.h"

// A talent is {"kind": "Talent", "name" (required), "type" ("Extreme" or "Secret", or 0/1),
// "icon", "desc", "isPriceToken", "price", "skills": [...]}. A skill has "name" (required)
// and its other fields under their names; "effects" is the list of its effects (its
// JutsuEffect) and "metadata" an object or its text. Every skill takes the talent's type.
// A skill curve whose top end lies below its bottom end, a negative value, or two skills of
// one name are refused with the entry.
class TalentCodec {
public:
    static CodecResult<Talent> ReadTalent(const Json& entry, const std::string& where = {});
    static CodecResult<TalentSkill> ReadSkill(const Json& value, const std::string& where);
};
