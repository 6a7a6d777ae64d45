// Leaderboard popup and its rows.
#include "social/leaderboard.h"

#include <algorithm>

#include "content/template.h"
#include "shell/window_pop_in.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"

namespace {
// The first three places wear medal colours.
ui::Color PlaceColor(int position) {
    // Positions count from 1; anything outside 1 to 3 gets the same light panel colour the row
    // template gives its badge.
    switch (position) {
        case 1: return ui::build::palette::kGold;
        case 2: return ui::Color::FromBytes(200, 205, 215);
        case 3: return ui::Color::FromBytes(205, 127, 50);
        default: return ui::build::palette::kPanelLight;
    }
}
}  // namespace

// Each label may be null and is then skipped, so a row without one of them still fills in the
// others.
void LeaderboardEntry::SetData(int position, const std::string& name, int points, std::optional<ui::Color> nameColor) {
    if (rank) rank->SetText(std::to_string(position));
    if (playerName) {
        playerName->SetText(name);
        // Without a chosen colour the label keeps the one it has. ShowLines fills newly made rows,
        // so no colour carries over from an earlier player.
        if (nameColor) playerName->color = *nameColor;
    }
    if (score) score->SetText(std::to_string(points));
    // The badge is found as the parent of the rank label. Moving that label elsewhere in the
    // template would colour its new parent instead, or nothing if that has no image.
    if (auto* badge = rank ? rank->gameObject()->parent() : nullptr) {
        if (auto* image = badge->GetComponent<ui::Image>()) image->color = PlaceColor(position);
    }
    gameObject()->SetName("Rank" + std::to_string(position));
}

void LeaderboardEntry::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        // Anchor and pivot both sit at the top centre, so the y that ShowLines sets is the
        // distance from the top of the list to the top of the row.
        root.AddComponent<RectTransform>()->At(0, 0, 980, Leaderboard::kRowHeight, {0.5f, 0});
        root.GetComponent<RectTransform>()->pivot = {0.5f, 0};
        auto* face = root.AddComponent<Image>();
        face->color = {1, 1, 1, 0.06f};
        face->cornerRadius = 12;
        auto* badge = build::Panel(&root, "Badge", {60, 0, 72, 64}, pal::kPanelLight, {0, 0.5f});
        badge->GetComponent<Image>()->cornerRadius = 12;
        auto* place = build::Label(badge, "Rank", {0, 0, 72, 64}, "", 34);
        place->bold = true;
        place->color = pal::kInk;
        auto* name = build::Label(&root, "PlayerName", {-40, 0, 600, 70}, "", 34, TextAlign::MiddleLeft);
        name->autoSize = true;
        // Another player's name is shown as typed: its tags are text, not colours.
        name->richText = false;
        auto* points = build::Label(&root, "Score", {-110, 0, 200, 70}, "", 34, TextAlign::MiddleRight, {1, 0.5f});
        points->color = pal::kGold;
        points->bold = true;

        auto* entry = root.AddComponent<LeaderboardEntry>();
        entry->rank = place;
        entry->playerName = name;
        entry->score = points;
    });
}

void Leaderboard::ClearEntries() {
    if (!content) return;
    for (std::size_t i = 0; i < content->childCount(); ++i) {
        // The index moves on after each Destroy, which relies on a destroyed row staying among the
        // children for now, marked as pending. Were it removed at once, the next row would slide
        // into its place and be skipped.
        engine::GameObject* row = content->child(i);
        // Rows leaving with the whole world (teardown) go by themselves.
        if (row->destroyPending() || !row->inWorld()) continue;
        row->SetActive(false);
        engine::Destroy(row);
    }
}

// The pointers are good only until the rows are next cleared, which showing new lines or hiding
// the popup does.
std::vector<LeaderboardEntry*> Leaderboard::Rows() const {
    std::vector<LeaderboardEntry*> rows;
    if (!content) return rows;
    for (std::size_t i = 0; i < content->childCount(); ++i) {
        engine::GameObject* row = content->child(i);
        if (row->destroyPending()) continue;
        if (auto* entry = row->GetComponent<LeaderboardEntry>()) rows.push_back(entry);
    }
    return rows;
}

// Passes no colours, so the names keep the template's own.
void Leaderboard::Show(const std::vector<std::pair<std::string, int>>& entries) {
    std::vector<LeaderboardLine> lines;
    lines.reserve(entries.size());
    for (const auto& [name, points] : entries) lines.push_back({name, points, {}});
    ShowLines(lines);
}

