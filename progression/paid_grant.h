// A price and the character change it pays for, committed to the store together.
#pragma once

#include <functional>
#include <string>

#include "data/player_data.h"
#include "docdb/value.h"

// The purchase order of the progression screens: the loading overlay, the device check, a
// fresh read of the user document, the balance test, and then ONE transaction of the user
// document that takes the price from the balance it reads itself and writes the server copy
// of what the grant changes (the save mirror fields). Only once that commit has succeeded is
// the grant replayed on the played character and the game saved; the notice shows when the
// save is done. A short balance (at the read or inside the transaction) and a failed commit
// change nothing: balance, items and save stay as they were. Main thread only.
class PaidGrant {
public:
    enum class Result { Granted, Short, Failed };

    struct Request {
        // "gold", "token" or "guild_data.crystal": the user-document balance spent.
        std::string currency = "gold";
        int price = 0;
        // The activity log's reason for token spends of 50 or more.
        std::string reason;
        // Shown when the balance does not cover the price.
        std::string notEnough;
        // Shown once the game is saved; empty shows nothing.
        std::string notice;
        // The character change; run on a copy to plan the mirror, then on the played one.
        std::function<void(PlayerData&)> apply;
        // Optional: the balances as the commit wrote them (for a currency log entry).
        std::function<void(const docdb::Document& balances)> written;
    };
    using Done = std::function<void(Result)>;

    // Refused at once (Failed, logged) without an access layer, a played character or an apply.
    static void Run(Request request, Done done = {});

    // The commit alone, as Run reaches it after the balance read: the spend with its grant.
    static void SpendAndGrant(Request request, Done done = {});

    // The mirror fields that differ between the two characters.
    static docdb::Document MirrorChanges(const PlayerData& before, const PlayerData& after);
};
