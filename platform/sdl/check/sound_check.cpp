// Fails unless SDL2_mixer, as the window opens it, decodes every sound under the given folders.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Collects the .wav and .ogg files under the folders named on the command line, loads each through
// SDL2_mixer and frees it again, and turns the outcome into an exit code. Wrong usage gives 2; no
// audio, no sounds at all or a single unreadable one gives 1. The mixer has to be open before
// loading starts, since Mix_LoadWAV converts to the opened output format.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER...\n", argv[0]);
        return 2;
    }
    // No sound card is needed to decode: the dummy driver opens everywhere.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "sound_check: no audio driver: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "sound_check: the mixer does not open: %s\n", Mix_GetError());
        return 1;
    }
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        for (auto& entry : fs::recursive_directory_iterator(argv[i], ec)) {
            const auto ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".wav" || ext == ".ogg")) files.push_back(entry.path());
        }
        if (ec) std::fprintf(stderr, "sound_check: cannot list %s: %s\n", argv[i], ec.message().c_str());
    }
    // Directory order is unspecified; sorting keeps failure messages in the same order from run to
    // run.
    std::sort(files.begin(), files.end());
    int failed = 0;
    for (const auto& f : files) {
        Mix_Chunk* chunk = Mix_LoadWAV(f.string().c_str());
        // A file that loads but decodes to zero bytes also counts as failed, and its chunk still
        // has to be freed below.
        if (!chunk || chunk->alen == 0) {
            std::fprintf(stderr, "sound_check: unreadable %s: %s\n", f.string().c_str(), chunk ? "empty" : Mix_GetError());
            ++failed;
        }
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
    if (files.empty()) {
        std::fprintf(stderr, "sound_check: no sounds found\n");
        return 1;
    }
    std::printf("sound_check: %zu sounds, %d unreadable\n", files.size(), failed);
    return failed == 0 ? 0 : 1;
}
