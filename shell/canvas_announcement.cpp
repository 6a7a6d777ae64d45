// Announcement screen.
#include "shell/canvas_announcement.h"

#include "content/template.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "ui/builder.h"

namespace {
// Shows the first announcement line in a window with a close button, or stays hidden when that
// line is missing or blank. Show turns the written line breaks into real ones, asks HasNews and
// only then fills the page and activates the screen; Close deactivates it again. The template
// starts the screen inactive, so it appears only through Show.
void ReplaceEscapedBreaks(std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Looks for a backslash followed by the letter n: the four characters a\nb become three,
        // with a real break in the middle. A backslash at the very end has no partner and is
        // copied as it is.
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(line[i]);
        }
    }
    line = std::move(out);
}
}  // namespace

void CanvasAnnouncement::Show() {
    if (title) title->text = "What's new? (build v" + engine::Device::AppVersion() + ")";
    // Done in place and before HasNews, so a line holding nothing but written breaks counts as
    // blank. A repeated Show finds none left to replace.
    for (auto& line : announcements) ReplaceEscapedBreaks(line);
    // A configuration without a line (a fresh local back end has none) has nothing to tell:
    // a blank page on every entry would only be one more window to close.
    if (!HasNews()) {
        engine::DebugLog::Info("no announcement for this build");
        return;
    }
    if (announcement) announcement->text = announcements.front();
    gameObject()->SetActive(true);
}

bool CanvasAnnouncement::HasNews() const {
    // Only the first line counts, as it is the only one shown: a blank first line hides the screen
    // even if a later one has text.
    return !announcements.empty() && announcements.front().find_first_not_of(" \t\r\n") != std::string::npos;
}

void CanvasAnnouncement::Close() { gameObject()->SetActive(false); }

void CanvasAnnouncement::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        build::Fill(&root, "Shade")->AddComponent<Image>()->color = pal::kShade;

        auto* frame = build::Panel(&root, "Frame", {0, 0, 1400, 860}, pal::kPanel);
        frame->GetComponent<Image>()->cornerRadius = 24;
        auto* banner = build::Panel(frame, "Banner", {0, 60, 1400, 120}, pal::kAccent, {0.5f, 0});
        banner->GetComponent<Image>()->cornerRadius = 24;
        auto* heading = build::Label(banner, "Title", {0, 0, 1300, 100}, "", 50);
        heading->bold = true;
        heading->color = pal::kText;
        heading->autoSize = true;

        // The banner covers the top 120 of the frame's 860 units. The page, 560 high and centred
        // 10 above the middle, runs from 140 to 700, which leaves room for the button below.
        auto* page = build::Panel(frame, "Page", {0, -10, 1300, 560}, pal::kPanelLight);
        page->GetComponent<Image>()->cornerRadius = 14;
        auto* body = build::Label(page, "Announcement", {0, 0, 1240, 520}, "", 34, TextAlign::UpperLeft);
        body->autoSize = true;
        body->color = pal::kText;

        auto* close = build::TextButton(frame, "BtnClose", {0, -62, 360, 90}, "Got it!", pal::kButton, 36, {0.5f, 1});

        auto* screen = root.AddComponent<CanvasAnnouncement>();
        screen->title = heading;
        screen->announcement = body;
        screen->btnClose = close;
        // The plain pointer relies on the button being a descendant of the object that carries the
        // screen.
        close->onClick.AddListener([screen] { screen->Close(); });
        root.SetActive(false);
    });
}
