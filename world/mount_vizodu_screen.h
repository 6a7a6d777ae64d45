// Mt. Vizodu: the hunting ground's screen, its search energy and the monsters of a search.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/random.h"
#include "hub/hub_screen.h"
#include "shell/game_utility.h"
#include "ui/geometry.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/hunting_house_enemy_record.h"
#include "world/mission_data.h"

// The monsters and spots of the mountain, from content.
struct MtVizoduContent {
    std::vector<HuntingHouseEnemyRecord> monsters;
    // Places of the spots on the mountain (reference canvas, from the centre).
    std::vector<ui::Vec2> spots;
};

// One search costs the single energy, which comes back 6 hours (server time) after a free
// search; a search may also be bought for tokens at any time, which leaves the energy alone.
// A search puts four different monsters on four different spots; a confirmed tap starts a
// one-off mission battle, whose result brings the player back here with the search gone.
//
// The free search is claimed in one transaction of the user document that writes the next
// refresh time only while the stored one has passed, so two presses or two processes on one
// store get one free search between them. A bought search spawns only after its token spend
// has been committed. Loaded from its template on each visit and destroyed on the way back
// to the village. Main thread only.
class MountVizoduScreen : public HubScreen {
public:
    static constexpr const char* kTemplate = "MtVizoduScreen";
    static constexpr const char* kReference = "battle/mt_vizodu.json";
    static constexpr int kMonstersPerSearch = 4;
    static constexpr int kTokenPrice = 75;
    static constexpr double kRefreshHours = 6;
    static constexpr const char* kEnergyFull = "Energy: 1/1";
    static constexpr const char* kEnergyEmpty = "Energy: 0/1";
    static constexpr const char* kRefreshFormat = "{0}h {1}m";
    static constexpr const char* kAskFree = "This operation costs 1 energy.\nProceed?";
    static constexpr const char* kNoEnergy = "You don't have energy to hunt for monsters.";
    static constexpr const char* kAskPaid = "Use 75 tokens to search monsters?";
    static constexpr const char* kShortTokens = "Insufficient tokens";
    static constexpr const char* kSearching = "Searching for monsters...";
    static constexpr const char* kFightAsk = "Fight selected monster?";
    static constexpr const char* kTokenReason = "Mt. Vizodu search monster";

    ui::Text* lblEnergy = nullptr;
    ui::Text* timeForNextRefresh = nullptr;
    engine::GameObject* clock = nullptr;
    engine::GameObject* searchPanel = nullptr;
    ui::Button* btnSearch = nullptr;
    ui::Button* btnBack = nullptr;
    std::vector<HuntingHouseEnemyRecord> monsters;
    // Its children are the spots, each with an Image and a Button.
    engine::GameObject* monsterPointParent = nullptr;
    // Monsters and spots are drawn from here; a test hands in a seeded source.
    engine::Random* random = &engine::Random::Shared();

    // What the energy label and clock show for a stored refresh time (none: never searched).
    struct EnergyView {
        bool energy = true;
        bool clockShown = false;
        std::string refresh;
    };
    static EnergyView Energy(std::optional<GameUtility::DateTime> stored, GameUtility::DateTime now);
    // The refresh time the user document stores; none before the first search.
    static std::optional<GameUtility::DateTime> StoredRefresh(const docdb::Document& user);

    // Reads the user document and the server time, then shows the energy.
    void LoadEnergy();
    // The search button.
    void SearchMonsters();
    // Four monsters on four spots (fewer when the template holds fewer of either).
    void SpawnMonsters();
    void FightPrompt(const HuntingHouseEnemyRecord& monster);
    void BackToVillage();
    bool energy() const { return energy_; }

    // {"monsters": [{"bossIcon", "missionData": {"name", "level", "gold", "xp", "tp",
    // "description", "battleData"}}], "spots": [{"x", "y"}]}; none (and the reason) when malformed.
    static std::optional<MtVizoduContent> Parse(const std::string& text, std::string& error);
    // The content, read on first use; empty when it cannot be read (logged).
    static const MtVizoduContent& Content();
    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ShowEnergy(const EnergyView& view);
    void FreeSearch();
    void BuySearch();
    void PaidSearch();
    void StartFight(HuntingHouseEnemyRecord monster);
    void ReopenSearch();

    std::deque<HuntingHouseEnemyRecord> queue_;
    bool energy_ = false;
    // A search or a purchase in flight: a second press starts nothing.
    bool searching_ = false;
    bool fighting_ = false;
    // Energy reads answered after a newer one started are dropped.
    std::uint64_t energyRead_ = 0;
};
