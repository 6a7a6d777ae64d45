// One exam minigame in an exam window of its own, on the virtual clock, drawn from a seeded
// random source, with every result it reports kept in order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "content/template.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game_world.h"

template <class Game>
class MinigameWorld : public testing_support::GameWorld {
protected:
    // With kServices the world plays a character whose user document holds a wallet, and the
    // catalogues are loaded.
    explicit MinigameWorld(std::uint64_t seed, unsigned parts = kServices | kWallet) : GameWorld(parts), random(seed) {
        if (parts & kServices) {
            Play();
            SeedUserDocument();
            testing_support::InstallCatalogues();
        }
        if (!content::Templates::Find(Game::kTemplate)) Game::RegisterTemplate();
        holder = engine::GameObject::Create("ExamWindow");
    }
    ~MinigameWorld() override { engine::Time::setTimeScale(1); }

    // Another minigame in the window, reporting into `into`.
    Game* Make(std::vector<bool>& into) {
        engine::GameObject* made = content::Instantiate(Game::kTemplate, holder);
        auto* minigame = made->template GetComponent<Game>();
        minigame->random = &random;
        minigame->OnFinish = [&into](bool passed) { into.push_back(passed); };
        return minigame;
    }
    // The minigame the test watches, reporting into `results`.
    Game* MakeWatched() {
        game = Make(results);
        root = game->gameObject();
        return game;
    }
    // No second result comes, whatever the clock does next.
    void ExpectOneResult(bool passed, double seconds = 12) {
        Advance(seconds);
        EXPECT_EQ(results, std::vector<bool>{passed});
    }

    engine::Random random;
    engine::GameObject* holder = nullptr;
    engine::GameObject* root = nullptr;
    Game* game = nullptr;
    std::vector<bool> results;
};
