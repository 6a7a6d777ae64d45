// The title screen: its checks in order, sign-in, and entering the game with a character.
#include "entry/canvas_title_screen.h"

#include <cmath>

#include "backend/firebase_manager.h"
#include "backend/notification_manager.h"
#include "backend/server_time.h"
#include "data/cloud_save_store.h"
#include "data/logger.h"
#include "data/player_data.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/text_util.h"
#include "data/wallet.h"
#include "economy/free_rewards.h"
#include "engine/device.h"
#include "engine/settings.h"
#include "entry/character_creation.h"
#include "entry/gpgs_manager.h"
#include "entry/save_selection.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_navigation.h"
#include "services/local_notifications.h"
#include "shell/audio_manager.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "shell/window_pop_in.h"

namespace {
// Does nothing when there is no overlay manager, just as the loading helpers below do nothing
// without a game manager, so callers need no check of their own.
void Confirm(const std::string& text, std::function<void()> onYes = {}) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(text, std::move(onYes));
}
void ShowLoading(const std::string& text = "") {
    if (GameManager::Instance) GameManager::Instance->ShowLoading(text);
}
void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}
// Null is accepted, so a panel or button that was not wired up is skipped.
void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void CanvasTitleScreen::Awake() {
    engine::RegisterInstance(Instance, this);
    // The save selection starts EnterGame through this static hook. The hook holds a reference
    // that is tested on use, and OnDestroy empties it, so a call that comes after the screen has
    // gone does not run on a dead object.
    SaveSelection::OnPlay = [self = RefAs(this)] {
        if (self) self->EnterGame();
    };
    SetShown(btnPlay, false);
    SetShown(btnLogout, false);
}

void CanvasTitleScreen::OnDestroy() {
    engine::UnregisterInstance(Instance, this);
    SaveSelection::OnPlay = nullptr;
}

// Runs on every activation, not just the first: Play is hidden again and the stored settings are
// put back into their controls. ShowTermsAfterMaintenance is the step that shows Play.
void CanvasTitleScreen::OnEnable() {
    if (AudioManager::Instance) AudioManager::Instance->PlayTitleBgm();
    SetShown(btnPlay, false);
    if (charCustomization) charCustomization->ChangeGender(0);
    if (engine::Settings::HasKey(kTosKey) && tglTosAgree) {
        // A stored 1 means agreed and any other number means not agreed. OK is set here too, so it
        // matches the stored choice without relying on the toggle's change event. With no stored
        // key both controls stay as the template left them, with OK disabled.
        tglTosAgree->SetIsOn(engine::Settings::GetInt(kTosKey) == 1, false);
        if (btnMsgOk) btnMsgOk->interactable = tglTosAgree->isOn();
    }
    if (engine::Settings::HasKey(kTimeServerKey)) {
        int index = engine::Settings::GetInt(kTimeServerKey);
        // The choice has to reach ServerTime itself, because AfterResetCheck asks it for the time;
        // setting the dropdown only makes the control show the same index.
        ServerTime::SourceIndex = index;
        if (timeServerSelection) timeServerSelection->SetValue(index, false);
        Logger::Write(TextFormat::Format("time server loaded: {0}", index));
    }
}

void CanvasTitleScreen::OnDisable() {
    // The portrait belongs to the creation panel; its picture goes with the screen.
    if (charCustomization && charCustomization->playerStill) charCustomization->playerStill->sprite.clear();
}

void CanvasTitleScreen::Start() {
    if (version) version->text = "Build v" + engine::Device::AppVersion();
    if (!services::NotificationService::Installed().AreEnabled()) {
        Confirm(kNotificationsOffText, [] {
            engine::Device::OpenURL("app-settings:notifications/" + std::string(GameUtility::ApplicationId));
        });
    }
    // Without a game manager no maintenance check starts, so neither the terms panel nor Play
    // appears.
    if (!GameManager::Instance) return;
    auto self = RefAs(this);
    GameManager::Instance->CheckMaintenance([self] {
        if (self) self->StartRoutine(self->ShowTermsAfterMaintenance());
    });
}

// Started from the maintenance check's callback, so the player can neither read the terms nor
// press Play before that check has called back. The routine then waits one more second.
engine::Routine CanvasTitleScreen::ShowTermsAfterMaintenance() {
    co_await engine::Seconds{1};
    SetShown(messagePanel, true);
    SetShown(btnPlay, true);
    // The first child is the template's "Window"; animating it alone leaves the full-screen shade
    // around it still.
    if (messagePanel && messagePanel->childCount() > 0) PopInWindow(messagePanel->child(0));
}

