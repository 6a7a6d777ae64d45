// The plan of the online raid's free attack.
#include "world/raid_free_attack.h"

#include <chrono>
#include <utility>

#include "world/raid_window.h"

namespace {
// Decides from the user document and a given time whether the free attack may be spent, and plans
// the write that spends it. Plan changes nothing itself, and a refusal carries the stored time,
// which Last reads back.
const std::string kPath = std::string("metadata.") + RaidFreeAttack::kField;
}  // namespace

RaidFreeAttack::RaidFreeAttack(std::string userPath, DateTime now) : userPath_(std::move(userPath)), now_(now) {}

CommandPlan RaidFreeAttack::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    const docdb::Value* stored = docdb::FindPath(*user, kPath);
    const docdb::Timestamp* last = stored ? stored->if_timestamp() : nullptr;
    // Strictly less, so exactly 12 hours after the last attack is accepted. A stored value that
    // isn't a timestamp counts as no attack.
    if (last && now_ - last->ToDateTime() < std::chrono::hours(RaidWindow::kHoursBetweenFreeAttacks))
        return CommandRefusal{kTooSoon, {{kLastField, *last}}};
    CommandChange change;
    change.Update(userPath_, {{kPath, docdb::Timestamp::FromDateTime(now_)}});
    return change;
}

std::optional<RaidFreeAttack::DateTime> RaidFreeAttack::Last(const CommandResult& answer) {
    const docdb::Timestamp* last = docdb::FieldOrNull(answer.result, kLastField).if_timestamp();
    return last ? std::optional<DateTime>(last->ToDateTime()) : std::nullopt;
}
