// The raid boss's damage tally and its one settlement with the shared raid document.
#include "battle/enemy_npc_raid_boss.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include "backend/firebase_manager.h"
#include "engine/debug_log.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/geometry.h"

namespace {

std::string RaidPath(const std::string& raid) { return FirebaseManager::DocumentPath(GameUtility::RaidsCollection, raid); }

bool IsHexColor(std::string_view text) { return ui::Color::FromSixHexDigits(text).has_value(); }

}  // namespace

// ---- The transaction ---------------------------------------------------------------------------

docdb::Outcome RaidSettlement::Run(docdb::Transaction& t, Answer& answer) const {
    answer = {};
    const std::string raidPath = RaidPath(raid);
    const std::string markerPath = raidPath + "/settlements/" + battleKey;
    docdb::Result<docdb::Snapshot> read = t.Get(raidPath);
    if (!read.ok()) return read.outcome();
    if (!read.value.exists()) return {docdb::Status::NotFound, "the raid document is missing"};
    docdb::Result<docdb::Snapshot> marker = t.Get(markerPath);
    if (!marker.ok()) return marker.outcome();
    const docdb::Document& doc = *read.value.data;
    const std::int64_t hp = docdb::FieldOrNull(doc, "hp").ToInt64();
    answer.hpLeft = static_cast<int>(std::clamp<std::int64_t>(hp, 0, std::numeric_limits<int>::max()));
    if (marker.value.exists()) {
        answer.verdict = Verdict::AlreadySettled;
        answer.damage = docdb::FieldOrNull(*marker.value.data, "damage").ToInt32();
        return {};
    }
    if (docdb::FieldOrNull(doc, "maxHp").ToInt64() != maxHp) {
        answer.verdict = Verdict::MaxHpDiffers;
        return {};
    }
    // Others brought the boss down while this battle still saw it standing: the battle's
    // damage met no HP, and nothing is written.
    if (hp < 1 && !bossFallenLocally && damage > 0) {
        answer.verdict = Verdict::FallenOnServerOnly;
        return {};
    }
    const std::int64_t bounded = std::clamp<std::int64_t>(damage, 0, std::max<std::int64_t>(hp, 0));
    answer.damage = static_cast<int>(bounded);
    answer.hpLeft = static_cast<int>(std::max<std::int64_t>(hp, 0) - bounded);
    const std::string color = IsHexColor(nameColor) ? nameColor : "FFFFFF";
    t.Update(raidPath, {{"hp", docdb::Increment(-bounded)}});
    t.Merge(raidPath + "/leaderboard/" + userId,
            {{"score", docdb::Increment(bounded)}, {"name", name}, {"name_color", color}});
    t.Set(markerPath, {{"damage", bounded}, {"user", userId}});
    return {};
}

// ---- The battle's ends -------------------------------------------------------------------------

void EnemyNPCRaidBoss::OnEnable() {
    EnemyNPC::OnEnable();
    if (deathSubscribed_) return;
    deathSubscribed_ = true;
    engine::Ref<EnemyNPCRaidBoss> self = RefAs(this);
    OnDeath.push_back([self](Character* boss) {
        if (self) self->OnBossDeath(boss);
    });
}

void EnemyNPCRaidBoss::TallyHpLoss(int before) {
    if (before > Hp()) TotalDamageTaken += before - Hp();
}

void EnemyNPCRaidBoss::ReduceEnemyHp(std::function<void()> onDone) {
    // A fall after the boss's own settlement was confirmed has no popup left to wait for.
    if (resultConfirmed_) {
        if (onDone) onDone();
        return;
    }
    onRaidFinished = std::move(onDone);
    SettleRaid();
}

void EnemyNPCRaidBoss::OnBossDeath(Character* /*boss*/) { StartRoutine(DeathRoutine()); }

engine::Routine EnemyNPCRaidBoss::DeathRoutine() {
    co_await engine::Seconds{kDeathSettleDelay};
    SettleRaid();
}

