// The members of an authored offline boss.
#include "data/offline_boss_codec.h"

#include "data/battle_data_codec.h"

// Maps an authored entry onto a boss through one chain of EntryReader calls, each pairing a JSON
// key with the field it fills. Only "id" is required, and the nested "battleData" object is handed
// to BattleDataCodec::Read. The filled boss leaves through the reader's Result.
CodecResult<SOHuntingHouseOfflineBoss> OfflineBossCodec::Read(const Json& entry) {
    SOHuntingHouseOfflineBoss boss;
    EntryReader reader(entry, "");
    reader.Required("id", boss.id)
        .Field("assetRef", boss.assetRef)
        .Object("battleData", boss.battleData, BattleDataCodec::Read)
        .Field("icon", boss.icon)
        .Field("fullBody", boss.fullBody)
        .Field("mName", boss.mName)
        .Field("xp", boss.xp)
        .Field("levelRequirement", boss.levelRequirement)
        .Field("desc", boss.desc)
        .Field("levelMin", boss.levelMin)
        .Field("xpLow", boss.xpLow)
        .Field("goldLow", boss.goldLow)
        .Field("levelMax", boss.levelMax)
        .Field("xpHigh", boss.xpHigh)
        .Field("goldHigh", boss.goldHigh);
    return reader.Result(std::move(boss));
}
