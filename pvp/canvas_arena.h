// The offline PvP arena: an opponent among the stored characters of the player's level, the
// battle against it and the arena record with its token savings.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/battle_data.h"
#include "engine/game_object.h"
#include "world/mission_data.h"

class VillageScreen;

namespace ui {
class Button;
class Text;
}  // namespace ui

// Opened by the PvP hall. Each opening searches the users of the character's level, or draws
// again from the last search's list when the level is the same; Fight starts the arena
// mission's battle behind the curtain against the drawn user's stored character. A counted
// win and its saving are written by a command that holds the day's cap itself, so the
// device's own count (the save's `tokenSavingsDailyLimit`) only decides the warning and what
// is asked for. The claim is the cloud function's, which pays the signed-in player's own
// character once a day. Main thread only.
class CanvasArena : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasArena";
    static constexpr const char* kMissionReference = "battle/arena.json";
    static constexpr int kDailyCountedWins = 24;
    static constexpr int kSavingsLevel = 20;
    static constexpr const char* kLoadingPlayer = "Loading player data...";
    static constexpr const char* kNoCandidates = "No other characters found that matches your level.";
    static constexpr const char* kTeammates = "Not possible with teammates.";
    static constexpr const char* kNotEligible = "You're not yet eligible for token savings.\nRequired level: 20";
    static constexpr const char* kClaimed = "You have claimed {0} savings.";
    static constexpr const char* kClaimLog = "Arena offline claim token savings {0}";
    static constexpr const char* kClaimLogType = "token_activity";
    static constexpr const char* kLimitWarning = "Today's 24 savings are earned: more wins count tomorrow.";

    MissionData msnOfflinePvp;
    ui::Button* btnFight = nullptr;
    // Where the player's figure stands while the arena covers the village.
    engine::GameObject* figureSpot = nullptr;
    ui::Button* btnClaim = nullptr;
    ui::Button* btnClose = nullptr;
    ui::Text* tokenSavings = nullptr;
    ui::Text* wins = nullptr;
    ui::Text* losses = nullptr;
    engine::GameObject* limitWarning = nullptr;

    // The user id of the opponent of the next arena battle; read by the battle's set-up for
    // the fighter tagged "PlayerEnemyNPC".
    static inline std::string assignedOpponentId;
    static const std::string& GetAssignedOpponentId() { return assignedOpponentId; }

    std::vector<std::string> opponentCandidates;
    BattleData arenaBattleData;
    int searchedLevel = 0;
    int winCount = 0;
    int lossCount = 0;

    void SearchOpponents();
    void PickOpponent(std::vector<std::string> candidates);
    void RefreshRecord();
    void Fight();
    void Claim();
    void Close();

    // Battle results, hooked on the arena's battle as its curtain lifts.
    void OnDefeated(std::function<void()> continuation);
    void OnArenaLoss();
    void OnArenaWin();
    void OnSavingsClaimed(bool success, const std::string& response, int savings, int token);

    // The authored arena mission (kMissionReference): a mission record whose battle is flagged
    // offline PvP; none (logged) when the file is missing or is not one.
    static const MissionData& ArenaMission();
    // The window under `parent` (the hall), hidden.
    static CanvasArena* Build(engine::GameObject* parent);
    // The window as the template kTemplate, for a screen that instantiates it by name.
    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static CanvasArena* BuildOn(engine::GameObject& root);
    VillageScreen* Village() const;
    void ShowFigure();
    void ShowLimitWarning();
    void StartArenaBattle();
    void HookBattleResult();
    void WriteWin(int day);
};
