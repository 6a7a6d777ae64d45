// The members of an authored challenge.
#include "data/challenge_codec.h"

#include "data/battle_data_codec.h"

// Only "id" is required. The nested battle is handed to BattleDataCodec::Read, so its format is
// defined in one place. The challenge is moved into the result after the last member has been
// read.
CodecResult<SOChallenge> ChallengeCodec::Read(const Json& entry) {
    SOChallenge challenge;
    EntryReader reader(entry, "");
    reader.Required("id", challenge.id)
        .Field("enemySprite", challenge.enemySprite)
        .Field("enemyBaseLevel", challenge.enemyBaseLevel)
        .Field("title", challenge.title)
        .Field("desc", challenge.desc)
        .Field("xp", challenge.xp)
        .Field("tp", challenge.tp)
        .Object("battleData", challenge.battleData, BattleDataCodec::Read);
    return reader.Result(std::move(challenge));
}
