// Pictures by content reference, loaded once through SDL2_image.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace sdl {

// A reference that does not resolve or does not decode is reported once through the debug
// log and drawn as a placeholder; it is looked up again now and then, since a content group
// downloaded later may bring the file.
class PictureCache {
public:
    struct Picture {
        SDL_Texture* texture = nullptr;
        int w = 0;
        int h = 0;
    };

    explicit PictureCache(SDL_Renderer* renderer);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Null when the picture is missing.
    const Picture* Get(const std::string& reference);

private:
    struct Entry {
        Picture picture;
        bool reported = false;
        std::uint64_t retryAt = 0;
    };
    bool Load(const std::string& reference, Entry& entry);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace sdl
