// Battle screen: its template, the music, the hand-off to the set-up and the PvP disconnects.
#include "battle/battle_screen.h"

#include <string>

#include "backend/firebase_manager.h"
#include "battle/atb_system.h"
#include "battle/battle_back.h"
#include "battle/battle_mode_hooks.h"
#include "battle/battle_starter.h"
#include "battle/battle_system.h"
#include "battle/canvas_battle_info.h"
#include "battle/canvas_battle_item_select.h"
#include "battle/canvas_battle_player_menu.h"
#include "battle/canvas_battle_speed.h"
#include "battle/canvas_effects_preview.h"
#include "battle/canvas_overdrive_meter.h"
#include "battle/canvas_pet_command.h"
#include "battle/canvas_qte_jutsu.h"
#include "battle/canvas_qte_talent.h"
#include "battle/canvas_technique_preview.h"
#include "battle/character.h"
#include "battle/player.h"
#include "battle/spawn_system.h"
#include "battle/target_system.h"
#include "content/template.h"
#include "engine/application.h"
#include "engine/camera2d.h"
#include "engine/sprite_renderer.h"
#include "hub/hub_navigation.h"
#include "pvp/live_pvp_system.h"
#include "pvp/pvp_operations.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"
#include "ui/builder.h"

void BattleScreen::Show(const BattleData& battleData) {
    bgm = battleData.bgm;
    musicChoice = battleData.Music();
    if (gameObject()->activeSelf()) {
        // A battle shown over a battle: the old fighters go, the music starts anew.
        ClearField();
        OnEnable();
    }
    gameObject()->SetActive(true);
    if (info) {
        info->text = "Stage 1 of " + std::to_string(battleData.stages.size());
    }
    // Nothing of the battle before (its stage, its last jutsu, its fallen player) carries over.
    if (battleSystem) battleSystem->Begin(battleData);
    if (battleStarter) battleStarter->SetData(battleData);
}

void BattleScreen::Hide() { gameObject()->SetActive(false); }

void BattleScreen::Awake() {
    auto self = RefAs(this);
    pauseListener_ = engine::Application::AddPauseListener([self](bool paused) {
        if (self) self->OnApplicationPause(paused);
    });
    quitListener_ = engine::Application::AddQuitListener([self] {
        if (self) self->OnApplicationQuit();
    });
}

void BattleScreen::OnDestroy() {
    engine::Application::Remove(pauseListener_);
    engine::Application::Remove(quitListener_);
}

void BattleScreen::OnEnable() {
    redrawHold_.emplace();
    if (AudioManager::Instance) AudioManager::Instance->PlayBattleBgm(musicChoice == BattleBgm::Intense1 ? 5 : 1);
    HidePanels();
}

void BattleScreen::OnDisable() {
    redrawHold_.reset();
    HidePanels();
    ClearField();
}

void BattleScreen::ClearField() {
    if (battleSystem) battleSystem->Clear();
    // The fighters of this battle go with it; the next battle builds its own.
    if (field) {
        for (std::size_t i = 0; i < field->childCount(); ++i) engine::Destroy(field->child(i));
    }
    if (spawnSystem) {
        spawnSystem->characters.clear();
        spawnSystem->pets.clear();
    }
}

void BattleScreen::ShowCanvasVs() {
    // A battle left while its curtain still lifted has no stage to introduce.
    if (!gameObject()->activeInHierarchy()) return;
    if (showVersus) showVersus();
    if (battleStarter) battleStarter->ForceHideGoButton();
}

void BattleScreen::HidePanels() {
    for (engine::GameObject* panel : hiddenWhenShown) {
        if (panel) panel->SetActive(false);
    }
}

