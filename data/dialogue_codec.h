// Reading dialogue scripts.
#pragma once

#include "data/codec_result.h"
#include "data/entry_reader.h"
#include "data/so_dialogue.h"

// A dialogue is {"id": its asset name (required), "noSkipButton", "characters": [{"sprite",
// "name"}], "preDialogues" and "postDialogues": [{"charName", "dialogue", "supportingImage"}]}.
class DialogueCodec {
public:
    static CodecResult<SODialogue> Read(const Json& entry);
};
