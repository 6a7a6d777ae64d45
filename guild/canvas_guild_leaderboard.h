// The guild war screen: the season's leaderboard of enlisted guilds, the enlistment checklist
// and the attack on a guild chosen from its rows.
#pragma once

#include <functional>
#include <string>

#include "docdb/store.h"
#include "docdb/value.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// One row: a guild's icon, name, place and points. Main thread only.
class GuildLeaderboardEntry : public engine::Behaviour {
public:
    static constexpr const char* kEliminatedPrefix = "<color=red>[E]</color> ";

    ui::Image* logo = nullptr;
    ui::Text* name = nullptr;
    ui::Text* rank = nullptr;
    ui::Text* points = nullptr;
    std::string guildId;
    bool isEliminated = false;
    ui::Button* button = nullptr;
    // Set by the screen each time it fills its rows: the shown name and the guild id.
    static inline std::function<void(const std::string&, const std::string&)> OnClick;

    // `logo` is a picture reference, empty for none.
    void SetData(const std::string& logoPicture, const std::string& guildName, int place, std::int64_t guildPoints,
                 const std::string& id, bool eliminated);
    void Click();
    void SetButtonAsDisabled(bool flag);

    static GuildLeaderboardEntry* Build(engine::GameObject* parent, int index);
};

// Opened from the guild menu; rebuilds its rows each time it is shown. Main thread only.
class CanvasGuildLeaderboard : public engine::Behaviour {
public:
    static constexpr int kTopRows = 100;
    static constexpr const char* kTitleFormat = "Guild War Season {0}";
    static constexpr const char* kRestricted = "Your guild is restricted from viewing guild war leaderboard.";
    static constexpr const char* kAskEnlist = "Participate on this season's guild war?";
    static constexpr const char* kEnlisted = "You have entered your guild to war.";
    static constexpr const char* kNoDefender = "This guild has no defender.\n";
    static constexpr const char* kGotPoints = "You got {0} war points!";

    ui::Text* title = nullptr;
    ui::Text* startsIn = nullptr;
    ui::Text* endsIn = nullptr;
    ui::Button* btnJoin = nullptr;
    engine::GameObject* grid = nullptr;
    ui::Image* checkmarkProvReq = nullptr;
    ui::Image* checkmarkMembersReq = nullptr;
    ui::Image* checkmarkSettlementsReq = nullptr;

    int season = 0;
    bool isOwnGuildEliminated = false;
    bool isOwnGuildAtWar = false;
    bool hasProvisionsReq = false;
    bool hasMembersReq = false;
    bool hasSettlementsReq = false;

    // The season's enlisted guilds by points, the top kTopRows.
    static docdb::Query LeaderboardQuery(int season);

    void Open();
    void Close();
    void JoinWar();
    void Attack(const std::string& name, const std::string& guildId);
    // Empties the rows and fills them again from the store.
    void Refresh();

    static CanvasGuildLeaderboard* Build(engine::GameObject* parent);

protected:
    void OnDisable() override;

private:
    void ClearRows();
    void ShowChecklist();
    void StartWarBattle();
    void Attacked(const std::string& targetId, const docdb::Document& result);
    int refresh_ = 0;
};
