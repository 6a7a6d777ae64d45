// The live match on this device: the room's versions turned into the battle's steps, the
// barriers that hold both devices in step, and every way a match ends.
#include "pvp/live_pvp_system.h"

#include "battle/battle_screen.h"
#include "battle/canvas_battle_player_menu.h"
#include "battle/battle_system.h"
#include "hub/hub_navigation.h"
#include "pvp/canvas_pvp_complete.h"
#include "pvp/canvas_pvp_timer.h"
#include "pvp/canvas_pvp_waiting.h"
#include "pvp/live_pvp_turn_order.h"

namespace {
BattleScreen* Screen() { return HubNavigation::Instance ? HubNavigation::Instance->battleScreen : nullptr; }
}  // namespace

CanvasPvpTimer* LivePvpSystem::Timer() const {
    if (canvasTimer) return canvasTimer;
    BattleScreen* screen = Screen();
    return screen ? screen->canvasPvpTimer : nullptr;
}

CanvasPvpWaiting* LivePvpSystem::Waiting() const {
    if (canvasWaiting) return canvasWaiting;
    BattleScreen* screen = Screen();
    return screen ? screen->canvasPvpWaiting : nullptr;
}

CanvasPvpComplete* LivePvpSystem::Complete() const {
    BattleScreen* screen = Screen();
    return screen ? screen->canvasPvpComplete : nullptr;
}

void LivePvpSystem::OnRoomSnapshot(const docdb::Document&) {}

void LivePvpSystem::YouDisconnected() { EndMatch("You Lose", "You got disconnected"); }

void LivePvpSystem::OpponentDisconnected() { EndMatch("You Win", "Your opponent disconnected"); }

void LivePvpSystem::ShowSomethingWentWrong() { EndMatch("Match aborted", "Something went wrong"); }

void LivePvpSystem::EndMatch(const std::string& title, const std::string& reason) {
    if (CanvasPvpComplete* complete = Complete()) {
        complete->roomId = roomId;
        complete->Show(title, reason);
    }
    CloseMatch();
}

void LivePvpSystem::CloseMatch() {
    DeleteRoom();
    if (CanvasPvpWaiting* waiting = Waiting()) waiting->Hide();
    if (CanvasPvpTimer* timer = Timer()) timer->Hide();
    if (CanvasBattlePlayerMenu* menu = CanvasBattlePlayerMenu::Instance) menu->Toggle(false);
    opponent = nullptr;
    if (turnOrder) {
        turnOrder->turnOrder.clear();
        turnOrder->curTurnCount = 0;
    }
    isHost = false;
    isBattleFinish = true;
    enemyId.clear();
    watchOpponent = false;
}
