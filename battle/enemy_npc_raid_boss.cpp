// The raid boss's damage tally and its one settlement with the shared raid document.
#include "battle/enemy_npc_raid_boss.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include "backend/collection_names.h"
#include "backend/firebase_manager.h"
#include "data/text_format.h"
#include "data/text_util.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/geometry.h"

namespace {

std::string RaidPath(const std::string& raid) { return FirebaseManager::DocumentPath(CollectionNames::Raids, raid); }

// Guards the player's color before it goes into the leaderboard entry or into the chat message's
// markup.
bool IsHexColor(std::string_view text) { return ui::Color::FromSixHexDigits(text).has_value(); }

}  // namespace

// ---- The command -------------------------------------------------------------------------------

namespace {

// Plan writes its result under these keys and AnswerOf reads it back, so both must use the same
// ones.
constexpr const char* kVerdict = "verdict";
constexpr const char* kDamage = "damage";
constexpr const char* kHpLeft = "hp_left";

// One marker per battle, kept under the raid. Its existence is what tells that the battle has been
// settled.
std::string MarkerPath(const RaidSettlement& s) { return RaidPath(s.raid) + "/settlements/" + s.battleKey; }

}  // namespace

RaidSettlement::Answer RaidSettlement::AnswerOf(const docdb::Document& result) {
    Answer answer;
    const int verdict = docdb::FieldOrNull(result, kVerdict).ToInt32();
    // A number outside the known verdicts is not cast; the answer then keeps its default verdict.
    if (verdict >= 0 && verdict <= static_cast<int>(Verdict::FallenOnServerOnly)) answer.verdict = static_cast<Verdict>(verdict);
    answer.damage = docdb::FieldOrNull(result, kDamage).ToInt32();
    answer.hpLeft = docdb::FieldOrNull(result, kHpLeft).ToInt32();
    return answer;
}

// Plan picks the snapshots by position, so the order here is fixed: raid first, marker second.
std::vector<std::string> RaidSettlement::Reads() const { return {RaidPath(raid), MarkerPath(*this)}; }

CommandPlan RaidSettlement::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 2 || !read[0].exists()) return docdb::Outcome{docdb::Status::NotFound, "the raid document is missing"};
    const docdb::Document& doc = *read[0].data;
    const docdb::Snapshot& marker = read[1];
    const std::int64_t hp = docdb::FieldOrNull(doc, "hp").ToInt64();
    CommandChange change;
    // Returns a copy of the change as it stands, so the writes must be added before the final
    // call. The early answers carry a result and no writes.
    auto answer = [&change](Verdict verdict, std::int64_t damage, std::int64_t hpLeft) {
        // HP is held in 64 bits but reported as an int, so it is clamped to 0 and the int maximum.
        change.result = {{kVerdict, static_cast<int>(verdict)},
                         {kDamage, static_cast<int>(damage)},
                         {kHpLeft, static_cast<int>(std::clamp<std::int64_t>(hpLeft, 0, std::numeric_limits<int>::max()))}};
        return change;
    };
    // Checked before the rest, so a repeated request gets the damage recorded the first time
    // instead of being counted again or judged against a raid that has since changed.
    if (marker.exists()) return answer(Verdict::AlreadySettled, docdb::FieldOrNull(*marker.data, "damage").ToInt32(), hp);
    if (docdb::FieldOrNull(doc, "maxHp").ToInt64() != maxHp) return answer(Verdict::MaxHpDiffers, 0, hp);
    // Here bounded is the request's own switch, which the local below hides. Damage over the share
    // is refused outright, not trimmed.
    if (bounded && damage > maxHp / kMaxBattleShare) return CommandRefusal{kAboveBound};
    // Others brought the boss down while this battle still saw it standing: the battle's
    // damage met no HP, and nothing is written.
    if (hp < 1 && !bossFallenLocally && damage > 0) return answer(Verdict::FallenOnServerOnly, 0, hp);
    // A battle cannot take more than the raid has left: with 300 HP and 500 damage, 300 counts and
    // 0 remains. The inner max keeps the upper limit from dropping below the lower one when the
    // stored HP is negative.
    const std::int64_t bounded = std::clamp<std::int64_t>(damage, 0, std::max<std::int64_t>(hp, 0));
    const std::string color = IsHexColor(nameColor) ? nameColor : "FFFFFF";
    const std::string raidPath = RaidPath(raid);
    // HP and score are changed by increments, so this battle adds to what others have done instead
    // of overwriting it.
    change.Increment(raidPath, "hp", -bounded);
    change.Merge(raidPath + "/leaderboard/" + userId,
                 {{"score", docdb::Increment(bounded)}, {"name", name}, {"name_color", color}});
    // The marker belongs to the same change as the damage; without it a repeat with the same
    // battle key would be counted twice.
    change.Set(MarkerPath(*this), {{"damage", bounded}, {"user", userId}});
    return answer(Verdict::Settled, bounded, std::max<std::int64_t>(hp, 0) - bounded);
}

std::optional<docdb::Document> RaidSettlement::Params() const {
    // This carries the raw tally; the cut to the remaining HP happens in Plan.
    return docdb::Document{{"raid", raid},         {"battle", battleKey}, {"name", name},
                           {"name_color", nameColor}, {"damage", damage},  {"max_hp", maxHp},
                           {"fallen", bossFallenLocally}};
}

// ---- The battle's ends -------------------------------------------------------------------------

void EnemyNPCRaidBoss::OnEnable() {
    EnemyNPC::OnEnable();
    // Enabling can happen more than once, and a second subscription would start a second death
    // routine.
    if (deathSubscribed_) return;
    deathSubscribed_ = true;
    engine::Ref<EnemyNPCRaidBoss> self = RefAs(this);
    OnDeath.push_back([self](Character* boss) {
        if (self) self->OnBossDeath(boss);
    });
}

