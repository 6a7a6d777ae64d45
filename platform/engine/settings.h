// The device's key-value settings store: int, float and text values under fixed keys.
#pragma once

#include <string>

namespace engine {

// Main thread only. Values persist in "settings.json" in the local data folder; changes are
// written at the end of the frame they were made in (and by Save), atomically, so a crash
// never leaves a torn file. A damaged entry (a wrong type, a number its type cannot hold, a
// file cut short, a volume outside 0 to 1) is dropped with a logged error naming it while
// every readable entry is kept; the damaged file is renamed "settings.json.damaged" before
// the next save replaces it. The setters refuse such a number the same way (logged, the old
// value kept).
class Settings {
public:
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static bool Save();

    // Forgets the loaded values so the next read loads the file again (a fresh world).
    static void Reload();
    static void Flush();
};

}  // namespace engine
