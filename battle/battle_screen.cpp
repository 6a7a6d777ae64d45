// Battle screen: its template and the hand-off to the battle set-up.
#include "battle/battle_screen.h"

#include <string>

#include "battle/battle_starter.h"
#include "content/template.h"
#include "shell/game_manager.h"
#include "ui/builder.h"

void BattleScreen::Show(const BattleData& battleData) {
    bgm = battleData.bgm;
    gameObject()->SetActive(true);
    if (info) {
        info->text = "Battle of " + std::to_string(battleData.stages.size()) + " stage(s) on background " +
                     std::to_string(battleData.battleBackId);
    }
    if (battleStarter) battleStarter->SetData(battleData);
}

void BattleScreen::Hide() { gameObject()->SetActive(false); }

void BattleScreen::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* screen = root.AddComponent<BattleScreen>();
        screen->battleStarter = root.AddComponent<BattleStarter>();
        build::Fill(&root, "Background")->AddComponent<Image>()->color = pal::kInk;
        build::Label(&root, "Title", {0, -160, 1400, 120}, "Battle", 84)->color = pal::kAccent;
        screen->info = build::Label(&root, "Info", {0, 0, 1400, 80}, "", 36);
        screen->btnLeave = build::TextButton(&root, "BtnLeave", {0, -120, 320, 90}, "Leave", pal::kButton, 36, {0.5f, 1});
        screen->btnLeave->onClick.AddListener([] {
            if (GameManager::Instance) GameManager::Instance->HideBattleScreen();
        });
        root.SetActive(false);
    });
}
