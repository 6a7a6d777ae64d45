// The jutsu academy building: the academy's jutsu shop and the door to the monthly Zova academy.
#pragma once

#include <string>

#include "shell/game_utility.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/canvas_village_interior.h"

class AcademyMenu;

// Shows how long the Zova academy stays open: the time left until the month ends (the door
// stays open through the whole last day, so the count runs to its end, not its start), from
// the server's time each time it is switched on.
class ZovaTimeLeft : public engine::Behaviour {
public:
    ui::Text* timeLeft = nullptr;

protected:
    void OnEnable() override;
};

// A village interior. The Zova academy opens in the last days of each month (from 00:00 of
// the month's last day minus 4 days), or while the system configuration forces it open;
// every decision about the date uses the server's time, never the device clock. Main thread
// only.
class CanvasAcademy : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasJutsuAcademy";
    static constexpr int kZovaDaysBeforeLastDay = 4;

    ui::Button* zovaAcademy = nullptr;
    engine::GameObject* awayPanel = nullptr;
    ui::Text* awayTimeLeft = nullptr;
    AcademyMenu* menu = nullptr;
    // The door's panel, and the Zova academy's page (its own menu) that takes the list's place.
    engine::GameObject* zovaDoor = nullptr;
    engine::GameObject* zovaWindow = nullptr;
    AcademyMenu* zovaMenu = nullptr;

    static void RegisterTemplate();

    void OpenZovaAcademy();
    void CloseZovaAcademy();
    // The window of the Zova button as of `now`, with a forced opening when the
    // configuration holds one.
    void ShowZovaWindow(GameUtility::DateTime now, bool forced, GameUtility::DateTime forcedEnd);

    // 00:00 of the month's last day, and the Zova opening moment 4 days before it.
    static GameUtility::DateTime MonthLastDay(GameUtility::DateTime now);
    static GameUtility::DateTime ZovaOpening(GameUtility::DateTime now);
    // 00:00 of the next month's first day.
    static GameUtility::DateTime MonthEnd(GameUtility::DateTime now);
    // "03d 07h"; a span already past reads "00d 00h".
    static std::string TimeLeftText(GameUtility::TimeSpan span);

protected:
    void OnEnable() override;

private:
    static void BuildLayout(engine::GameObject& root);
};
