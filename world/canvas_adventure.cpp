// The adventure interior: its menu and the challenge board.
#include "world/canvas_adventure.h"

#include "content/template.h"
#include "data/wallet.h"
#include "shell/game_manager.h"
#include "ui/builder.h"
#include "world/canvas_daily_challenge.h"
#include "world/canvas_mount_vizodu.h"
#include "world/mount_vizodu_screen.h"

// Switches the adventure building between its menu and the challenge board, and builds the
// template that holds both. ShowMenu and ShowChallenges mirror each other: each sets the menu, the
// board, the back button and the title, so neither depends on the view before it. The buttons
// wired in RegisterTemplate call them, and OnDisable goes through ShowMenu so that the next
// opening starts at the menu.
void CanvasAdventure::ShowMenu() {
    if (dailyChallenge) dailyChallenge->Show(false);
    if (btnBack) btnBack->gameObject()->SetActive(false);
    if (menu) menu->SetActive(true);
    if (title) title->text = kTitle;
}

void CanvasAdventure::ShowChallenges() {
    if (menu) menu->SetActive(false);
    if (btnBack) btnBack->gameObject()->SetActive(true);
    if (title) title->text = kBoardTitle;
    if (dailyChallenge) dailyChallenge->Show(true);
}

// Resetting here covers a close from the board as well, whichever way the interior is switched
// off.
void CanvasAdventure::OnDisable() {
    ShowMenu();
    // The game manager's funds bar comes first; the static instance serves when there is no
    // manager or it holds no bar.
    CanvasFunds* funds = GameManager::Instance && GameManager::Instance->canvasFunds ? GameManager::Instance->canvasFunds
                                                                                      : CanvasFunds::Instance;
    if (funds) funds->ChangeSortOrder(1);
}

// The lookup keeps the mountain's screen from being registered twice. The builder passed to
// Register works on whatever root it is handed.
void CanvasAdventure::RegisterTemplate() {
    // The mountain's screen is loaded by its own reference when the player goes there.
    if (!content::Templates::Find(MountVizoduScreen::kTemplate)) MountVizoduScreen::RegisterTemplate();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* adventure = Build<CanvasAdventure>(root, kTitle);
        // The listeners hold this reference and test it before use, so a click that finds the
        // interior gone does nothing.
        engine::Ref<CanvasAdventure> self = adventure->RefAs(adventure);

        adventure->menu = build::Node(adventure->body, "Menu", {0, 0, 1600, 700});
        auto* mountain = build::Panel(adventure->menu, "MtVizodu", {-400, 0, 700, 560}, pal::kPanelLight);
        mountain->GetComponent<Image>()->cornerRadius = 18;
        adventure->mountVizodu = mountain->AddComponent<CanvasMountVizodu>();
        adventure->mountVizodu->main = mountain;
        build::Label(mountain, "Title", {0, -200, 640, 70}, "Mt. Vizodu", 48)->color = pal::kGold;
        build::Label(mountain, "Line", {0, -40, 620, 180},
                     "Hunt the monsters of the mountain. One free search every 6 hours.", 30)
            ->color = pal::kText;
        adventure->btnMtVizodu = build::TextButton(mountain, "BtnMtVizodu", {0, 180, 360, 110}, "Go", pal::kAccent, 40);
        adventure->btnMtVizodu->onClick.AddListener([self] {
            if (self && self->mountVizodu) self->mountVizodu->GoToMtVizodu();
        });

        auto* board = build::Panel(adventure->menu, "Challenges", {400, 0, 700, 560}, pal::kPanelLight);
        board->GetComponent<Image>()->cornerRadius = 18;
        build::Label(board, "Title", {0, -200, 640, 70}, kBoardTitle, 48)->color = pal::kGold;
        build::Label(board, "Line", {0, -40, 620, 180}, "Fixed battles for XP and TP, each once a day.", 30)->color =
            pal::kText;
        adventure->btnChallenges = build::TextButton(board, "BtnChallenges", {0, 180, 360, 110}, "Open", pal::kAccent, 40);
        adventure->btnChallenges->onClick.AddListener([self] {
            if (self) self->ShowChallenges();
        });

        adventure->dailyChallenge = CanvasDailyChallenge::Create(adventure->body);
        // Placed on the root and not in the menu, since it has to show while the menu is hidden.
        adventure->btnBack = build::TextButton(&root, "BtnBack", {170, -90, 280, 90}, "Back", pal::kButton, 36, {0, 1});
        adventure->btnBack->onClick.AddListener([self] {
            if (self) self->ShowMenu();
        });
        // The menu is the first view, and there is nothing to go back to from it.
        adventure->btnBack->gameObject()->SetActive(false);
        root.SetActive(false);
    });
}
