// The online raid's free attack, spent on the server's clock in the own user document.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/command_path.h"
#include "docdb/value.h"

// Spends the free attack at server time `now`: writes "metadata.last_raid" unless the last
// free attack is less than RaidWindow's 12 hours before `now` (refused, with that last attack
// as the answer's kLastField). No stored attack is a first raider's, whose attack is there.
class RaidFreeAttack : public Command {
public:
    using DateTime = docdb::Timestamp::DateTime;
    static constexpr const char* kField = "last_raid";
    static constexpr const char* kLastField = "last";
    static constexpr const char* kTooSoon = "the last free raid attack was less than 12 hours ago";

    RaidFreeAttack(std::string userPath, DateTime now);
    CommandKind Kind() const override { return CommandKind::RaidFreeAttack; }
    std::vector<std::string> Reads() const override { return {userPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

    // The stored last attack a refusal answers with.
    static std::optional<DateTime> Last(const CommandResult& answer);

private:
    std::string userPath_;
    DateTime now_;
};
