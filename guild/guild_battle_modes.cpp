// What a guild war, a village raid, guild bandits and a village invasion do in a battle.
#include "guild/guild_battle_modes.h"

#include <optional>
#include <string>
#include <utility>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "battle/battle_mode_hooks.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/player.h"
#include "engine/time.h"
#include "guild/canvas_guild_war_complete.h"
#include "guild/canvas_village_invasion.h"
#include "guild/canvas_village_raid_complete.h"
#include "guild/guild_gate_commands.h"
#include "guild/guild_operations.h"
#include "guild/guild_record_commands.h"
#include "guild/guild_records.h"
#include "guild/guild_screen.h"
#include "guild/guild_status.h"
#include "guild/guild_war_battle.h"
#include "guild/guild_war_info.h"
#include "guild/village_invasion_commands.h"
#include "hub/hub_navigation.h"
#include "shell/audio_manager.h"
#include "shell/canvas_transition.h"
#include "shell/game_utility.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {
// Supplies what four guild battle modes do at certain points of a battle: adding fighters,
// settling a reward, showing a result and leaving. Each Hooks function fills one BattleModeHooks,
// and RegisterGuildBattleModes hands them over under their modes. It also registers the screen
// parts that build the war and raid result panels and store them on the BattleScreen, where the
// result callbacks find them through this look-up. A reward callback receives a function, written,
// and calls it to let the battle go on after its command. Commands and loads answer later, so
// their callbacks check that the battle or its setup is still there.
BattleScreen* Screen() { return HubNavigation::Instance ? HubNavigation::Instance->battleScreen : nullptr; }

// Sets the flag that tells the shared transition its awaited event has happened; without a manager
// or transition it does nothing.
void MarkTransitionDone() {
    GameManager* manager = GameManager::Instance;
    if (manager && manager->canvasTransition) manager->canvasTransition->isEventDone = true;
}

// The attacked guild's defenders with stamina left join the east side, one template per place.
engine::Routine AddDefenders(BattleSetup& setup) {
    // Copied into the load's callback below, which can then ask whether the setup still runs
    // without touching the setup itself.
    const auto running = setup.RunningGuard();
    std::optional<docdb::Document> guild;
    bool answered = false;
    if (FirebaseManager::Instance && GuildWarInfo::Instance) {
        GuildRecords(*FirebaseManager::Instance).LoadGuildDocument(GuildWarInfo::Instance->targetGuildId,
                                                     [running, &guild, &answered](docdb::Document doc) {
                                                         // Asked first because the next lines write into this
                                                         // routine's own variables, which must not be touched
                                                         // once the setup has ended.
                                                         if (!running()) return;
                                                         guild = std::move(doc);
                                                         answered = true;
                                                     });
        // Real time keeps the limit the same whatever the game's time scale, and a load that never
        // answers ends as a failure instead of an endless wait.
        const double until = engine::Time::realtimeSinceStartup() + BattleStarter::kLoadTimeoutSeconds;
        while (!answered && engine::Time::realtimeSinceStartup() <= until) co_await engine::NextFrame{};
        // The setup may have ended during the wait, so nothing more of it is used.
        if (!setup.running()) co_return;
    }
    // Reached with no guild after a timeout, and also when one of the two managers was absent. The
    // loop below then makes no pass.
    if (!guild) setup.Fail("failed to load enemy asset the attacked guild's document did not arrive");
    const auto& templates = setup.playerEnemyTemplates();
    // k counts the defenders who take a place, slot the fields of the document. If slot 0 has no
    // stamina and slots 1 and 2 have some, those two get k = 0 and 1, thus the places EastMid and
    // EastMid + 1 and the first two templates.
    int k = 0;
    for (int slot = 0; guild && slot < 3; ++slot) {
        const docdb::Map* defender = docdb::FieldOrNull(*guild, "defender_player_" + std::to_string(slot)).if_map();
        // A field that is absent or not a map is an empty defender slot, not an error.
        if (!defender) continue;
        const std::int64_t stamina = docdb::FieldOrNull(*defender, "stamina").ToInt64();
        const std::string userId = docdb::FieldOrNull(*defender, "user_id").ToText();
        if (stamina <= 0) continue;
        const int place = EastMid + k;
        // Tested before the template is read, as the list may hold fewer templates than there are
        // defenders.
        if (static_cast<std::size_t>(k) >= templates.size()) {
            setup.Fail("failed to load enemy asset no defender template " + std::to_string(k));
            ++k;
            continue;
        }
        const AssetRef ref = templates[static_cast<std::size_t>(k)];
        // Counted before the load, so a defender whose template fails leaves a gap and the next
        // one keeps a place and template of its own.
        ++k;
        content::DownloadHandle handle;
        std::string error;
        co_await setup.LoadTemplate(ref, handle, error);
        if (!setup.running()) co_return;
        if (!error.empty()) {
            setup.Fail("failed to load enemy asset " + error);
            continue;
        }
        // The download handle moves to the setup with the fighter; a failed load drops it at the
        // end of this pass.
        setup.AddLoaded(ref, place, std::move(handle), userId);
    }
}