// The choice is stored at the moment of the tap, not when OK is pressed, as 1 or 0, which is the
// form OnEnable reads back.
void CanvasTitleScreen::OnTosToggle(bool on) {
    if (btnMsgOk) btnMsgOk->interactable = on;
    engine::Settings::SetInt(kTosKey, on ? 1 : 0);
    engine::Settings::Save();
}

// Takes effect at once for later time requests and is stored for OnEnable to restore. The index is
// the position in the dropdown's option list.
void CanvasTitleScreen::OnChangeTimeServer(int index) {
    engine::Settings::SetInt(kTimeServerKey, index);
    ServerTime::SourceIndex = index;
    Logger::Write(TextFormat::Format("time server set: {0}", index));
}

void CanvasTitleScreen::ShowTimeserverHelp() {
    Confirm("Changing time servers might help if you keep getting <color=" + std::string(RichTextColor::Yellow) +
            ">\"Connection Timed Out\"</color> error.");
}

void CanvasTitleScreen::ToFacebookPage() { engine::Device::OpenURL(kSocialPageUrl); }

// ---- Probing and sign-in -----------------------------------------------------------------

void CanvasTitleScreen::Play() { Probe(0); }

// Makes one attempt and, if it fails, calls itself with the next number from inside the callback,
// so attempts run one after another and never side by side. The number counts from 0 while the
// caption counts from 1: attempt 0 shows "Connecting to DNS 1...".
void CanvasTitleScreen::Probe(int attempt) {
    if (!GameManager::Instance) return;
    ShowLoading(TextFormat::Format("Connecting to DNS {0}...", attempt + 1));
    auto self = RefAs(this);
    GameManager::Instance->ProbeConnection([self, attempt](bool reachable) {
        // The answer arrives later, when the screen or the manager may already be gone; both are
        // checked again before either is used.
        if (!self || !GameManager::Instance) return;
        GameManager::Instance->dnsIndex = attempt;
        if (reachable) return self->SignIn();
        int next = attempt + 1;
        if (next > static_cast<int>(GameUtility::ConnectivityCheckUrls.size())) {
            GameManager::Instance->ShowError(ErrorCode::SYS_NO_INTERNET, "Unable to connect to the internet", "");
            return;
        }
        self->Probe(next);
    });
}

// Reached only after a probe has succeeded. Success leads on to loading the cloud save and then to
// the save selection; failure leaves the main menu up for another try.
void CanvasTitleScreen::SignIn() {
    if (!GpgsManager::Instance) return;
    ShowLoading("Loading save data...");
    auto self = RefAs(this);
    GpgsManager::Instance->Authenticate(
        [self] {
            CloudSaveStore::Load([self] {
                CanvasTitleScreen* screen = self.get();
                if (!screen) return;
                SetShown(screen->mainMenu, false);
                // The save selection's own overlay ("Loading characters...") follows this one.
                HideLoading();
                if (screen->saveSelection) screen->saveSelection->gameObject()->SetActive(true);
                // Sign out is offered on both outcomes, so a player whose sign-in failed can also
                // drop the account and choose another.
                SetShown(screen->btnLogout, true);
                std::string email = GameUtility::GetPlayerEmail();
                // A shared world's server made the account at sign-in and keeps it.
                if (FirebaseManager::Instance && !email.empty() && !FirebaseManager::Instance->ServesSharedWorld())
                    FirebaseManager::Instance->SaveUserAccount(email, {{"is_email_verified", true}, {"email", email}});
            });
        },
        [self] {
            // The message and the overlay do not depend on this screen, so they are handled even
            // if it has been destroyed; only the button needs the check.
            Confirm(kSignInFailedText);
            HideLoading();
            if (self) SetShown(self->btnLogout, true);
        });
    // Stands outside both callbacks, so the sound does not wait for a sign-in result.
    if (AudioManager::Instance) AudioManager::Instance->PlayButtonTap();
}

void CanvasTitleScreen::SignOutAccount() {
    Confirm(kSignedOutText);
    if (!GpgsManager::Instance) return;
    auto self = RefAs(this);
    GpgsManager::Instance->SignOut([self] {
        CanvasTitleScreen* screen = self.get();
        if (!screen) return;
        // Slots and selection are emptied before the panel is hidden, so the next account to sign
        // in does not find the previous one's characters there.
        if (screen->saveSelection) {
            screen->saveSelection->ClearSaveSlots();
            screen->saveSelection->ClearSelection();
            screen->saveSelection->gameObject()->SetActive(false);
        }
        SetShown(screen->mainMenu, true);
        SetShown(screen->btnLogout, false);
        // Creation is closed as well, because the sign-out button belongs to the root and can be
        // pressed while that panel is open.
        if (screen->charCustomization) screen->charCustomization->gameObject()->SetActive(false);
    });
}

