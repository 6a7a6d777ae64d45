// The four stat override steps of an enemy.
#include "battle/enemy_stat_scaler.h"

#include <algorithm>

#include "battle/enemy_npc.h"
#include "battle/enemy_npc_dynamic_stats_override.h"
#include "data/logger.h"
#include "data/text_format.h"
#include "shell/game_utility.h"

void EnemyStatScaler::MultiplyWith(EnemyNPC& enemy, const SOStatsOverride& x, bool keepMaxHp) {
    if (!keepMaxHp) enemy.SetMaxHp(x.GetHp(enemy.MaxHp()));
    enemy.maxCp = x.GetCp(enemy.maxCp);
    enemy.SetHp(x.GetHp(enemy.Hp()));
    enemy.cp = x.GetCp(enemy.cp);
    enemy.agi = x.GetAgi(enemy.agi);
    for (AttackInfo& attack : enemy.attackInfos) {
        std::tie(attack.minDamage, attack.maxDamage) = x.GetDamage(attack.minDamage, attack.maxDamage);
    }
    // A raid boss keeps its maximum while its HP grows, and a multiplier below zero would
    // turn a pool negative: the stored values stay within 0 and their maxima.
    enemy.SetMaxHp(std::max(0, enemy.MaxHp()));
    enemy.maxCp = std::max(0, enemy.maxCp);
    enemy.SetHp(std::clamp(enemy.Hp(), 0, enemy.MaxHp()));
    enemy.cp = std::clamp(enemy.cp, 0, enemy.maxCp);
}

void EnemyStatScaler::Scale(EnemyNPC& enemy, Characters& entry, const EnemyScalingContext& context) {
    const bool raidBoss = enemy.isRaidBoss;
    if (context.difficulty && *context.difficulty > 1 && enemy.tag != "EnemyAllyNPC" && !raidBoss) {
        const float d = *context.difficulty;
        SOStatsOverride scaled;
        const SOStatsOverride base = context.loadedOverride.value_or(SOStatsOverride{});
        scaled.hpMultiplier = d * base.hpMultiplier;
        scaled.cpMultiplier = d * base.cpMultiplier;
        scaled.agiMultiplier = d * base.agiMultiplier;
        scaled.damageMultiplier = d * base.damageMultiplier;
        entry.statsOverride = scaled;
    }
    if (entry.statsOverride) MultiplyWith(enemy, SOStatsOverride(*entry.statsOverride));
    if (auto* band = enemy.GetComponent<EnemyNPCDynamicStatsOverride>()) {
        MultiplyWith(enemy, band->GetStatsOverride(context.playerLevel), raidBoss);
        // The console shows the colour; the engine's log gets the plain line.
        Logger::Write(TextFormat::Format("<color=yellow>Dynamic stats override applied for {0}</color>", enemy.name));
    }
    if (context.globalOverride && !raidBoss) {
        const std::optional<SOStatsOverride>& global = context.isExpedition ? context.expeditionOverride : context.globalOverride;
        if (global) MultiplyWith(enemy, SOStatsOverride(*global));
    }
}