void BattleScreen::BookLoss(bool showError) {
    if (!battleSystem) return;
    const auto& data = battleSystem->state().record;
    if (!data || (!data->Is(BattleMode::OfflinePvp) && !data->Is(BattleMode::OnlinePvp))) return;
    FirebaseManager* access = FirebaseManager::Instance;
    const BattleModeHooks hooks = BattleModeHooks::For(data->mode);
    if (hooks.leftLoss) hooks.leftLoss();
    else if (access && data->Is(BattleMode::OfflinePvp)) PvpOperations(*access).AddOfflinePvpLoss({});
    else if (access) PvpOperations(*access).AddOnlinePvpLoss({});
    if (showError && GameManager::Instance) {
        GameManager::Instance->ShowError(data->Is(BattleMode::OfflinePvp) ? ErrorCode::SYS_OFFLINE_PVP_BATTLE_DISCONNECT
                                                            : ErrorCode::SYS_ONLINE_PVP_BATTLE_DISCONNECT,
                                         kDisconnectedTitle, "");
    }
}

void BattleScreen::OnApplicationPause(bool paused) {
    if (!paused || isDisconnected || !gameObject()->activeInHierarchy()) return;
    if (!battleSystem) return;
    const auto& data = battleSystem->state().record;
    if (!data || (!data->Is(BattleMode::OfflinePvp) && !data->Is(BattleMode::OnlinePvp))) return;
    if (data->Is(BattleMode::OnlinePvp)) TellOpponentOfRun();
    BookLoss(true);
    isDisconnected = true;
}

void BattleScreen::OnApplicationQuit() {
    if (!gameObject()->activeInHierarchy()) return;
    if (battleSystem && battleSystem->state().Is(BattleMode::OnlinePvp)) TellOpponentOfRun();
    BookLoss(false);
}

void BattleScreen::TellOpponentOfRun() {
    // A side that leaves the match counts as running from it, so the other side's match ends
    // at once instead of waiting out the silence.
    if (LivePvpSystem::Instance && Player::Instance) LivePvpSystem::Instance->SendRunSignal(Player::Instance);
}

engine::GameObject* BattleScreen::BuildResultPanel(engine::GameObject& root, const char* name, const char* title) {
    namespace pal = ui::build::palette;
    auto* p = ui::build::Panel(&root, name, {0, 0, 900, 600}, pal::kPanel);
    ui::build::Label(p, "Title", {0, -220, 860, 90}, title, 56)->color = pal::kGold;
    auto* close = ui::build::TextButton(p, "BtnClose", {0, 220, 300, 84}, "Close", pal::kButton, 34);
    close->onClick.AddListener([p] { p->SetActive(false); });
    p->SetActive(false);
    return p;
}