// ---- Entering the game ---------------------------------------------------------------------

void CanvasTitleScreen::EnterGame() {
    ShowLoading();
    if (!SaveManager::Instance || !SaveManager::Instance->data) return;
    // A plain pointer into the save manager's data: this screen does not own it, and it must not
    // be used once that data is replaced or dropped.
    playerData = &*SaveManager::Instance->data;
    // A save whose name still equals its id counts as a new character. The result is worked out
    // here and passed by value through every later step, down to FinishEntering, which chooses
    // between creation and the hub.
    bool newCharacter = playerData->name == playerData->id;
    if (FirebaseManager::Instance) FirebaseManager::Instance->ActAsCharacter(playerData->id);
    auto self = RefAs(this);
    SaveManager::Instance->EnsureUserDocument([self, newCharacter] {
        if (!self || !FirebaseManager::Instance || !self->playerData) return;
        // The user document counts the login calendar's days; a save from before it did hands
        // its own count over once, ahead of the reset that would advance it.
        const PlayerData& d = *self->playerData;
        auto adopt = std::make_shared<const DailyLoginAdopt>(FirebaseManager::OwnUserPath(), d.curDailyRewardDay,
                                                             d.isDailyRewardClaimed);
        // The result is ignored on purpose of order alone: the reset check follows once the
        // command has answered, whether or not it adopted anything.
        CommandPath::Post(adopt, [self, newCharacter](const CommandResult&) {
            if (!self || !FirebaseManager::Instance) return;
            FirebaseManager::Instance->CheckDailyReset([self, newCharacter](docdb::Timestamp::DateTime resetTime, bool stored) {
                if (self) self->AfterResetCheck(resetTime, stored, newCharacter);
            });
        });
    });
}

// Decides between three outcomes: a banned character stops here, a reset that is due runs first,
// and otherwise the player goes straight on. The server's time is used for both comparisons, so
// the device clock has no say in them.
void CanvasTitleScreen::AfterResetCheck(GameUtility::DateTime resetTime, bool stored, bool newCharacter) {
    auto self = RefAs(this);
    ServerTime::Get([self, resetTime, stored, newCharacter](GameUtility::DateTime now) {
        CanvasTitleScreen* screen = self.get();
        if (!screen || !GameManager::Instance || !FirebaseManager::Instance) return;
        GameUtility::DateTime banUntil = GameManager::Instance->temporaryBanUntil;
        // The minimum time stands for no ban, and a ban that has run out no longer blocks.
        // Returning here skips FinishEntering, so a banned character is neither saved nor taken to
        // the hub.
        if (banUntil != GameUtility::DateTime::min() && banUntil > now) {
            GameManager::Instance->ShowError(ErrorCode::SYS_PlayerBanned,
                                             TextFormat::Format(kBannedTitleFormat, GameUtility::FormatDateTime(banUntil)),
                                             kBannedMessage);
            HideLoading();
            return;
        }
        auto hours = std::chrono::duration_cast<std::chrono::hours>(now - resetTime).count();
        // Whole hours, cut toward zero, with the sign dropped: 17 h 59 min gives 17 and is not yet
        // due, 18 h is due, and a reset time 20 hours ahead of now also counts as 20.
        if (hours < 0) hours = -hours;
        Logger::Write("Last daily reset: " + GameUtility::FormatDateTime(resetTime));
        Logger::Write(TextFormat::Format("Hours left before daily reset triggers: {0}", kDailyResetHours - hours));
        if (!stored) {
            // CheckDailyReset has just stored the first reset time for this client.
            screen->DailyReset();
            return screen->FinishEntering(now, newCharacter);
        }
        if (hours < kDailyResetHours) return screen->FinishEntering(now, newCharacter);
        // Two clients entering together: only the one whose claim wins runs the reset.
        FirebaseManager::Instance->ClaimDailyReset(resetTime, now, [self, now, newCharacter](bool claimed) {
            CanvasTitleScreen* claimant = self.get();
            if (!claimant) return;
            // Losing the claim only skips the reset; the player enters either way.
            if (claimed) claimant->DailyReset();
            claimant->FinishEntering(now, newCharacter);
        });
    });
}