void EnemyNPCRaidBoss::SettleRaid() {
    // Both ends of a battle (or one reached twice) come here; only the first settles.
    if (settlementStarted_) return;
    settlementStarted_ = true;
    if (battleKey_.empty()) battleKey_ = GameUtility::RandomAlphanumeric(20);
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access || !access->firestoreDb || !FirebaseManager::IsDocumentId(documentName)) {
        engine::DebugLog::Error("Raid settlement without a database or a raid document: " + documentName);
        if (GameManager::Instance) GameManager::Instance->ShowError(ErrorCode::FBFS_CantUpdateBossRaidData, "", "");
        return;
    }
    auto request = std::make_shared<RaidSettlement>();
    request->raid = documentName;
    request->userId = FirebaseManager::OwnUserId();
    request->battleKey = battleKey_;
    request->name = FirebaseManager::OwnName();
    request->nameColor = FirebaseManager::OwnNameColor();
    request->damage = TotalDamageTaken;
    request->maxHp = MaxHp();
    request->bossFallenLocally = isDead || Hp() < 1;
    engine::Ref<EnemyNPCRaidBoss> self = RefAs(this);
    access->VerifyDeviceId([self, request] {
        FirebaseManager* layer = FirebaseManager::Instance;
        if (!self || !layer || !layer->firestoreDb) return;
        if (GameManager::Instance) GameManager::Instance->ShowLoading();
        auto answer = std::make_shared<RaidSettlement::Answer>();
        docdb::TransactionOptions options;
        options.max_attempts = 64;  // every attacker of the boss writes this one document
        layer->firestoreDb->RunTransactionAsync(
            [request, answer](docdb::Transaction& t) { return request->Run(t, *answer); },
            [self, answer](const docdb::Outcome& outcome) {
                if (self) {
                    self->OnSettled(outcome, *answer);
                } else if (GameManager::Instance) {
                    GameManager::Instance->HideLoading();
                }
            },
            options);
    });
}

void EnemyNPCRaidBoss::OnSettled(const docdb::Outcome& outcome, const RaidSettlement::Answer& answer) {
    GameManager* manager = GameManager::Instance;
    if (manager) manager->HideLoading();
    if (!outcome.ok()) {
        engine::DebugLog::Error("Raid settlement of " + documentName + " failed: " + outcome.message);
        const ErrorCode code = outcome.status == docdb::Status::NotFound ? ErrorCode::FBFS_CantGetBossRaidData
                                                                        : ErrorCode::FBFS_CantUpdateBossRaidData;
        if (manager) manager->ShowError(code, "", "");
        return;
    }
    switch (answer.verdict) {
        case RaidSettlement::Verdict::MaxHpDiffers:
            if (manager) manager->ShowError(ErrorCode::SYS_InternalError, kDataErrorTitle, "");
            return;
        case RaidSettlement::Verdict::FallenOnServerOnly:
            if (manager) manager->ShowError(ErrorCode::SYS_InternalError, kConnectionErrorTitle, "");
            return;
        case RaidSettlement::Verdict::AlreadySettled:
            settledDamage_ = answer.damage;
            return InvokeRaidFinished();
        case RaidSettlement::Verdict::Settled:
            settledDamage_ = answer.damage;
            return ShowRaidResult();
    }
}

std::string EnemyNPCRaidBoss::Share(std::int64_t damage, int maxHp) {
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
        manager->overlayManager->ShowConfirmation(
            GameUtility::Format(kResultText, total, share),
            [self] {
                if (self) self->InvokeRaidFinished();
            },
            {}, true);
    }
    std::string color = FirebaseManager::OwnNameColor();
    if (!IsHexColor(color)) color = "FFFFFF";
    const std::string who = GameUtility::Format("<color=#{0}>{1}</color>", color, FirebaseManager::OwnName());
    if (manager) manager->PostSystemChatMessage(GameUtility::Format(kChatText, who, total, share));
}

void EnemyNPCRaidBoss::InvokeRaidFinished() {
    resultConfirmed_ = true;
    if (!onRaidFinished) return;
    auto finished = std::move(onRaidFinished);
    onRaidFinished = nullptr;
    finished();
}
