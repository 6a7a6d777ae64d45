// The village invasion as commands: a battle begun for energy, its kills settled once against
// the shared pool of enemies, and the rewards priced in kills claimed once per event run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "battle/battle_generator.h"
#include "data/catalogue_ref.h"
#include "data/player_data.h"

namespace invasion_text {
inline constexpr const char* kNoEnemies = "All enemies has been defeated.";
inline constexpr const char* kNoEnergy = "You don't have enough energy.";
inline constexpr const char* kInsufficientTokens = "Insufficient Tokens.";
inline constexpr const char* kNotEnoughKills = "Not enough kills.";
inline constexpr const char* kAlreadyClaimed = "You have already claimed this item.";
inline constexpr const char* kTopNotOver = "Top reward can only be claimed once the invasion is over.";
inline constexpr const char* kNotTop = "Only the top 25 is able to claim the reward.";
// Refusals the screen never leads to: a battle before the start, or one the store never saw.
inline constexpr const char* kNotStarted = "The invasion has not begun yet.";
inline constexpr const char* kNoBattle = "This invasion battle was never begun.";
inline constexpr const char* kTooManyKills = "More kills than the battle had enemies.";
inline constexpr const char* kNotGenerated = "No generated battle holds that many enemies.";
inline constexpr const char* kNoReward = "This reward is not offered.";
inline constexpr const char* kStorageFull = "You item storage is full";
inline constexpr const char* kDamagedSave = "Your saved items could not be read.";
// The token log's reasons.
inline constexpr const char* kRefillReason = "Village invasion refill energy";
inline constexpr const char* kTokenClaimReason = "village invasion token claim - {0} tokens";
}  // namespace invasion_text

struct VillageInvasionRules {
    static constexpr const char* kEvent = "village_invasion";
    static constexpr int kStages = 2;
    static constexpr int kMostEnemies = kStages * BattleGenerator::kMostEnemiesPerStage;
    // The energy a player has before the first daily reset wrote any, and what a refill adds.
    static constexpr int kDailyEnergy = 3;
    static constexpr int kRefillTokens = 75;
    static constexpr int kRefillEnergy = 3;
    static constexpr int kTopPlaces = 25;
    static constexpr int kBoardPlaces = 50;
    static constexpr const char* kEnergyField = "metadata.village_invasion_energy";
    // Below the event: one open battle per player, and one document per reward code.
    static constexpr const char* kBattlesCollection = "battles";
    static constexpr const char* kRewardsCollection = "rewards";
    static constexpr const char* kLogPrefix = "logs_event_";
    // Token changes above this size either way are logged, as the wallet logs its own.
    static constexpr int kLoggedTokenChange = 49;
    static constexpr const char* kTokenLogType = "token_activity";
    // The consumable storage of a character that never bought more.
    static constexpr int kDefaultItemCapacity = 15;

    // Paths of the event `eventId` (the one invasion the screen shows unless told).
    static std::string EventPath(const std::string& eventId = kEvent);
    static std::string EntryPath(const std::string& userId, const std::string& eventId = kEvent);
    static std::string BattlePath(const std::string& userId, const std::string& eventId = kEvent);
    static std::string RewardPath(const std::string& code, const std::string& eventId = kEvent);
    // The stored energy; a player the daily reset never reached has kDailyEnergy.
    static int EnergyOf(const docdb::Document& user);
    // The entry's kills in the run `eventName`: an entry left from an earlier run counts 0.
    static int KillsOf(const docdb::Snapshot& entry, const std::string& eventName);
    // Whole seconds from the event's "time_begin" to `now` are at least 1.
    static bool Begun(const docdb::Document& event, docdb::Timestamp::DateTime now);
};

// The catalogue entry an item reward gives: a material with its stock category and count,
// every other entry once.
struct InvasionItem {
    CatalogueRef ref;
    std::string category;
    int quantity = 1;
};

// Result fields.
inline constexpr const char* kInvasionEnergyField = "energy";
inline constexpr const char* kInvasionTakenField = "taken";
inline constexpr const char* kInvasionKillsField = "kills";
inline constexpr const char* kInvasionChangedField = "changed";

