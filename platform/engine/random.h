// The game's seedable uniform random source, with its own mappings to integers and [0, 1).
#pragma once

#include <cstdint>
#include <limits>

namespace engine {

// xoshiro256** seeded through splitmix64. The mappings below are our own arithmetic, not the
// standard library's distributions, so a seed gives the same draws with every standard
// library: golden battle logs and generated content depend on it. It also meets the
// requirements of a uniform random bit generator for code that needs one.
// Not thread-safe: each instance belongs to the main thread (or to one worker).
class Random {
public:
    using result_type = std::uint64_t;

    Random();
    explicit Random(std::uint64_t seed) { Seed(seed); }

    void Seed(std::uint64_t seed);
    // Standard spelling of Seed, for code written against std::mt19937.
    void seed(std::uint64_t value) { Seed(value); }

    std::uint64_t NextBits();
    result_type operator()() { return NextBits(); }
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }

    // A whole number from `low` to `high`, both included, every value equally likely
    // (rejection sampling, no modulo bias). `high` below `low` gives `low`.
    int Range(int low, int high);
    // An index from 0 to count - 1; 0 when count is 0.
    std::size_t Index(std::size_t count);
    // A number in [0, 1) with 53 random bits.
    double Value();
    // A number in [low, high).
    double Range(double low, double high) { return low + (high - low) * Value(); }

    // The program's shared source, seeded once from the system; battles and generators take
    // a reference to it unless a test hands them a seeded one.
    static Random& Shared();

private:
    std::uint64_t UniformBelow(std::uint64_t bound);
    std::uint64_t s_[4]{};
};

}  // namespace engine
