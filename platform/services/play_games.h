// The installed games platform services: the signed-in account and its saved games.
#pragma once

#include <memory>

#include "services/local_saved_games.h"
#include "services/saved_games.h"
#include "services/sign_in.h"

namespace services {

// The game reaches the platform only through these two. By default they are the local
// stand-ins (LocalSignIn::KeptInDataFolder, LocalSavedGames in the local data folder); a real platform
// client, or a test's own, replaces them with Install. Main thread only.
class PlayGames {
public:
    static SignIn& Accounts();
    static SavedGameClient& SavedGames();

    // The saved-game client is destroyed before the account it may refer to. A null saved-game
    // client means the local saved games of the installed account.
    static void Install(std::unique_ptr<SignIn> accounts, std::unique_ptr<SavedGameClient> savedGames);
    // Fresh local stand-ins with no account signed in (a fresh world in tests).
    static void Reset();

    // The local stand-ins when they are the installed services, else null.
    static LocalSignIn* LocalAccounts();
    static LocalSavedGames* LocalSaves();
};

}  // namespace services
