// The shared atlas and the batching of draw calls.
#include "sdl/draw_batch.h"

#include <algorithm>

#include "engine/debug_log.h"

namespace sdl {
namespace {
// Packs small images into shared texture pages and queues quads and triangles so that neighbours
// in draw order with the same texture leave in one SDL call. Solid shapes sample a white block on
// the first page, so they can join a batch with text from that page. Queued vertices refer to
// atlas pixels by position, so the queue has to be flushed before the atlas is cleared and before
// the frame is presented.
constexpr int kWhiteSize = 4;

SDL_Vertex Vertex(float x, float y, SDL_Color c, float u, float v) { return {{x, y}, c, {u, v}}; }
}  // namespace

// If the first page cannot be made, white_ and checker_ keep a null texture. DrawBatch then draws
// unbatched and Add returns nullopt.
Atlas::Atlas(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        // A reported limit of zero is ignored, as it would shrink the page to nothing; a limit of
        // 1024 lowers the page from 2048 to 1024.
        if (info.max_texture_width > 0) pageSize_ = std::min(pageSize_, info.max_texture_width);
        if (info.max_texture_height > 0) pageSize_ = std::min(pageSize_, info.max_texture_height);
    }
    if (!NewPage()) {
        engine::DebugLog::Error(std::string("window: no texture for the text atlas: ") + SDL_GetError());
        return;
    }
    // The fixed regions' pixels are written once; Clear only moves the packer back behind them.
    SDL_Surface* fixed = SDL_CreateRGBSurfaceWithFormat(0, kCheckerTile + kPadding + kWhiteSize, kCheckerTile, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (fixed) {
        const Uint32 magenta = SDL_MapRGBA(fixed->format, 255, 0, 255, 255);
        const Uint32 dark = SDL_MapRGBA(fixed->format, 20, 0, 20, 255);
        const Uint32 white = SDL_MapRGBA(fixed->format, 255, 255, 255, 255);
        for (int y = 0; y < fixed->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(fixed->pixels) + y * fixed->pitch);
            for (int x = 0; x < fixed->w; ++x) {
                // Cells alternate by the parity of their column plus row: x 20, y 5 gives 1 + 0,
                // odd, so dark. The white block follows the 64-pixel tile and its padding, at x 66
                // to 69 and y 0 to 3.
                if (x < kCheckerTile) row[x] = ((x / kCheckerCell + y / kCheckerCell) % 2) ? dark : magenta;
                else row[x] = x >= kCheckerTile + kPadding && y < kWhiteSize ? white : 0;
            }
        }
        SDL_Rect at{0, 0, fixed->w, fixed->h};
        SDL_UpdateTexture(pages_[0].texture, &at, fixed->pixels, fixed->pitch);
        SDL_FreeSurface(fixed);
    }
    checker_ = {pages_[0].texture, {0, 0, kCheckerTile, kCheckerTile}, pageSize_, pageSize_};
    white_ = {pages_[0].texture, {kCheckerTile + kPadding, 0, kWhiteSize, kWhiteSize}, pageSize_, pageSize_};
    ReserveFixedRegions();
}

// The pages belong to the atlas, so it has to be destroyed before the renderer, which frees its
// remaining textures itself.
Atlas::~Atlas() {
    for (auto& p : pages_) SDL_DestroyTexture(p.texture);
}

bool Atlas::NewPage() {
    if (static_cast<int>(pages_.size()) >= kMaxPages) return false;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pageSize_, pageSize_);
    if (!t) return false;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Pieces are drawn at their own size on whole pixels; nearest keeps them crisp.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    // Clear pixels, so padding never shows as noise.
    std::vector<Uint32> zero(static_cast<std::size_t>(pageSize_) * static_cast<std::size_t>(pageSize_), 0);
    // The pitch is in bytes, four for each ARGB8888 pixel.
    SDL_UpdateTexture(t, nullptr, zero.data(), pageSize_ * 4);
    pages_.push_back({t, 0, 0, 0});
    return true;
}

void Atlas::ReserveFixedRegions() {
    if (pages_.empty()) return;
    Page& first = pages_[0];
    // Packing on the first page starts at x 64 + 2 + 4 + 2 = 72, and its first shelf is already 66
    // high, so the next shelf begins below the checker.
    first.x = kCheckerTile + kPadding + kWhiteSize + kPadding;
    first.shelfY = 0;
    first.shelfHeight = kCheckerTile + kPadding;
}

std::optional<SDL_Point> Atlas::Place(Page& page, int w, int h) {
    w += kPadding;
    h += kPadding;
    // A piece that would cross the right edge opens a new shelf under the current one: at x 2000
    // on a 2048 page, a width of 60 + 2 reaches 2062 and wraps to x 0.
    if (page.x + w > pageSize_) {
        page.shelfY += page.shelfHeight;
        page.x = 0;
        page.shelfHeight = 0;
    }
    if (page.shelfY + h > pageSize_) return std::nullopt;
    SDL_Point at{page.x, page.shelfY};
    page.x += w;
    // The shelf grows to its tallest piece, which is possible because nothing has been placed
    // below it yet.
    page.shelfHeight = std::max(page.shelfHeight, h);
    return at;
}

