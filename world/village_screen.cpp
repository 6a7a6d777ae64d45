// Village hub screen: set-up on every visit, the first-start checks, the menu and what it opens.
#include "world/village_screen.h"

#include <algorithm>
#include <memory>

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/item_manager.h"
#include "data/logger.h"
#include "data/player_materials.h"
#include "economy/canvas_daily_reward.h"
#include "economy/canvas_free_rewards.h"
#include "data/player_materials_corrector.h"
#include "data/player_status.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "exams/promotion_exam.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_navigation.h"
#include "player/rank_progress.h"
#include "progression/canvas_talent_academy.h"
#include "progression/player_still.h"
#include "shell/audio_manager.h"
#include "shell/canvas_announcement.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "world/canvas_mission_complete.h"
#include "world/canvas_kage_room.h"
#include "world/canvas_village_interior.h"
#include "world/village_ui_panel.h"

namespace {

// Sets the village up on each enable once the checks pass, and runs what its menu opens. Control
// goes from OnEnable through a connection probe and a device check to SetUpVillage, which corrects
// the played character's gear and stat points before it draws the figure; FirstStart adds the
// checks of the stored user document. Interiors and panels are found by name, exams by rank.
// Callbacks that touch the village hold a Ref and ask it again when they run, since the screen may
// be gone by then. Loads of the figure are also told apart by stillRequest_.
void Save(SaveManager::Action then) {
    // Without a save manager the action is dropped unrun, so whatever callers chain here happens
    // only behind a save that was started.
    if (SaveManager::Instance) SaveManager::Instance->SaveGame(std::move(then));
}

}  // namespace

// The table is built on the first call and the same list is returned from then on, so references
// to it stay valid. Interior rows name a canvas and carry a description; Ui rows name a panel and
// leave the description empty; the event, guild, settings and announcement rows leave both empty
// because their target alone says where to go.
const std::vector<VillageBuilding>& VillageScreen::Buildings() {
    using T = VillageTarget;
    // For Ui rows the canvas text has to match a panel name in the resource manager's list if it
    // is to be opened through OpenUi, which compares whole names.
    static const std::vector<VillageBuilding> buildings = {
        {0, "BtnKageRoom", "Kage Room", T::Interior, "CanvasKageRoom",
         "The mission board: story missions by grade, with their rank and level gates."},
        {0, "BtnNinjaTower", "Ninja Tower", T::Interior, "CanvasNinjaTower", "The season's tower: floors, energy and the top 50."},
        {0, "BtnHuntingHouse", "Hunting House", T::Interior, "CanvasHuntingHouse",
         "Bosses and monsters to hunt, and the offline hunt."},
        {0, "BtnOnlineRaid", "Online Raid", T::Interior, "CanvasOnlineRaid",
         "The raid boss of the season, fought together, with its leaderboard and rewards."},
        {0, "BtnExpedition", "Expedition", T::Interior, "CanvasExpedition",
         "Expeditions by rank, on a map of nodes to clear."},
        {0, "BtnAdventure", "Adventure", T::Interior, "CanvasAdventure",
         "Mt. Vizodu hunting and the daily challenges."},
        {1, "BtnTalentAcademy", "Talent Academy", T::Interior, "CanvasTalentAcademy",
         "Talents to learn, and the talent and secret kinjutsu rituals."},
        {1, "BtnJutsuAcademy", "Jutsu Academy", T::Interior, "CanvasJutsuAcademy",
         "Jutsu to learn by element and level, and the jutsu loadout."},
        {1, "BtnBlacksmith", "Blacksmith", T::Interior, "CanvasBlacksmith",
         "Weapons forged from materials."},
        {1, "BtnProps", "Props", T::Interior, "CanvasProps", "Props that carry their effects into battle."},
        {1, "BtnPets", "Pets", T::Interior, "CanvasPets", "Your pets, their levels and techniques."},
        {1, "BtnElementChange", "Element Change", T::Interior, "CanvasElementChange",
         "A change of your character's element."},
        {1, "BtnTpTraining", "TP Training", T::Interior, "CanvasTpTraining", "Missions that pay TP, once a day."},
        {2, "BtnGearShop", "Gear Shop", T::Interior, "CanvasGearShop", "Weapons, clothing and back items for sale."},
        {2, "BtnStyleShop", "Style Shop", T::Interior, "CanvasStyleShop", "Hair styles and colours."},
        {2, "BtnPetShop", "Pet Shop", T::Interior, "CanvasPetShop", "Pets for sale."},
        {2, "BtnMarketplace", "Marketplace", T::Interior, "CanvasMarketplace", "Items traded between players."},
        {2, "BtnPvpHall", "PvP Hall", T::Interior, "CanvasPvp", "Battles against other players and the arena."},
        {2, "BtnTavern", "Tavern", T::Interior, "CanvasTavern", "Allies to hire and the rumours of the village."},
        {2, "BtnClothingSet", "Clothing Set", T::Ui, "CanvasLimitedClothingSet", ""},
        {2, "BtnMonthlyStyle", "Monthly Style", T::Ui, "CanvasLimitedStyleShop", ""},
        {2, "BtnJutsuOffer", "Jutsu Offer", T::Ui, "CanvasLimitedOffer", ""},
        {3, "BtnEventBoard", "Event Board", T::Events, "", ""},
        {3, "BtnGuild", "Guild", T::Guild, "", ""},
        {3, "BtnLimitedEvent", "Limited Event", T::Ui, "CanvasLimitedEvent", ""},
        {3, "BtnGacha", "Gacha", T::Ui, "CanvasGacha", ""},
        {3, "BtnWishingTree", "Wishing Tree", T::Ui, "CanvasLimitedWishingTree", ""},
        {3, "BtnInvasion", "Invasion", T::Ui, "CanvasVillageInvasion", ""},
        {3, "BtnSettings", "Settings", T::Settings, "", ""},
        {3, "BtnAnnouncement", "News", T::Announcement, "", ""},
    };
    return buildings;
}

