// The village's changes of the own user document as typed commands: their parameters, and
// what they grant or take derived from the document and from tables the server holds too.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backend/balance_commands.h"
#include "backend/own_user_command.h"
#include "world/mission_star_reward.h"

// The sales of the village at prices fixed in code.
inline constexpr const char* kRematchSale = "offline_hunt_rematch";
inline constexpr const char* kVizoduSearchSale = "mount_vizodu_search";
FixedSpend::Sale RematchSale();
FixedSpend::Sale VizoduSearchSale();

// Mount Vizodu's free search: the next refresh time written only while the stored one has
// passed at `now` (the server's clock on the server).
class VizoduFreeSearch : public OwnUserCommand {
public:
    static constexpr const char* kSourceName = "mount_vizodu_free_search";
    VizoduFreeSearch(std::string userId, std::chrono::sys_time<std::chrono::microseconds> now);
    const char* Source() const override { return kSourceName; }
    docdb::Document Fields() const override { return {}; }
    UserChangeCommand::Decision Decide(const docdb::Document& stored) const override;

private:
    std::chrono::sys_time<std::chrono::microseconds> now_;
};

// The tavern's hire: its gold and token prices taken together, while the team has room.
class TavernHire : public OwnUserCommand {
public:
    static constexpr const char* kSourceName = "tavern_hire";
    TavernHire(std::string userId, int gold, int token, int teamSize);
    const char* Source() const override { return kSourceName; }
    docdb::Document Fields() const override { return {{"gold", gold_}, {"token", token_}, {"team_size", teamSize_}}; }
    UserChangeCommand::Decision Decide(const docdb::Document& stored) const override;

private:
    int gold_;
    int token_;
    int teamSize_;
};

// A daily challenge's start, marked once on the document's list of the day's challenges.
class DailyChallengeMark : public OwnUserCommand {
public:
    static constexpr const char* kSourceName = "daily_challenge";
    static constexpr const char* kIdField = "id";
    DailyChallengeMark(std::string userId, int id);
    const char* Source() const override { return kSourceName; }
    docdb::Document Fields() const override { return {{kIdField, id_}}; }
    UserChangeCommand::Decision Decide(const docdb::Document& stored) const override;
    // Whether the document's list holds the challenge.
    static bool Claimed(const docdb::Document& user, int id);

private:
    int id_;
};

// One of a grade's three star rewards, marked once and granted beside the mark. The reward
// is the grade's catalogue entry; the parameters name only the grade and the place.
class StarRewardClaim : public OwnUserCommand {
public:
    static constexpr const char* kSourceName = "star_reward";
    static constexpr const char* kGradeField = "grade";
    static constexpr const char* kIndexField = "index";

    // What the claim needs beside its place: the reward entry ("type:value" split), the lists
    // the document falls back on when it has none yet (the device's save), and, when the
    // stars are checked inside the write, the grade's missions whose stored stars must reach
    // `neededStars`.
    struct Entry {
        std::string type;
        std::string value;
        std::vector<int> savedWeapons;
        std::vector<int> savedHairs;
        std::vector<std::string> savedJutsus;
        std::optional<std::vector<std::string>> gradeMissions;
        int neededStars = 0;
        // The device's copy of the claims as the write saw them (the one marked included), for
        // its save; the server keeps none.
        std::shared_ptr<StarRewardClaims> seen;
    };
    StarRewardClaim(std::string userId, std::string grade, int index, Entry entry);
    const char* Source() const override { return kSourceName; }
    docdb::Document Fields() const override { return {{kGradeField, grade_}, {kIndexField, index_}}; }
    UserChangeCommand::Decision Decide(const docdb::Document& stored) const override;
    // The stars the document's record holds for these missions.
    static int StoredStars(const docdb::Document& stored, const std::vector<std::string>& missions);
    // A catalogue entry "type:value[:...]" as its type and value.
    static std::pair<std::string, std::string> SplitEntry(const std::string& entry);

private:
    std::string grade_;
    int index_;
    Entry entry_;
};

// A won battle's result: its gold and TP added, the character's fields as they stand after
// it. What the device worked out is believed on the embedded store; a command the server
// makes again is bounded by the mission's catalogue entry (its gold at the difficulty, doubled
// at most once, its TP), a TP training's TP by its once-a-day rule, and the level by one
// above the stored one.
class MissionResultReward : public OwnUserCommand {
public:
    static constexpr const char* kSourceName = "mission_result";
    struct Grant {
        int gold = 0;
        int tp = 0;
        int level = 0;
        int xp = 0;
        int statPts = 0;
        std::optional<std::string> materials;
        std::optional<std::string> missionStars;
        std::optional<std::string> pets;
        // The story mission and its difficulty, when it is one; a TP training's id and day.
        std::string mission;
        int difficulty = 1;
        bool doubled = false;
        std::optional<std::pair<std::string, std::string>> tpTraining;
    };
    // `rule` (may be empty) is the mission's own limit (MissionData::OnRewardWrite), run on the
    // embedded store only; the server applies the TP training's rule from its data.
    MissionResultReward(std::string userId, Grant grant, std::function<void(const docdb::Document&,
                        std::vector<std::pair<std::string, int>>&, docdb::Document&)> rule = {}, bool bounded = false);
    const char* Source() const override { return kSourceName; }
    docdb::Document Fields() const override;
    UserChangeCommand::Decision Decide(const docdb::Document& stored) const override;
    static std::optional<Grant> GrantOf(const docdb::Document& params);

private:
    Grant grant_;
    std::function<void(const docdb::Document&, std::vector<std::pair<std::string, int>>&, docdb::Document&)> rule_;
    bool bounded_;
};

// What the server derives the village's grants from, read once at its start.
struct WorldCommandTables {
    struct Grade {
        std::vector<std::string> starRewards;
        std::vector<std::string> missions;
    };
    std::map<std::string, Grade> grades;
    std::set<int> challengeIds;
    struct Mission {
        int gold = 0;
        int tp = 0;
    };
    std::map<std::string, Mission> missions;
    // A TP training's TP by its id.
    std::map<std::string, int> tpTrainings;
};
void InstallWorldCommandTables(WorldCommandTables tables);

// The decoders of the commands above, under their kinds' sources.
void RegisterWorldCommands();
