// The guild war result panel: the won battle's settlement and the way back to the guild.
#include "guild/canvas_guild_war_complete.h"

#include "battle/battle_system.h"
#include "data/text_format.h"
#include "guild/guild_war_battle.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"

// Settles a won guild war battle, shows the points it paid and leads the player back out of the
// battle. The panel opens before the settlement answers.
void CanvasGuildWarComplete::Show() {
    gameObject()->SetActive(true);
    // Cleared first, so the label stays blank until points arrive, and remains so if the answer
    // carries none.
    if (warPoints) warPoints->text = "";
    engine::Ref<CanvasGuildWarComplete> self = RefAs(this);
    GuildWarBattle::Settle(true, [self](std::optional<int> points) {
        if (points && self && self->warPoints) self->warPoints->text = TextFormat::Format(kPointsFormat, *points);
    });
}

void CanvasGuildWarComplete::Hide() { gameObject()->SetActive(false); }

void CanvasGuildWarComplete::BackToGuild() {
    engine::Ref<CanvasGuildWarComplete> self = RefAs(this);
    // Runs at once when there is no transition. Leaving the battle does not depend on this panel
    // still existing.
    auto covered = [self] {
        if (self) self->Hide();
        if (BattleSystem::Instance) BattleSystem::Instance->BackToVillage();
    };
    CanvasTransition* transition = GameManager::Instance ? GameManager::Instance->canvasTransition : nullptr;
    if (transition) return transition->Show(covered);
    covered();
}
