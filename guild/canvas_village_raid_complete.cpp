// The village raid result panel.
#include "guild/canvas_village_raid_complete.h"

#include <string>

#include "battle/battle_system.h"
#include "battle/to_battle.h"
#include "guild/canvas_guild_map.h"
#include "guild/guild_gate_commands.h"
#include "guild/guild_operations.h"
#include "guild/guild_status.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "ui/builder.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Shows the outcome of a won village raid, asks for its pay and leads the player back to the map.
// Build makes the two labels and wires the close button, so it has to run before Show has anything
// to fill. Show opens the panel with a count of zero and sends the raid's command, whose answer
// raises the count. BackToMap then leaves the battle and hides the panel.
void CanvasVillageRaidComplete::Show() {
    if (villageName) villageName->text = MapSearchResult::generatedVillageName;
    if (provisions) provisions->text = "0";
    gameObject()->SetActive(true);
    auto self = RefAs(this);
    GuildGateWrites::Village(GuildVillage::Op::RaidWon, GuildStatus::GuildId, {}, [self](const CommandResult& answer) {
        // The device check before the pay leaves its overlay up.
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        // The answer can arrive after the panel is gone, and a command that was not done leaves
        // the count as it is.
        if (!self || answer.status != CommandResult::Status::Done || !self->provisions) return;
        // The pay adds onto what the label shows.
        const std::int64_t shown = std::stoll("0" + self->provisions->text);
        // The zero put in front lets an empty label read as 0; a label of "40" reads as "040", so
        // a pay of 25 leaves "65".
        self->provisions->text = std::to_string(shown + docdb::FieldOrNull(answer.result, kGuildCountField).ToInt64());
    });
}

void CanvasVillageRaidComplete::Hide() { gameObject()->SetActive(false); }

void CanvasVillageRaidComplete::BackToMap() {
    auto self = RefAs(this);
    auto back = [self] {
        if (BattleSystem::Instance) BattleSystem::Instance->BackToExploration();
        // Leaving the battle may take this panel with it, so the reference is tested only now.
        if (self) self->Hide();
    };
    CanvasTransition* transition = GameManager::Instance ? GameManager::Instance->canvasTransition : nullptr;
    if (transition) transition->Show(back, {}, {}, ToBattle::kSlideSeconds, ToBattle::kHoldSeconds);
    else back();
}

void CanvasVillageRaidComplete::Build() {
    namespace pal = ui::build::palette;
    engine::GameObject* panel = gameObject();
    villageName = ui::build::Label(panel, "VillageName", {0, -100, 800, 60}, "", 40);
    ui::build::Label(panel, "ProvisionsCaption", {-120, 0, 300, 50}, "Provisions", 32)->color = pal::kMuted;
    provisions = ui::build::Label(panel, "Provisions", {120, 0, 200, 50}, "0", 36);
    provisions->color = ui::Color::FromBytes(0xC8, 0x74, 0x3F, 255);
    if (engine::GameObject* close = panel->FindChild("BtnClose")) {
        auto* button = close->GetComponent<ui::Button>();
        // Earlier listeners are dropped, so that a press runs BackToMap alone.
        button->onClick.RemoveAllListeners();
        auto self = RefAs(this);
        button->onClick.AddListener([self] {
            if (self) self->BackToMap();
        });
    }
}
