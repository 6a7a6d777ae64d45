// The title screen's template: main menu, terms panel, save selection and creation panel.
#include "entry/gpgs_manager.h"
#include "backend/notification_manager.h"
#include "content/template.h"
#include "hub/canvas_player_status.h"
#include "data/wallet.h"
#include "entry/canvas_quit.h"
#include "hub/hub_navigation.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "entry/canvas_title_screen.h"
#include "entry/character_creation.h"
#include "entry/launcher.h"
#include "entry/save_selection.h"
#include "ui/builder.h"

// Registers a builder that creates the whole title screen under one root, adds the screen
// component, and hands it pointers to the controls it drives. Panels that belong to later steps
// start hidden, and the component's own methods show them as sign-in proceeds. The listeners are
// attached last and capture the component as a plain pointer, which works because their buttons
// live under the same root. Create registers this template and the quit dialog's, resets what the
// persistent navigation still holds, and then instantiates both.
void CanvasTitleScreen::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        Launcher::BuildBackdrop(root);
        build::Fill(&root, "Dim")->AddComponent<Image>()->color = {0, 0, 0, 0.35f};

        auto* mainMenu = build::Fill(&root, "MainMenu");
        build::Panel(mainMenu, "TitleBand", {0, 170, 1920, 340}, {0, 0, 0, 0.55f}, {0.5f, 0});
        auto* title = build::Label(mainMenu, "Title", {0, 150, 1400, 180}, "KORVALEMISH", 150, TextAlign::MiddleCenter, {0.5f, 0});
        title->color = pal::kGold;
        title->bold = true;
        build::Label(mainMenu, "Subtitle", {0, 280, 1400, 60}, "Path of the Ember Vale", 44, TextAlign::MiddleCenter,
                     {0.5f, 0})
            ->color = pal::kText;
        auto* play = build::TextButton(mainMenu, "BtnPlay", {0, -330, 460, 120}, "PLAY", pal::kAccent, 60, {0.5f, 1});
        build::Label(mainMenu, "TimeServerLabel", {-230, -190, 300, 50}, "Time server", 28, TextAlign::MiddleRight, {0.5f, 1})
            ->color = pal::kMuted;
        auto* dropdownObject = build::Panel(mainMenu, "TimeServer", {60, -190, 260, 60}, pal::kPanelLight, {0.5f, 1});
        auto* dropdown = dropdownObject->AddComponent<Dropdown>();
        // The order matters: the index is stored and also given to ServerTime as its source, so
        // "Willow" is kept as 2. Reordering the names would change what a stored choice means.
        dropdown->options = {"Server", "Terra", "Willow"};
        auto* timeHelp = build::TextButton(mainMenu, "BtnTimeHelp", {230, -190, 60, 60}, "?", pal::kButton, 36, {0.5f, 1});
        auto* social = build::TextButton(mainMenu, "BtnCommunity", {150, -60, 240, 70}, "Community", pal::kButton, 28, {0, 1});

        auto* version = build::Label(&root, "Version", {-140, -36, 260, 40}, "", 24, TextAlign::MiddleRight, {1, 1});
        version->color = pal::kMuted;
        // A child of the root and not of the main menu, so it stays visible after sign-in hides
        // the menu.
        auto* logout = build::TextButton(&root, "BtnLogout", {-420, -60, 240, 70}, "Sign out", pal::kButton, 28, {1, 1});

        auto* screen = root.AddComponent<CanvasTitleScreen>();
        screen->saveSelection = SaveSelection::Build(&root);
        // Stays hidden until SignIn has loaded the cloud save.
        screen->saveSelection->gameObject()->SetActive(false);
        screen->charCustomization = CharacterCreation::Build(&root);
        // The creation panel gets a pointer back to this screen, since the two are built
        // separately and work together.
        screen->charCustomization->titleScreen = screen;

        // The shade fills the root and the window is its first child, which
        // ShowTermsAfterMaintenance relies on when it animates child 0.
        auto* terms = build::Fill(&root, "MessagePanel");
        terms->AddComponent<Image>()->color = pal::kShade;
        auto* window = build::Panel(terms, "Window", {0, 0, 1100, 620}, pal::kPanel);
        auto* termsTitle = build::Label(window, "Title", {0, 60, 1000, 70}, "Before You Begin", 50, TextAlign::MiddleCenter, {0.5f, 0});
        termsTitle->color = pal::kGold;
        build::Label(window, "Terms", {0, -20, 980, 280},
                     "Korvalemish is an online game: your characters are kept on our servers and tied to your "
                     "games account and this device. Play fair - cheating or sharing accounts leads to a ban.",
                     32);
        auto* tos = build::Node(window, "TosAgree", {-300, -150, 56, 56}, {0.5f, 1})->AddComponent<Toggle>();
        auto* box = build::Panel(tos->gameObject(), "Box", {0, 0, 56, 56}, pal::kPanelLight);
        auto* check = build::Panel(box, "Check", {0, 0, 32, 32}, pal::kGold);
        check->GetComponent<Image>()->cornerRadius = 6;
        // The mark takes no taps itself, so it does not get in the way of the toggle it sits on.
        check->GetComponent<Image>()->raycastTarget = false;
        tos->graphic = check;
        build::Label(window, "TosLabel", {60, -150, 640, 56}, "I agree to the terms of service", 30, TextAlign::MiddleLeft, {0.5f, 1});
        auto* ok = build::TextButton(window, "BtnOk", {0, -60, 280, 80}, "OK", pal::kAccent, 36, {0.5f, 1});
        // Disabled until the box is ticked; OnEnable also enables it when a stored agreement is
        // found.
        ok->interactable = false;
        terms->SetActive(false);

        screen->mainMenu = mainMenu;
        screen->version = version;
        screen->messagePanel = terms;
        screen->btnPlay = play->gameObject();
        screen->btnLogout = logout->gameObject();
        screen->btnMsgOk = ok;
        screen->tglTosAgree = tos;
        screen->timeServerSelection = dropdown;
        // Play waits for the maintenance check and sign out for a sign-in attempt, so neither
        // shows on a freshly built screen.
        play->gameObject()->SetActive(false);
        logout->gameObject()->SetActive(false);

        play->onClick.AddListener([screen] { screen->Play(); });
        logout->onClick.AddListener([screen] { screen->SignOutAccount(); });
        // OK only closes the panel, since the toggle has already stored the agreement.
        ok->onClick.AddListener([terms] { terms->SetActive(false); });
        // A tap on the disabled OK would otherwise give no response, so it tells the player to
        // tick the box.
        ok->onClickRefused.AddListener([] {
            if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(kAgreeFirstText, {}, {}, false, NoticeTone::Error);
        });
        tos->onValueChanged.AddListener([screen](bool on) { screen->OnTosToggle(on); });
        dropdown->onValueChanged.AddListener([screen](int index) { screen->OnChangeTimeServer(index); });
        timeHelp->onClick.AddListener([screen] { screen->ShowTimeserverHelp(); });
        social->onClick.AddListener([screen] { screen->ToFacebookPage(); });
    });
}

