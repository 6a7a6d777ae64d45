// Stat override arithmetic.
#include "data/so_stats_override.h"

#include <cmath>
#include <limits>

namespace {
// A product beyond the int range saturates instead of wrapping (an authored multiplier of
// 1e9 must not turn a boss's HP negative).
int Scaled(float multiplier, int value) {
    const double product = std::trunc(static_cast<double>(multiplier) * value);
    if (!(product == product)) return 0;
    if (product >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (product <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(product);
}
}  // namespace

int SOStatsOverride::GetHp(int value) const { return Scaled(hpMultiplier, value); }

int SOStatsOverride::GetCp(int value) const { return Scaled(cpMultiplier, value); }

std::pair<int, int> SOStatsOverride::GetDamage(int min, int max) const {
    return {Scaled(damageMultiplier, min), Scaled(damageMultiplier, max)};
}

bool AssetReferenceSoStatsOverride::RuntimeKeyIsValid() const {
    if (key.empty()) return false;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}
