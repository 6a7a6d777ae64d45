// The live match's result panel: the booking, the coin cell and the way back to the village.
#include "pvp/canvas_pvp_complete.h"

#include <algorithm>
#include <cctype>

#include "backend/firebase_manager.h"
#include "battle/spawn_system.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_navigation.h"
#include "pvp/live_pvp_system.h"
#include "pvp/live_pvp_turn_order.h"
#include "pvp/pvp_operations.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/item_details_popup.h"
#include "ui/builder.h"
#include "world/village_screen.h"

namespace {
// Shows the end of a live match, books its result and coins, and leads back to the village. Show
// reads the outcome from the title and reason words, rolls the coins, hands both to PvpOperations
// and keeps the back button off until that booking answers. The coin cell appears only after a
// booking that succeeded. BackToVillage then runs ReturnToVillage, through the transition when
// there is one; it clears the battle field, saves and hides the panel. The panel must be hidden
// again before the next match, since Show does nothing while it is active.
bool ContainsAnyCase(const std::string& text, const std::string& part) {
    // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the casts.
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}
}  // namespace

// The texts decide the pay, so rewording a title or reason in LivePvpSystem changes what is
// booked. "You Win" and "TIE! (Counted as Win)" both give 30 to 60, "You Lose" with "Better luck
// next time!" gives 7 to 14, and "You Lose" with "You got disconnected" or "Match aborted" gives
// 0.
CanvasPvpComplete::Outcome CanvasPvpComplete::OutcomeOf(const std::string& titleText, const std::string& reasonText) {
    if (ContainsAnyCase(titleText, "win")) return {true, kWinCoinsMin, kWinCoinsMax};
    // Only a match fought out to a death earns the loser anything.
    if (ContainsAnyCase(titleText, "lose") && ContainsAnyCase(reasonText, "better"))
        return {false, kLossCoinsMin, kLossCoinsMax};
    return {false, 0, 0};
}

void CanvasPvpComplete::Show(const std::string& titleText, const std::string& reasonText) {
    if (gameObject()->activeSelf()) return;
    GameManager* manager = GameManager::Instance;
    if (manager) manager->ShowLoading("");
    const Outcome outcome = OutcomeOf(titleText, reasonText);
    // Rolled once, here, so the booking and the reward cell use the same number. A range of 0 to 0
    // skips the draw.
    const int coins = outcome.maxCoins > 0 ? random->Range(outcome.minCoins, outcome.maxCoins) : 0;
    if (btnBackToVillage) btnBackToVillage->interactable = false;
    if (title) title->text = titleText;
    if (reason) reason->text = reasonText;
    gameObject()->SetActive(true);
    // The sources sit under the panel, so they play once it is shown.
    SetAudio(outcome.win ? winAudio : loseAudio, true);
    if (outcome.win && OnWin) OnWin();

    // The booking may answer after the panel is gone, so the callback holds a reference it can
    // test instead of a bare this.
    auto self = RefAs(this);
    auto finish = [self, coins](bool booked) {
        if (!self) return;
        if (booked && coins > 0) self->ShowPvpCoinReward(coins);
        if (self->btnBackToVillage) self->btnBackToVillage->interactable = true;
        if (GameManager::Instance) GameManager::Instance->HideLoading();
    };
    if (FirebaseManager* access = FirebaseManager::Instance) {
        PvpOperations(*access).BookLiveMatch(roomId, outcome.win, coins, std::move(finish));
    } else {
        // Without a backend nothing is booked: no coin cell is shown, and the button opens at once
        // so the player is not held here.
        finish(false);
    }
}

// Adds one cell to the grid and registers it as a reward with the icon, name and text; 42 coins
// read "42x Pvp Coins". With too few misc sprites the cell is still made, without a picture.
void CanvasPvpComplete::ShowPvpCoinReward(int coins) {
    if (!rewardGrid) return;
    using namespace ui;
    auto* cell = build::Panel(rewardGrid, "RewardPvpCoin", {0, 0, 100, 100}, build::palette::kPanelLight);
    auto* icon = build::Node(cell, "Icon", {0, 0, 84, 84})->AddComponent<Image>();
    const ResourceManager* resources = ResourceManager::Instance;
    if (resources && static_cast<std::size_t>(kCoinSprite) < resources->miscSprites.size())
        icon->sprite = resources->miscSprites[kCoinSprite].reference;
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    ItemDetails details;
    details.icon = icon->sprite;
    details.name = kCoinName;
    details.desc = TextFormat::Format(kCoinDesc, coins);
    if (GameManager::Instance) GameManager::Instance->SetAsReward(cell, details);
}

