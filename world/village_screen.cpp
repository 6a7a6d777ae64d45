// Village hub screen.
#include "world/village_screen.h"

#include "content/template.h"
#include "player/rank_progress.h"
#include "data/save_manager.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"
#include "shell/text_format.h"
#include "ui/builder.h"

void VillageScreen::Start() {
    if (AudioManager::Instance) AudioManager::Instance->PlayVillageBgm();
    CheckNotifications();
    if (GameManager::Instance) GameManager::Instance->ShowInitialTutorial();
}

void VillageScreen::CheckNotifications() {
    if (!profileNotification) return;
    const SaveManager* manager = SaveManager::Instance;
    bool unspent = manager && manager->data && manager->data->statPts > 0;
    profileNotification->SetActive(unspent);
}

void VillageScreen::OpenUpDailyRewards() {
    if (!dailyRewards) return;
    const SaveManager* manager = SaveManager::Instance;
    if (dailyRewardDay && manager && manager->data) {
        dailyRewardDay->text = TextFormat::Format(kDailyRewardDayFormat, manager->data->curDailyRewardDay + 1);
    }
    dailyRewards->SetActive(!dailyRewards->activeSelf());
}

void VillageScreen::RefreshRankProgress() { StartRoutine(RankProgressAtEndOfFrame()); }

engine::Routine VillageScreen::RankProgressAtEndOfFrame() {
    co_await engine::EndOfFrame{};
    if (rankProgress) rankProgress->ShowRankProgress();
}

void VillageScreen::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        HubScreen::BuildPlaceholder(root, "Village");
        auto* screen = root.AddComponent<VillageScreen>();
        screen->profileNotification = build::Panel(&root, "ProfileNotification", {-40, 200, 28, 28}, pal::kAccent, {1, 0});
        screen->profileNotification->SetActive(false);
        screen->rankProgress = RankProgress::Create(&root);
        if (auto* rect = screen->rankProgress ? screen->rankProgress->GetComponent<RectTransform>() : nullptr) {
            rect->At(-300, 240, 520, 120, {1, 0});
        }
        screen->dailyRewards = build::Panel(&root, "DailyRewards", {0, 0, 900, 500}, pal::kPanel);
        build::Label(screen->dailyRewards, "Title", {0, 60, 800, 80}, "Daily rewards", 48, TextAlign::MiddleCenter,
                     {0.5f, 0})
            ->color = pal::kGold;
        screen->dailyRewardDay = build::Label(screen->dailyRewards, "Day", {0, -30, 800, 70}, "", 40);
        build::Label(screen->dailyRewards, "Note", {0, 40, 840, 60}, kDailyRewardNote, 25)->color = pal::kMuted;
        auto* close = build::TextButton(screen->dailyRewards, "BtnClose", {0, -60, 260, 80}, "Close", pal::kButton, 32,
                                        {0.5f, 1});
        close->onClick.AddListener([screen] { screen->dailyRewards->SetActive(false); });
        screen->dailyRewards->SetActive(false);
    });
}
