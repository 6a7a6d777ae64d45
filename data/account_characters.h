// The user ids of the signed-in account's characters while the game runs.
#pragma once

#include <string>
#include <vector>

// The save selection fills it as it reads the slots; the access layer adds a character it has
// just created, so the account's "user_ids" written from it holds the new one without waiting
// for the next entry. Main thread only.
struct AccountCharacters {
    static inline std::vector<std::string> ids;
};
