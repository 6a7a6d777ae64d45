// The installed games platform services.
#include "services/play_games.h"

namespace services {
namespace {

struct Installed {
    std::unique_ptr<SignIn> accounts;
    std::unique_ptr<SavedGameClient> savedGames;
};

Installed& Current() {
    static Installed installed;
    return installed;
}

void EnsureDefaults() {
    Installed& installed = Current();
    if (installed.accounts && installed.savedGames) return;
    installed.savedGames.reset();
    if (!installed.accounts) installed.accounts = LocalSignIn::KeptInDataFolder();
    installed.savedGames = std::make_unique<LocalSavedGames>(*installed.accounts);
}

}  // namespace

SignIn& PlayGames::Accounts() {
    EnsureDefaults();
    return *Current().accounts;
}

SavedGameClient& PlayGames::SavedGames() {
    EnsureDefaults();
    return *Current().savedGames;
}

void PlayGames::Install(std::unique_ptr<SignIn> accounts, std::unique_ptr<SavedGameClient> savedGames) {
    Installed& installed = Current();
    installed.savedGames.reset();
    installed.accounts = std::move(accounts);
    installed.savedGames = std::move(savedGames);
}

void PlayGames::Reset() {
    Installed& installed = Current();
    installed.savedGames.reset();
    installed.accounts.reset();
    EnsureDefaults();
}

LocalSignIn* PlayGames::LocalAccounts() { return dynamic_cast<LocalSignIn*>(&Accounts()); }

LocalSavedGames* PlayGames::LocalSaves() { return dynamic_cast<LocalSavedGames*>(&SavedGames()); }

}  // namespace services
