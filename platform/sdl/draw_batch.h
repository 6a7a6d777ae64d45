// Draw calls gathered into as few SDL calls as the renderer allows, and the texture atlas that
// text pieces, solid fills and the missing-picture checker share.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

namespace sdl {

// A rectangle of pixels inside a texture.
struct TextureRegion {
    SDL_Texture* texture = nullptr;
    SDL_Rect rect{0, 0, 0, 0};
    int textureWidth = 1;
    int textureHeight = 1;
};

// Pages of one size packed in shelves. The first page also holds a block of white texels
// (solid fills sample it, so they share the texture with text) and the checker tile.
class Atlas {
public:
    explicit Atlas(SDL_Renderer* renderer);
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    const TextureRegion& white() const { return white_; }
    const TextureRegion& checker() const { return checker_; }
    bool Fits(int w, int h) const { return w + kPadding <= pageSize_ && h + kPadding <= pageSize_; }
    // Copies an ARGB8888 surface into free space; nullopt when every page is full.
    std::optional<TextureRegion> Add(SDL_Surface* surface);
    // Forgets every region but the white block and the checker.
    void Clear();

    static constexpr int kCheckerCell = 16;
    static constexpr int kCheckerTile = kCheckerCell * 4;

private:
    struct Page {
        SDL_Texture* texture = nullptr;
        int x = 0, shelfY = 0, shelfHeight = 0;
    };
    static constexpr int kPadding = 2;
    static constexpr int kMaxPages = 4;

    bool NewPage();
    std::optional<SDL_Point> Place(Page& page, int w, int h);
    void ReserveFixedRegions();

    SDL_Renderer* renderer_;
    int pageSize_ = 2048;
    std::vector<Page> pages_;
    TextureRegion white_;
    TextureRegion checker_;
};

// On an accelerated renderer consecutive primitives with the same texture go out as one
// SDL_RenderGeometry call (solid ones sample the atlas's white block); the software renderer
// gets its own fast rectangle and copy paths one by one. A change of clip or texture flushes.
class DrawBatch {
public:
    DrawBatch(SDL_Renderer* renderer, const TextureRegion& white);

    void Fill(const SDL_FRect& dst, SDL_Color color);
    void Copy(const TextureRegion& src, const SDL_FRect& dst, SDL_Color tint);
    // Texture coordinates are shares of `texture`; a null texture draws solid colour.
    void Triangles(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices, int indexCount);
    void SetClip(const SDL_Rect& clip);
    void Flush();

    bool batched() const { return batched_; }
    int callsThisFrame() const { return calls_; }
    void BeginFrame() { calls_ = 0; }

private:
    void Use(SDL_Texture* texture);

    SDL_Renderer* renderer_;
    TextureRegion white_;
    SDL_FPoint whiteUv_{0, 0};
    bool batched_ = true;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int calls_ = 0;
};

}  // namespace sdl
