// The window's stand-in for a rewarded advertisement: a short panel the player closes.
#pragma once

#include <functional>
#include <string>

#include "engine/game_object.h"
#include "ui/text.h"

// Shown by the rewarded advertisement service in the window; closing it earns the reward.
// One panel on the game manager's object, built when first asked for. Main thread only.
class CanvasRewardAd : public engine::Behaviour {
public:
    static constexpr const char* kTitle = "Advertisement";
    static constexpr const char* kNote = "A rewarded advertisement would play here.\nClose it to earn your reward.";

    ui::Text* rewardName = nullptr;

    // What the player earns for watching, by the advertisement's placement id; an id is a
    // service's key, never shown, so an unknown one has no line.
    static std::string RewardText(const std::string& rewardId);

    // Shows the panel for the reward; `closed` runs with true when the player closes it.
    static void Present(const std::string& rewardId, std::function<void(bool)> closed);
    void Close();

protected:
    void OnDisable() override;

private:
    static CanvasRewardAd* Build(engine::GameObject* parent);
    std::function<void(bool)> closed_;
};
