// Dialogue scripts played before and after battles, minigames and event steps.
#pragma once

#include <string>
#include <vector>

#include "data/asset_ref.h"

// A speaker of a dialogue; lines name it by `name`.
struct DialogueCharacter {
    AssetRef sprite;
    std::string name;
    friend bool operator==(const DialogueCharacter&, const DialogueCharacter&) = default;
};

// One line.
struct Dialogue {
    std::string charName;
    std::string dialogue;
    // Optional picture shown with the line.
    AssetRef supportingImage;
    friend bool operator==(const Dialogue&, const Dialogue&) = default;
};

// The dialogue screen is told which of the two lists to play.
struct SODialogue {
    // The asset's name, by which missions and events refer to the script.
    std::string id;
    bool noSkipButton = false;
    std::vector<DialogueCharacter> characters;
    std::vector<Dialogue> preDialogues;
    std::vector<Dialogue> postDialogues;

    friend bool operator==(const SODialogue&, const SODialogue&) = default;
};
