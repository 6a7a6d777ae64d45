// The live opponent's fighter: a player kind whose every action arrives as a room signal.
#pragma once

#include <string>

#include "battle/player.h"
#include "data/player_data.h"
#include "docdb/value.h"

struct AiDocument;

// Looks and stats come from the opponent's user document, read through the one checked
// reader of other players' documents (AiDocument), so a hostile document yields a fighter
// within what the game allows; its name is shown as typed, never as rich-text tags. Its
// meter filling up starts nothing: its turns come from the live turn order. Main thread only.
class PlayerEnemyLive : public Player {
public:
    // The opponent's user id, set by the battle set-up before the fighter is enabled.
    std::string userId;
    Character* target = nullptr;
    PlayerData opponentData;

    // Builds the fighter from the opponent's document (the read's callback; tests hand one in).
    void SetupFromUserDocument(const docdb::Document& document);
    bool built() const { return built_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void RequestDocument();
    void ApplyStats(const AiDocument& doc);
    void ApplyGear(const AiDocument& doc);
    void ApplyTalents(const AiDocument& doc);
    bool built_ = false;
    bool requested_ = false;
};
