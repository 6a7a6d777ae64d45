// Guild hub screen.
#include "guild/guild_screen.h"

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "guild/guild_status.h"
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

void GuildScreen::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        HubScreen::BuildPlaceholder(root, "Guild");
        root.AddComponent<GuildScreen>();
        root.SetActive(false);
    });
}
