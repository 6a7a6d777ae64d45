// A world whose tests post guild commands as the signed-in player and wait for each answer.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "backend/command_path.h"
#include "game_world.h"

class GuildCommandWorld : public testing_support::GameWorld {
protected:
    GuildCommandWorld() : GameWorld(kAccess) {}

    CommandResult Await(const std::function<void(CommandDone)>& start) {
        std::optional<CommandResult> answer;
        start([&](const CommandResult& r) { answer = r; });
        EXPECT_TRUE(UntilReal([&] { return answer.has_value(); }));
        return answer.value_or(CommandResult{});
    }
    // The dry run first, which must agree with the real run that follows.
    CommandResult PostChecked(const std::shared_ptr<const Command>& command) {
        const CommandResult dry = Await([&](CommandDone done) { CommandPath::Check(command, std::move(done)); });
        const CommandResult real = Await([&](CommandDone done) { CommandPath::Post(command, std::move(done)); });
        EXPECT_EQ(dry.status, real.status);
        EXPECT_EQ(dry.reason, real.reason);
        return real;
    }
};
