// The village's changes of the own user document as typed commands: their parameters, and
// what they grant or take derived from the document and from tables the server holds too.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backend/own_user_command.h"
#include "world/mission_star_reward.h"

// The offline boss hunt's rematch: its fixed token price, tested inside the write.
class OfflineHuntRematch : public OwnUserCommand {
public:
    static constexpr const char* kSourceName = "offline_hunt_rematch";
    explicit OfflineHuntRematch(std::string userId);
    const char* Source() const override { return kSourceName; }
    docdb::Document Fields() const override { return {}; }
    UserChangeCommand::Decision Decide(const docdb::Document& stored) const override;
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

// What the server derives the village's grants from, read once at its start.
struct WorldCommandTables {
    struct Grade {
        std::vector<std::string> starRewards;
        std::vector<std::string> missions;
    };
    std::map<std::string, Grade> grades;
    std::set<int> challengeIds;
};
void InstallWorldCommandTables(WorldCommandTables tables);

// The decoders of the commands above, under their kinds' sources.
void RegisterWorldCommands();
