// Where an account's document lives: the game writes it at sign-in, the world's server reads it.
#pragma once

namespace services {

// "user_accounts"/{e-mail}; its "user_ids" lists the user ids of the account's characters.
// One name for both sides, so the server's owner check reads the document the game wrote.
inline constexpr const char* kAccountsCollection = "user_accounts";
inline constexpr const char* kAccountUserIdsField = "user_ids";

}  // namespace services
