// Guild hub screen.
#include "guild/guild_screen.h"

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "guild/canvas_guild_storage.h"
#include "guild/canvas_onigiri_provisions.h"
#include "guild/guild_activity_panel.h"
#include "guild/guild_document.h"
#include "guild/guild_status.h"
#include "ui/builder.h"
#include "hub/canvas_player_status.h"
#include "data/save_manager.h"
#include "engine/debug_log.h"
#include "shell/audio_manager.h"

void GuildScreen::Show(bool shown, bool /*backFromBattle*/) {
    gameObject()->SetActive(shown);
    if (!shown) return;
    if (AudioManager::Instance) AudioManager::Instance->PlayGuildBgm();
    if (!FirebaseManager::Instance) return;
    auto self = RefAs(this);
    FirebaseManager::Instance->LoadUserDocument([self](std::optional<docdb::Document> document) {
        if (!self || !document) return;
        GuildStatus::GuildId = docdb::FieldOrNull(*document, "guild").ToText();
        GuildStatus::position = GuildMemberData::Read(*document).position;
    });
}

void GuildScreen::ToMap() {
    gameObject()->SetActive(true);
    if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->gameObject()->SetActive(true);
}

void GuildScreen::AddGuildActivityBanditsDefeated() {
    const SaveManager* save = SaveManager::Instance;
    const std::string who = save && save->data ? save->data->name : std::string("A member");
    activityLines.push_back(who + " " + kBanditsDefeatedActivity);
    engine::DebugLog::Info("Guild activity: " + activityLines.back());
}

void GuildScreen::OpenActivityLog() {
    if (!activityPanel) return;
    activityPanel->gameObject()->SetActive(true);
}

void GuildScreen::OpenStorage() {
    if (storagePanel) storagePanel->Open();
}

void GuildScreen::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        HubScreen::BuildPlaceholder(root, "Guild");
        // Hidden while built: the panels read the store only once the screen is shown.
        root.SetActive(false);
        auto* screen = root.AddComponent<GuildScreen>();
        engine::Ref<GuildScreen> self = screen->RefAs(screen);
        screen->onigiriBar = CanvasOnigiriProvisions::Build(&root);
        auto* log = build::TextButton(&root, "BtnActivityLog", {-150, 380, 260, 80}, "Activity", pal::kButton, 30, {0.5f, 0});
        log->onClick.AddListener([self] {
            if (GuildScreen* open = self.get()) open->OpenActivityLog();
        });
        auto* storage = build::TextButton(&root, "BtnStorage", {150, 380, 260, 80}, "Storage", pal::kButton, 30, {0.5f, 0});
        storage->onClick.AddListener([self] {
            if (GuildScreen* open = self.get()) open->OpenStorage();
        });
        screen->storagePanel = CanvasGuildStorage::Build(&root);
        screen->activityPanel = GuildActivityPanel::Build(&root, "GuildActivity");
        screen->activityPanel->gameObject()->SetActive(false);
    });
}
