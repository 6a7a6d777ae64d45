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

namespace {
// The defenders of the battle under way. Main thread only.
std::vector<std::pair<engine::Ref<PlayerAi>, std::string>>& Tracked() {
    static std::vector<std::pair<engine::Ref<PlayerAi>, std::string>> tracked;
    return tracked;
}
}  // namespace

void GuildWarBattle::Track(BattleSystem& system) {
    Tracked().clear();
    for (Character* fighter : system.fighters) {
        auto* ai = dynamic_cast<PlayerAi*>(fighter);
        if (ai && !ai->isAlly && !ai->userId.empty()) Tracked().emplace_back(ai->RefAs(ai), ai->userId);
    }
}

std::vector<std::string> GuildWarBattle::DefeatedDefenders() {
    std::vector<std::string> defeated;
    for (const auto& [ai, userId] : Tracked()) {
        if ((ai && !ai->isDead) || defeated.size() >= static_cast<std::size_t>(GuildWarRules::kPosts)) continue;
        defeated.push_back(userId);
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
    std::vector<std::string> defeated = DefeatedDefenders();
    Tracked().clear();
    GuildWarOperations::Settle(attackId, GuildStatus::GuildId, war->targetGuildId, won, std::move(defeated),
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
