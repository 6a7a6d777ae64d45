// The village hub: the paged building menu, the rank road, the standing figure, the start checks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ninja_rank.h"
#include "docdb/value.h"
#include "engine/game_object.h"
#include "hub/hub_screen.h"
#include "ui/text.h"
#include "ui/widgets.h"

class CanvasVillageInterior;
class PlayerStill;
class PromotionExam;
class RankProgress;

// What one button of the village menu opens.
enum class VillageTarget {
    Interior,  // a building panel (`CanvasVillageInterior`) by its template name
    Ui,        // a loadable panel of the catalogue by name (OpenUi)
    Events,
    Guild,
    Settings,
    Announcement,
};

// One button of the menu: its page, object name, caption, what it opens and, for a building
// whose interior a later part of the game fills, the line its least form shows.
struct VillageBuilding {
    int page = 0;
    const char* button = "";
    const char* caption = "";
    VillageTarget target = VillageTarget::Interior;
    const char* name = "";
    const char* willHold = "";
};

// Created from its content reference by the hub's navigation, which keeps it as
// `HubNavigation::villageScreen` while it exists. The building interiors are children of the
// screen, built switched off from the template registered under each interior's name (the
// least form of the frame when none is registered yet); a building button toggles its
// interior. Main thread only.
class VillageScreen : public HubScreen {
public:
    static constexpr const char* kTemplate = "VillageScreen";
    static constexpr const char* kLoadingExam = "Loading exam...";
    static constexpr const char* kLoadingUi = "Loading UI...";
    static constexpr const char* kNameChanged = "Your name has been changed due to invalid characters.";
    static constexpr const char* kStatsCapped =
        "Some of your stat points has been capped. Please check your character profile.";
    static constexpr const char* kLoseRecruits = "You will lose your recruited teammates.\nEnter guild?";
    static constexpr const char* kUnavailableSuffix = " is temporary closed. Come back soon!";
    static constexpr const char* kComingSoon = "Coming soon.";
    static constexpr const char* kNoNews = "No news for this build yet.";
    static constexpr const char* kEmailBanReason = "Email ban check";
    static constexpr const char* kRatedKey = "is_game_rated_playstore";
    static constexpr const char* kOverdriveKey = "is_overdrive_enabled";
    static constexpr int kRateUsAboveLevel = 9;
    static constexpr double kStillSuccessDelay = 0.5;
    static constexpr const char* kDailyRewardDayFormat = "Day {0} of 30";
    static constexpr const char* kDailyRewardNote = "A new day's reward waits here after each daily reset.";

    // The menu, page by page.
    static const std::vector<VillageBuilding>& Buildings();

    // ---- Scene data ----------------------------------------------------------------------
    std::string playerStillRef = "PlayerStill";
    std::string chuninExam = "ChuninExam";
    std::string jouninExam = "JouninExam";
    std::string specialJouninExam = "SpecialJouninExam";
    std::string ninjaTutorExam = "NinjaTutorExam";
    std::vector<engine::GameObject*> menuPages;
    ui::Button* btnArrowLeft = nullptr;
    ui::Button* btnArrowRight = nullptr;
    engine::GameObject* rateUs = nullptr;
    // The badge on the profile button.
    engine::GameObject* profileNotification = nullptr;
    RankProgress* rankProgress = nullptr;
    // The free-rewards roulette and the daily login reward windows.
    engine::GameObject* freeRewards = nullptr;
    engine::GameObject* dailyRewards = nullptr;
    // The reward day the daily window shows, from the played character's `curDailyRewardDay`.
    ui::Text* dailyRewardDay = nullptr;
    // Building interiors by template name, children of the screen.
    std::map<std::string, CanvasVillageInterior*> interiors;

    // ---- Run time ------------------------------------------------------------------------
    // The dressed standing figure of the player, or none; owned by its own object.
    PlayerStill* playerStill = nullptr;
    int curPage = 0;
    PromotionExam* promotionExam = nullptr;
    // The first-start checks ran in this process; never reset.
    static inline bool startDone = false;

    // ---- Operations ----------------------------------------------------------------------
    void TurnPage(int step);
    // Loads and dresses a standing figure; onSuccess (may be empty) runs 0.5 s after it is dressed.
    void ShowPlayerStill(int weaponId, int clothingId, int backId, int accId, int hairId, const std::string& hairColor,
                         std::function<void()> onSuccess = {});
    void HidePlayerStill();
    // A window over the village stands the shown figure under `spot`; the village still owns it
    // (it hides and destroys it), wherever it stands.
    void StandPlayerStillAt(engine::GameObject* spot);
    // The window that stood the figure closes: the village has one figure, so the window's goes
    // and a village still shown stands the player's own again.
    void ReturnPlayerStill();
    // The exams of Chunin, Jounin, Special Jounin and Ninja Tutor; any other rank does nothing.
    void OpenExam(NinjaRank kind);
    // Loads and opens a village panel of the catalogue by name.
    void OpenUi(const std::string& uiName);
    // The village's way into a building: toggles the interior built under the name (its
    // template name, "CanvasKageRoom"); null when the village has no such building.
    CanvasVillageInterior* ToggleInterior(const std::string& name);
    CanvasVillageInterior* Interior(const std::string& name) const;
    // The profile badge shows exactly when the played character has unspent stat points.
    void CheckNotifications();
    // Shows the rank progress again at the end of this frame, once the change that asked
    // for it has been applied.
    void RefreshRankProgress();
    // Toggles the free-rewards window, then the daily-reward window.
    void OpenUpDailyRewards();
    void CloseDailyRewards();
    void ShowUnavailable(const std::string& featureName);
    void ShowComingSoon();
    void OpenUrl(const std::string& url);
    void ToggleSettings();
    void ShowAnnouncement();
    void GoToEvents();
    void GoToGuild();

    // The user document's part of the first start: the overdrive switch, the rate-us prompt
    // and the name check.
    void OnUserDocumentLoaded(const docdb::Document& document);
    // A name that is exactly one of the white-listed names is kept; otherwise a name that
    // fails the name pattern is replaced by "Player_" and six digits, saved and written.
    void ValidatePlayerName(const std::string& name);
    // Whether the name is one of the white list's names (whole, letter case included).
    static bool IsWhiteListed(std::string_view name, const std::vector<std::string>& whiteList);
    // Takes off a weapon or back item above the played character's level (one save).
    void UnequipItemsAboveLevel();
    // Lowers agility, resistance and flex to their caps, the excess going to the free points.
    void CapStatPoints();

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Routine CheckConnectionThenSetUp();
    void SetUpVillage();
    void FirstStart();
    void ShowMenuPage();
    void ConfirmEnterGuild();
    void ShowPlayedStill();
    engine::Routine RankProgressAtEndOfFrame();
    engine::Routine AfterStillDressed(std::function<void()> onSuccess);
    std::optional<std::string> ExamReference(NinjaRank kind) const;
    // The layout (village_screen_layout.cpp) and the least forms of the interiors that no
    // template is registered for yet.
    static void BuildLayout(engine::GameObject& root);
    static void RegisterInteriorTemplates();

    // Where the standing figure stands; the screen itself when none.
    engine::GameObject* stillAnchor_ = nullptr;
    // Counts figure requests: a load that completes after a newer request (or a hide) is dropped.
    std::uint64_t stillRequest_ = 0;
    content::DownloadHandle stillHandle_;
};
