// The activity log panel: reading, showing, clearing and the refresh cool-down.
#include "guild/guild_activity_panel.h"

#include <memory>

#include "backend/firebase_manager.h"
#include "data/text_format.h"
#include "engine/device.h"
#include "guild/guild_activity_lines.h"
#include "guild/guild_records.h"
#include "guild/guild_status.h"
#include "guild/guild_storage_commands.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Builds the guild's log panel and keeps it filled from the stored activity lines. Build wires the
// controls and then activates the panel; OnEnable answers by calling Refresh, which reads the
// lines and passes them to ShowLines, or asks for a clear and reads again. Refresh also starts
// Cooldown, which blocks the refresh button while it counts down. The flag cooling_ and the count
// in cooldown are shared between Refresh, Cooldown and OnDisable, which resets them.
GuildActivityPanel* GuildActivityPanel::Build(engine::GameObject* parent, const std::string& name) {
    using namespace ui;
    namespace pal = build::palette;
    constexpr float w = 640, h = 560;
    auto* root = build::Panel(parent, name, {0, 40, w, h}, pal::kPanel);
    // Shown only once its controls exist: showing reads the log into them.
    root->SetActive(false);
    auto* panel = root->AddComponent<GuildActivityPanel>();
    // The button callbacks hold this reference rather than the bare pointer, so a press after the
    // panel is gone does nothing.
    engine::Ref<GuildActivityPanel> self = panel->RefAs(panel);
    auto* title = build::Label(root, "Title", {24, 40, 300, 50}, "Guild Activity", 30, TextAlign::MiddleLeft, {0, 0});
    title->GetComponent<RectTransform>()->pivot = {0, 0.5f};
    title->color = pal::kGold;
    panel->logCount = build::Label(root, "LogCount", {-200, 40, 120, 44}, TextFormat::Format(kCountFormat, 0), 24,
                                   TextAlign::MiddleRight, {1, 0});
    auto* help = build::TextButton(root, "BtnHelp", {-110, 40, 48, 48}, "?", pal::kButton, 26, {1, 0});
    help->onClick.AddListener([self] {
        if (GuildActivityPanel* open = self.get()) open->ShowLogsHelp();
    });
    auto* close = build::TextButton(root, "BtnClose", {-45, 40, 48, 48}, "X", pal::kAccent, 26, {1, 0});
    close->onClick.AddListener([self] {
        if (GuildActivityPanel* open = self.get()) open->gameObject()->SetActive(false);
    });
    // With h = 560 the view is 390 high and centred at 270, so it covers 75 to 465 and stays clear
    // of the title row (15 to 65) and the lower buttons (485 to 545).
    const float viewH = h - 170;
    auto* view = build::Node(root, "LogView", {0, 75 + viewH / 2, w - 40, viewH}, {0.5f, 0});
    view->AddComponent<Image>()->color = {0, 0, 0, 0.35f};
    auto* scroll = view->AddComponent<ScrollRect>();
    auto* content = build::Node(view, "Content", {0, 0, w - 40, viewH}, {0.5f, 1});
    content->GetComponent<RectTransform>()->pivot = {0.5f, 1};
    scroll->content = content;
    panel->log = build::Label(content, "Log", {0, 0, 0, 0}, "", 20, TextAlign::UpperLeft);
    panel->log->GetComponent<RectTransform>()->Stretch(10, 10, 10, 10);
    panel->btnRefresh = build::TextButton(root, "BtnRefresh", {-110, -45, 180, 60}, kRefreshCaption, pal::kAccent, 26, {0.5f, 1});
    panel->refreshLabel = panel->btnRefresh->gameObject()->GetComponentInChildren<Text>();
    panel->btnRefresh->onClick.AddListener([self] {
        if (GuildActivityPanel* open = self.get()) open->Refresh();
    });
    auto* copy = build::TextButton(root, "BtnCopy", {110, -45, 180, 60}, "Copy", pal::kButton, 26, {0.5f, 1});
    copy->onClick.AddListener([self] {
        if (GuildActivityPanel* open = self.get()) open->CopyLog();
    });
    root->SetActive(true);
    return panel;
}

void GuildActivityPanel::OnEnable() { Refresh(); }

void GuildActivityPanel::OnDisable() {
    // Hiding stops Cooldown before its last lines run, so they are done here. If cooling_ stayed
    // true, Refresh would start no further countdown and the button would stay blocked.
    cooling_ = false;
    cooldown = kCooldownSeconds;
    if (btnRefresh) btnRefresh->interactable = true;
    if (refreshLabel) refreshLabel->SetText(kRefreshCaption);
}

void GuildActivityPanel::Refresh() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (access && !GuildStatus::GuildId.empty()) {
        // The id is copied so that the clear goes to the guild whose lines were read, even if the
        // status changes before they arrive.
        const std::string guildId = GuildStatus::GuildId;
        engine::Ref<GuildActivityPanel> self = RefAs(this);
        GuildRecords(*access).GetGuildActivities(guildId, [self, guildId](std::vector<std::string> lines) {
            GuildActivityPanel* open = self.get();
            if (!open) return;
            // 150 lines are still shown; 151 lead to a clear, and so lines.back() below has an
            // element to return.
            if (lines.size() <= static_cast<std::size_t>(GuildActivityLines::kLimit)) return open->ShowLines(lines);
            GuildStorageWrites::ClearActivities(guildId, static_cast<int>(lines.size()), lines.back(),
                                                [self](const CommandResult& answer) {
                                                    GuildActivityPanel* again = self.get();
                                                    // Reads again to show what the clear left. The
                                                    // countdown normally still runs by then, so it is
                                                    // not started twice.
                                                    if (again && answer.status != CommandResult::Status::Failed) again->Refresh();
                                                });
        });
    }
    // The countdown blocks the button only, not this method: a call made while it runs still reads
    // the log. It also starts when there was no guild to read.
    if (!cooling_) StartRoutine(Cooldown());
}

void GuildActivityPanel::ShowLines(const std::vector<std::string>& lines) {
    std::string shown;
    for (const std::string& line : lines) {
        // Each line goes in front of the ones before it, so the last line of the list ends up on
        // top: "a", "b" becomes "b", "a". An empty list leaves a blank log and "0/150".
        shown = GuildActivityLines::Readable(line) + "\n" + shown;
    }
    if (log) log->SetText(std::move(shown));
    if (logCount) logCount->SetText(TextFormat::Format(kCountFormat, lines.size()));
}

void GuildActivityPanel::CopyLog() {
    // Copies the text as shown, newest line first; without a label the clipboard gets an empty
    // text.
    engine::Device::SetClipboardText(log ? log->text : std::string());
    Notice(kCopied);
}

void GuildActivityPanel::ShowLogsHelp() { Notice(kHelp); }

engine::Routine GuildActivityPanel::Cooldown() {
    cooling_ = true;
    if (btnRefresh) btnRefresh->interactable = false;
    // Shows 20 down to 1, one second each, in real time so that a paused or slowed game does not
    // stretch the wait.
    while (cooldown >= 1) {
        if (refreshLabel) refreshLabel->SetText(std::to_string(cooldown));
        --cooldown;
        co_await engine::RealSeconds{1};
    }
    // The count is a member and stands at 0 here; without this the next countdown would end at
    // once.
    cooldown = kCooldownSeconds;
    if (btnRefresh) btnRefresh->interactable = true;
    if (refreshLabel) refreshLabel->SetText(kRefreshCaption);
    cooling_ = false;
}
