// The online raid window: the boss, its shared HP, the attacks left and the way into a battle.
#pragma once

#include <functional>
#include <string>

#include "docdb/value.h"
#include "engine/game_object.h"
#include "shell/game_utility.h"
#include "social/leaderboard.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/mission_data.h"

class Leaderboard;
class OnlineRaidRewards;

// One free attack every 12 hours (spent on the server's clock in the user document's
// "metadata.last_raid" by one command), and up to three bought ones for 75 tokens each until the free one
// comes back. A bought attack starts only once its spend has been written. Main thread only.
class RaidWindow : public engine::Behaviour {
public:
    static constexpr int kTokenAttackPrice = 75;
    static constexpr int kTokenAttackLimit = 3;
    static constexpr int kHoursBetweenFreeAttacks = 12;
    static constexpr int kLeaderboardLimit = 50;
    static constexpr const char* kDefeated =
        "Raid boss has been defeated!\n<color=yellow>A new boss will appear very soon!</color>";
    static constexpr const char* kNoTeammates = "Not possible with teammates.";
    static constexpr const char* kLimitReached =
        "You have reached the limit of online raid attacks.\nPlease try again tomorrow.";
    static constexpr const char* kNotEnoughTokens = "Not enough tokens.";
    static constexpr const char* kRewardsSoon = "Raid rewards will be revealed soon!";
    static constexpr const char* kTokenReason = "Extra online raid attack.";

    ui::Image* bg = nullptr;
    ui::Image* bossIcon = nullptr;
    ui::Text* bossName = nullptr;
    ui::Text* bossHp = nullptr;
    ui::Text* damageDealt = nullptr;
    ui::Text* attacksLeftLabel = nullptr;
    ui::Text* timeLeftLabel = nullptr;
    ui::Button* btnClose = nullptr;
    Leaderboard* leaderboard = nullptr;
    OnlineRaidRewards* rewards = nullptr;
    engine::GameObject* regularAttackIcon = nullptr;
    engine::GameObject* tokenAttackIcon = nullptr;
    // Set by the interior: closes the village around the battle, and closes the window.
    std::function<void()> OnStartRaid;
    std::function<void()> Toggle;

    // The raid shown: the boss's document in "raids" and its mission.
    std::string raidBossDocumentName;
    MissionData mission;
    int bossHpValue = 0;
    int attacksLeft = 0;
    std::string timeLeftText;
    bool tokenAttack = false;

    void SetData(const std::string& documentName, MissionData raidMission, int battleBackId, const std::string& icon,
                 const std::string& name, int hp, int maxHp);
    // The time since the last free attack, on the server's clock; a first raider's is 24 hours.
    void GetDateTimeDifferenceSinceLastRaid(std::function<void(GameUtility::TimeSpan)> callback);
    void SetAttacksLeft(GameUtility::TimeSpan sinceLastRaid);
    void StartRaid();
    // The free attack spent on the server's clock (RaidFreeAttack), then the battle; refused
    // when it was spent meanwhile, which the window then shows.
    void SpendFreeAttack();
    void BuyTokenAttack();
    void BeginRaidBattle();
    void ShowLeaderboard();
    void ShowRewards();
    // The close control closes `panel` while it is up, and the window once it has gone.
    void BindCloseToPanel(engine::GameObject* panel, std::function<void()>& onPanelDisable);
    // "HP: 25.00000%": the share of the maximum, the HP held to 0 ... maxHp.
    static std::string HpText(int hp, int maxHp);
    // A leaderboard row from another player's entry: the name as plain text, coloured only by
    // a colour of six hexadecimal digits.
    static LeaderboardLine DisplayLine(const docdb::Document& entry);
    // The leaderboard of a raid, highest score first, into `board`; 7003 when it fails.
    static void LoadLeaderboard(const std::string& documentName, Leaderboard* board);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void RefreshAttackIcons();
    void BindCloseToWindow();
    bool buying_ = false;
};
