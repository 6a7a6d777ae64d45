// The jutsu academy interior and its Zova academy window.
#include "progression/canvas_academy.h"

#include <chrono>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "content/template.h"
#include "data/text_format.h"
#include "progression/academy_menu.h"
#include "shell/game_manager.h"
#include "ui/builder.h"

namespace {

using DateTime = GameUtility::DateTime;

}  // namespace

// Cuts the time of day off, then asks the calendar for the month's last day, so leap years and
// month lengths need no table: 10 February 2024 15:30 gives 29 February 2024 00:00.
DateTime CanvasAcademy::MonthLastDay(DateTime now) {
    using namespace std::chrono;
    const year_month_day today{floor<days>(now)};
    const year_month_day_last last{today.year() / today.month() / std::chrono::last};
    return DateTime{sys_days{last}};
}

// One day past the start of the last day, which also carries over the year: any moment in December
// gives 1 January 00:00.
DateTime CanvasAcademy::MonthEnd(DateTime now) { return MonthLastDay(now) + std::chrono::days{1}; }

// For February 2024 this is 29 - 4, so 25 February 00:00. With the last day itself counted, the
// academy is open for five calendar days.
DateTime CanvasAcademy::ZovaOpening(DateTime now) {
    return MonthLastDay(now) - std::chrono::days{kZovaDaysBeforeLastDay};
}

std::string CanvasAcademy::TimeLeftText(GameUtility::TimeSpan span) {
    using namespace std::chrono;
    // Without this clamp floor would round a negative span downwards: one hour past would split
    // into -1 days and 23 hours.
    if (span.count() < 0) span = GameUtility::TimeSpan{0};
    // Whole days come off first and the rest is cut to whole hours, so 3 days 7 hours 59 minutes
    // reads "03d 07h".
    const auto wholeDays = floor<days>(span);
    const auto wholeHours = floor<hours>(span - wholeDays);
    return TextFormat::Format("{0:D2}d {1:D2}h", static_cast<long long>(wholeDays.count()),
                              static_cast<long long>(wholeHours.count()));
}

void ZovaTimeLeft::OnEnable() {
    engine::Ref<ZovaTimeLeft> self = RefAs(this);
    // The time arrives through a callback, so the label is reached through a Ref and checked again
    // then. The text is written once per switch-on and doesn't count down by itself.
    ServerTime::Get([self](DateTime now) {
        ZovaTimeLeft* shown = self.get();
        if (!shown || !shown->timeLeft) return;
        shown->timeLeft->text = CanvasAcademy::TimeLeftText(CanvasAcademy::MonthEnd(now) - now);
    });
}

void CanvasAcademy::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) { BuildLayout(root); });
}

void CanvasAcademy::BuildLayout(engine::GameObject& root) {
    using namespace ui;
    namespace pal = build::palette;
    auto* academy = Build<CanvasAcademy>(root, "Jutsu Academy");
    engine::Ref<CanvasAcademy> self = academy->RefAs(academy);
    engine::GameObject* body = academy->body;
    academy->menu = AcademyMenu::Create(body, "AcademyMenu", AcademyMenu::kAcademyFlag, {-150, 60, 1460, 720});

    // The Zova academy's door, right of the list, with the panel that covers it while closed.
    auto* door = build::Panel(body, "Zova", {760, 60, 300, 300}, pal::kPanelLight);
    academy->zovaDoor = door;
    door->GetComponent<Image>()->cornerRadius = 18;
    build::Label(door, "Title", {0, -110, 280, 50}, "Zova Academy", 30)->color = pal::kGold;
    build::Label(door, "Note", {0, -40, 270, 80}, "Rare jutsu, in the last days of each month.", 20)->color = pal::kMuted;
    academy->zovaAcademy = build::TextButton(door, "BtnZovaAcademy", {0, 90, 240, 80}, "Enter", pal::kAccent, 30);
    academy->zovaAcademy->onClick.AddListener([self] {
        if (CanvasAcademy* open = self.get()) open->OpenZovaAcademy();
    });
    // Shares the centre of the Enter button and is larger (280x110 over 240x80), so while shown it
    // hides the button completely. ShowZovaWindow decides which of the two is seen.
    academy->awayPanel = build::Panel(door, "AwayPanel", {0, 90, 280, 110}, pal::kInk);
    build::Label(academy->awayPanel, "Text", {0, -25, 270, 40}, "Opens in", 22)->color = pal::kMuted;
    academy->awayTimeLeft = build::Label(academy->awayPanel, "TimeLeft", {0, 20, 270, 50}, "", 30);
    academy->awayPanel->SetActive(false);

    // The Zova academy takes the list's place in the body, below the player status bar that
    // stays above every interior; its side panel holds the timer and the way back.
    academy->zovaWindow = build::Node(body, "ZovaWindow", {0, 60, 1820, 740});
    academy->zovaMenu =
        AcademyMenu::Create(academy->zovaWindow, "ZovaMenu", AcademyMenu::kZovaFlag, {-150, 0, 1460, 720});
    auto* side = build::Panel(academy->zovaWindow, "Side", {760, 0, 300, 300}, pal::kPanelLight);
    side->GetComponent<Image>()->cornerRadius = 18;
    build::Label(side, "Title", {0, -110, 280, 50}, "Zova Academy", 30)->color = pal::kGold;
    build::Label(side, "Note", {0, -55, 270, 40}, "Closes in", 22)->color = pal::kMuted;
    auto* timer = build::Label(side, "TimeLeft", {0, -10, 270, 50}, "", 32);
    // The timer sits on its own label inside the window, so each opening of the window enables it
    // and asks for the time afresh.
    timer->gameObject()->AddComponent<ZovaTimeLeft>()->timeLeft = timer;
    auto* back = build::TextButton(side, "BtnBack", {0, 90, 240, 80}, "Back", pal::kButton, 30);
    back->onClick.AddListener([self] {
        if (CanvasAcademy* open = self.get()) open->CloseZovaAcademy();
    });
    academy->zovaWindow->SetActive(false);
}