// ---- Life cycle ----------------------------------------------------------------------------

void VillageScreen::OnEnable() {
    // Back in the village by any road (a retreat, a lost battle): no screen is waiting for the
    // next result to return to.
    CanvasMissionComplete::persistentScreen = {};
    engine::Ref<VillageScreen> self = RefAs(this);
    // The hook outlives this call and is not tied to the screen's lifetime, so it holds a Ref and
    // does nothing once the village is gone.
    RankProgress::openExam = [self](NinjaRank rank) {
        if (VillageScreen* village = self.get()) village->OpenExam(rank);
    };
    StartRoutine(CheckConnectionThenSetUp());
}

// From the screen's first frame: a village built and dropped again at once (a layout check, a
// toggle pressed twice) asks nothing of the network. The connection probe and the device check
// are the game manager's CheckInternetConnection, taken apart so that a village gone meanwhile
// (a logout, a scene change) starts no device check and leaves no overlay behind.
engine::Routine VillageScreen::CheckConnectionThenSetUp() {
    co_await engine::NextFrame{};
    if (gameObject()->destroyPending()) co_return;
    GameManager* manager = GameManager::Instance;
    // With no game manager there is nothing to probe with, so the village is set up at once
    // without either check.
    if (!manager) co_return SetUpVillage();
    engine::Ref<VillageScreen> self = RefAs(this);
    // A village that still exists but is switched off counts as gone too. The probe and the device
    // check both ask this anew when they answer, because either can take longer than the visit.
    auto alive = [self]() -> VillageScreen* {
        VillageScreen* village = self.get();
        return village && village->gameObject()->activeInHierarchy() ? village : nullptr;
    };
    manager->ProbeConnection([alive](bool reachable) {
        GameManager* game = GameManager::Instance;
        if (!alive() || !game) return;
        // Without a connection the visit stops here: the menu, the figure and the first-start
        // checks are not set up by this run.
        if (!reachable) return game->ShowNoInternet();
        FirebaseManager* access = FirebaseManager::Instance;
        if (!access) return;
        access->VerifyDeviceId([alive] {
            if (VillageScreen* village = alive()) return village->SetUpVillage();
            // The device check's overlay waits for the village; one that has gone must not leave it up.
            if (GameManager::Instance) GameManager::Instance->HideLoading();
        });
    });
}

