// The live PvP lobby: the player's record and figure, and matchmaking on Fight.
#pragma once

#include <string>
#include <vector>

#include "docdb/store.h"
#include "engine/game_object.h"
#include "engine/routine.h"

class CanvasMatchingWait;
class PvpLobbyChat;
class LivePvpSystem;
class PvpSeasonalRewards;
class VillageScreen;

namespace ui {
class Button;
class Text;
}  // namespace ui

// Opened by the PvP hall once the access switch lets the player in. Fight pairs the player
// with another: stale and own rooms are cleaned up (not awaited), an open room is reserved
// by a command that decides a race for it, or else an own room is created and waited in
// behind the waiting overlay. The battle itself starts through the match controller when
// the second player enters. Main thread only.
class CanvasLivePvp : public engine::Behaviour {
public:
    static constexpr const char* kCheckingConnection = "Checking internet connectivity...";
    static constexpr const char* kTeammates = "Unable to match with teammates";
    static constexpr const char* kSusanoo =
        "Susanoo skills are temporarily prohibited.\nPlease remove any susanoo skills in your jutsu loadout.";
    static constexpr const char* kPreparing = "Preparing...";
    static constexpr const char* kLoadingPlayer = "Loading player data...";
    static constexpr const char* kRoomCreated = "Room created. Waiting for players...";
    static constexpr const char* kCancelQuestion = "Cancel matchmaking?";
    static constexpr const char* kAborted = "Match making aborted";
    static constexpr const char* kAnnouncePrefix = "[LIVE PVP] ";
    static constexpr const char* kAnnounceName = "<color=#{0}>{1}</color>";
    static constexpr const char* kAnnounceSuffix = " is looking for a fight!";
    static constexpr double kAnnounceEvery = 60;
    // Searches that lose the race for their room before the lobby gives up and says so.
    static constexpr int kMaxLostRaces = 8;
    static constexpr const char* kRoomsTaken = "Other players took every open room.\nPlease press Fight again.";
    // Rooms one search reads: the newest open ones, so stale rooms never crowd out a fresh one.
    static constexpr std::size_t kSearchPage = 20;
    // The player's own leftover rooms one clean-up reads.
    static constexpr std::size_t kOwnRoomsPage = 20;

    bool isOpenForPublic = false;
    CanvasMatchingWait* canvasMatchingWait = nullptr;
    ui::Text* wins = nullptr;
    ui::Text* losses = nullptr;
    ui::Button* btnFight = nullptr;
    ui::Button* btnClose = nullptr;
    PvpLobbyChat* chat = nullptr;
    // Where the player's figure stands while the lobby covers the village.
    engine::GameObject* figureSpot = nullptr;
    // The season's reward track, shown with the online wins the lobby read last.
    PvpSeasonalRewards* pvpSeasonalRewards = nullptr;
    ui::Button* btnSeasonRewards = nullptr;
    int onlineWins = 0;
    // Documents of "pvp" that are not rooms.
    std::vector<std::string> excludedRoomIds = {"test", "seasonal_rewards", "lobby_chat", "config"};
    // Game seconds since the last chat announcement.
    double announceTimer = kAnnounceEvery;

    void Fight();
    void AbortWait();
    void CancelMatchmaking();
    void CleanUpStaleRooms();
    void FindRoom();
    void OnRoomsLoaded(const std::vector<docdb::Snapshot>& rooms);
    void JoinHostRoom(const std::string& roomId);
    void EnterRoom(const std::string& roomId);
    void CreateRoom();
    void AnnounceRoom();
    // Matchmaking runs from Fight until the player enters a room or waits in an own one.
    bool IsSearching() const { return searching_; }

    // The lobby under `parent` (the hall), hidden.
    static CanvasLivePvp* Build(engine::GameObject* parent);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    VillageScreen* Village() const;
    void ShowFigure();
    void StandFigureInLobby();
    void AfterConnection();
    bool Excluded(const std::string& id) const;
    void EndSearch();
    void TryNextCandidate();
    engine::Routine CleanUpAtServerTime();

    bool searching_ = false;
    // Entered a reserved room; a room gone meanwhile makes this player its host.
    bool entering_ = false;
    int lostRaces_ = 0;
    // Open rooms of the last read not tried yet, in the read's order.
    std::vector<std::string> candidates_;
    docdb::Timestamp now_;
    int pauseListener_ = 0;
    int quitListener_ = 0;
};