void CanvasAcademy::OnEnable() {
    CanvasVillageInterior::OnEnable();
    // An interior left with the Zova page up starts again on the academy's own list.
    if (zovaWindow->activeSelf()) CloseZovaAcademy();
    // Closed until the server's time says otherwise.
    zovaAcademy->interactable = false;
    FirebaseManager* access = FirebaseManager::Instance;
    // Leaves before the loading cover goes up, because only the callback below takes it down. The
    // door then stays closed.
    if (!access) return;
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    engine::Ref<CanvasAcademy> self = RefAs(this);
    access->FetchSystemConfig([self](std::optional<docdb::Document> config) {
        // A missing configuration becomes an empty document, so nothing is forced and the calendar
        // alone decides.
        const docdb::Document fields = config.value_or(docdb::Document{});
        const docdb::Map* force = docdb::FieldOrNull(fields, "force_open_zova_academy").if_map();
        bool forced = false;
        DateTime end{};
        if (force) {
            forced = docdb::FieldOrNull(*force, "is_force_open").ToBool();
            if (const docdb::Timestamp* when = docdb::FieldOrNull(*force, "end_date").if_timestamp()) {
                end = GameUtility::TimestampToDateTime(*when);
            }
        }
        // The time is asked for only once the configuration is in, so both are at hand for a
        // single decision.
        ServerTime::Get([self, forced, end](DateTime now) {
            // Comes before the check on the interior, or closing the building during the wait
            // would leave the loading cover up.
            if (GameManager::Instance) GameManager::Instance->HideLoading();
            if (CanvasAcademy* open = self.get(); open && open->gameObject()->activeInHierarchy()) {
                open->ShowZovaWindow(now, forced, end);
            }
        });
    });
}

void CanvasAcademy::ShowZovaWindow(DateTime now, bool forced, DateTime forcedEnd) {
    if (forced) {
        zovaAcademy->interactable = true;
        awayPanel->SetActive(false);
        awayTimeLeft->text = TimeLeftText(forcedEnd - now);
        return;
    }
    const DateTime opening = ZovaOpening(now);
    // The opening moment itself counts as open. With an opening on 25 February 00:00, 20 February
    // 06:00 is still closed and shows "04d 18h".
    const bool open = now >= opening;
    zovaAcademy->interactable = open;
    awayPanel->SetActive(!open);
    if (!open) awayTimeLeft->text = TimeLeftText(opening - now);
}

void CanvasAcademy::OpenZovaAcademy() {
    // The method is public, so the closed state is enforced here as well as on the button.
    if (!zovaAcademy->interactable) return;
    // The list and door are swapped for the Zova page, never shown beside it. CloseZovaAcademy
    // must undo exactly these three switches.
    menu->gameObject()->SetActive(false);
    zovaDoor->SetActive(false);
    zovaWindow->SetActive(true);
}

void CanvasAcademy::CloseZovaAcademy() {
    zovaWindow->SetActive(false);
    zovaDoor->SetActive(true);
    menu->gameObject()->SetActive(true);
}
