// The rate prompt's mark and its reward.
#include "economy/rate_game.h"

#include <memory>
#include <utility>

#include "backend/command_wire.h"
#include "backend/firebase_manager.h"
#include "backend/user_change_command.h"

RateGame::RateGame(std::string userId, bool decline)
    : path_(FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, userId)), decline_(decline) {}

CommandPlan RateGame::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    if (user->count(kRatedField)) return CommandRefusal{kAlreadyRated};
    UserChangeCommand::Change change;
    change.merge = {{kRatedField, true}};
    // A rating plans the mark and 200 tokens in one change. A decline plans the mark alone, and
    // since the check above looks only at the mark, no later rating can earn the tokens.
    if (!decline_) change.add = {{"token", kTokens}};
    return UserChangeCommand::Planned(path_, *user, std::move(change));
}

void RegisterRateGameCommandWire() {
    CommandWire::Register(CommandKind::RateGame, [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
        // Refuses the whole request as soon as one unknown field turns up, so an amount or a user
        // id cannot be slipped in beside a decline. Empty params pass and count as a rating.
        for (const auto& field : params) {
            if (field.first != RateGame::kDeclineField) return std::string("the rating's reward is the server's: only a decline is taken");
        }
        WireParams p(params);
        const bool decline = p.Has(RateGame::kDeclineField) && p.Bool(RateGame::kDeclineField);
        return p.Make(std::make_shared<const RateGame>(caller.userId, decline));
    });
}
