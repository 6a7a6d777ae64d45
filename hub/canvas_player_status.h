// The hub's status bar of the played character and the character's live status model.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "data/player_status.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

class SOHair;

// Rank badge, name, level, HP/CP/XP bars with their texts, a portrait (male or female head
// with the worn hair), the team size and the VIP badge. It owns `playerStatus`, which battles
// and screens change and then show through the setters. Registered as `Instance` when created
// unless one is registered; it redraws only when told, never by polling. Main thread only.
class CanvasPlayerStatus : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    static constexpr const char* kTemplate = "CanvasPlayerStatus";
    // Head-and-shoulders pictures of the portrait; the hair picture lies over them.
    static constexpr const char* kPortraitMale = "pictures/figures/portrait_male.png";
    static constexpr const char* kPortraitFemale = "pictures/figures/portrait_female.png";
    static constexpr const char* kPairFormat = "{0}/{1}";
    static constexpr int kMaxTeam = 2;

    static inline CanvasPlayerStatus* Instance = nullptr;

    // None until LoadStatus has found a played character.
    std::unique_ptr<PlayerStatus> playerStatus;

    ui::Image* rank = nullptr;
    ui::Text* playerName = nullptr;
    ui::Text* level = nullptr;
    ui::Image* hpBar = nullptr;
    ui::Image* cpBar = nullptr;
    ui::Image* xpBar = nullptr;
    ui::Text* hpText = nullptr;
    ui::Text* cpText = nullptr;
    ui::Text* xpText = nullptr;
    ui::Image* hairMale = nullptr;
    ui::Image* hairFemale = nullptr;
    engine::GameObject* headMale = nullptr;
    engine::GameObject* headFemale = nullptr;
    ui::Text* teamCount = nullptr;
    engine::GameObject* vip = nullptr;

    // A fresh status model of the played character (kind "Player") and everything shown.
    void LoadStatus();
    void SetLevel(int value);
    void SetHp(int current);
    void SetCp(int current);
    void SetXp(int value);
    int GetNextLevelExp() const;
    // Full HP and CP in the model, shown.
    void Restore();
    void UpdateTeamCount();
    void SetHair(const SOHair& hair, const std::string& hairColor);
    // "#RRGGBB", "#RRGGBBAA" or a colour name; anything else leaves the name as it is.
    void SetNameColor(const std::string& color);
    void CheckVip();
    // Gives every spent stat point back, writes the allocation to the save model and the user
    // document (onWritten after that write), and shows the fresh status at once.
    void Reset(Action onWritten);

    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ShowHairOfCharacter();
    bool firstActivation_ = true;
};
