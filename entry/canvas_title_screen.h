// The first screen of the "Game" scene: terms, sign-in, the save selection and entering the game.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "shell/game_utility.h"
#include "ui/text.h"
#include "ui/widgets.h"

class CharacterCreation;
class PlayerData;
class SaveSelection;

// Registered as `Instance` while it exists (the quit dialog asks whether it is up). Title →
// probing → signing in → save selection → entering → character creation or the hub; signing
// out goes back to the title. Main thread only.
class CanvasTitleScreen : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasTitleScreen";
    static constexpr const char* kTosKey = "tos_agree";
    static constexpr const char* kTimeServerKey = "time_server";
    static constexpr const char* kSocialPageUrl = "https://korvalemish.example/community";
    static constexpr const char* kNotificationsOffText = "Notifications are not enabled. Would you like to turn them on now?";
    static constexpr const char* kSignInFailedText =
        "Unable to authenticate your google account. Please check your account and try again.";
    static constexpr const char* kSignedOutText =
        "Your in-game google accounts has been signed out.\nTap 'Play' and choose an account to sign in again.";
    static constexpr const char* kBannedTitleFormat = "Your character is banned until {0} UTC+0.";
    static constexpr const char* kBannedMessage = "This is a warning or your account will be permanently banned.";
    static constexpr const char* kAgreeFirstText = "Tick \"I agree to the terms of service\" to continue.";
    static constexpr int kDailyResetHours = 18;
    static constexpr double kCurtainSlide = 0.75;
    static constexpr double kCurtainHold = 2;

    static inline CanvasTitleScreen* Instance = nullptr;

    engine::GameObject* mainMenu = nullptr;
    CharacterCreation* charCustomization = nullptr;
    ui::Text* version = nullptr;
    SaveSelection* saveSelection = nullptr;
    engine::GameObject* messagePanel = nullptr;
    engine::GameObject* btnPlay = nullptr;
    engine::GameObject* btnLogout = nullptr;
    ui::Button* btnMsgOk = nullptr;
    ui::Toggle* tglTosAgree = nullptr;
    ui::Dropdown* timeServerSelection = nullptr;

    PlayerData* playerData = nullptr;
    bool isDailyReset = false;

    void Play();
    void SignOutAccount();
    void OnTosToggle(bool on);
    void OnChangeTimeServer(int index);
    void ShowTimeserverHelp();
    void ToFacebookPage();

    // Entering the game with the character the save selection loaded.
    void EnterGame();
    // Behind the curtain into the village.
    void GoToHub();
    // The played character's side of a daily reset whose command this client won (the
    // command wrote the reset time and the day's refill).
    void DailyReset();
    // The two last jutsu slots lock again once their time limit has passed.
    void CheckJutsuSlotTimeLimit(GameUtility::DateTime now);

    static constexpr int kLayer = 30;

    // Builds the title screen of the "Game" scene above the hub, with the sign-in and
    // notification managers and the quit dialog; hides the hub's bars until the hub is entered.
    static CanvasTitleScreen* Create();
    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Probe(int attempt);
    void SignIn();
    void AfterResetCheck(GameUtility::DateTime resetTime, bool stored, bool newCharacter);
    void FinishEntering(GameUtility::DateTime now, bool newCharacter);
    engine::Routine ShowTermsAfterMaintenance();
};
