// The battle screen: where a battle handed over by the game manager is shown and run.
#pragma once

#include "data/battle_data.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

class BattleStarter;

// One global screen owned by the game manager (`GameManager::battleScreen`), hidden until a
// battle starts. Main thread only.
class BattleScreen : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "BattleScreen";

    // The music index of the battle being shown.
    int bgm = 0;
    BattleStarter* battleStarter = nullptr;
    ui::Text* info = nullptr;
    ui::Button* btnLeave = nullptr;

    // Keeps the record's music index, shows the screen and hands the record to the set-up.
    void Show(const BattleData& battleData);
    void Hide();

    static void RegisterTemplate();
};
