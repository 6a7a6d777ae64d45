// The members of an authored battle, its stages, fighter places and stat overrides.
#include "data/battle_data_codec.h"

#include <cmath>
#include <optional>

#include "data/ninja_rank.h"

namespace {
// Turns the JSON of an authored battle into a BattleData, descending from Read through ReadStage
// and ReadCharacters to ReadStatsOverride. Each level fills a default-built value through an
// EntryReader of its own, and range checks follow where a field's type admits too much. The where
// text is carried along so that a failure can name its place. Nothing is kept between calls.
std::optional<BattleBackEffect> ParseEffect(const std::string& name) {
    if (name == "None") return BattleBackEffect::None;
    if (name == "Rain") return BattleBackEffect::Rain;
    return std::nullopt;
}
}  // namespace

CodecResult<SOStatsOverride> BattleDataCodec::ReadStatsOverride(const Json& value, const std::string& where) {
    SOStatsOverride out;
    EntryReader reader(value, where);
    reader.Field("hpMultiplier", out.hpMultiplier)
        .Field("cpMultiplier", out.cpMultiplier)
        .Field("agiMultiplier", out.agiMultiplier)
        .Field("damageMultiplier", out.damageMultiplier);
    for (float m : {out.hpMultiplier, out.cpMultiplier, out.agiMultiplier, out.damageMultiplier}) {
        // NaN < 0 is false, so isfinite is what turns NaN away. Zero passes.
        if (reader.ok() && (!std::isfinite(m) || m < 0)) {
            reader.Fail(CodecStatus::WrongType, where + ": multipliers must be finite and not negative");
        }
    }
    return reader.Result(std::move(out));
}

CodecResult<Characters> BattleDataCodec::ReadCharacters(const Json& value, const std::string& where) {
    Characters place;
    EntryReader reader(value, where);
    std::string overrideKey;
    std::optional<SOStatsOverride> authored;
    reader.Field("assetRef", place.assetRef).Field("position", place.position).Field("statsOverrideRef", overrideKey);
    // A null member counts as absent, leaving the optional empty rather than holding default
    // multipliers.
    if (reader.ok() && value.is_object() && value.contains("statsOverride") && !value["statsOverride"].is_null()) {
        SOStatsOverride read;
        reader.Object("statsOverride", read, ReadStatsOverride);
        authored = read;
    }
    // A place of 6 would be on neither side: both IsWestPosition and IsEastPosition refuse it, so
    // CountEnemies would miss the fighter.
    if (reader.ok() && (place.position < WestMid || place.position > EastBot)) {
        reader.Fail(CodecStatus::WrongType, reader.Member("position") + " must be a field place from 0 to 5");
    }
    // The key and the inline override are kept side by side; neither is given precedence here.
    place.statsOverrideRef = AssetReferenceSoStatsOverride(overrideKey);
    place.statsOverride = authored;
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
        .Field("restorePlayerStatsEveryStage", battle.restorePlayerStatsEveryStage)
        .Enum("effect", battle.effect, 2, ParseEffect)
        .Enum("expeditionRank", battle.expeditionRank, 5, ParseNinjaRank)
        .List("stages", battle.stages, ReadStage)
        .Field("bgm", battle.bgm);
    // The kind is stored as one flag a kind; a record that raises two is not one battle.
    std::string raised;
    // With no flag raised the mode stays at BattleData's default, Mission. The first raised flag
    // sets it, and a second one fails the record with both names in the message.
    for (const BattleModeInfo& kind : kBattleModes) {
        if (kind.flag.empty()) continue;
        bool set = false;
        reader.Field(kind.flag, set);
        if (!set) continue;
        if (!raised.empty()) {
            reader.Fail(CodecStatus::WrongType, reader.Member(std::string(kind.flag)) + " and " +
                                                    reader.Member(raised) + " cannot both be set");
            break;
        }
        raised = kind.flag;
        battle.mode = kind.mode;
    }
    // Unlike a stage's overrideBattleBackId, where -1 keeps the battle's background, this index
    // has nothing to fall back on.
    if (reader.ok() && battle.battleBackId < 0) {
        reader.Fail(CodecStatus::WrongType, reader.Member("battleBackId") + " must not be negative");
    }
    return reader.Result(std::move(battle));
}
