// The mission rows and the grade boards of the Kage room.
#include "world/missions_group.h"

#include <map>

#include <nlohmann/json.hpp>

#include "data/save_manager.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "ui/builder.h"
#include "world/mission_star_reward.h"

namespace {

// The save's mission stars: mission name to the highest difficulty won; empty when the text
// is empty or unreadable (logged), so a damaged text shows no stars.
std::map<std::string, int> ReadStars(const std::string& text) {
    std::map<std::string, int> stars;
    if (text.empty()) return stars;
    // Parses without exceptions, so damaged text ends in the warning below and the board still
    // opens.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::DebugLog::Warning("mission stars are unreadable: " + text);
        return stars;
    }
    for (const auto& [name, value] : json.items()) {
        // Skips values that are not whole numbers: a mission stored as "3" or 2.5 counts as having
        // no stars.
        if (value.is_number_integer()) stars[name] = value.get<int>();
    }
    return stars;
}

}  // namespace

// ---- Row ------------------------------------------------------------------------------------

void Mission::SetData(const MissionData& mission) {
    // Setting this releases ApplyLock, which waits for the mission before it compares levels.
    missionData = mission;
    if (title) title->text = mission.name;
    if (lvl) lvl->text = "Lv. " + std::to_string(mission.level);
    if (goldValue) goldValue->text = std::to_string(mission.GetGoldReward());
    if (xpValue) xpValue->text = std::to_string(mission.GetXpReward());
}

// Lights stars without ever putting one out, so it suits a freshly built row. A count of 2 lights
// the first two, a count above the number of stars lights them all, and zero or less lights none.
void Mission::SetStars(int count) {
    for (int i = 0; i < static_cast<int>(difficulty.size()) && i < count; ++i) difficulty[static_cast<std::size_t>(i)]->color = starActive;
}

void Mission::OnClick() {
    if (missionData && onClick) onClick(*missionData);
}

// Runs as a routine because Create enables the row before SetData has given it a mission.
void Mission::OnEnable() { StartRoutine(ApplyLock()); }

engine::Routine Mission::ApplyLock() {
    co_await engine::Until{[this] { return missionData.has_value(); }};
    const PlayerData* data = Played();
    // The exact level is enough: a level 5 player may take a level 5 mission but not a level 6
    // one. Without a character the row stays locked.
    const bool open = data && data->level >= missionData->level;
    if (locker) locker->SetActive(!open);
    // The lock's word stands where the stars were: both at once would be drawn over each other.
    if (!difficulty.empty()) difficulty.front()->gameObject()->parent()->SetActive(open);
    // This is what stops a press on a locked row; the locker is just drawn over it and lets
    // presses through.
    if (button) button->interactable = open;
}

