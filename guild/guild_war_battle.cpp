// A guild war battle's settlement from the battle's end, whichever way it is reached.
#include "guild/guild_war_battle.h"

#include <utility>

#include "battle/battle_system.h"
#include "battle/player_ai.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "guild/guild_status.h"
#include "guild/guild_war_commands.h"
#include "guild/guild_war_info.h"
#include "shell/overlay_manager.h"

std::vector<std::string> GuildWarBattle::DefeatedDefenders() {
    std::vector<std::string> defeated;
    if (!BattleSystem::Instance) return defeated;
    for (Character* fighter : BattleSystem::Instance->fighters) {
        auto* ai = dynamic_cast<PlayerAi*>(fighter);
        if (!ai || ai->isAlly || !ai->isDead || ai->userId.empty()) continue;
        if (defeated.size() < static_cast<std::size_t>(GuildWarRules::kPosts)) defeated.push_back(ai->userId);
    }
    return defeated;
}

void GuildWarBattle::Settle(bool won, std::function<void(std::optional<int>)> done) {
    GuildWarInfo* war = GuildWarInfo::Instance;
    if (!war || war->attackId.empty()) {
        if (done) done(std::nullopt);
        return;
    }
    const std::string attackId = war->attackId;
    GuildWarOperations::Settle(attackId, GuildStatus::GuildId, war->targetGuildId, won, DefeatedDefenders(),
                               [attackId, done = std::move(done)](const CommandResult& answer) {
                                   GuildWarInfo* info = GuildWarInfo::Instance;
                                   if (info && info->attackId == attackId && answer.status != CommandResult::Status::Failed) {
                                       info->attackId.clear();
                                       info->targetGuildId.clear();
                                   }
                                   if (answer.status == CommandResult::Status::Refused)
                                       engine::DebugLog::Warning("War battle " + attackId + " not settled: " + answer.reason);
                                   if (!done) return;
                                   if (answer.status != CommandResult::Status::Done) return done(std::nullopt);
                                   done(docdb::FieldOrNull(answer.result, GuildWarRules::kPointsField).ToInt32());
                               });
}

void GuildWarBattle::Fell(std::function<void()> onDone) {
    Settle(false, [onDone](std::optional<int> points) {
        if (!points || !OverlayManager::Instance) return onDone();
        OverlayManager::Instance->ShowConfirmation(TextFormat::Format(kFell, *points), onDone, {}, true);
    });
}
