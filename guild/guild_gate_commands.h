// The guild gate and the world map as commands: the defender posts, the paid bandit fight and
// its victory, and the village found for an onigiri that pays once, by extortion or a raid.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/command.h"
#include "backend/command_path.h"
#include "backend/firebase_manager.h"

namespace guild_refusal {
inline constexpr const char* kPostEmpty = "No one is assigned on this spot.";
inline constexpr const char* kPostHeld = "This spot already has a defender.";
inline constexpr const char* kAlreadyDefender = "This member is already assigned as a defender.";
inline constexpr const char* kDefenderChanged = "Another defender holds this spot now.";
inline constexpr const char* kBanditProvisions = "Not enough provisions";
inline constexpr const char* kNoBandits = "There are no bandits to fight.";
inline constexpr const char* kNoBanditFight = "There is no bandit fight to count.";
inline constexpr const char* kRaidRestricted = "Unable to raid villages. This guild has been restricted.";
inline constexpr const char* kNoOnigiri = "You have ran out of onigiri";
inline constexpr const char* kNoVillage = "There is no village here anymore.";
inline constexpr const char* kStationed = "You are stationed as a gate defender. Unable to go out of the village.";
}  // namespace guild_refusal

struct GuildGateRules {
    using DateTime = docdb::Timestamp::DateTime;
    static constexpr int kPosts = 3;
    static constexpr int kFullStamina = 100;
    static constexpr std::chrono::minutes kReliefLock{10};
    static constexpr int kBanditFightPrice = 200;
    static constexpr int kBanditDamageMin = 4, kBanditDamageMax = 7;
    static constexpr int kExtortMin = 10, kExtortMax = 70;
    static constexpr int kRaidMin = 100, kRaidMax = 200;

    // "defender_player_" + post.
    static std::string PostField(int post);
    // "Unable relieve member from post.\n" with the time left of the lock; none once it ran.
    static std::optional<std::string> ReliefLockRefusal(std::chrono::microseconds elapsed);
    // The camp's time left as the gate shows it: hours and minutes clamped to 0..23 and 0..59.
    struct CampTime {
        int hours = 0;
        int minutes = 0;
    };
    static CampTime CampTimeLeft(DateTime expires, DateTime now);
    // Whether members may fight the camp: an hour or more left as shown, and stamina above 0.
    static bool CampOpen(const docdb::Document& guild, DateTime now);
};

// The member's pending village, "guild_data.village": {"name", "raiding"}.
inline constexpr const char* kVillageField = "village";
// Result fields: the name a relief or assignment concerns, and the provisions paid.
inline constexpr const char* kDefenderNameField = "name";

// An officer (co-leader or higher) of the guild their record names puts `memberId`, of the same
// guild, on an empty post at `now` with full stamina; or frees the post that `memberId` holds
// since `assigned`, from kReliefLock after it on. Each with its activity line. A post taken
// meanwhile, or held by another since, is refused: one defender per post, and a relief never
// removes one assigned after the officer looked.
class GuildDefenderPost : public Command {
public:
    enum class Op { Assign, Relieve };
    GuildDefenderPost(Op op, std::string guildId, int post, std::string memberId, docdb::Timestamp::DateTime now,
                      std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildDefenderPost; }
    std::vector<std::string> Reads() const override { return {guildPath_, actorPath_, memberPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

    static constexpr const char* kAssign = "assign";
    static constexpr const char* kRelieve = "relieve";

private:
    Op op_;
    std::string guildId_;
    std::string guildPath_;
    int post_;
    std::string memberId_;
    std::string memberPath_;
    std::string actorPath_;
    docdb::Timestamp::DateTime now_;
};

// A member pays kBanditFightPrice of their own provisions for a fight with their guild's open
// camp, which marks the fight on their record; the fight's victory takes `damage` off the
// camp's stamina (not below 0), with its activity line, and spends the mark: one paid fight,
// one victory counted.
class GuildBanditFight : public Command {
public:
    enum class Op { Start, Victory };
    GuildBanditFight(Op op, std::string guildId, docdb::Timestamp::DateTime now, int damage = 0,
                     std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildBanditFight; }
    std::vector<std::string> Reads() const override { return {actorPath_, guildPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

    static constexpr const char* kStart = "start";
    static constexpr const char* kVictory = "victory";
    static constexpr const char* kMarkField = "bandit_fight";

private:
    Op op_;
    std::string guildId_;
    std::string guildPath_;
    std::string actorPath_;
    docdb::Timestamp::DateTime now_;
    int damage_;
};

// The member's village on the world map. A search spends one onigiri and finds `name`, while
// the member's guild is not restricted; extortion pays `amount` for the found village and a
// raid marks it raided, whose won battle pays `amount`; each payout spends the village.
// Leaving it drops it. The amounts are drawn by whoever makes the command (the server for its
// callers) within the kind's bounds.
class GuildVillage : public Command {
public:
    enum class Op { Search, Extort, Raid, RaidWon, Leave };
    GuildVillage(Op op, std::string guildId, std::string name = {}, int amount = 0,
                 std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildVillage; }
    std::vector<std::string> Reads() const override { return {actorPath_, guildPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

    static constexpr const char* kOps[] = {"search", "extort", "raid", "raid_won", "leave"};

private:
    Op op_;
    std::string guildId_;
    std::string guildPath_;
    std::string actorPath_;
    std::string name_;
    int amount_;
};

// Posting them for the signed-in player, amounts drawn from the game's random source. Main
// thread only.
struct GuildGateWrites {
    using DateTime = docdb::Timestamp::DateTime;
    static void Assign(const std::string& guildId, int post, const std::string& memberId, DateTime serverNow,
                       CommandDone done);
    static void Relieve(const std::string& guildId, int post, const std::string& memberId, DateTime serverNow,
                        CommandDone done);
    static void StartBanditFight(const std::string& guildId, DateTime serverNow, CommandDone done);
    static void BanditVictory(const std::string& guildId, DateTime serverNow, CommandDone done);
    static void Village(GuildVillage::Op op, const std::string& guildId, const std::string& name, CommandDone done);
    // The wire's decoders of the three kinds.
    static void RegisterCommands();
};
