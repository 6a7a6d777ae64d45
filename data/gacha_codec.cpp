// The members of authored gacha pools.
#include "data/gacha_codec.h"

namespace {

std::optional<GachaRewardType> ParseRewardType(std::string_view name) {
    if (name == "Permanent") return GachaRewardType::Permanent;
    if (name == "Token") return GachaRewardType::Token;
    if (name == "Gold") return GachaRewardType::Gold;
    if (name == "Tp") return GachaRewardType::Tp;
    return std::nullopt;
}

}  // namespace

CodecResult<CatalogueRef> GachaCodec::ReadRef(const Json& value, const std::string& where) {
    CatalogueRef ref;
    EntryReader reader(value, where);
    std::string kindName;
    reader.Required("kind", kindName);
    std::optional<CatalogueKind> kind = reader.ok() ? ParseCatalogueKind(kindName) : std::nullopt;
    if (reader.ok() && !kind) reader.Fail(CodecStatus::WrongType, reader.Member("kind") + " names no catalogue: \"" + kindName + "\"");
    if (kind) {
        ref.kind = *kind;
        if (IsItemKind(*kind)) reader.Required("id", ref.itemId);
        else reader.Required("id", ref.key);
    }
    return reader.Result(std::move(ref));
}

CodecResult<SOGachaReward> GachaCodec::ReadReward(const Json& value, const std::string& where) {
    SOGachaReward reward;
    EntryReader reader(value, where);
    reader.Field("probability", reward.probability)
        .Enum("type", reward.type, 4, ParseRewardType)
        .Field("intValue", reward.intValue)
        .Field("femaleClothingId", reward.femaleClothingId)
        .Object("permanent", reward.permanent, ReadRef)
        .Field("goldCounterValue", reward.goldCounterValue)
        .Field("isRare", reward.isRare);
    if (reader.ok() && reward.probability < 0) {
        reader.Fail(CodecStatus::WrongType, reader.Member("probability") + " must not be negative");
    }
    return reader.Result(std::move(reward));
}

CodecResult<GachaPool> GachaCodec::ReadPool(const Json& entry) {
    GachaPool pool;
    EntryReader reader(entry, "");
    reader.Required("id", pool.id).List("entries", pool.entries, ReadReward, true);
    return reader.Result(std::move(pool));
}
