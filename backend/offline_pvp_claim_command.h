// The offline PvP savings claim as a command, and the decision the cloud-function host asks for.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "backend/command.h"
#include "services/offline_pvp_claim.h"

// The server day the arena's counted wins and the savings claim are kept by: days of UTC.
int OfflinePvpDay(docdb::Timestamp::DateTime serverTime);
int OfflinePvpDay(std::chrono::system_clock::time_point serverTime);

// Moves "offline_pvp.savings" of "users"/{userId} into "token" (one token per saving) and
// empties the savings, once a server day: the day paid is kept at kClaimDayField, and a
// second claim that day pays nothing, whatever was won since. Nothing to claim, a claim of
// the same day, or no such user, is refused with the text the peer is answered; the result
// holds "savings" (paid now) and "token" (the balance afterwards).
class OfflinePvpSavingsClaim : public Command {
public:
    static constexpr const char* kClaimDayField = "offline_pvp.claim_day";
    OfflinePvpSavingsClaim(const std::string& userId, int day);
    CommandKind Kind() const override { return CommandKind::OfflinePvpClaim; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;

private:
    std::string path_;
    int day_;
};

// The host's claim: the command committed on the host's store, its answer in the peer's shape.
class OfflinePvpClaimer : public services::SavingsClaim {
public:
    services::ClaimAnswer Claim(docdb::Store& store, const std::string& userId,
                               std::chrono::system_clock::time_point now) const override;
    // One claimer serves every host; it holds nothing.
    static const OfflinePvpClaimer& Shared();
};
