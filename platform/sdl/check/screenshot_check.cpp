// Fails unless a screenshot shows a drawn screen: many distinct colours, no single colour filling it.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <unordered_map>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SCREENSHOT.png\n", argv[0]);
        return 2;
    }
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (!loaded) {
        std::fprintf(stderr, "screenshot unreadable: %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s || s->w < 16 || s->h < 16) {
        std::fprintf(stderr, "screenshot too small or unconvertible: %s\n", argv[1]);
        return 1;
    }
    std::unordered_map<Uint32, long> counts;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) ++counts[row[x]];
    }
    long dominant = 0;
    for (auto& [colour, n] : counts) dominant = n > dominant ? n : dominant;
    const double total = static_cast<double>(s->w) * s->h;
    const double share = static_cast<double>(dominant) / total;
    std::printf("screenshot %dx%d: %zu distinct colours, the commonest covers %.2f%%\n", s->w, s->h, counts.size(),
                share * 100);
    SDL_FreeSurface(s);
    // Anti-aliased text alone gives dozens of shades; a blank frame, a single colour or only
    // placeholders give a handful.
    if (counts.size() < 16 || share > 0.998) {
        std::fprintf(stderr, "the screenshot looks blank\n");
        return 1;
    }
    return 0;
}
