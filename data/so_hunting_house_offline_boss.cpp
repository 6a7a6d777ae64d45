// The level interpolation of an offline boss's rewards.
#include "data/so_hunting_house_offline_boss.h"

#include <algorithm>

#include "data/text_format.h"

namespace {

// Single precision, as the rewards were tuned with it; halves round to the even integer.
int Interpolate(int levelMin, int levelMax, int level, int low, int high) {
    float share = 0.0f;
    if (levelMin != levelMax) {
        share = static_cast<float>(level - levelMin) / static_cast<float>(levelMax - levelMin);
        share = std::clamp(share, 0.0f, 1.0f);
    }
    float value = static_cast<float>(low) + share * static_cast<float>(high - low);
    return TextFormat::RoundToInt(value);
}

}  // namespace

bool SOHuntingHouseOfflineBoss::IsConfigured() const {
    return levelMin >= 1 && levelMax > 0 && xpLow && xpHigh && goldLow && goldHigh;
}

int SOHuntingHouseOfflineBoss::GetGoldForLevel(int level) const {
    return Interpolate(levelMin, levelMax, level, GoldLow(), GoldHigh());
}

int SOHuntingHouseOfflineBoss::GetXpForLevel(int level) const {
    return Interpolate(levelMin, levelMax, level, XpLow(), XpHigh());
}
