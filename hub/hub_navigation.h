// The hub's navigation: the hub screens while they exist, the way between them behind the
// curtain, the battle hand-off and the once-per-character tutorials.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/delivery.h"
#include "engine/game_object.h"

class BattleScreen;
class CanvasPlayerStatus;
class EventScreen;
class GameManager;
class GuildScreen;
class NinjaTowerScreen;
class VillageScreen;
struct BattleData;

// A component of the game manager's object, registered as `Instance` in Awake; it lives and
// goes with the manager. What the manager needs of the features (the battle screen, the
// dialogue box, the tutorials, ads, the chat and the user document's readers) is handed to it
// here when the game is created. Main thread only.
class HubNavigation : public engine::Behaviour {
public:
    static inline HubNavigation* Instance = nullptr;

    using Action = std::function<void()>;

    static constexpr const char* kTutorialKeyFormats[] = {
        "{0}_firstimeplay_tutorial", "{0}_postfirstmission_tutorial", "{0}_level2reached_tutorial",
        "{0}_level3reached_tutorial", "{0}_level20reached_tutorial_pre_alpha"};
    static constexpr int kTutorialCount = 5;

    // Template names of the hub screens, loaded when the player goes there.
    std::string assetRefVillageScreen = "VillageScreen";
    std::string assetRefEventScreen = "EventScreen";
    std::string assetRefGuildScreen = "GuildScreen";
    std::string assetRefMtVizoduScreen = "MtVizoduScreen";
    std::string assetRefNinjaTowerScreen = "NinjaTowerScreen";

    VillageScreen* villageScreen = nullptr;
    EventScreen* eventScreen = nullptr;
    GuildScreen* guildScreen = nullptr;
    engine::GameObject* mtVizoduScreen = nullptr;
    NinjaTowerScreen* ninjaTowerScreen = nullptr;
    BattleScreen* battleScreen = nullptr;
    // The hub's status bar; set by the main scene when it builds it, none before.
    CanvasPlayerStatus* canvasPlayerStatus = nullptr;
    // Tutorial roots in order: first play, after the first mission, level 2, 3 and 20. Each
    // root's second child carries the animation-event receiver that ends it.
    std::vector<engine::GameObject*> tutorials;

    // Shows the battle screen with a copy of the record, when the play gate passes.
    void StartBattle(const BattleData& record);
    void HideBattleScreen();
    // Closes the open village, or loads and opens it; nothing when the play gate refuses.
    void ToggleVillageScreen();
    // Behind the curtain: destroys `old` (may be none), opens the village, shows the status bar.
    void ToVillageScreen(engine::GameObject* old);
    // The way back of a screen opened from the village or the hub: to where it was opened.
    void BackFromHubScreen(engine::GameObject* screen, bool toVillage);
    // Behind the curtain: opens the event screen and closes the village.
    void ToEventScreen();
    // Behind the curtain: a new guild screen replaces the old one; the action runs once shown.
    void ToGuildScreen(Action action);
    void ShowGuildScreen(bool shown, bool backFromBattle);
    // Behind the curtain: loads the tower screen when there is none, then shows it.
    void ToNinjaTowerScreen();
    void ShowNinjaTowerScreen();
    // Behind the curtain: destroys the screen and shows the status bar again (the placeholder
    // screens' "Back").
    void CloseHubScreen(engine::GameObject* screen);
    void ShowDailyRewards();
    void ShowInitialTutorial();
    void ShowLevelUpTutorial();
    // The stored setting of tutorial `index` for the played character.
    static std::string TutorialKey(int index);

    // Creates the game manager with the features' part of its object, unless one exists;
    // the navigation of the manager there is, none when it was made without it.
    static HubNavigation* Create();
    // The manager's templates and those of the screens the navigation opens.
    static void RegisterTemplates();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void BuildFeatures(engine::GameObject& root, GameManager& manager);
    void ShowTutorial(engine::GameObject* root, const std::string& key);
    engine::GameObject* TutorialAt(int index) const;
    void SetStatusBarShown(bool shown);
    // Loads the template `reference` and builds it as a hub screen root; `onBuilt` gets the
    // built root and the handle, nothing on failure, which is logged with `failure` first.
    void LoadHubScreen(const std::string& reference, const std::string& failure,
                       std::function<void(engine::GameObject*, content::DownloadHandle)> onBuilt);
};
