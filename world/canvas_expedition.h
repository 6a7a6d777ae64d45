// The expedition office of the village: a ten-stage battle of the player's own rank, once every 18 hours.
#pragma once

#include <functional>
#include <string>

#include "data/ninja_rank.h"
#include "shell/game_utility.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/canvas_village_interior.h"

class CanvasNodeMap;

// Two views: the rank choice (`menu`, one button per rank named after it) and the
// confirmation of the player's own rank with the attempts left, the route of the run and the
// start button. The wait since the last start is measured on the server's clock, and the start
// itself is one transaction (ExpeditionLedger) that spends the attempt before any battle is
// made, so two presses or two processes holding the account start one expedition. Leaving the
// game during the battle ends that expedition: the attempt stays spent, the stages already
// rewarded stay rewarded, and nothing of it can be claimed again. Main thread only.
class CanvasExpedition : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasExpedition";
    static constexpr const char* kGenerating = "Generating enemies...";
    static constexpr const char* kTimeField = "last_expedition";
    static inline int stages = 10;

    engine::GameObject* menu = nullptr;
    engine::GameObject* confirmation = nullptr;
    ui::Text* attacksLeftLabel = nullptr;
    ui::Text* expeditionTitle = nullptr;
    ui::Text* timeLeftLabel = nullptr;
    ui::Image* rankIcon = nullptr;
    ui::Button* btnStart = nullptr;
    ui::Button* btnBack = nullptr;
    CanvasNodeMap* nodeMap = nullptr;
    NinjaRank selectedRank = NinjaRank::Genin;
    int attacksLeft = 0;
    std::string timeLeftText;

    static void RegisterTemplate();
    static std::string RankPicture(NinjaRank rank);

    void ShowMenu(bool showMenu);
    void Back();
    // A rank button was pressed: its object name and its picture.
    void SelectRank(const std::string& buttonName, const std::string& picture);
    void GetDateTimeDifferenceSinceLastExpedition(std::function<void(GameUtility::TimeSpan)> callback);
    void SetExpeditionAttacks(GameUtility::TimeSpan sinceLast);
    void Begin();
    bool Starting() const { return starting_; }

protected:
    void OnEnable() override;

private:
    engine::Routine StartBattle();
    void Launch(GameUtility::DateTime started);
    bool starting_ = false;
};