void Leaderboard::ShowLines(const std::vector<LeaderboardLine>& lines) {
    // Old rows go first, so showing again replaces the list instead of adding to it.
    ClearEntries();
    int position = 0;
    for (const LeaderboardLine& line : lines) {
        engine::GameObject* row = leaderboardEntry && content ? content::Instantiate(leaderboardEntry, content) : nullptr;
        // Without a template name, a parent or a made row the loop ends, but the popup still opens
        // with the rows made so far.
        if (!row) break;
        // Uses the position before it is raised: the first row lies at 0, the second at 84 + 10 =
        // 94, the third at 188, while SetData gets 1, 2 and 3.
        if (auto* rect = row->GetComponent<ui::RectTransform>())
            rect->position.y = static_cast<float>(position) * (kRowHeight + kRowGap);
        ++position;
        if (auto* entry = row->GetComponent<LeaderboardEntry>()) {
            entry->SetData(position, line.name, line.score, line.nameColor);
        }
    }
    // Sized to the rows made, but never below the 600 the template starts with: six rows need 564
    // and get 600, seven get 658.
    if (auto* rect = content ? content->GetComponent<ui::RectTransform>() : nullptr)
        rect->size.y = std::max(600.0f, static_cast<float>(position) * (kRowHeight + kRowGap));
    gameObject()->SetActive(true);
    // Without a separate window the whole popup plays the effect.
    PopInWindow(window ? window : gameObject());
}

// Close only deactivates the popup; the clearing happens here, so hiding it in another way empties
// it too. Reopening it therefore needs Show or ShowLines, not just SetActive.
void Leaderboard::OnDisable() {
    ClearEntries();
    if (onDisable) onDisable();
}

void Leaderboard::RegisterTemplate() {
    // ShowLines makes rows by this template's name, so registering the popup registers its rows as
    // well.
    LeaderboardEntry::RegisterTemplate();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* shade = build::Fill(&root, "Shade");
        shade->AddComponent<Image>()->color = pal::kShade;
        auto* shadeTap = shade->AddComponent<Button>();

        auto* window = build::Panel(&root, "Window", {0, 0, 1100, 900}, pal::kPanel);
        window->GetComponent<Image>()->cornerRadius = 28;
        auto* band = build::Panel(window, "TitleBand", {0, 0, 1100, 110}, pal::kAccent, {0.5f, 0});
        band->GetComponent<RectTransform>()->pivot = {0.5f, 0};
        band->GetComponent<Image>()->cornerRadius = 28;
        auto* heading = build::Label(band, "Title", {0, 0, 800, 100}, "LEADERBOARD", 56);
        heading->bold = true;
        auto* close = build::TextButton(band, "Close", {-70, 0, 84, 84}, "X", pal::kButton, 40, {1, 0.5f});

        // The columns repeat the row template's width of 980 and the offsets of its name and score
        // labels, so headings stand above their values; change both together.
        auto* columns = build::Node(window, "Columns", {0, 150, 980, 50}, {0.5f, 0});
        build::Label(columns, "Rank", {60, 0, 120, 50}, "#", 28, TextAlign::MiddleCenter, {0, 0.5f})->color = pal::kMuted;
        build::Label(columns, "Name", {-40, 0, 600, 50}, "Ninja", 28, TextAlign::MiddleLeft)->color = pal::kMuted;
        build::Label(columns, "Score", {-110, 0, 200, 50}, "Score", 28, TextAlign::MiddleRight, {1, 0.5f})->color =
            pal::kMuted;

        auto* view = build::Node(window, "List", {0, 60, 1020, 640}, {0.5f, 0.5f});
        view->AddComponent<Image>()->color = {0, 0, 0, 0.3f};
        auto* scroll = view->AddComponent<ScrollRect>();
        // Pivoted at the top, so the list grows downwards when ShowLines raises its height.
        auto* rows = build::Node(view, "Content", {0, 10, 1000, 600}, {0.5f, 0});
        rows->GetComponent<RectTransform>()->pivot = {0.5f, 0};
        scroll->content = rows;

        auto* board = root.AddComponent<Leaderboard>();
        board->leaderboardEntry = LeaderboardEntry::kTemplate;
        board->content = rows;
        board->window = window;
        close->onClick.AddListener([board] { board->Close(); });
        // A tap on the shade closes the popup just as the X does.
        shadeTap->onClick.AddListener([board] { board->Close(); });
        // Starts hidden; ShowLines activates it once the rows are in place.
        root.SetActive(false);
    });
}
