// Log console.
#include "data/logger.h"

#include <ctime>

#include "data/text_format.h"
#include "engine/debug_log.h"
#include "ui/builder.h"
#include "ui/rich_text.h"

// Keeps one console per run, registered as the shared instance, and sends each message both to its
// on-screen text and to the engine's debug log. Create builds the hidden panel and hands its parts
// to the component, Toggle shows or hides that panel, and Write is the static way in that works
// with or without a console. Messages logged while the panel is hidden are still appended, so they
// are there once it opens.
void Logger::Awake() {
    if (!engine::RegisterInstance(Instance, this)) {
        // A scene loaded again brings its own console; the first one stays.
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
}

void Logger::OnDestroy() { engine::UnregisterInstance(Instance, this); }

std::string Logger::LocalTimeText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Turns the 24-hour clock into 12-hour form: 0 and 12 both give 12, and 19 gives 7.
    int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    // tm_mon counts from 0 and tm_year from 1900, hence the two additions.
    return TextFormat::Format("{0}/{1}/{2} {3}:{4:D2}:{5:D2} {6}", local.tm_mon + 1, local.tm_mday,
                              local.tm_year + 1900, hour12, local.tm_min, local.tm_sec,
                              local.tm_hour < 12 ? "AM" : "PM");
}

void Logger::Log(const std::string& message) {
    // The widget pointers stay null until Create fills them in; without them the message still
    // reaches the debug log.
    if (logs) logs->text += TextFormat::Format("{0}: {1}\n", LocalTimeText(), message);
    if (scrollbar) scrollbar->SetValue(0);
    // The panel renders the colour tags; the engine's log is plain text.
    engine::DebugLog::Info(ui::StripRichText(message));
}

void Logger::Toggle() {
    if (bg) bg->SetActive(!bg->activeSelf());
}

void Logger::Write(const std::string& message) {
    if (Instance) Instance->Log(message);
    else engine::DebugLog::Info(ui::StripRichText(message));
}

Logger* Logger::Create() {
    if (Instance) return Instance;
    using namespace ui;
    auto* root = engine::GameObject::Create("Logger");
    root->SetLayer(kConsoleLayer);
    root->AddComponent<RectTransform>()->Stretch();
    auto* panel = build::Panel(root, "LogPanel", {0, 0, 1600, 900}, {0, 0, 0, 0.85f});
    auto* view = build::Fill(panel, "Viewport", 24);
    view->AddComponent<ScrollRect>();
    auto* textObj = build::Fill(view, "Logs");
    auto* text = textObj->AddComponent<Text>();
    text->fontSize = 22;
    text->alignment = TextAlign::LowerLeft;
    text->color = build::palette::kText;
    auto* bar = build::Node(panel, "Scrollbar", {-4, 0, 16, 860}, {1, 0.5f});
    auto* scroll = bar->AddComponent<Scrollbar>();
    panel->SetActive(false);
    // The component is added before its three pointers are set, so Awake must not rely on them.
    auto* logger = root->AddComponent<Logger>();
    logger->bg = panel;
    logger->logs = text;
    logger->scrollbar = scroll;
    return logger;
}
