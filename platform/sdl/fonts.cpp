// Font faces, real-font text metrics and the rendered text cache.
#include "sdl/fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/debug_log.h"

namespace sdl {
namespace {
// Opens font faces by size and style, measures text with them and keeps rendered pieces for reuse.
// Metrics and cache both get their faces from the same FontLibrary, which owns them. Measuring
// rounds to a whole size and scales back, while rendering works in whole pixel sizes and puts each
// piece in the atlas or, if too large, in its own texture. A full atlas empties the cache, so a
// piece pointer must not be kept across a later Get.
constexpr const char* kDefaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr std::size_t kMaxWidthEntries = 200000;
constexpr int kMaxOwnTextures = 64;

std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return v && *v ? v : fallback;
}

// Rounds to the nearest size within 1 to 400: 13.4 becomes 13 and 0.3 becomes 1.
int WholeSize(float size) { return std::clamp(static_cast<int>(std::lround(size)), 1, FontLibrary::kMaxSize); }

// Appends exactly two bytes, so different texts cannot produce the same key. Size 400 is 0x190:
// the low byte is 0x90 and the high byte 0x01, which leaves the bits 0x40 and 0x20 free for the
// styles.
void AppendKey(std::string& key, int size, bool bold, bool italic) {
    key.push_back(static_cast<char>(size & 0xFF));
    key.push_back(static_cast<char>((size >> 8) | (bold ? 0x40 : 0) | (italic ? 0x20 : 0)));
}
}  // namespace

FontPaths DefaultFontPaths() { return {Env("KV_FONT", kDefaultRegular), Env("KV_FONT_BOLD", kDefaultBold)}; }

FontLibrary::FontLibrary(FontPaths paths) : paths_(std::move(paths)) {
    // The probe only tests that the file opens; real faces are opened by Face when first asked
    // for.
    if (TTF_Font* probe = Open(paths_.regular, 16)) {
        regularOk_ = true;
        TTF_CloseFont(probe);
    } else {
        engine::DebugLog::Error("font file missing or unreadable: " + paths_.regular + " (" + TTF_GetError() +
                                "); texts are drawn as placeholders");
        return;
    }
    if (TTF_Font* probe = Open(paths_.bold, 16)) {
        boldOk_ = true;
        TTF_CloseFont(probe);
    } else {
        engine::DebugLog::Error("font file missing or unreadable: " + paths_.bold + " (" + TTF_GetError() +
                                "); bold text is synthesised from the regular font");
    }
}

// Has to run before TTF_Quit, as faces cannot be closed after it.
FontLibrary::~FontLibrary() {
    for (auto& [key, face] : faces_) TTF_CloseFont(face);
}

TTF_Font* FontLibrary::Open(const std::string& path, int size) {
    if (path.empty()) return nullptr;
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (f) TTF_SetFontKerning(f, 1);
    return f;
}

TTF_Font* FontLibrary::Face(int pixelSize, bool bold, bool italic) {
    if (!regularOk_) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kMaxSize);
    // Two low bits hold the style, so sizes never overlap: 16 takes keys 64 to 67 and 17 starts at
    // 68.
    int key = pixelSize * 4 + (bold ? 2 : 0) + (italic ? 1 : 0);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;
    TTF_Font* f = Open(bold && boldOk_ ? paths_.bold : paths_.regular, pixelSize);
    if (f) {
        // Bold is synthesised only when the bold file is not in use, or it would be thickened
        // twice; italic is always synthesised.
        int style = (bold && !boldOk_ ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
        TTF_SetFontStyle(f, style);
    }
    // A failed open is stored as null too, so that size is not tried again on each call.
    faces_[key] = f;
    return f;
}

TTF_Font* FontMetrics::Nearest(float fontSize, bool bold, float& factor) const {
    int whole = WholeSize(fontSize);
    // For 13.4 the face is size 13 and the factor 13.4 / 13. Above the largest size the factor
    // makes up the rest: 500 uses 400 with 1.25.
    factor = fontSize > 0 ? fontSize / static_cast<float>(whole) : 0;
    return fonts_.Face(whole, bold);
}