CanvasTitleScreen* CanvasTitleScreen::Create() {
    // The sign-in manager has to exist before the screen is used: SignIn and SignOutAccount both
    // stop early without it.
    GpgsManager::Create();
    NotificationManager::Create();
    if (HubNavigation* navigation = HubNavigation::Instance) {
        // The hub screens of an earlier "Game" scene went with it (a logout); the persistent
        // navigation must not take their stale pointers for open screens.
        navigation->villageScreen = nullptr;
        navigation->eventScreen = nullptr;
        navigation->guildScreen = nullptr;
        navigation->mtVizoduScreen = nullptr;
        navigation->ninjaTowerScreen = nullptr;
        // The bars outlive the scene and could still be showing from an earlier visit to the hub.
        // GoToHub turns both this one and the funds bar on again.
        if (auto* bar = navigation->canvasPlayerStatus) bar->gameObject()->SetActive(false);
    }
    if (GameManager* gm = GameManager::Instance) {
        if (auto* funds = gm->canvasFunds) funds->gameObject()->SetActive(false);
    }
    CanvasQuit::RegisterTemplate();
    // One layer below the overlays, so popups appear above the quit dialog; this matches its back
    // key handling, which offers the key to a popup first. A failed instantiation just leaves the
    // game without the dialog.
    if (auto* quit = content::Instantiate(CanvasQuit::kTemplate, nullptr)) quit->SetLayer(GameManager::kOverlayLayer - 1);
    RegisterTemplate();
    auto* root = content::Instantiate(kTemplate, nullptr);
    // Callers get null when the template could not be instantiated and have to allow for it.
    if (!root) return nullptr;
    root->SetLayer(kLayer);
    return root->GetComponent<CanvasTitleScreen>();
}
