// The expedition's first visit and start by name, on the caller's own document at the
// server's time. A stage's grant carries its card's balances, which nothing on the server
// bounds yet: it stays the device's.
#include "world/world_command_wire.h"

#include <memory>
#include <optional>

#include "backend/command_wire.h"
#include "backend/firebase_manager.h"
#include "world/expedition_ledger.h"

namespace {

std::string OwnPath(const CommandCaller& caller) {
    return FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, caller.userId);
}

}  // namespace

std::optional<docdb::Document> ExpeditionFirstVisit::Params() const {
    return docdb::Document{{"now", WireParams::TimeValue(now_)}};
}

std::optional<docdb::Document> ExpeditionStart::Params() const {
    return docdb::Document{{"now", WireParams::TimeValue(now_)}};
}

void RegisterWorldCommandWire() {
    using Made = CommandWire::Made;
    CommandWire::Register(CommandKind::ExpeditionFirstVisit, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const auto now = p.Time("now", caller.now);
        return p.Make(std::make_shared<const ExpeditionFirstVisit>(OwnPath(caller), now));
    });
    // A start at a time of the device's choosing would spend the cooldown early.
    CommandWire::Register(CommandKind::ExpeditionStart, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const auto now = p.Time("now", caller.now);
        return p.Make(std::make_shared<const ExpeditionStart>(OwnPath(caller), now));
    });
}
