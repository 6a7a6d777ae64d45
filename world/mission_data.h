// A battle run as a mission: its name, grade, level gate, rewards, opening dialogue and kind.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/battle_data.h"
#include "data/so_dialogue.h"
#include "docdb/value.h"

// Only `Mission` earns difficulty gold and XP, stars and the double-reward offer.
enum class BattleType : int { Mission = 0, BossRaid = 1, BossHunt = 2, Misc = 3 };

// Story missions come from the mission catalogue; other features build one at run time and
// fill it. Every holder keeps its own copy: the battle and the result read copies, so nothing
// they change reaches the catalogue.
struct MissionData {
    BattleData battleData;
    BattleType battleType = BattleType::Mission;
    // Shown title, and the key of the mission's stars in the save.
    std::string name;
    // The grade whose board lists the mission.
    std::string grade;
    // The lowest player level that may take it.
    int level = 1;
    // Shown before the battle; none for a mission without one.
    std::optional<SODialogue> dialogue;
    std::string description;
    // Set by daily challenges and offline hunts; such a mission earns no stars and gets no
    // double-reward offer. The result screen runs and clears them.
    std::function<void()> OnChallengeCompleted;
    std::function<void()> OnOfflineHuntCompleted;
    bool isDailyChallenge = false;
    // Set by features whose reward has a limit of its own (a TP training pays once a day):
    // runs inside the result's one write with the user document as stored, and may take out
    // or add to the balances and fields written. It runs on a store thread, possibly more
    // than once, so it touches only what it captured.
    using RewardWrite = std::function<void(const docdb::Document& stored, std::vector<std::pair<std::string, int>>& add,
                                           docdb::Document& set)>;
    RewardWrite OnRewardWrite;
    // The TP training whose once-a-day rule OnRewardWrite holds (its id and the server day),
    // so a shared world's server can apply the same rule; none for other missions.
    std::optional<std::pair<std::string, std::string>> tpTraining;

    int GetGoldReward() const { return goldReward_; }
    void SetGoldReward(int value) { goldReward_ = value; }
    int GetXpReward() const { return xpReward_; }
    void SetXpReward(int value) { xpReward_ = value; }
    int GetTpReward() const { return tpReward_; }
    void SetTpReward(int value) { tpReward_ = value; }

    // A mission whose result earns stars and may be doubled.
    bool IsStoryResult() const {
        return battleType == BattleType::Mission && !OnChallengeCompleted && !OnOfflineHuntCompleted;
    }

private:
    int goldReward_ = 0;
    int xpReward_ = 0;
    int tpReward_ = 0;
};
