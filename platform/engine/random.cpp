// The game's random source.
#include "engine/random.h"

#include <random>

namespace engine {
namespace {

// Expands one seed into the four state words and turns their steps into numbers. Every draw goes
// through NextBits, which advances s_, so an added, dropped or reordered draw changes what a seed
// gives afterwards.
std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random() {
    std::random_device device;
    Seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
}

void Random::Seed(std::uint64_t seed) {
    std::uint64_t state = seed;
    // Each call advances state, so the words differ and s_ cannot be all zero, which NextBits
    // would never leave.
    for (auto& word : s_) word = SplitMix(state);
}

std::uint64_t Random::NextBits() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

std::uint64_t Random::UniformBelow(std::uint64_t bound) {
    // Draws below the largest multiple of bound are kept, so every remainder is equally likely.
    const std::uint64_t threshold = (0 - bound) % bound;
    for (;;) {
        const std::uint64_t r = NextBits();
        // For bound 10 the threshold is 2^64 mod 10 = 6: draws 0 to 5 are redrawn, leaving a
        // multiple of 10 values.
        if (r >= threshold) return r % bound;
    }
}

int Random::Range(int low, int high) {
    // Equal ends return without a draw, so the state stays put.
    if (high <= low) return low;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    return static_cast<int>(static_cast<std::int64_t>(low) + static_cast<std::int64_t>(UniformBelow(span)));
}

std::size_t Random::Index(std::size_t count) {
    if (count == 0) return 0;
    return static_cast<std::size_t>(UniformBelow(static_cast<std::uint64_t>(count)));
}

// Dropping 11 bits leaves 53, which a double holds exactly, so the result stays below 1.
double Random::Value() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }

Random& Random::Shared() {
    static Random shared;
    return shared;
}

}  // namespace engine
