// The chosen mission's value and the mission details panel.
#include "world/mission_details.h"

#include "engine/settings.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

// Turns a chosen mission and difficulty into scaled rewards and drives the panel that shows them.
// SetData stores a copy of the mission and must come before the panel is enabled, because OnEnable
// needs it to fill in the rewards and restore the saved difficulty. Button presses and that
// restore both go through OnDropDownChanged, which rebuilds the static missionDetailsValue,
// redraws and saves the choice. AcceptMission hands on the mission with its base rewards, so the
// difficulty travels separately in missionDetailsValue.
MissionDetailsValue::MissionDetailsValue(const MissionData& mission, int chosen)
    : difficulty(chosen), xpReward_(chosen * mission.GetXpReward()), goldReward_(chosen * mission.GetGoldReward()) {}

// Leaves the reward labels alone: they follow when the panel is next enabled or a difficulty is
// chosen.
void MissionDetails::SetData(const MissionData& mission) {
    missionData = mission;
    if (title) title->text = mission.name;
    if (desc) desc->text = mission.description;
}

void MissionDetails::Toggle() { gameObject()->SetActive(!gameObject()->activeSelf()); }

void MissionDetails::OnEnable() {
    if (!missionData) return;
    if (goldReward) goldReward->text = std::to_string(missionData->GetGoldReward());
    if (xpReward) xpReward->text = std::to_string(missionData->GetXpReward());
    // Replaces the base rewards just shown with those of the saved difficulty; with nothing saved,
    // index 0 selects Normal.
    OnDropDownChanged(engine::Settings::GetInt(kDifficultyKey, 0));
}

// The index counts from 0 and the difficulty from 1. Index 2 on a mission worth 200 gold gives
// difficulty 3, shows 600 gold and lights stars 0, 1 and 2.
void MissionDetails::OnDropDownChanged(int index) {
    if (!missionData) return;
    // A stored choice from elsewhere is kept within the difficulties offered.
    if (index < 0) index = 0;
    if (index >= kDifficulties) index = kDifficulties - 1;
    missionDetailsValue = MissionDetailsValue(*missionData, index + 1);
    if (goldReward) goldReward->text = std::to_string(missionDetailsValue->GetGoldReward());
    if (xpReward) xpReward->text = std::to_string(missionDetailsValue->GetXpReward());
    for (std::size_t i = 0; i < stars.size(); ++i) stars[i]->SetActive(static_cast<int>(i) <= index);
    for (std::size_t i = 0; i < choices.size(); ++i)
        choices[i]->color = static_cast<int>(i) == index ? ui::build::palette::kAccent : ui::build::palette::kButton;
    if (dropdown) dropdown->SetValue(index, false);
    // Saves the 0-based index, not the difficulty, since OnEnable passes the number straight back
    // to this method.
    engine::Settings::SetInt(kDifficultyKey, dropdown ? dropdown->value() : index);
    engine::Settings::Save();
}

void MissionDetails::DifficultyHelp() {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(kDifficultyHelp, {}, {}, true);
}

void MissionDetails::AcceptMission() {
    if (missionData && onAcceptMission) onAcceptMission(*missionData);
}

MissionDetails* MissionDetails::Create(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* panel = build::Panel(parent, "MissionDetails", {0, 30, 1500, 640}, pal::kPanelLight);
    auto* details = panel->AddComponent<MissionDetails>();
    details->title = build::Label(panel, "Title", {0, 60, 1100, 70}, "", 48, TextAlign::MiddleCenter, {0.5f, 0});
    details->title->color = pal::kGold;
    details->desc = build::Label(panel, "Desc", {0, 180, 1100, 130}, "", 30, TextAlign::UpperCenter, {0.5f, 0});
    build::Label(panel, "GoldCaption", {-300, -70, 300, 50}, "Gold", 30)->color = pal::kMuted;
    details->goldReward = build::Label(panel, "GoldReward", {-300, -20, 300, 60}, "0", 44);
    details->goldReward->color = pal::kGold;
    build::Label(panel, "XpCaption", {300, -70, 300, 50}, "XP", 30)->color = pal::kMuted;
    details->xpReward = build::Label(panel, "XpReward", {300, -20, 300, 60}, "0", 44);
    auto* stars = build::Node(panel, "Stars", {0, 60, 300, 60});
    for (int i = 0; i < kDifficulties; ++i) {
        auto* star = build::Panel(stars, "Star" + std::to_string(i), {-80.0f + 80.0f * static_cast<float>(i), 0, 56, 56},
                                  pal::kGold);
        star->GetComponent<Image>()->cornerRadius = 28;
        details->stars.push_back(star);
    }
    // The difficulty choice: one button per difficulty; the dropdown (never drawn) holds the value.
    auto* holder = build::Node(panel, "Dropdown", {0, 0, 10, 10});
    details->dropdown = holder->AddComponent<Dropdown>();
    // One entry per difficulty, in order: the button loop below indexes this list up to
    // kDifficulties.
    details->dropdown->options = {"Normal", "Hard", "Expert"};
    holder->SetActive(false);
    for (int i = 0; i < kDifficulties; ++i) {
        auto* choice = build::TextButton(panel, "BtnDifficulty" + std::to_string(i + 1),
                                         {-270.0f + 270.0f * static_cast<float>(i), 150, 240, 70},
                                         details->dropdown->options[static_cast<std::size_t>(i)], pal::kButton, 32);
        // The button calls the handler directly, so the choice works although the dropdown's
        // object is inactive.
        choice->onClick.AddListener([details, i] { details->OnDropDownChanged(i); });
        details->choices.push_back(choice->GetComponent<Image>());
    }
    build::TextButton(panel, "BtnDifficultyHelp", {500, 150, 70, 70}, "?", pal::kButton, 36)
        ->onClick.AddListener([details] { details->DifficultyHelp(); });
    build::TextButton(panel, "BtnAccept", {0, -60, 320, 84}, "Accept", pal::kAccent, 38, {0.5f, 1})
        ->onClick.AddListener([details] { details->AcceptMission(); });
    // Hidden last; an OnEnable before SetData finds no mission and returns, leaving
    // missionDetailsValue as it was.
    panel->SetActive(false);
    return details;
}