void CanvasPvpComplete::BackToVillage() {
    GameManager* manager = GameManager::Instance;
    auto self = RefAs(this);
    auto covered = [self] {
        if (self) self->ReturnToVillage();
    };
    // Without a transition canvas the return runs directly, so the button works either way.
    if (manager && manager->canvasTransition) manager->canvasTransition->Show(covered, {}, {}, kSlideSeconds, kHoldSeconds);
    else covered();
}

void CanvasPvpComplete::ReturnToVillage() {
    if (LivePvpSystem* live = LivePvpSystem::Instance; live && live->turnOrder) live->turnOrder->ClearTurnSlots();
    if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->Restore();
    if (SpawnSystem* spawn = SpawnSystem::Instance) {
        spawn->RemoveAllCharacters();
        spawn->RemoveAllPets();
    }
    if (HubNavigation* navigation = HubNavigation::Instance) {
        if (navigation->villageScreen) navigation->villageScreen->gameObject()->SetActive(true);
        else navigation->ToggleVillageScreen();
        navigation->HideBattleScreen();
    }
    // The player's status goes into the player data before SaveGame, so the save includes it.
    if (CanvasPlayerStatus::Instance && CanvasPlayerStatus::Instance->playerStatus)
        CanvasPlayerStatus::Instance->playerStatus->ApplyToPlayerData();
    if (SaveManager::Instance) SaveManager::Instance->SaveGame();
    SetAudio(winAudio, false);
    SetAudio(loseAudio, false);
    // Needed even though the battle screen is hidden above: Show tests the panel's own active
    // flag, and a panel left active would swallow the next match's result.
    Hide();
}

void CanvasPvpComplete::SetAudio(engine::AudioSource* source, bool on) {
    if (!source) return;
    // Create leaves the sound holders inactive, so the holder is switched on before Play.
    source->gameObject()->SetActive(on);
    if (on) source->Play();
}

// Runs whenever the panel is hidden and clears the coin cell, so that it does not carry over into
// the next match's result.
void CanvasPvpComplete::OnDisable() {
    if (!rewardGrid) return;
    for (std::size_t i = 0; i < rewardGrid->childCount(); ++i) engine::Destroy(rewardGrid->child(i));
}

CanvasPvpComplete* CanvasPvpComplete::Create(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Panel(parent, "CanvasPvpComplete", {0, 0, 1000, 640}, pal::kPanel);
    auto* panel = root->AddComponent<CanvasPvpComplete>();
    panel->title = build::Label(root, "Title", {0, 50, 940, 90}, "", 60, TextAlign::MiddleCenter, {0.5f, 0});
    panel->title->color = pal::kGold;
    // Two lines at most: the damage totals of a match decided by damage.
    panel->reason = build::Label(root, "Reason", {0, 160, 940, 120}, "", 34, TextAlign::MiddleCenter, {0.5f, 0});
    panel->rewardGrid = build::Node(root, "RewardGrid", {0, 340, 900, 110}, {0.5f, 0});
    panel->btnBackToVillage =
        build::TextButton(root, "BtnBackToVillage", {0, -70, 420, 90}, "Back to Village", pal::kAccent, 36, {0.5f, 1});
    panel->btnBackToVillage->onClick.AddListener([panel] { panel->BackToVillage(); });
    auto sound = [root](const char* name, const char* clip) {
        auto* holder = engine::GameObject::Create(name, root);
        auto* source = holder->AddComponent<engine::AudioSource>();
        source->clip = clip;
        holder->SetActive(false);
        return source;
    };
    panel->winAudio = sound("WinAudio", "audio/sfx/victory.wav");
    panel->loseAudio = sound("LoseAudio", "audio/sfx/defeat.wav");
    // Starts hidden, as Show takes an active panel for a result already on display.
    root->SetActive(false);
    return panel;
}
