// The tavern's rumours: a tower climber, a raid's top damage dealers and the operators' texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "docdb/value.h"
#include "engine/game_object.h"
#include "ui/text.h"

// Each time it is switched on it shuffles its labels and fills three of them from the store:
// the best climber of a random tower season, a random text of the configuration's
// "tavern_rumors"."custom" list, and the top three damage dealers of a raid boss. Whatever the
// store lacks (no season, an empty leaderboard, fewer than three raid entries, no custom
// texts) leaves its label at "...". Names come from other players' documents: they are shown
// as plain text, never as markup. Reads that finish after the rumours were switched off are
// dropped. Main thread only.
class TavernRumor : public engine::Behaviour {
public:
    static constexpr const char* kEmpty = "...";
    static constexpr const char* kTowerRumor =
        "It is known that <color=yellow>{0}</color> was able to reach {1} floors in Ninja Tower season {2}. "
        "The highest floor anyone can reach during that time.";
    static constexpr const char* kRaidOpening = "I remember when ";
    static constexpr const char* kRaidAttacked = " attacked the village. <color=yellow>";
    static constexpr const char* kRaidMost = "</color> dealt the most damage to it ";
    static constexpr const char* kRaidFollowers = "({0}), followed by ninjas named {1} and {2}.";
    static constexpr const char* kRaidHeroes = "They were truly considered as heroes of the village.";
    static constexpr const char* kSeasonKey = "ninja_tower_season";
    static constexpr const char* kRumorsKey = "tavern_rumors";
    static constexpr const char* kCustomKey = "custom";
    static constexpr const char* kRaidsCollection = "raids";
    // Names longer than this are cut; a rumour has one line for each.
    static constexpr std::size_t kMaxNameLength = 24;
    // Raid documents read to choose the remembered boss from.
    static constexpr std::size_t kRaidsRead = 32;

    // At least three; label 0 gets the tower, 1 the custom and 2 the raid rumour after the shuffle.
    std::vector<ui::Text*> rumors;
    // The system configuration, read once and kept.
    std::optional<docdb::Document> systemConfig;

    struct Damage {
        std::string name;
        std::int64_t score = 0;
    };
    // A player's name as plain text: no tags, no line breaks, at most kMaxNameLength code points.
    static std::string PlainName(std::string_view name);
    static std::string TowerRumor(std::string_view name, int floor, int season);
    // None with fewer than three entries.
    static std::optional<std::string> RaidRumor(std::string_view bossName, const std::vector<Damage>& top);
    static std::string CustomRumor(std::string_view text);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Tell();
    void TellTower(ui::Text* label);
    void TellCustom(ui::Text* label);
    void TellRaid(ui::Text* label);
    bool Current(std::uint64_t shown) const;

    // Counts the times the rumours were switched on; a read of an earlier showing is dropped.
    std::uint64_t shown_ = 0;
};
