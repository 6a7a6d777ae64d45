/*
 * Sleeps 100 microseconds plus a random part below a bound that grows with the attempt.
 */
#include "docdb/retry_backoff.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

namespace docdb {

void RetryBackoff(int attempt) {
    thread_local std::minstd_rand rng{std::random_device{}()};
    constexpr int kCapMicros = 50'000;
    // Attempt 8 gives 25600; attempt 9 would give 51200 and is capped.
    const int bound = std::min(kCapMicros, 200 << std::clamp(attempt - 1, 0, 10));
    std::this_thread::sleep_for(std::chrono::microseconds(100 + static_cast<int>(rng() % static_cast<unsigned>(bound))));
}

}  // namespace docdb
