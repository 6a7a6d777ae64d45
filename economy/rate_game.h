// The rate prompt's answer: a rating or a refusal marked on the own user document, the
// rating's tokens paid with the mark.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/command.h"
#include "docdb/value.h"

// Marks "is_game_rated_playstore" and, for a rating, adds the tokens in the same transaction,
// so the reward is paid once per character however often the prompt is answered, on however
// many devices. Refused once the mark is there, whatever its value; a refusal writes nothing.
class RateGame : public Command {
public:
    static constexpr const char* kRatedField = "is_game_rated_playstore";
    static constexpr const char* kAlreadyRated = "You have already rated.";
    static constexpr const char* kDeclineField = "decline";
    static constexpr const char* kTokenReason = "rate app";
    static constexpr int kTokens = 200;

    RateGame(std::string userId, bool decline);
    CommandKind Kind() const override { return CommandKind::RateGame; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override { return docdb::Document{{kDeclineField, decline_}}; }

private:
    std::string path_;
    bool decline_;
};

// The server's decoder: the caller's own document, and only whether the prompt was declined.
void RegisterRateGameCommandWire();
