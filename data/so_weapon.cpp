// Progressive damage, the damage roll and the weapon tooltip.
#include "data/so_weapon.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "data/save_manager.h"
#include "data/text_format.h"
#include "engine/random.h"

namespace {

void ReplaceAll(std::string& text, std::string_view marker, const std::string& value) {
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
}

}  // namespace

float SOWeapon::LevelFactor(int level) {
    return std::clamp(static_cast<float>(level - 1) / 99.0f, 0.0f, 1.0f);
}

int SOWeapon::ActiveLevel() {
    SaveManager* manager = SaveManager::Instance;
    return manager && manager->data ? manager->data->level : 1;
}

int SOWeapon::GetProgressiveDamage() const {
    float low = static_cast<float>(TextFormat::RoundToInt(progressiveStats.damage.x));
    float high = static_cast<float>(TextFormat::RoundToInt(progressiveStats.damage.y));
    float centre = low + LevelFactor(ActiveLevel()) * (high - low);
    return TextFormat::RoundToInt(centre);
}

int SOWeapon::GetMinDamage() const {
    return progressiveStats.enabled ? GetProgressiveDamage() - 10 : minDamage;
}

int SOWeapon::GetMaxDamage() const {
    return progressiveStats.enabled ? GetProgressiveDamage() + 10 : maxDamage;
}

// A range authored upside down is drawn between its two ends rather than handed to the
// distribution, which requires low <= high.
int SOWeapon::RollDamage() const {
    int low = GetMinDamage();
    int high = GetMaxDamage();
    if (high < low) std::swap(low, high);
    return engine::Random::Shared().Range(low, high);
}

float SOWeapon::GetProgressiveEffectValue(std::string_view name) const {
    const ui::Vec2* range = nullptr;
    if (name == "effect1") range = &progressiveStats.effect1Percentage;
    else if (name == "effect2") range = &progressiveStats.effect2Percentage;
    else if (name == "effect3") range = &progressiveStats.effect3Percentage;
    if (!range) return 0.0f;
    return range->x + LevelFactor(ActiveLevel()) * (range->y - range->x);
}

// The markers are written as whole percentages rounded half away from zero, unlike the
// interpolated damage, which rounds halves to even.
std::string SOWeapon::GetTooltipText() const {
    std::string text = SOItemBase::GetTooltipText();
    for (std::string_view marker : {"effect1", "effect2", "effect3"}) {
        long whole = std::lround(GetProgressiveEffectValue(marker) * 100.0f);
        ReplaceAll(text, "[" + std::string(marker) + "]", std::to_string(whole));
    }
    return text;
}
