// The raid boss: an enemy whose HP lives in a shared raid document that every attacker lowers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/command.h"
#include "backend/command_path.h"
#include "battle/enemy_npc.h"
#include "docdb/store.h"

// What one battle settles with the raid document: the raid's "hp" falls by the bounded
// damage and the entry's "score" grows by it, both as increments, and a marker under
// "settlements" names the battle, so a battle reached twice (or retried) counts once.
struct RaidSettlement : Command {
    std::string raid;       // document id in "raids"
    std::string userId;     // the attacker's leaderboard entry
    std::string battleKey;  // one per battle: a second settlement of it writes nothing
    std::string name;
    std::string nameColor;  // six hexadecimal digits
    std::int64_t damage = 0;
    int maxHp = 0;
    bool bossFallenLocally = false;
    // Made again on the server, where the damage is the device's word: one battle may take at
    // most 1 / kMaxBattleShare of the boss's maximum HP, and more is refused.
    bool bounded = false;
    static constexpr int kMaxBattleShare = 10;
    static constexpr const char* kAboveBound = "more damage than one battle can deal";

    // Every verdict but Settled writes nothing; none is a refusal, as each ends the battle
    // its own way.
    enum class Verdict { Settled, AlreadySettled, MaxHpDiffers, FallenOnServerOnly };
    struct Answer {
        Verdict verdict = Verdict::Settled;
        // The damage the shared HP took: the battle's own, bounded by the HP the document had.
        int damage = 0;
        int hpLeft = 0;
    };
    // The answer a command result holds.
    static Answer AnswerOf(const docdb::Document& result);

    CommandKind Kind() const override { return CommandKind::RaidSettlement; }
    // The raid document, then the battle's marker.
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;
};

// The set-up reads the boss's raid document before the battle ("name", "hp", "maxHp") and
// hands the player's fall to ReduceEnemyHp; the boss's own fall settles after 1.4 s. Each
// battle settles once, whichever end comes first or how often it is reached. Main thread only.
class EnemyNPCRaidBoss : public EnemyNPC {
public:
    static constexpr double kDeathSettleDelay = 1.4;
    static constexpr const char* kDataErrorTitle = "Raid Boss Data Error";
    static constexpr const char* kConnectionErrorTitle =
        "Raid Boss Data Error\nMake sure you have a stable internet connection.";
    static constexpr const char* kResultText = "Raid finished\nTotal damage dealt <color=green>{0} ({1}%)</color>.";
    static constexpr const char* kChatText = "{0} attacked world boss and dealt {1} ({2}%) damage";

    // The document of the collection "raids" that holds this boss.
    std::string documentName;
    // The HP the boss had when this battle read it.
    int initialHp = 0;
    // The continuation of the player's fall, run when the result popup is confirmed.
    std::function<void()> onRaidFinished;
    // The HP the boss lost in this battle: after absorb, rebound and shields, never more
    // than it had (a heal lets it lose the healed HP again).
    std::int64_t TotalDamageTaken = 0;

    // The player's fall: keeps the continuation and settles.
    void ReduceEnemyHp(std::function<void()> onDone);
    void OnBossDeath(Character* boss);
    engine::Routine DeathRoutine();
    // Posts the battle's RaidSettlement on the command path.
    void SettleRaid();
    // "Raid finished ..." with the settled damage and its share of the maximum HP, and the
    // global chat line.
    void ShowRaidResult();
    void InvokeRaidFinished();

    // The share of the maximum HP, with five decimals ("0.61725").
    static std::string Share(std::int64_t damage, int maxHp);
    // Counts a fall of HP from `before` to the current HP.
    void TallyHpLoss(int before);

    bool settlementStarted() const { return settlementStarted_; }
    // The damage the store took for this battle (-1 until settled).
    int settledDamage() const { return settledDamage_; }

protected:
    void OnEnable() override;

private:
    void OnSettled(const CommandResult& result);

    bool settlementStarted_ = false;
    bool deathSubscribed_ = false;
    bool resultConfirmed_ = false;
    int settledDamage_ = -1;
    std::string battleKey_;
};