// The order matters. Gear above the character's level comes off before ShowPlayedStill, so the
// figure is dressed in what is left. The notification mark is set before the stat points are
// capped, and CapStatPoints sets it again after its save when it has handed points back.
void VillageScreen::SetUpVillage() {
    GameManager* manager = GameManager::Instance;
    if (manager) manager->HideLoading();
    // Every set-up returns the menu to its first page, whichever page was open on the last visit.
    curPage = 0;
    ShowMenuPage();
    if (AudioManager::Instance) AudioManager::Instance->PlayVillageBgm();
    CheckNotifications();
    StartRoutine(RankProgressAtEndOfFrame());
    UnequipItemsAboveLevel();
    CapStatPoints();
    ShowPlayedStill();
    FirstStart();
    if (manager) {
        manager->CheckMaintenance({});
        if (HubNavigation::Instance) HubNavigation::Instance->ShowInitialTutorial();
    }
}

// Runs with the first set-up of the process run, once the connection and the device check have
// passed: the checks read the user document, which is only worth asking for then.
void VillageScreen::FirstStart() {
    if (startDone) return;
    engine::Ref<VillageScreen> self = RefAs(this);
    if (FirebaseManager* access = FirebaseManager::Instance) {
        access->CheckEmailBanned([](bool banned) {
            if (banned && GameManager::Instance) GameManager::Instance->BanPlayer(kEmailBanReason);
        });
        GameUtility::CheckEmailBlacklist();
        // When no document arrives its checks are skipped as a whole: the overdrive flag, the
        // rating panel and the player's name all stay as they are.
        access->LoadUserDocument([self](std::optional<docdb::Document> document) {
            if (VillageScreen* village = self.get(); village && document) village->OnUserDocumentLoaded(*document);
        });
    }
    if (PlayerMaterials::Instance && PlayerMaterials::Instance->Corrector()) {
        PlayerMaterials::Instance->Corrector()->MoveWhiteFurs();
    }
    // Set at the end of the call and not when the answers arrive, so a second set-up while the
    // reads are still running does not start them again.
    startDone = true;
}

void VillageScreen::OnDestroy() {
    RankProgress::openExam = nullptr;
    // The navigation's pointer is cleared only if it still names this village; a village that has
    // taken its place stays registered.
    if (HubNavigation::Instance && HubNavigation::Instance->villageScreen == this)
        HubNavigation::Instance->villageScreen = nullptr;
    // Gives back the load that the standing figure was built from, which this screen has held
    // since the figure was created.
    stillHandle_.Release();
    HubScreen::OnDestroy();
}

// ---- The user document's checks ---------------------------------------------------------

void VillageScreen::OnUserDocumentLoaded(const docdb::Document& document) {
    // A document without the key leaves the flag at its present value and does not switch it off.
    if (document.count(kOverdriveKey) && GameManager::Instance) {
        GameManager::Instance->isOverdriveEnabled = document.at(kOverdriveKey).ToBool();
    }
    const PlayerData* data = Played();
    // The level must be above the limit, not equal to it. The rated key counts by being there at
    // all, so even a stored false keeps the panel hidden.
    if (rateUs && data && data->level > kRateUsAboveLevel && !document.count(kRatedKey)) rateUs->SetActive(true);
    auto name = document.find("name");
    // A document with no name field is checked as if the name were empty, so it takes the same
    // path as any other name.
    ValidatePlayerName(name == document.end() ? std::string() : name->second.ToText());
}

// Compares whole names, capital letters included; a name that merely contains a listed one, or
// differs from it in case, does not match.
bool VillageScreen::IsWhiteListed(std::string_view name, const std::vector<std::string>& whiteList) {
    return std::find(whiteList.begin(), whiteList.end(), name) != whiteList.end();
}

