// Picture loading through content references and SDL2_image.
#include "sdl/pictures.h"

#include <SDL_image.h>

#include "content/delivery.h"
#include "engine/debug_log.h"

namespace sdl {
namespace {
// How long an entry without a texture rests before the next try, so a missing picture does not
// cost a file lookup every frame.
constexpr std::uint64_t kRetryMs = 2000;
}

PictureCache::PictureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

// SDL destroys a renderer's textures along with it, so the cache must go before its renderer.
PictureCache::~PictureCache() {
    for (auto& [ref, e] : entries_) {
        if (e.picture.texture) SDL_DestroyTexture(e.picture.texture);
    }
}

// A failure at tick 10000 gives null without touching the disk until 12000. Entries are not erased
// and map nodes do not move, so a returned pointer lasts as long as the cache.
const PictureCache::Picture* PictureCache::Get(const std::string& reference) {
    auto [it, fresh] = entries_.try_emplace(reference);
    Entry& e = it->second;
    if (e.picture.texture) return &e.picture;
    std::uint64_t now = SDL_GetTicks64();
    if (!fresh && now < e.retryAt) return nullptr;
    e.retryAt = now + kRetryMs;
    return Load(reference, e) ? &e.picture : nullptr;
}

bool PictureCache::Load(const std::string& reference, Entry& e) {
    auto path = content::Delivery::Resolve(reference);
    if (!path) {
        // Both failures share this flag.
        if (!e.reported) engine::DebugLog::Error("picture missing: " + reference + " (no such file in the content folders)");
        e.reported = true;
        return false;
    }
    SDL_Texture* t = IMG_LoadTexture(renderer_, path->string().c_str());
    if (!t) {
        if (!e.reported) engine::DebugLog::Error("picture unreadable: " + path->string() + " (" + IMG_GetError() + ")");
        e.reported = true;
        return false;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    e.picture.texture = t;
    SDL_QueryTexture(t, nullptr, nullptr, &e.picture.w, &e.picture.h);
    return true;
}

}  // namespace sdl
