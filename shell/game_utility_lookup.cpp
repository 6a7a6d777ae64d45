// The game utility's conversions and lookups: ranks, divisions, event currencies, XP, JSON maps.
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "data/resource_manager.h"
#include "data/text_util.h"
#include "shell/game_utility.h"

std::optional<int> GameUtility::GetEventCurrencySpriteIndex(std::string_view currencyId) {
    struct Entry {
        std::string_view currency;
        std::string_view event;
        int index;
    };
    static constexpr std::array kEntries{
        Entry{"hlwn_2023_candy", "hlwn_2023", 6},
        Entry{"xmas_2023_candy", "xmas_2023", 13},
        Entry{"susanoo_fragment", "susanoo_training", 14},
        Entry{"vltn_2024_rose", "vltn_2024", 15},
        Entry{"easter_egg_2024", "easter_2024", 16},
        Entry{"event_coin", "event_coin", 17},
    };
    for (const Entry& entry : kEntries) {
        if (currencyId == entry.currency || currencyId == entry.event) return entry.index;
    }
    return std::nullopt;
}

bool GameUtility::IsSignalJutsu(std::string_view jutsuId) {
    return jutsuId == "genjutsu-2000" || jutsuId == "genjutsu-2001" ||
           jutsuId == "genjutsu-2002" || jutsuId == "genjutsu-2003" ||
           jutsuId == "genjutsu-2004";
}

int GameUtility::XpForLevel(int level) {
    if (level <= 0) return 0;
    double xp = std::floor(std::pow(static_cast<double>(level), 1.5) * 100.0);
    if (xp >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(xp);
}

std::optional<nlohmann::ordered_json> GameUtility::ParseJsonMapOfMaps(std::string_view json) {
    std::optional<nlohmann::ordered_json> value = TextUtil::ParseJsonMap(json);
    if (!value) return std::nullopt;
    for (const auto& member : value->items()) {
        if (!member.value().is_object()) return std::nullopt;
    }
    return value;
}

std::optional<AssetRef> GameUtility::GetEventCurrencySprite(std::string_view currencyId) {
    const std::optional<int> index = GetEventCurrencySpriteIndex(currencyId);
    const ResourceManager* resources = ResourceManager::Instance;
    if (!index || !resources || *index < 0 || static_cast<std::size_t>(*index) >= resources->miscSprites.size())
        return std::nullopt;
    return resources->miscSprites[static_cast<std::size_t>(*index)];
}