Mission* Mission::Create(engine::GameObject* parent, int index) {
    using namespace ui;
    namespace pal = build::palette;
    // Rows are 116 high and placed 132 apart, at 60, 192, 324 and so on, which leaves a gap of 16.
    auto* row = build::Panel(parent, "Mission" + std::to_string(index), {0, 60.0f + 132.0f * static_cast<float>(index), 1300, 116},
                             pal::kPanelLight, {0.5f, 0});
    auto* mission = row->AddComponent<Mission>();
    mission->button = row->AddComponent<Button>();
    mission->button->onClick.AddListener([mission] { mission->OnClick(); });
    mission->title = build::Label(row, "Title", {290, 0, 500, 60}, "", 36, TextAlign::MiddleLeft, {0, 0.5f});
    mission->lvl = build::Label(row, "Lvl", {620, 0, 140, 60}, "", 30, TextAlign::MiddleCenter, {0, 0.5f});
    mission->lvl->color = pal::kMuted;
    // Builds a caption with the number below it and returns the number's label, the part SetData
    // fills in later.
    auto value = [row](const char* name, const char* caption, float x) {
        build::Label(row, std::string(name) + "Caption", {x, 32, 160, 30}, caption, 22, TextAlign::MiddleCenter, {0, 0.5f})
            ->color = pal::kMuted;
        return build::Label(row, name, {x, -12, 160, 50}, "", 34, TextAlign::MiddleCenter, {0, 0.5f});
    };
    mission->goldValue = value("Gold", "Gold", 790);
    mission->goldValue->color = pal::kGold;
    mission->xpValue = value("Xp", "XP", 950);
    auto* stars = build::Node(row, "Difficulty", {-140, 0, 200, 50}, {1, 0.5f});
    for (int i = 0; i < 3; ++i) {
        auto* star = build::Panel(stars, "Star" + std::to_string(i), {-60.0f + 60.0f * static_cast<float>(i), 0, 44, 44},
                                  mission->starInactive);
        auto* image = star->GetComponent<Image>();
        image->cornerRadius = 22;
        image->raycastTarget = false;
        // Added from left to right, the order in which SetStars lights them.
        mission->difficulty.push_back(image);
    }
    // A locked row is dimmed, its stars replaced by the word.
    mission->locker = build::Panel(row, "Locker", {0, 0, 1300, 116}, {0.07f, 0.06f, 0.09f, 0.7f});
    mission->locker->GetComponent<Image>()->raycastTarget = false;
    build::Label(mission->locker, "Text", {-140, 0, 220, 60}, "Locked", 32, TextAlign::MiddleCenter, {1, 0.5f})->color =
        pal::kAccent;
    // Hidden until ApplyLock has compared the levels.
    mission->locker->SetActive(false);
    return mission;
}

// ---- Group ----------------------------------------------------------------------------------

std::vector<Mission*> MissionsGroup::Rows() const {
    std::vector<Mission*> rows;
    if (!missionsContainer) return rows;
    for (std::size_t i = 0; i < missionsContainer->childCount(); ++i) {
        engine::GameObject* child = missionsContainer->child(i);
        // Rows given up by DestroyRows can still be among the children while their destruction is
        // pending; without this check a rebuilt board would list old and new rows together.
        if (child->destroyPending()) continue;
        if (auto* row = child->GetComponent<Mission>()) rows.push_back(row);
    }
    return rows;
}

void MissionsGroup::OnEnable() {
    if (starsPanel) starsPanel->SetActive(true);
    // Has to run before Show: it sets CurStars and MaxStars, from which the reward panel works out
    // what each reward needs.
    BuildMissionRows();
    // The rewards read the stars just counted.
    if (auto* rewards = missionStarReward ? missionStarReward->GetComponent<MissionStarReward>() : nullptr) {
        rewards->Show(starRewards, grade);
    }
}

void MissionsGroup::OnDisable() {
    if (starsPanel) starsPanel->SetActive(false);
    if (missionStarReward) missionStarReward->SetActive(false);
    // The rows are dropped with the board, and OnEnable builds them afresh, so stars won or levels
    // gained in between show up.
    DestroyRows();
}

void MissionsGroup::DestroyRows() {
    if (!missionsContainer) return;
    for (std::size_t i = 0; i < missionsContainer->childCount(); ++i) engine::Destroy(missionsContainer->child(i));
}

// Safe to call on a board that already has rows, since it removes those first. Stars are looked up
// by mission name, so stars saved for missions of other boards are not counted here.
void MissionsGroup::BuildMissionRows() {
    DestroyRows();
    const PlayerData* data = Played();
    const std::map<std::string, int> earned = ReadStars(data ? data->jsonMissionStars : std::string());
    int total = 0;
    int index = 0;
    for (const MissionData& mission : missionDatas) {
        Mission* row = Mission::Create(missionsContainer, index++);
        row->SetData(mission);
        if (auto it = earned.find(mission.name); it != earned.end()) {
            row->SetStars(it->second);
            // Adds the highest difficulty won, so a mission beaten on Hard counts 2 stars.
            total += it->second;
        }
    }
    // Published as shared totals for the reward panel, so they describe the board built last. Four
    // missions with 3 and 1 stars won give 4 of 12.
    CurStars = total;
    MaxStars = 3 * static_cast<int>(missionDatas.size());
    if (starsLabel) starsLabel->text = TextFormat::Format(kStarsFormat, CurStars, MaxStars);
}