// A white-listed name is one the pattern would refuse (a staff or partner name); it is kept
// only when it is that name, so "Haruvel!!" does not slip past the pattern by containing it.
void VillageScreen::ValidatePlayerName(const std::string& name) {
    if (ResourceManager::Instance && IsWhiteListed(name, ResourceManager::Instance->whiteListNames)) return;
    if (GameUtility::IsValidName(name)) return;
    PlayerData* data = Played();
    if (!data) return;
    const std::string renamed = "Player_" + GameUtility::RandomDigits(6);
    data->name = renamed;
    // The save comes first and the document is written from its callback. The generated name, such
    // as Player_482913, is captured by value, so both places receive the same digits; generating
    // it again in the callback would leave them with different names.
    Save([renamed] {
        FirebaseManager* access = FirebaseManager::Instance;
        if (!access) return;
        // The status panel is reloaded and the player told only from the document write's own
        // callback, so the notice does not run ahead of the write.
        access->UpdateUserDocument(docdb::Document{{"name", docdb::Value(renamed)}}, [] {
            if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->LoadStatus();
            Notice(kNameChanged, NoticeTone::Success);
        });
    });
}

// ---- Equipment and stat points ------------------------------------------------------------

void VillageScreen::UnequipItemsAboveLevel() {
    PlayerData* data = Played();
    const ItemManager* items = ItemManager::Instance;
    if (!data || !items) return;
    bool changed = false;
    if (auto weapon = items->GetWeapon(data->weaponId); weapon && weapon->levelRequirement > data->level) {
        data->weaponId = 0;
        changed = true;
    }
    // The empty back slot is -1 while the weapon slot is emptied with 0, so the two must not share
    // one constant. A negative back id is not looked up.
    if (data->backId >= 0) {
        if (auto back = items->GetBackItem(data->backId); back && back->levelRequirement > data->level) {
            data->backId = -1;
            changed = true;
        }
    }
    if (changed) Save({});
}

// Points above a limit are handed back as free points, so the total stays the same and the player
// can spend them again.
void VillageScreen::CapStatPoints() {
    PlayerData* data = Played();
    if (!data) return;
    bool capped = false;
    // With a limit of 100, 112 points in a stat and 3 free points, the stat drops to 100 and the
    // free points rise to 15. The excess has to be added before the stat is overwritten, or the
    // difference would be zero.
    auto cap = [&](int& points, int most) {
        if (points <= most) return;
        data->statPts += points - most;
        points = most;
        capped = true;
    };
    cap(data->ptsAgi, PlayerStatus::MaxAgiPoints);
    cap(data->ptsRes, PlayerStatus::MaxResPoints);
    cap(data->ptsFlex, PlayerStatus::MaxFlexPoints);
    // The usual visit ends here, with no notice, no overlay and no save.
    if (!capped) return;
    Notice(kStatsCapped);
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    engine::Ref<VillageScreen> self = RefAs(this);
    Save([self] {
        // The status object is built from the player data, so it is made anew from the capped
        // values; the old one would keep the numbers it was made with.
        if (const PlayerData* saved = Played(); saved && CanvasPlayerStatus::Instance) {
            CanvasPlayerStatus::Instance->playerStatus = std::make_unique<PlayerStatus>(*saved, "Player");
        }
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        // The free points have grown since SetUpVillage last set the mark, so it is worked out
        // again.
        if (VillageScreen* village = self.get()) village->CheckNotifications();
    });
}

// The mark shows only while there are free stat points; without player data it is hidden.
void VillageScreen::CheckNotifications() {
    if (!profileNotification) return;
    const PlayerData* data = Played();
    profileNotification->SetActive(data && data->statPts > 0);
}

// ---- The menu ---------------------------------------------------------------------------------

void VillageScreen::ShowMenuPage() {
    const int count = static_cast<int>(menuPages.size());
    for (int i = 0; i < count; ++i) menuPages[i]->SetActive(i == curPage);
    if (btnArrowLeft) btnArrowLeft->gameObject()->SetActive(curPage > 0);
    if (btnArrowRight) btnArrowRight->gameObject()->SetActive(curPage < count - 1);
}

void VillageScreen::TurnPage(int step) {
    const int count = static_cast<int>(menuPages.size());
    // An empty menu must leave before the clamp, whose upper bound would be -1 and so below the
    // lower one, which std::clamp does not allow.
    if (count == 0) return;
    // Steps past either end stay on the last page that way: on page 3 of four pages a step of 1
    // gives 4, which is cut back to 3. The page is still shown and popped in again.
    curPage = std::clamp(curPage + step, 0, count - 1);
    ShowMenuPage();
    GameUtility::PopIn(menuPages[curPage]);
}

