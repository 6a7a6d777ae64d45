// The event board: its time left by the server's clock, its buttons, the way back.
#include "world/event_screen.h"

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "content/template.h"
#include "engine/time.h"
#include "hub/hub_navigation.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "world/village_ui_panel.h"

namespace {

// The board's doors until the economy screens fill them: the panels the village also opens.
struct EventDoor {
    const char* button;
    const char* caption;
    const char* panel;
};
constexpr EventDoor kDoors[] = {{"BtnLimitedEvent", "Limited Event", "CanvasLimitedEvent"},
                                {"BtnEventBoss", "Event Boss", "CanvasLimitedEventBoss"},
                                {"BtnPackageDeal", "Package Deal", "CanvasPackageDeal"},
                                {"BtnStoneTrials", "Stone Trials", "CanvasLimitedEventMultipleEnemies"}};

}  // namespace

void EventScreen::OnEnable() {
    GameManager* manager = GameManager::Instance;
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return ShowTimeLeft(std::chrono::microseconds(0));
    if (manager) manager->ShowLoading("");
    const std::uint64_t reading = ++reading_;
    engine::Ref<EventScreen> self = RefAs(this);
    access->FetchSystemConfig([self, reading](std::optional<docdb::Document> config) {
        EventScreen* screen = self.get();
        if (!screen || reading != screen->reading_) return;
        std::optional<docdb::Timestamp::DateTime> closes;
        if (config) {
            if (auto it = config->find(kConfigField); it != config->end()) closes = it->second.ToDateTime();
        }
        // A board with no closing moment is not running: it shows as over rather than open forever.
        if (!closes) {
            if (GameManager::Instance) GameManager::Instance->HideLoading();
            return screen->ShowTimeLeft(std::chrono::microseconds(0));
        }
        ServerTime::Since(std::chrono::time_point_cast<std::chrono::microseconds>(*closes),
                                  [self, reading](GameUtility::TimeSpan span) {
                                      EventScreen* shown = self.get();
                                      if (!shown || reading != shown->reading_) return;
                                      shown->ShowTimeLeft(span);
                                      if (GameManager::Instance) GameManager::Instance->HideLoading();
                                  });
    });
}

void EventScreen::ShowTimeLeft(std::chrono::microseconds span) {
    span_ = span;
    open_ = std::chrono::duration_cast<std::chrono::seconds>(span).count() < 0;
    if (timeLeft) timeLeft->text = open_ ? GameUtility::CountdownText(span) : kClosedText;
    for (ui::Button* button : buttons) button->interactable = open_;
    StopAllRoutines();
    if (open_) {
        StartRoutine(CountDown());
    } else {
        Notice(kOver);
    }
}

// The server's answer is the base; the real clock carries it on while the board is looked at,
// so a board that closes meanwhile closes here too.
engine::Routine EventScreen::CountDown() {
    double last = engine::Time::unscaledTime();
    while (true) {
        co_await engine::RealSeconds{1};
        const double now = engine::Time::unscaledTime();
        const auto elapsed = std::chrono::microseconds(static_cast<long long>((now - last) * 1e6));
        last = now;
        span_ += elapsed;
        if (std::chrono::duration_cast<std::chrono::seconds>(span_).count() >= 0) {
            ShowTimeLeft(span_);
            co_return;
        }
        if (timeLeft) timeLeft->text = GameUtility::CountdownText(span_);
    }
}

// The manager forgets a board that goes by any road, so no pointer outlives it.
void EventScreen::OnDestroy() {
    if (HubNavigation::Instance && HubNavigation::Instance->eventScreen == this)
        HubNavigation::Instance->eventScreen = nullptr;
    HubScreen::OnDestroy();
}

void EventScreen::BackToVillage() {
    if (HubNavigation::Instance) HubNavigation::Instance->BackFromHubScreen(gameObject(), openedFromVillage);
}

void EventScreen::ShowHelp() { Notice(kHelp); }

void EventScreen::RegisterTemplate() {
    VillageUiPanel::RegisterTemplates();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        HubScreen::BuildPlaceholder(root, "Events");
        auto* screen = root.AddComponent<EventScreen>();
        engine::Ref<EventScreen> self = screen->RefAs(screen);
        if (auto* back = root.FindChild("BtnBack") ? root.FindChild("BtnBack")->GetComponent<Button>() : nullptr) {
            back->onClick.RemoveAllListeners();
            back->onClick.AddListener([self] {
                if (EventScreen* open = self.get()) open->BackToVillage();
            });
        }
        auto* clock = build::Panel(&root, "Clock", {330, 260, 760, 130}, pal::kPanel, {0.5f, 0});
        clock->GetComponent<Image>()->cornerRadius = 16;
        build::Label(clock, "Caption", {-190, 0, 340, 90}, "Board closes in", 34, TextAlign::MiddleLeft)->color =
            pal::kMuted;
        screen->timeLeft = build::Label(clock, "TimeLeft", {120, 0, 270, 90}, kClosedText, 40);
        screen->timeLeft->color = pal::kGold;
        // An event open for years writes four figures of days: the countdown shrinks to fit.
        screen->timeLeft->autoSize = true;
        screen->timeLeft->minSize = 24;
        auto* help = build::TextButton(clock, "BtnHelp", {-50, 0, 70, 70}, "?", pal::kButton, 36, {1, 0.5f});
        help->onClick.AddListener([self] {
            if (EventScreen* open = self.get()) open->ShowHelp();
        });
        for (std::size_t i = 0; i < std::size(kDoors); ++i) {
            const EventDoor& door = kDoors[i];
            const float x = (static_cast<float>(i) - 1.5f) * 440;
            auto* button = build::TextButton(&root, door.button, {x, 80, 400, 220}, door.caption, pal::kButton, 40);
            const std::string panel = door.panel;
            button->onClick.AddListener([self, panel] {
                if (EventScreen* open = self.get()) content::Instantiate(panel, open->gameObject());
            });
            screen->buttons.push_back(button);
        }
        // Shown by the manager once it holds the screen.
        root.SetActive(false);
    });
}