// A battle of `enemies` begun by `userId`: refused before the event's start, with no enemies
// left, or without energy; with `refill` the refill's tokens buy its energy first. One energy
// is spent and the battle marked under `battleKey`, replacing the player's earlier one; the
// same key begun again spends nothing ("changed" false). The answer's kInvasionEnergyField is
// the energy left.
class VillageInvasionBattle : public Command {
public:
    VillageInvasionBattle(std::string userId, std::string battleKey, int enemies, bool refill,
                          docdb::Timestamp::DateTime now, const std::string& eventId = VillageInvasionRules::kEvent);
    CommandKind Kind() const override { return CommandKind::VillageInvasionBattle; }
    std::vector<std::string> Reads() const override { return {userPath_, eventPath_, battlePath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string userId_;
    std::string eventId_;
    std::string userPath_;
    std::string eventPath_;
    std::string battlePath_;
    std::string battleKey_;
    int enemies_;
    bool refill_;
    docdb::Timestamp::DateTime now_;
};

// A won battle's `kills` settled once: refused for a battle not begun under `battleKey` and
// for more kills than it was begun with; taken off the event's "enemies", never below 0, and
// the kills taken added to the player's entry of the current run in one commit. A battle
// settled already writes nothing and answers what it took. kInvasionTakenField is what was
// taken, kInvasionKillsField the entry's kills after.
class VillageInvasionReward : public Command {
public:
    VillageInvasionReward(std::string userId, std::string name, std::string nameColor, std::string battleKey,
                          int kills, const std::string& eventId = VillageInvasionRules::kEvent);
    CommandKind Kind() const override { return CommandKind::VillageInvasionReward; }
    std::vector<std::string> Reads() const override { return {eventPath_, entryPath_, battlePath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string userId_;
    std::string name_;
    std::string nameColor_;
    std::string battleKey_;
    int kills_;
    std::string eventId_;
    std::string eventPath_;
    std::string entryPath_;
    std::string battlePath_;
};

// The reward `code` claimed by `userId` at the server's `now`: a top reward only once the
// event allows it and from a `place` (1 based) within the top 25; every reward only with the
// stored kills of the run at its cost and once per run, logged under "logs_event_" + the
// run's "event_name" in the same commit that adds its gold, tokens or TP or gives its
// catalogue entry to the user document. A reward's "kind" is "Token", "Gold", "Tp" or a
// catalogue kind name ("Weapon", "Jutsu", "Material", ...) with "item" the entry's id (a
// number for items) and, for a material, "category" and "quantity". A consumable is refused
// while the storage is full. The answer holds the reward's "kind", "quantity", "item" (the
// entry's reward code) and "category".
class VillageInvasionClaim : public Command {
public:
    VillageInvasionClaim(std::string userId, std::string name, std::string code, int place,
                         docdb::Timestamp::DateTime now, const std::string& eventId = VillageInvasionRules::kEvent);
    CommandKind Kind() const override { return CommandKind::VillageInvasionClaim; }
    std::vector<std::string> Reads() const override { return {eventPath_, rewardPath_, entryPath_, logPath_, userPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    // The server finds the place itself.
    std::optional<docdb::Document> Params() const override;

private:
    std::string userId_;
    std::string name_;
    std::string code_;
    int place_;
    docdb::Timestamp::DateTime now_;
    std::string eventId_;
    std::string eventPath_;
    std::string rewardPath_;
    std::string entryPath_;
    std::string logPath_;
    std::string userPath_;
};

// A granted item of a claim's answer in the played character's model, after the commit, so
// that the next save mirrors what the document holds already. False for an answer of no item.
bool ApplyInvasionGrant(PlayerData& player, const docdb::Document& result);

// The leaderboard of the run `eventName`, most kills first: the board's and the top places'.
docdb::Query InvasionBoardQuery(const std::string& eventName, int places,
                                const std::string& eventId = VillageInvasionRules::kEvent);

// Posting them for the signed-in player. Main thread only; `done` gets every answer, a failed
// write has shown its error.
struct VillageInvasionWrites {
    // The key of the battle the screen began last, which the battle's win settles.
    static inline std::string openBattle;
    static void Begin(const std::string& battleKey, int enemies, bool refill, CommandDone done);
    static void Settle(const std::string& battleKey, int kills, CommandDone done);
    static void Claim(const std::string& code, int place, CommandDone done);
    // The decoders, for the shared world's server.
    static void RegisterCommands();
};
