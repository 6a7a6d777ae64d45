// The guild gate: its three defender posts with their relief, the bandit camp and its fight,
// and the way out to the guild's world map. Before its battles it makes the result screen
// lead back to the guild.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "docdb/value.h"
#include "engine/game_object.h"
#include "world/mission_data.h"

namespace ui {
class Image;
class Text;
}  // namespace ui

class GuildScreen;

// One post. The slots are siblings in post order: a slot's sibling index is its post number.
// Main thread only.
class DefenderSlot : public engine::Behaviour {
public:
    using DateTime = docdb::Timestamp::DateTime;
    // The post's defender (none when empty), its post number and its assignment time.
    static inline std::function<void(const std::optional<docdb::Document>&, int, DateTime)> OnClick;

    std::string userId;
    engine::GameObject* info = nullptr;
    ui::Text* playerName = nullptr;
    ui::Text* staminaVal = nullptr;
    ui::Image* staminaFill = nullptr;
    engine::GameObject* headMale = nullptr;
    engine::GameObject* headFemale = nullptr;
    ui::Image* hairMale = nullptr;
    ui::Image* hairFemale = nullptr;
    engine::GameObject* time = nullptr;
    ui::Image* timeFill = nullptr;
    std::optional<docdb::Document> userData;
    int postIndex = 0;

    DateTime LastAssigned() const { return lastAssigned_; }
    // The post's map ("user_id", "stamina", "last_assigned") as of the server's `now`.
    void SetData(const docdb::Map& post, DateTime now);
    void ClearInfo();
    void Click();

protected:
    void OnDisable() override;

private:
    DateTime lastAssigned_{};
};

class CanvasGuildGate : public engine::Behaviour {
public:
    using DateTime = docdb::Timestamp::DateTime;
    // The screen the mission result returns to after a guild battle: the guild screen's
    // object, whose name contains "GuildScreen". Set before the gate starts a battle.
    static inline engine::GameObject* persistentScreenForBattles = nullptr;

    static constexpr const char* kStaminaFormat = "{0}/100";
    static constexpr const char* kTimeFormat = "{0}h {1}m";
    static constexpr const char* kFightQuestion = "Fight bandits? (200 provisions)";

    std::vector<DefenderSlot*> defenderSlots;
    engine::GameObject* btnBandits = nullptr;
    ui::Image* banditStaminaFill = nullptr;
    ui::Text* banditStaminaVal = nullptr;
    ui::Text* banditTime = nullptr;
    MissionData msnBandits;
    bool isPlayerStationed = false;
    GuildScreen* guildScreen = nullptr;

    void FightBandits();
    void GoOut();
    void Close();
    // Reloads the posts only (after a relief).
    void ReloadPosts();

    static CanvasGuildGate* Build(engine::GameObject* parent);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void ShowPosts(const docdb::Document& guild, DateTime now);
    void ShowCamp(const docdb::Document& guild, DateTime now);
    void Relieve(const std::optional<docdb::Document>& defender, int post, DateTime assigned);
    void StartBanditBattle();
};