// Looks the name up without adding it, so an unknown name gives null and leaves the map as it was.
CanvasVillageInterior* VillageScreen::Interior(const std::string& name) const {
    auto it = interiors.find(name);
    return it == interiors.end() ? nullptr : it->second;
}

// The interior is returned whether the toggle opened or closed it, so a non-null result says only
// that the name exists.
CanvasVillageInterior* VillageScreen::ToggleInterior(const std::string& name) {
    CanvasVillageInterior* interior = Interior(name);
    if (interior) interior->Toggle();
    return interior;
}

void VillageScreen::RefreshRankProgress() { StartRoutine(RankProgressAtEndOfFrame()); }

engine::Routine VillageScreen::RankProgressAtEndOfFrame() {
    // Waits for the end of the frame so that changes made during this frame are in place before
    // the progress is drawn. The widget is tested after the wait, because it is used only then.
    co_await engine::EndOfFrame{};
    if (rankProgress) rankProgress->ShowRankProgress();
}

void VillageScreen::OpenUpDailyRewards() {
    if (freeRewards) {
        // A panel that has its own component is toggled through it; the plain switch of the object
        // serves only panels without one. The calendar below follows the same rule.
        if (auto* roulette = freeRewards->GetComponent<CanvasFreeRewards>()) roulette->Toggle();
        else freeRewards->SetActive(!freeRewards->activeSelf());
    }
    if (!dailyRewards) return;
    if (const PlayerData* data = Played(); dailyRewardDay && data) {
        // The stored day counts from 0 and the label from 1, so a stored 0 is shown as day 1.
        dailyRewardDay->text = TextFormat::Format(kDailyRewardDayFormat, data->curDailyRewardDay + 1);
    }
    if (auto* calendar = dailyRewards->GetComponent<CanvasDailyReward>()) calendar->Toggle();
    else dailyRewards->SetActive(!dailyRewards->activeSelf());
}

// Closes both panels whatever their state, unlike OpenUpDailyRewards, which flips each one by
// itself.
void VillageScreen::CloseDailyRewards() {
    if (auto* roulette = freeRewards ? freeRewards->GetComponent<CanvasFreeRewards>() : nullptr) roulette->Close();
    else if (freeRewards) freeRewards->SetActive(false);
    if (auto* calendar = dailyRewards ? dailyRewards->GetComponent<CanvasDailyReward>() : nullptr) calendar->Close();
    else if (dailyRewards) dailyRewards->SetActive(false);
}

void VillageScreen::ShowUnavailable(const std::string& featureName) { Notice(featureName + kUnavailableSuffix); }

void VillageScreen::ShowComingSoon() { Notice(kComingSoon); }

void VillageScreen::OpenUrl(const std::string& url) {
    if (GameManager::Instance) GameManager::Instance->OpenUrl(url);
}

void VillageScreen::ToggleSettings() {
    if (GameManager::Instance) GameManager::Instance->ToggleSettings();
}

// The tile is the player's own ask: with nothing to read it says so rather than stay still.
void VillageScreen::ShowAnnouncement() {
    GameManager* manager = GameManager::Instance;
    if (!manager) return;
    // A manager without an announcement canvas is not taken as having no news; the call goes on to
    // the manager, which decides what to show.
    if (manager->canvasAnnouncement && !manager->canvasAnnouncement->HasNews()) return Notice(kNoNews);
    manager->ShowAnnouncement();
}

void VillageScreen::GoToEvents() {
    if (HubNavigation::Instance) HubNavigation::Instance->ToEventScreen();
}

void VillageScreen::GoToGuild() { ConfirmEnterGuild(); }

