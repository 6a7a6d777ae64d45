// Game utility: the signed-in games platform account.
#include "shell/game_utility.h"

#include "services/play_games.h"

std::string GameUtility::GetPlayerEmail() { return services::PlayGames::Accounts().SignedInEmail().value_or(""); }
