// The own user document's daily reset and tower energy by name: the caller's own document,
// at the server's time and day.
#include "backend/backend_command_wire.h"

#include <memory>
#include <optional>

#include "backend/command_wire.h"
#include "backend/daily_reset_command.h"
#include "backend/firebase_manager.h"
#include "backend/tower_commands.h"

namespace {

std::string OwnPath(const CommandCaller& caller) {
    return FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, caller.userId);
}

}  // namespace

std::optional<docdb::Document> DailyResetFirst::Params() const { return docdb::Document{{"now", now_}}; }

std::optional<docdb::Document> DailyResetClaim::Params() const {
    docdb::Document params{{"now", now_}};
    if (seen_) params["seen"] = WireParams::TimeValue(*seen_);
    return params;
}

std::optional<docdb::Document> TowerEnergySpend::Params() const { return docdb::Document{{"day", day_}}; }

void RegisterBackendCommandWire() {
    using Made = CommandWire::Made;
    CommandWire::Register(CommandKind::DailyResetFirst, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const auto now = p.Time("now", caller.now);
        return p.Make(std::make_shared<const DailyResetFirst>(OwnPath(caller), now));
    });
    // The time seen is the stored one, however old: it only has to match.
    CommandWire::Register(CommandKind::DailyResetClaim, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const auto now = p.Time("now", caller.now);
        std::optional<daily_reset::DateTime> seen;
        if (p.Has("seen")) seen = p.Stamp("seen");
        return p.Make(std::make_shared<const DailyResetClaim>(OwnPath(caller), seen, now));
    });
    // Another day's energy would be a fresh day's: only the server's day is spent from.
    CommandWire::Register(CommandKind::TowerEnergy, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const int day = static_cast<int>(p.Int("day", FirebaseManager::NinjaTowerDay(caller.now - CommandWire::kClockSkew),
                                               FirebaseManager::NinjaTowerDay(caller.now + CommandWire::kClockSkew)));
        return p.Make(std::make_shared<const TowerEnergySpend>(OwnPath(caller), day));
    });
}