void CanvasTitleScreen::DailyReset() {
    if (!playerData) return;
    Logger::Write("Daily reset success");
    // Remembered for GoToHub, which opens the daily rewards after a reset.
    isDailyReset = true;
    PlayerData& d = *playerData;
    d.completedChallengeIds.clear();
    d.completedOfflineBossIds.clear();
    d.recruited.clear();
    d.recruits.clear();
    d.bossRaidTokenAttack = 0;
    d.tokenSavingsDailyLimit = 0;
    d.adWatchCountForTeammateReset = 0;
    // The calendar moves on only when the current day was claimed; an unclaimed day waits. Days
    // run from 0 to 29: claiming day 29 gives 30 here, which wraps to 0.
    if (d.isDailyRewardClaimed) {
        d.curDailyRewardDay += 1;
        d.isDailyRewardClaimed = false;
        if (d.curDailyRewardDay > 29) d.curDailyRewardDay = 0;
    }
    // The reset time and the day's refill were written by the command that won the reset.
    if (NotificationManager::Instance) {
        // The 18 hours equal kDailyResetHours but are written out separately, so the two have to
        // be changed together.
        NotificationManager::Instance->CreateNotification(NotificationManager::Kind::DailyReset,
                                                          std::chrono::system_clock::now() + std::chrono::hours(18));
    }
}

void CanvasTitleScreen::CheckJutsuSlotTimeLimit(GameUtility::DateTime now) {
    if (!playerData) return;
    PlayerData& d = *playerData;
    GameUtility::DateTime limit{std::chrono::seconds(d.jutsuSlotsUpgradeTimeLimit)};
    // Zero means no running upgrade and falls through to locking, as does a limit that has been
    // reached. Only a limit still in the future keeps the slots open.
    if (d.jutsuSlotsUpgradeTimeLimit != 0 && limit > now) return;
    std::size_t n = d.equippedJutsus.size();
    // Locks from the end: with 6 slots, indices 5 and 4. The size checks keep the unsigned
    // subtraction from wrapping when the list has one slot or none.
    if (n >= 1) d.equippedJutsus[n - 1] = std::string(PlayerData::kLockedSlot);
    if (n >= 2) d.equippedJutsus[n - 2] = std::string(PlayerData::kLockedSlot);
    d.jutsuSlotsUpgradeTimeLimit = 0;
}

// The slot check comes before the save, so that the relocked slots are part of what is stored.
void CanvasTitleScreen::FinishEntering(GameUtility::DateTime now, bool newCharacter) {
    CheckJutsuSlotTimeLimit(now);
    GameUtility::ClearDivisionBelowSpecialJounin();
    GameUtility::UploadOnlineProfile(now);
    if (!SaveManager::Instance) return;
    auto self = RefAs(this);
    SaveManager::Instance->SaveGame([self, newCharacter] {
        CanvasTitleScreen* screen = self.get();
        // Comes before the screen check, so the overlay is taken down even if the screen was
        // destroyed during the save.
        HideLoading();
        if (!screen) return;
        if (newCharacter && screen->charCustomization) screen->charCustomization->Open();
        else screen->GoToHub();
    });
}

void CanvasTitleScreen::GoToHub() {
    GameManager* manager = GameManager::Instance;
    if (!manager || !manager->canvasTransition) return;
    auto self = RefAs(this);
    // Copied to a local so that the last callback needs nothing from this screen, which the first
    // one has switched off.
    bool dailyReset = isDailyReset;
    manager->canvasTransition->ShowAndWaitForEvent(
        [self] {
            GameManager* gm = GameManager::Instance;
            if (!gm) return;
            if (gm->canvasFunds) gm->canvasFunds->gameObject()->SetActive(true);
            HubNavigation* navigation = HubNavigation::Instance;
            if (navigation && navigation->canvasPlayerStatus)
                navigation->canvasPlayerStatus->gameObject()->SetActive(true);
            if (navigation) navigation->ToggleVillageScreen();
            // Switched off, not destroyed: Instance stays registered, and the quit dialog tells
            // from the inactive object that the title screen is no longer up. It goes last, after
            // the hub's bars and village are on.
            if (auto* screen = self.get()) screen->gameObject()->SetActive(false);
        },
        {},
        [dailyReset] {
            GameManager* gm = GameManager::Instance;
            if (!gm) return;
            gm->ShowAnnouncement();
            if (dailyReset && HubNavigation::Instance) HubNavigation::Instance->ShowDailyRewards();
        },
        kCurtainSlide, kCurtainHold);
}