void BattleScreen::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* screen = root.AddComponent<BattleScreen>();
        screen->battleStarter = root.AddComponent<BattleStarter>();
        screen->battleSystem = root.AddComponent<BattleSystem>();
        build::Fill(&root, "Backdrop")->AddComponent<Image>()->color = pal::kInk;

        // The world: the camera looks at the middle of the field, 10.8 units high.
        auto* world = engine::GameObject::Create("World", &root);
        world->AddComponent<engine::Transform2D>();
        world->AddComponent<engine::Camera2D>()->orthographicSize = 5.4f;
        screen->spawnSystem = world->AddComponent<SpawnSystem>();
        screen->battleSystem->spawnSystem = screen->spawnSystem;
        screen->battleSystem->atbSystem = root.AddComponent<ATBSystem>();
        auto* back = world->AddComponent<BattleBack>();
        auto makeBack = [world](const char* name, float scale, engine::Rgba tint) {
            auto* o = engine::GameObject::Create(name, world);
            o->AddComponent<engine::Transform2D>()->localScale = {scale, scale};
            auto* s = o->AddComponent<engine::SpriteRenderer>();
            s->sortingLayer = engine::SortingLayer::Background;
            s->size = {19.2f, 10.8f};
            s->pivot = {0.5f, 0.5f};
            s->color = tint;
            return s;
        };
        back->blurBack = makeBack("BlurBack", 1.08f, {0.6f, 0.6f, 0.6f, 1});
        back->mainBack = makeBack("MainBack", 1.0f, {1, 1, 1, 1});
        back->mainBack->sortingOrder = 1;
        screen->battleBack = back;
        screen->field = engine::GameObject::Create("Field", world);
        screen->field->AddComponent<engine::Transform2D>();
        screen->battleStarter->field = screen->field;
        screen->battleStarter->battleBack = back;
        screen->battleStarter->battleSystem = screen->battleSystem;

        // The weather: a cold veil over the field while it rains.
        auto* rain = build::Fill(&root, "Rain");
        auto* veil = rain->AddComponent<Image>();
        veil->color = {0.32f, 0.42f, 0.58f, 0.3f};
        veil->raycastTarget = false;
        rain->SetActive(false);
        screen->battleSystem->rainEffect = rain;

        // The widgets above the world.
        build::Label(&root, "Title", {0, 50, 900, 70}, "Battle", 48, TextAlign::MiddleCenter, {0.5f, 0})->color = pal::kAccent;
        screen->info = build::Label(&root, "Info", {0, 105, 900, 44}, "", 28, TextAlign::MiddleCenter, {0.5f, 0});
        // Beside the speed control, clear of the command menu along the bottom.
        screen->btnLeave = build::TextButton(&root, "BtnLeave", {-120, 150, 200, 70}, "Leave", pal::kButton, 30, {1, 0});
        screen->btnLeave->onClick.AddListener([] {
            if (HubNavigation::Instance) HubNavigation::Instance->HideBattleScreen();
        });
        auto* pointer = build::Node(&root, "NextStagePointer", {-160, 0, 260, 110}, {1, 0.5f});
        build::TextButton(pointer, "BtnGo", {0, 0, 240, 100}, "Go", pal::kAccent, 44);
        pointer->SetActive(false);
        screen->battleStarter->canvasNextStagePointer = pointer;

        // The versus panel and the result panels belong to the kinds of battle that show them.
        BattleModeHooks::BuildScreenParts(root, *screen);

        // The player's command menu, the jutsu quick-time event and the overdrive meter.
        CanvasOverdriveMeter::Build(&root, {0, -186, 420, 26}, {0.5f, 1});
        CanvasBattlePlayerMenu::Build(&root);
        CanvasQteJutsu::Build(&root);
        CanvasQteTalent::Build(&root);

        // The pet's commands and the name of each technique as it is used.
        CanvasPetCommand::Build(&root);
        CanvasTechniquePreview::Build(&root);

        // The target system is shown while the player picks a command.
        auto* targets = engine::GameObject::Create("TargetSystem", &root);
        screen->battleSystem->targetSystem = targets->AddComponent<TargetSystem>();
        targets->SetActive(false);
        auto* speed = build::TextButton(&root, "CanvasBattleSpeed", {-120, 60, 150, 80}, "1x", pal::kButton, 34, {1, 0});
        auto* speedControl = speed->gameObject()->AddComponent<CanvasBattleSpeed>();
        speedControl->timeText = speed->gameObject()->GetComponentInChildren<ui::Text>();
        speed->onClick.AddListener([speedControl] { speedControl->FastForward(); });
        speed->gameObject()->SetActive(false);
        screen->battleSystem->canvasBattleSpeed = speedControl;
        // Below the frame-rate counter, which holds the top-left corner above every screen.
        auto* infoHolder = build::Node(&root, "CanvasBattleInfo", {260, 100, 420, 60}, {0, 0});
        auto* battleInfo = infoHolder->AddComponent<CanvasBattleInfo>();
        battleInfo->info = build::Label(infoHolder, "Info", {0, 0, 420, 60}, "", 30, TextAlign::MiddleLeft);
        infoHolder->SetActive(false);
        screen->battleSystem->canvasBattleInfo = battleInfo;
        screen->battleSystem->canvasBattleItemSelect = CanvasBattleItemSelect::Create(&root);
        // Last but the results, so the open preview lies over the fighters' widgets.
        CanvasEffectsPreview::Build(&root);
        // The result panels end the battle: drawn above every widget of the field, the
        // overdrive meter and the command menu included.
        for (engine::GameObject* result : screen->resultPanels) {
            if (result) result->SetAsLastSibling();
        }
        root.SetActive(false);
    });
}