std::optional<TextureRegion> Atlas::Add(SDL_Surface* surface) {
    // Checking the size first means a fresh page can always take the piece; otherwise the loop
    // below would use up every page on one that fits nowhere.
    if (!surface || pages_.empty() || !Fits(surface->w, surface->h)) return std::nullopt;
    for (std::size_t i = 0;; ++i) {
        // Existing pages are tried in order, and a new one is made only after all of them refuse.
        // The search ends when the page limit is reached or a texture cannot be created.
        if (i == pages_.size() && !NewPage()) return std::nullopt;
        if (auto at = Place(pages_[i], surface->w, surface->h)) {
            SDL_Rect r{at->x, at->y, surface->w, surface->h};
            SDL_UpdateTexture(pages_[i].texture, &r, surface->pixels, surface->pitch);
            return TextureRegion{pages_[i].texture, r, pageSize_, pageSize_};
        }
    }
}

// Textures and their old pixels stay, but regions handed out earlier may now be overwritten by the
// next Add, so callers must drop them.
void Atlas::Clear() {
    for (auto& p : pages_) p = {p.texture, 0, 0, 0};
    ReserveFixedRegions();
}

DrawBatch::DrawBatch(SDL_Renderer* renderer, const TextureRegion& white) : renderer_(renderer), white_(white) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    // SDL's software triangles are slow per pixel; its rectangle paths are not.
    batched_ = !(info.flags & SDL_RENDERER_SOFTWARE) && white.texture;
    // The centre of the white block is sampled, away from its edges: with the block at x 66 on a
    // 2048 page, u is (66 + 2) / 2048. The default texture size of 1 keeps the division valid when
    // there is no white texture.
    whiteUv_ = {(static_cast<float>(white.rect.x) + white.rect.w / 2.0f) / static_cast<float>(white.textureWidth),
                (static_cast<float>(white.rect.y) + white.rect.h / 2.0f) / static_cast<float>(white.textureHeight)};
}

void DrawBatch::Use(SDL_Texture* texture) {
    // Flush draws with texture_, so it has to run before the new texture is stored.
    if (texture != texture_) Flush();
    texture_ = texture;
}

void DrawBatch::Fill(const SDL_FRect& dst, SDL_Color color) {
    if (dst.w <= 0 || dst.h <= 0 || color.a == 0) return;
    if (!batched_) {
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &dst);
        ++calls_;
        return;
    }
    Use(white_.texture);
    // Read after Use, because a flush there empties vertices_ and numbering restarts at 0.
    const int base = static_cast<int>(vertices_.size());
    const float u = whiteUv_.x, v = whiteUv_.y;
    vertices_.push_back(Vertex(dst.x, dst.y, color, u, v));
    vertices_.push_back(Vertex(dst.x + dst.w, dst.y, color, u, v));
    vertices_.push_back(Vertex(dst.x + dst.w, dst.y + dst.h, color, u, v));
    vertices_.push_back(Vertex(dst.x, dst.y + dst.h, color, u, v));
    // Two triangles share the diagonal from first to third corner: with base 4 the indices are 4,
    // 5, 6 and 4, 6, 7.
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void DrawBatch::Copy(const TextureRegion& src, const SDL_FRect& dst, SDL_Color tint) {
    if (!src.texture || dst.w <= 0 || dst.h <= 0 || tint.a == 0) return;
    if (!batched_) {
        // Colour and alpha mods stay on the texture, which many regions share, so both are set for
        // every copy.
        SDL_SetTextureColorMod(src.texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(src.texture, tint.a);
        SDL_RenderCopyF(renderer_, src.texture, &src.rect, &dst);
        ++calls_;
        return;
    }
    Use(src.texture);
    const float tw = static_cast<float>(src.textureWidth), th = static_cast<float>(src.textureHeight);
    const float u0 = static_cast<float>(src.rect.x) / tw, v0 = static_cast<float>(src.rect.y) / th;
    const float u1 = static_cast<float>(src.rect.x + src.rect.w) / tw, v1 = static_cast<float>(src.rect.y + src.rect.h) / th;
    const int base = static_cast<int>(vertices_.size());
    vertices_.push_back(Vertex(dst.x, dst.y, tint, u0, v0));
    vertices_.push_back(Vertex(dst.x + dst.w, dst.y, tint, u1, v0));
    vertices_.push_back(Vertex(dst.x + dst.w, dst.y + dst.h, tint, u1, v1));
    vertices_.push_back(Vertex(dst.x, dst.y + dst.h, tint, u0, v1));
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void DrawBatch::Triangles(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices, int indexCount) {
    if (count <= 0) return;
    if (!batched_) {
        SDL_RenderGeometry(renderer_, texture, vertices, count, indices, indexCount);
        ++calls_;
        return;
    }
    const bool solid = texture == nullptr;
    Use(solid ? white_.texture : texture);
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < count; ++i) {
        SDL_Vertex v = vertices[i];
        // The caller's coordinates are replaced, since solid shapes must land on the white block.
        if (solid) v.tex_coord = whiteUv_;
        vertices_.push_back(v);
    }
    if (indices) {
        // The caller's indices count from its own first vertex, so they are shifted past those
        // already queued: index 2 with base 10 becomes 12.
        for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
    } else {
        // Without indices, each three vertices in a row form a triangle, so count should be a
        // multiple of three.
        for (int i = 0; i < count; ++i) indices_.push_back(base + i);
    }
}

void DrawBatch::SetClip(const SDL_Rect& clip) {
    // Queued shapes were meant for the old clip and must be drawn before it changes.
    Flush();
    SDL_RenderSetClipRect(renderer_, &clip);
}

void DrawBatch::Flush() {
    if (indices_.empty()) return;
    SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++calls_;
    vertices_.clear();
    indices_.clear();
}

}  // namespace sdl