BattleModeHooks GuildWarHooks() {
    BattleModeHooks h;
    h.addFighters = AddDefenders;
    h.result = BattleSystem::Result::GuildWar;
    // The player's fall settles the battle before the defeat goes on; an AI fighter's ends nothing.
    const auto attachFall = [](BattleSystem&) {
        Player::OnPlayerDeath = [](std::function<void()> onDone) {
            if (onDone) GuildWarBattle::Fell(std::move(onDone));
        };
    };
    h.opened = attachFall;
    // The fall handler is set again at each stage start. It is assigned, not added, so a fall is
    // still handled once.
    h.stageStarted = [attachFall](BattleSystem& system) {
        attachFall(system);
        GuildWarBattle::Track(system);
    };
    h.resultPanel = [](BattleSystem&) {
        if (BattleScreen* screen = Screen(); screen && screen->canvasGuildWarComplete) screen->canvasGuildWarComplete->Show();
    };
    h.wayBack = [](HubNavigation& navigation) {
        // The guild screen is opened before the transition is told that its event is done, so that
        // it is in place first.
        navigation.ShowGuildScreen(true, false);
        MarkTransitionDone();
    };
    return h;
}

// There is no reward callback here, because the result panel's Show sends the command that pays
// the raid.
BattleModeHooks VillageRaidHooks() {
    BattleModeHooks h;
    h.result = BattleSystem::Result::VillageRaid;
    h.resultPanel = [](BattleSystem&) {
        if (BattleScreen* screen = Screen(); screen && screen->canvasVillageRaidComplete)
            screen->canvasVillageRaidComplete->Show();
    };
    h.wayToMap = [](HubNavigation& navigation) {
        if (navigation.guildScreen) navigation.guildScreen->ToMap();
    };
    return h;
}

BattleModeHooks BanditsHooks() {
    BattleModeHooks h;
    // The camp's damage and the log's line go with the fight's paid mark, so a victory counts once.
    h.reward = [](BattleSystem&, std::function<void()> written) {
        // The server's time is fetched first because the victory command takes it as an argument,
        // which keeps the device's clock out of the record.
        ServerTime::Get([written](GameUtility::DateTime now) {
            GuildGateWrites::BanditVictory(GuildStatus::GuildId, now, [written](const CommandResult&) {
                if (GameManager::Instance) GameManager::Instance->HideLoading();
                // Called whatever the command's status, so a victory that could not be recorded
                // does not hold the player in the battle.
                written();
            });
        });
    };
    return h;
}

