// The jutsu tooltip and the readings of a jutsu's id and metadata.
#include "data/so_jutsu.h"

#include <nlohmann/json.hpp>

#include "data/text_format.h"
#include "data/text_util.h"

std::string SOJutsu::GetTooltipText() const {
    std::string text = TextFormat::Format("<color={0}>Lv. {1}</color>\n{2}", RichTextColor::Yellow,
                                           levelRequirement, desc);
    text += TextFormat::Format("\n\n<color={0}>Damage: {1}~{2}</color>", RichTextColor::Orange, minDamage,
                                maxDamage);
    text += TextFormat::Format("\nCooldown: {0}", coolDown);
    text += TextFormat::Format("\nCP: {0}", cpCost);
    return text;
}

std::string_view SOJutsu::School() const {
    std::string_view whole = id;
    return whole.substr(0, whole.find('-'));
}

std::string SOJutsu::GetIdPrefixCapitalized() const {
    std::string prefix(School());
    if (!prefix.empty() && prefix[0] >= 'a' && prefix[0] <= 'z') prefix[0] = static_cast<char>(prefix[0] - 'a' + 'A');
    return prefix;
}

bool SOJutsu::IsTaijutsu() const { return TextUtil::ContainsIgnoreCase(GetIdPrefixCapitalized(), "taijutsu"); }

// Metadata that is not an object is authored wrongly; it reads as no currency rather than
// stopping the academy that asks.
std::optional<std::string> SOJutsu::GetCurrency() const {
    if (metadata.empty()) return std::nullopt;
    std::optional<nlohmann::ordered_json> map = TextUtil::ParseJsonMap(metadata);
    if (!map) return std::nullopt;
    auto found = map->find("currency");
    if (found == map->end()) return std::nullopt;
    if (found->is_string()) return found->get<std::string>();
    return found->dump();
}
