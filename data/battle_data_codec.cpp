// The members of an authored battle, its stages and fighter places.
#include "data/battle_data_codec.h"

#include "shell/game_utility.h"

CodecResult<Characters> BattleDataCodec::ReadCharacters(const Json& value, const std::string& where) {
    Characters place;
    EntryReader reader(value, where);
    reader.Field("assetRef", place.assetRef).Field("position", place.position);
    if (reader.ok() && (place.position < 0 || place.position > 5)) {
        reader.Fail(CodecStatus::WrongType, reader.Member("position") + " must be a field place from 0 to 5");
    }
    return reader.Result(std::move(place));
}

CodecResult<BattleStage> BattleDataCodec::ReadStage(const Json& value, const std::string& where) {
    BattleStage stage;
    EntryReader reader(value, where);
    reader.List("characters", stage.characters, ReadCharacters).Field("overrideBattleBackId", stage.overrideBattleBackId);
    return reader.Result(std::move(stage));
}

CodecResult<BattleData> BattleDataCodec::Read(const Json& value, const std::string& where) {
    BattleData battle;
    EntryReader reader(value, where);
    reader.Field("battleBackId", battle.battleBackId)
        .Enum("expeditionRank", battle.expeditionRank, 5, GameUtility::ParseRank)
        .Field("isExpedition", battle.isExpedition)
        .Field("isOfflinePvp", battle.isOfflinePvp)
        .Field("isOnlinePvp", battle.isOnlinePvp)
        .List("stages", battle.stages, ReadStage)
        .Field("bgm", battle.bgm);
    return reader.Result(std::move(battle));
}
