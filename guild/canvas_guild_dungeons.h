// The guild dungeons: the map of dungeons on their spawn points, the panel of one dungeon
// with its log and leaderboard, its battle, and the mine panel of a cleared one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/battle_data.h"
#include "docdb/value.h"
#include "engine/game_object.h"
#include "world/mission_data.h"

namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

class GuildScreen;

// One dungeon as the screens hold it; the stocks are kept clamped to what the panel shows.
class GuildDungeon {
public:
    GuildDungeon() = default;
    GuildDungeon(std::string id, std::string name, int spawnPosition, std::int64_t monsters, int tier,
                 std::int64_t crystals, bool isOpen, std::optional<BattleData> battleData);
    // From a stored dungeon document.
    static GuildDungeon FromDocument(const std::string& id, const docdb::Document& doc);

    std::string id;
    std::string name;
    int spawnPosition = 0;
    std::optional<BattleData> battleData;

    std::int64_t Monsters() const { return monsters_; }
    int Tier() const { return tier_; }
    std::int64_t Crystals() const { return crystals_; }
    bool IsOpen() const { return isOpen_; }
    void SetMonsters(std::int64_t monsters);
    void SetCrystals(std::int64_t crystals);

private:
    std::int64_t monsters_ = 0;
    int tier_ = 0;
    std::int64_t crystals_ = 0;
    bool isOpen_ = false;
};

// The tier's battle as the content holds it, the dungeon mode set; none for another tier.
std::optional<BattleData> GuildDungeonBattleFor(int tier);

// The texts the panel shows, pure so that tests read them as the player does.
struct GuildDungeonTexts {
    static std::string Title(const GuildDungeon& dungeon);
    static std::string Crystals(std::int64_t crystals);
    static std::string Monsters(std::int64_t monsters);
    // Newest first, each shown without its key and followed by "\n".
    static std::string Logs(const docdb::Document& dungeon);
    // "{i}. {count} monsters slain\t{guild}" lines, the first in the date colour.
    static std::string Leaderboard(const std::vector<std::pair<std::string, int>>& rows);
    static std::string EnterQuestion(const std::string& name);
    // "Mining in progress.\nTime left: {h}h {m}m {s}s", or none once the job has finished.
    static std::optional<std::string> MiningLeft(docdb::Timestamp::DateTime finish, docdb::Timestamp::DateTime now);
    // The tier's cave picture, on the map and in the panel; a tier outside 1..3 shows the nearest.
    static std::string TierPicture(std::int64_t tier);
};

class MinePanel;

// One way to mine; the object's name is the option's name.
class MinerButton : public engine::Behaviour {
public:
    // Reloads the dungeon panel; set by the panel.
    static inline std::function<void()> Refresh;
    std::function<void()> PlayMineSfx;
    std::function<void()> PlayDynamiteSfx;
    std::function<void()> CloseMinePanel;

    std::string minerName;
    ui::Text* crystalsYield = nullptr;
    engine::GameObject* clickBlocker = nullptr;
    ui::Button* button = nullptr;
    GuildDungeon dungeon;

    void SetData(const GuildDungeon& shown);
    void Click();

private:
    void Mine();
};

class MinePanel : public engine::Behaviour {
public:
    std::vector<MinerButton*> minerButtons;
    void SetData(const GuildDungeon& dungeon);
    void Hide();
};

class DungeonPreview : public engine::Behaviour {
public:
    engine::GameObject* main = nullptr;
    ui::Text* dungeonName = nullptr;
    ui::Text* crystals = nullptr;
    ui::Text* monsters = nullptr;
    ui::Text* logs = nullptr;
    ui::Text* leaderboard = nullptr;
    ui::Button* btnEnter = nullptr;
    ui::Button* btnMine = nullptr;
    ui::Image* icon = nullptr;
    MinePanel* minePanel = nullptr;
    GuildScreen* guildScreen = nullptr;
    GuildDungeon dungeon;

    // The panel's texts and buttons from `dungeon` as held.
    void RefreshDisplay();
    void Enter();
    void OnMineClick();
    void Close();
    // Reloads the dungeon and refreshes the panel from it.
    void Reload(std::function<void()> then = {});

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void StartBattle(const std::string& battleId);
    void OpenMinePanel();
};

class DungeonRaid : public engine::Behaviour {
public:
    engine::GameObject* mapContainer = nullptr;
    // Each child: a button whose first child is the name label, its second the closed marker.
    engine::GameObject* spawnPointParent = nullptr;
    DungeonPreview* dungeonPreview = nullptr;
    GuildScreen* guildScreen = nullptr;
    std::vector<GuildDungeon> dungeons;

    void Select(const GuildDungeon& dungeon);
    void Back();
    // Pays a finished mining job out, once.
    void CollectMining();

    static DungeonRaid* Build(engine::GameObject* parent);

protected:
    void OnEnable() override;

private:
    void Place(std::vector<GuildDungeon> loaded);
};