// Mercenaries do not go along to the guild. With an empty team the player enters at once;
// otherwise a question comes first, and only a yes clears the team, saves and then enters.
void VillageScreen::ConfirmEnterGuild() {
    GameManager* manager = GameManager::Instance;
    PlayerData* data = Played();
    if (!manager || !data) return;
    // The guild screen is shown before the village goes, so nothing of the hub flashes between.
    auto enter = [] {
        // Captures nothing of this screen, so it can run after a save or a dialog even if the
        // village has changed. The navigation and its village are looked up again at each step,
        // and the village is toggled only if one is still registered.
        if (HubNavigation* m = HubNavigation::Instance) m->ToGuildScreen([] {
                if (HubNavigation* at = HubNavigation::Instance; at && at->villageScreen) at->ToggleVillageScreen();
            });
    };
    if (data->recruits.empty()) return enter();
    if (!manager->overlayManager) return;
    manager->overlayManager->ShowConfirmation(
        kLoseRecruits,
        [enter] {
            // The player data is fetched again because the answer may come long after the question
            // was put.
            PlayerData* played = Played();
            if (!played) return;
            played->recruits.clear();
            // Entering waits for the save's callback, so the emptied team has been handed to the
            // save before the guild screen opens.
            Save([enter] {
                enter();
                if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->UpdateTeamCount();
                if (GameManager::Instance) GameManager::Instance->HideLoading();
            });
        },
        {}, false);
}

// ---- The standing figure -------------------------------------------------------------------

void VillageScreen::ShowPlayedStill() {
    const PlayerData* data = Played();
    if (!data) return;
    ShowPlayerStill(data->weaponId, data->clothingId, data->backId, data->accId, data->hairId, data->hairColor);
}

// One figure stands in the village: a new one replaces the one shown (or still loading), so
// two calls in a row never leave two figures on top of each other.
void VillageScreen::ShowPlayerStill(int weaponId, int clothingId, int backId, int accId, int hairId,
                                    const std::string& hairColor, std::function<void()> onSuccess) {
    HidePlayerStill();
    // HidePlayerStill has already raised the number, and this raises it again for the new load.
    // Starting from 4, a first call loads as 6 and a second as 8; when the first load answers, 6
    // no longer equals 8 and it builds nothing.
    const std::uint64_t request = ++stillRequest_;
    engine::Ref<VillageScreen> self = RefAs(this);
    HubScreen::LoadTemplate(playerStillRef)
        .OnCompleted([self, request, weaponId, clothingId, backId, accId, hairId, hairColor,
                      onSuccess = std::move(onSuccess)](content::DownloadHandle handle) {
            VillageScreen* village = self.get();
            if (!village || request != village->stillRequest_) return;
            if (handle.Status() != content::OpStatus::Succeeded) {
                return Logger::Write("failed to load player still asset " + handle.Error());
            }
            // Without an anchor the figure is placed directly under the village's own object.
            PlayerStill* still = PlayerStill::Create(village->stillAnchor_ ? village->stillAnchor_ : village->gameObject());
            if (!still) return Logger::Write("failed to load player still asset the template built nothing");
            village->playerStill = still;
            // The screen keeps the load for as long as the figure stands; HidePlayerStill or
            // OnDestroy gives it back.
            village->stillHandle_ = std::move(handle);
            still->SetData(weaponId, clothingId, backId, accId, hairId, hairColor);
            if (onSuccess) village->StartRoutine(village->AfterStillDressed(onSuccess));
        });
}

// The action is taken by value so that the routine owns a copy during the wait. A reference would
// point into the load callback, which may be gone before the delay has passed.
engine::Routine VillageScreen::AfterStillDressed(std::function<void()> onSuccess) {
    co_await engine::Seconds(kStillSuccessDelay);
    onSuccess();
}

// Only the parent changes: the figure remains the village's own, so the next HidePlayerStill
// removes it from wherever it stands.
void VillageScreen::StandPlayerStillAt(engine::GameObject* spot) {
    if (playerStill && spot) playerStill->gameObject()->SetParent(spot);
}

// The figure is not moved back but removed and built anew from the player data, so gear that was
// only tried on disappears. A village that is switched off gets none; its next set-up draws one.
void VillageScreen::ReturnPlayerStill() {
    HidePlayerStill();
    if (gameObject()->activeInHierarchy()) ShowPlayedStill();
}

void VillageScreen::HidePlayerStill() {
    // Raising the number also cancels a load that has not answered yet, which has no figure to
    // destroy so far. Without this, a hidden figure could still appear later.
    ++stillRequest_;
    stillHandle_.Release();
    if (playerStill) engine::Destroy(playerStill->gameObject());
    playerStill = nullptr;
}

// ---- Exams and loadable panels -----------------------------------------------------------

