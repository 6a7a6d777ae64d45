// A spend and what it buys, written to the own user document in one store transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "docdb/value.h"
#include "shell/confirmation_panel.h"

// The progression screens sell things whose grant lives in the same user document as the
// balance (talents, TP): the price and the grant are one write, so a failed write takes
// nothing, and a grant never lands without its price. The change is planned from the
// document as the transaction reads it, so a refund or a new total is never computed from
// a balance read earlier. Main thread only; the plan runs on a store thread and must touch
// only what it captured.
namespace user_charge {

struct Change {
    // Integer fields (or dotted paths, "guild_data.crystal") added to (negative: a spend). A spend the stored balance does not
    // cover refuses the whole change with `shortMessage`.
    std::vector<std::pair<std::string, std::int64_t>> add;
    // Fields merged in the same write (the field-deletion marker removes one).
    docdb::Document merge;
    std::string shortMessage;
};

// The balance at a field or dotted field path of the document; 0 when it is missing.
std::int64_t StoredBalance(const docdb::Document& stored, const std::string& field);

// A change, or a refusal text (nothing is written).
using Plan = std::variant<Change, std::string>;
using Planner = std::function<Plan(const docdb::Document& stored)>;
// The written values of the added fields.
using Written = std::function<void(const docdb::Document& balances)>;
using Refused = std::function<void(const std::string& message)>;
using Failed = std::function<void()>;

// The device check, then the transaction. `onWritten` runs after the commit with the new
// balances (the funds bar shows them and a token change of 50 or more is logged with
// `reason`); a refusal runs `onRefused` with its text; a failed write shows the error
// screen (FBFS_CantUpdateUser) and then `onFailed`. The loading overlay the device check
// shows is left to the callbacks to hide.
void Run(Planner planner, Written onWritten, Refused onRefused, std::string reason = {}, Failed onFailed = {});

// The transaction alone, for a caller that has made the device check already.
void Commit(Planner planner, Written onWritten, Refused onRefused, std::string reason = {}, Failed onFailed = {});

// The refusal path of the screens: hides the loading overlay and shows the one-button notice,
// marked as a refusal.
void Notice(const std::string& message);
// The same for a thing done, marked as one.
void Done(const std::string& message);

}  // namespace user_charge