float FontMetrics::Width(std::string_view utf8, float fontSize, bool bold) const {
    if (utf8.empty() || fontSize <= 0) return 0;
    float factor = 1;
    TTF_Font* face = Nearest(fontSize, bold, factor);
    if (!face) return 0;
    std::string key(utf8);
    // The key holds the whole size and the entry the unscaled width, so 13.2 and 13.4 share one
    // measurement and differ only in the factor.
    AppendKey(key, WholeSize(fontSize), bold, false);
    auto it = widths_.find(key);
    if (it == widths_.end()) {
        // The iterator is replaced by emplace below, so clearing here leaves no stale one in use.
        if (widths_.size() > kMaxWidthEntries) widths_.clear();
        int w = 0, h = 0;
        // A string_view need not end in a zero byte, which SDL_ttf requires.
        std::string text(utf8);
        if (TTF_SizeUTF8(face, text.c_str(), &w, &h) != 0) w = 0;
        it = widths_.emplace(std::move(key), w).first;
    }
    return static_cast<float>(it->second) * factor;
}

float FontMetrics::LineHeight(float fontSize) const {
    float factor = 1;
    TTF_Font* face = Nearest(fontSize, false, factor);
    return face ? static_cast<float>(TTF_FontLineSkip(face)) * factor : fontSize * 1.2f;
}

float FontMetrics::Ascent(float fontSize) const {
    float factor = 1;
    TTF_Font* face = Nearest(fontSize, false, factor);
    return face ? static_cast<float>(TTF_FontAscent(face)) * factor : fontSize * 0.8f;
}

float FontMetrics::Descent(float fontSize) const {
    float factor = 1;
    TTF_Font* face = Nearest(fontSize, false, factor);
    // SDL_ttf gives the descent as a negative offset from the baseline; the sign is turned to
    // return a positive distance.
    return face ? static_cast<float>(-TTF_FontDescent(face)) * factor : fontSize * 0.2f;
}

TextCache::~TextCache() { Clear(); }

void TextCache::Clear() {
    for (auto& [key, piece] : pieces_) {
        // Other pieces only point into atlas pages, which the atlas itself destroys.
        if (piece.ownTexture) SDL_DestroyTexture(piece.region.texture);
    }
    pieces_.clear();
    ownTextures_ = 0;
    atlas_.Clear();
}

const TextCache::Piece* TextCache::Get(const std::string& text, int pixelSize, bool bold, bool italic) {
    if (text.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, FontLibrary::kMaxSize);
    key_.assign(text);
    AppendKey(key_, pixelSize, bold, italic);
    if (auto it = pieces_.find(key_); it != pieces_.end()) return it->second.region.texture ? &it->second : nullptr;

    Piece piece;
    if (TTF_Font* face = fonts_.Face(pixelSize, bold, italic)) {
        piece.ascent = TTF_FontAscent(face);
        SDL_Surface* s = TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{255, 255, 255, 255});
        // Atlas pages are ARGB8888 and Add uploads the pixels as they are, so any other format is
        // converted first.
        if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            s = converted;
        }
        if (s) {
            ++rendered_;
            if (atlas_.Fits(s->w, s->h)) {
                auto region = atlas_.Add(s);
                if (!region) {
                    // The hook has to run before Clear, while the queued vertices still match the
                    // atlas pixels.
                    if (beforeClear_) beforeClear_();
                    Clear();
                    region = atlas_.Add(s);
                }
                if (region) piece.region = *region;
            } else if (SDL_Texture* own = SDL_CreateTextureFromSurface(renderer_, s)) {
                // The new texture is not yet in pieces_, so Clear destroys the earlier ones and
                // leaves it alone.
                if (ownTextures_ >= kMaxOwnTextures) {
                    if (beforeClear_) beforeClear_();
                    Clear();
                }
                SDL_SetTextureBlendMode(own, SDL_BLENDMODE_BLEND);
                piece.region = {own, {0, 0, s->w, s->h}, s->w, s->h};
                piece.ownTexture = true;
                ++ownTextures_;
            }
            SDL_FreeSurface(s);
        }
    }
    // A piece that cannot be rendered is kept empty, so it is not tried again every frame.
    auto it = pieces_.insert_or_assign(key_, piece).first;
    return it->second.region.texture ? &it->second : nullptr;
}

}  // namespace sdl