std::optional<std::string> VillageScreen::ExamReference(NinjaRank kind) const {
    switch (kind) {
        case NinjaRank::Chunin:
            return chuninExam;
        case NinjaRank::Jounin:
            return jouninExam;
        case NinjaRank::SpecialJounin:
            return specialJouninExam;
        case NinjaRank::NinjaTutor:
            return ninjaTutorExam;
        default:
            return std::nullopt;
    }
}

void VillageScreen::OpenExam(NinjaRank kind) {
    std::optional<std::string> reference = ExamReference(kind);
    if (!reference) return;
    if (GameManager::Instance) GameManager::Instance->ShowLoading(kLoadingExam);
    engine::Ref<VillageScreen> self = RefAs(this);
    HubScreen::LoadTemplate(*reference).OnCompleted([self, reference](content::DownloadHandle handle) {
        VillageScreen* village = self.get();
        // The overlay goes either way: a failed load must not leave the village covered.
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        // With the village gone the load is given back and no exam is built.
        if (!village) return handle.Release();
        if (handle.Status() != content::OpStatus::Succeeded) {
            return engine::DebugLog::Info("exam asset load failed: " + handle.Error());
        }
        // The exam gets no parent, so it is an object of its own and not part of the village's
        // tree.
        engine::GameObject* root = content::Instantiate(*reference, nullptr);
        PromotionExam* exam = root ? root->GetComponent<PromotionExam>() : nullptr;
        if (!exam) {
            // A template without the exam component has still built an object, which would
            // otherwise stay in the scene with nobody holding it.
            if (root) engine::Destroy(root);
            return engine::DebugLog::Info("exam asset load failed: no exam screen in " + *reference);
        }
        root->SetLayer(GameManager::kPlayerScreenLayer);
        // From here the exam holds its own load, so the asset is tied to the exam and not to the
        // village that opened it.
        exam->SetLoadHandle(std::move(handle));
        village->promotionExam = exam;
    });
}

// The overlay goes up before the name is looked up, so the path for an unknown name has to take it
// down as well as the load's callback. Names are compared whole, and the first match in the list
// wins.
void VillageScreen::OpenUi(const std::string& uiName) {
    GameManager* manager = GameManager::Instance;
    if (manager) manager->ShowLoading(kLoadingUi);
    const ResourceManager* resources = ResourceManager::Instance;
    const VillageUi* entry = nullptr;
    if (resources) {
        auto it = std::find_if(resources->uis.begin(), resources->uis.end(),
                               [&](const VillageUi& ui) { return ui.name == uiName; });
        if (it != resources->uis.end()) entry = &*it;
    }
    if (!entry) {
        if (manager) manager->HideLoading();
        return engine::DebugLog::Info("failed to load ui asset no village panel named " + uiName);
    }
    // The reference is copied out of the list entry, so the callback does not depend on the
    // resource manager's list staying unchanged while the load runs.
    const std::string reference = entry->assetRef.reference;
    engine::Ref<VillageScreen> self = RefAs(this);
    HubScreen::LoadTemplate(reference).OnCompleted([self, reference](content::DownloadHandle handle) {
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        VillageScreen* village = self.get();
        if (!village) return handle.Release();
        if (handle.Status() != content::OpStatus::Succeeded) {
            return engine::DebugLog::Info("failed to load ui asset " + handle.Error());
        }
        // Unlike an exam, a panel is built under the village's object and so belongs to its tree.
        engine::GameObject* root = content::Instantiate(reference, village->gameObject());
        if (!root) return engine::DebugLog::Info("failed to load ui asset the template built nothing");
        // Every panel keeps its own load, so none outlives its asset or holds it forever.
        if (auto* panel = root->GetComponent<VillageUiPanel>()) panel->SetLoadHandle(std::move(handle));
    });
}

// ---- Layout ---------------------------------------------------------------------------------

void VillageScreen::RegisterTemplate() {
    if (!content::Templates::Find(PlayerStill::kTemplate)) PlayerStill::RegisterTemplate();
    PromotionExam::RegisterTemplates();
    VillageUiPanel::RegisterTemplates();
    CanvasKageRoom::RegisterTemplate();
    if (!content::Templates::Find(CanvasTalentAcademy::kTemplate)) CanvasTalentAcademy::RegisterTemplate();
    RegisterInteriorTemplates();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) { BuildLayout(root); });
}
