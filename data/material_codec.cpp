// The members of an authored material.
#include "data/material_codec.h"

// Fills a material field by field through one EntryReader, with "id" the only required member and
// "type" converted by ParseMaterialType.
CodecResult<SOMaterial> MaterialCodec::Read(const Json& entry) {
    SOMaterial material;
    EntryReader reader(entry, "");
    reader.Required("id", material.id)
        .Field("name", material.name)
        .Enum("type", material.type, kMaterialTypeCount, ParseMaterialType)
        .Field("icon", material.icon)
        .Field("desc", material.desc);
    return reader.Result(std::move(material));
}
