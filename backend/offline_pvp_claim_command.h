// The offline PvP savings claim as a command, and the decision the cloud-function host asks for.
#pragma once

#include <string>
#include <vector>

#include "backend/command.h"
#include "services/offline_pvp_claim.h"

// Moves "offline_pvp.savings" of "users"/{userId} into "token" (one token per saving) and
// empties the savings. Nothing to claim, or no such user, is refused with the text the peer is
// answered; the result holds "savings" (paid now) and "token" (the balance afterwards).
class OfflinePvpSavingsClaim : public Command {
public:
    explicit OfflinePvpSavingsClaim(const std::string& userId);
    CommandKind Kind() const override { return CommandKind::OfflinePvpClaim; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;

private:
    std::string path_;
};

// The host's claim: the command committed on the host's store, its answer in the peer's shape.
class OfflinePvpClaimer : public services::SavingsClaim {
public:
    services::ClaimAnswer Claim(docdb::Store& store, const std::string& userId) const override;
    // One claimer serves every host; it holds nothing.
    static const OfflinePvpClaimer& Shared();
};
