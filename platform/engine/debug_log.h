// The engine's debug log: every diagnostic line of the engine and the game ends here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Thread-safe. Lines go to stderr (unless muted) and to a bounded in-memory ring that
// tests read to check that an error was reported.
class DebugLog {
public:
    static void Write(LogLevel level, const std::string& message);
    static void Info(const std::string& message) { Write(LogLevel::Info, message); }
    static void Warning(const std::string& message) { Write(LogLevel::Warning, message); }
    static void Error(const std::string& message) { Write(LogLevel::Error, message); }

    struct Line {
        LogLevel level;
        std::string message;
    };
    static std::vector<Line> Recent();
    // How many lines were written since the program started, and those written after the
    // first `written` of them that the ring still holds: a reader that keeps the count sees
    // each line once.
    static std::uint64_t Written();
    static std::vector<Line> Since(std::uint64_t written);
    static bool Contains(const std::string& fragment, LogLevel atLeast = LogLevel::Info);
    static void ClearRecent();
    static void SetEcho(bool toStderr);
};

}  // namespace engine
