// The guild's world map: a search for a village costs an onigiri; the village found is left,
// extorted or raided.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "engine/routine.h"

namespace ui {
class Text;
}  // namespace ui

class DungeonRaid;
class GuildScreen;

// The village found, with its three choices. Main thread only.
class MapSearchResult : public engine::Behaviour {
public:
    static constexpr const char* kSuffix = " Village";
    // The last generated name, read by the raid result screen.
    static inline std::string generatedVillageName;

    engine::GameObject* village = nullptr;
    ui::Text* villageName = nullptr;
    GuildScreen* guildScreen = nullptr;

    // A stem of the resource manager's village names, drawn from the game's random source,
    // followed by kSuffix.
    static std::string GenerateName();
    void ShowVillageResult(const std::string& name);
    void Hide();
    void Leave();
    void Extort();
    void RaidVillage();

private:
    engine::Routine Raid();
};

class CanvasMap : public engine::Behaviour {
public:
    static constexpr double kSearchSeconds = 2;

    engine::GameObject* searchPanel = nullptr;
    engine::GameObject* actionClickBlocker = nullptr;
    MapSearchResult* searchResult = nullptr;
    GuildScreen* guildScreen = nullptr;
    DungeonRaid* dungeonRaid = nullptr;

    void SearchVillage();
    void OpenDungeons();
    void Extort();
    void BackToGuild();

    static CanvasMap* Build(engine::GameObject* parent);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Searching(std::string name);
};