void EnemyNPCRaidBoss::TallyHpLoss(int before) {
    // Counts the HP really lost, and healing is never subtracted: falling from 1000 to 700,
    // healing to 900 and falling to 600 tallies 600.
    if (before > Hp()) TotalDamageTaken += before - Hp();
}

void EnemyNPCRaidBoss::ReduceEnemyHp(std::function<void()> onDone) {
    // A fall after the boss's own settlement was confirmed has no popup left to wait for.
    if (resultConfirmed_) {
        if (onDone) onDone();
        return;
    }
    // Stored even when a settlement is already under way, since its answer is what calls it;
    // SettleRaid then does nothing more.
    onRaidFinished = std::move(onDone);
    SettleRaid();
}

void EnemyNPCRaidBoss::OnBossDeath(Character* /*boss*/) { StartRoutine(DeathRoutine()); }

engine::Routine EnemyNPCRaidBoss::DeathRoutine() {
    // If the battle's end calls ReduceEnemyHp during this wait, that call settles and the one
    // below returns at once.
    co_await engine::Seconds{kDeathSettleDelay};
    SettleRaid();
}

void EnemyNPCRaidBoss::SettleRaid() {
    // Both ends of a battle (or one reached twice) come here; only the first settles.
    if (settlementStarted_) return;
    // Set before the request goes out, so the other end of the battle cannot send another while
    // this one waits for its answer.
    settlementStarted_ = true;
    if (battleKey_.empty()) battleKey_ = TextUtil::RandomAlphanumeric(20);
    auto request = std::make_shared<RaidSettlement>();
    request->raid = documentName;
    request->userId = FirebaseManager::OwnUserId();
    request->battleKey = battleKey_;
    request->name = FirebaseManager::OwnName();
    request->nameColor = FirebaseManager::OwnNameColor();
    // The figures are taken at this moment; damage tallied afterwards is not part of the
    // settlement.
    request->damage = TotalDamageTaken;
    request->maxHp = MaxHp();
    // Lets Plan tell a boss that fell here too from one that only others brought down, which it
    // answers without writing anything.
    request->bossFallenLocally = isDead || Hp() < 1;
    engine::Ref<EnemyNPCRaidBoss> self = RefAs(this);
    CommandPath::Post(std::move(request), [self](const CommandResult& result) {
        if (self) {
            self->OnSettled(result);
        } else if (GameManager::Instance) {
            // The boss may be gone by the time the answer comes; the loading screen still has to
            // be closed.
            GameManager::Instance->HideLoading();
        }
    });
}

void EnemyNPCRaidBoss::OnSettled(const CommandResult& result) {
    GameManager* manager = GameManager::Instance;
    if (manager) manager->HideLoading();
    // The path showed the failure's code already.
    if (result.status != CommandResult::Status::Done) return;
    const RaidSettlement::Answer answer = RaidSettlement::AnswerOf(result.result);
    switch (answer.verdict) {
        case RaidSettlement::Verdict::MaxHpDiffers:
            if (manager) manager->ShowError(ErrorCode::SYS_InternalError, kDataErrorTitle, "");
            return;
        case RaidSettlement::Verdict::FallenOnServerOnly:
            if (manager) manager->ShowError(ErrorCode::SYS_InternalError, kConnectionErrorTitle, "");
            return;
        case RaidSettlement::Verdict::AlreadySettled:
            settledDamage_ = answer.damage;
            // The result was counted by an earlier request, so neither popup nor chat message is
            // shown again.
            return InvokeRaidFinished();
        case RaidSettlement::Verdict::Settled:
            settledDamage_ = answer.damage;
            return ShowRaidResult();
    }
}

std::string EnemyNPCRaidBoss::Share(std::int64_t damage, int maxHp) {
    // 1234 damage out of 50000 gives "2.46800". A maximum of 0 or less gives "0.00000" instead of
    // a division by zero.
    const double share = maxHp > 0 ? static_cast<double>(damage) / maxHp * 100.0 : 0.0;
    char text[48];
    std::snprintf(text, sizeof text, "%.5f", share);
    return text;
}

void EnemyNPCRaidBoss::ShowRaidResult() {
    const std::int64_t damage = std::max(settledDamage_, 0);
    const std::string share = Share(damage, MaxHp());
    const std::string total = std::to_string(damage);
    GameManager* manager = GameManager::Instance;
    if (manager && manager->overlayManager) {
        engine::Ref<EnemyNPCRaidBoss> self = RefAs(this);
        // The battle goes on only once the player confirms; the chat message below does not wait
        // for that.
        manager->overlayManager->ShowConfirmation(
            TextFormat::Format(kResultText, total, share),
            [self] {
                if (self) self->InvokeRaidFinished();
            },
            {}, true);
    }
    std::string color = FirebaseManager::OwnNameColor();
    if (!IsHexColor(color)) color = "FFFFFF";
    const std::string who = TextFormat::Format("<color=#{0}>{1}</color>", color, FirebaseManager::OwnName());
    if (manager) manager->PostSystemChatMessage(TextFormat::Format(kChatText, who, total, share));
}

void EnemyNPCRaidBoss::InvokeRaidFinished() {
    // Set even when no callback is stored yet, so a later ReduceEnemyHp runs its own straight
    // away.
    resultConfirmed_ = true;
    if (!onRaidFinished) return;
    // Taken out and cleared before the call, so it runs only once even if it leads back here.
    auto finished = std::move(onRaidFinished);
    onRaidFinished = nullptr;
    finished();
}
