// The PostgreSQL test server the suites share, and schemas of their own on it.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <string>

namespace testing_support {

// KV_TEST_POSTGRES_URL, or empty when the PostgreSQL cases cannot run.
inline std::string TestPostgresUrl() {
    const char* url = std::getenv("KV_TEST_POSTGRES_URL");
    return url ? url : "";
}

// A schema name no other test or process uses, starting with `prefix`.
inline std::string FreshSchemaName(const std::string& prefix) {
    static std::atomic<int> counter{0};
    std::random_device rd;
    return prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" + std::to_string(rd() % 1000000);
}

}  // namespace testing_support