BattleModeHooks InvasionHooks() {
    BattleModeHooks h;
    h.result = BattleSystem::Result::VillageInvasion;
    // Every enemy of the invasion's stages counts as killed, off the village's and onto the player's.
    h.reward = [](BattleSystem& system, std::function<void()> written) {
        if (GameManager::Instance) GameManager::Instance->ShowLoading("");
        // A first count taken from the stage record, 0 without one; the settlement's answer
        // replaces it below.
        system.invasionKills = system.state().record ? system.state().record->CountEnemies() : 0;
        const int kills = system.invasionKills;
        // With no backend there is nothing to settle, and the local count stays as the total
        // shown.
        if (!FirebaseManager::Instance) return written();
        // Another player may have taken the last enemies meanwhile: only those still left count.
        // The battle's mark settles it once, however often its end is reached.
        auto self = system.RefAs(&system);
        VillageInvasionWrites::Settle(VillageInvasionWrites::openBattle, kills, [self, written](const CommandResult& answer) {
            if (answer.status == CommandResult::Status::Failed) return;
            // The number actually taken replaces the local count: with 12 defeated but only 5 left
            // in the village, the player is shown 5.
            if (self) self->invasionKills = docdb::FieldOrNull(answer.result, kInvasionTakenField).ToInt32();
            written();
        });
    };
    h.resultPanel = [](BattleSystem& system) {
        // Takes down the loading overlay that the reward callback put up. The kills are read
        // below, so this has to run after the settlement.
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        if (AudioManager::Instance) AudioManager::Instance->PlayWinSfx();
        auto self = system.RefAs(&system);
        auto back = [self] {
            if (!self) return;
            CanvasTransition* transition = GameManager::Instance ? GameManager::Instance->canvasTransition : nullptr;
            // Runs once the transition covers the screen, by which time the battle may be gone,
            // hence the second test.
            auto covered = [self] {
                if (self) self->BackToVillage();
            };
            if (transition) {
                transition->ShowAndWaitForEvent(covered, {}, {}, 0.75, 2);
            } else {
                covered();
            }
        };
        if (OverlayManager::Instance) {
            OverlayManager::Instance->ShowConfirmation("Total kills: " + std::to_string(system.invasionKills), back, {}, true);
        } else {
            // Without an overlay there is no message to confirm, so the way back starts at once
            // rather than leaving the player stuck.
            back();
        }
    };
    return h;
}
}  // namespace

void RegisterGuildBattleModes() {
    BattleModeHooks::Register(BattleMode::GuildWar, GuildWarHooks());
    BattleModeHooks::Register(BattleMode::VillageRaid, VillageRaidHooks());
    BattleModeHooks::Register(BattleMode::GuildBandits, BanditsHooks());
    BattleModeHooks::Register(BattleMode::VillageInvasion, InvasionHooks());
    // The invasion window's template is registered along with the modes, so one call sets up both.
    CanvasVillageInvasion::RegisterTemplate();
    // The guild's map is the one exploration map a battle leaves for (dungeons, raids).
    BattleModeHooks map;
    map.wayToMap = [](HubNavigation& navigation) {
        if (navigation.guildScreen) navigation.guildScreen->ToMap();
    };
    BattleModeHooks::Register(BattleMode::Mission, map);
    BattleModeHooks::RegisterScreenPart("CanvasGuildWarComplete", [](engine::GameObject& root, BattleScreen& screen) {
        engine::GameObject* panel = BattleScreen::BuildResultPanel(root, "CanvasGuildWarComplete", "Guild War");
        // The component is kept on the screen because GuildWarHooks looks it up there when the
        // battle ends.
        screen.canvasGuildWarComplete = panel->AddComponent<CanvasGuildWarComplete>();
        screen.canvasGuildWarComplete->warPoints =
            ui::build::Label(panel, "WarPoints", {0, 0, 800, 80}, "", 44);
        if (auto* close = panel->FindChild("BtnClose")) {
            auto* button = close->GetComponent<ui::Button>();
            // The panel's own close action is replaced, so that a press only leads back to the
            // guild.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([war = screen.canvasGuildWarComplete->RefAs(screen.canvasGuildWarComplete)] {
                if (war) war->BackToGuild();
            });
        }
        screen.resultPanels.push_back(screen.canvasGuildWarComplete->gameObject());
    });
    BattleModeHooks::RegisterScreenPart("CanvasVillageRaidComplete", [](engine::GameObject& root, BattleScreen& screen) {
        screen.canvasVillageRaidComplete = BattleScreen::BuildResultPanel(root, "CanvasVillageRaidComplete", "Village Raid")
                                               ->AddComponent<CanvasVillageRaidComplete>();
        // Build needs the component to be on its panel already, and it rewires the close button
        // itself, unlike the war panel above.
        screen.canvasVillageRaidComplete->Build();
        screen.resultPanels.push_back(screen.canvasVillageRaidComplete->gameObject());
    });
}
