// The engine's debug log.
#include "engine/debug_log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {
namespace {
// Writes each line to stderr and into a bounded queue, with one mutex guarding all the state
// below. The public methods take that lock themselves and it is not recursive, so none of them may
// call another while holding it.
std::mutex gMutex;
std::deque<DebugLog::Line> gRecent;
bool gEcho = true;
std::uint64_t gWritten = 0;
constexpr std::size_t kMaxRecent = 2000;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void DebugLog::Write(LogLevel level, const std::string& message) {
    std::lock_guard lock(gMutex);
    if (gEcho) std::fprintf(stderr, "[%s] %s\n", LevelName(level), message.c_str());
    gRecent.push_back({level, message});
    ++gWritten;
    if (gRecent.size() > kMaxRecent) gRecent.pop_front();
}

std::vector<DebugLog::Line> DebugLog::Recent() {
    std::lock_guard lock(gMutex);
    return {gRecent.begin(), gRecent.end()};
}

std::uint64_t DebugLog::Written() {
    std::lock_guard lock(gMutex);
    return gWritten;
}

std::vector<DebugLog::Line> DebugLog::Since(std::uint64_t written) {
    std::lock_guard lock(gMutex);
    // The number of lines that came before the oldest one held. With 2500 written and 2000 held it
    // is 500: Since(2400) skips 1900 and returns the last 100, while Since(300) returns all 2000.
    const std::uint64_t first = gWritten - gRecent.size();
    const std::uint64_t skip = written > first ? written - first : 0;
    if (skip >= gRecent.size()) return {};
    return {gRecent.begin() + static_cast<std::ptrdiff_t>(skip), gRecent.end()};
}

bool DebugLog::Contains(const std::string& fragment, LogLevel atLeast) {
    std::lock_guard lock(gMutex);
    for (const auto& line : gRecent) {
        if (line.level >= atLeast && line.message.find(fragment) != std::string::npos) return true;
    }
    return false;
}

// gWritten is left alone, so counts that readers keep for Since stay valid.
void DebugLog::ClearRecent() {
    std::lock_guard lock(gMutex);
    gRecent.clear();
}

void DebugLog::SetEcho(bool toStderr) {
    std::lock_guard lock(gMutex);
    gEcho = toStderr;
}

}  // namespace engine
