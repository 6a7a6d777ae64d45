// Game utility: the signed-in games platform account.
#include "shell/game_utility.h"

#include "data/resource_manager.h"
#include "services/play_games.h"
#include "shell/game_manager.h"

std::string GameUtility::GetPlayerEmail() { return services::PlayGames::Accounts().SignedInEmail().value_or(""); }

void GameUtility::CheckEmailBlacklist() {
    const ResourceManager* resources = ResourceManager::Instance;
    const std::string email = GetPlayerEmail();
    if (!resources || email.empty() || !GameManager::Instance) return;
    for (const std::string& entry : resources->blackListEmails) {
        if (entry.empty() || email.find(entry) == std::string::npos) continue;
        GameManager::Instance->BanPlayerTimed(std::string(EmailBlacklistBanReason) + email);
        return;
    }
}
