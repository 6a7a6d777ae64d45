// Reading daily challenge entries.
#pragma once

#include "data/codec_result.h"
#include "data/entry_reader.h"
#include "data/so_challenge.h"

// A challenge is {"id" (required, a number), "enemySprite", "enemyBaseLevel", "title",
// "desc", "xp", "tp", "battleData": {a battle}}.
class ChallengeCodec {
public:
    static CodecResult<SOChallenge> Read(const Json& entry);
};
