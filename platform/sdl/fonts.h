// Fonts through SDL2_ttf: the faces by size, the window's text metrics and the cache of
// rendered text pieces.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sdl/draw_batch.h"
#include "sdl/font_paths.h"
#include "ui/rich_text.h"

namespace sdl {

// Faces opened once per whole pixel size and style. Needs TTF_Init. A font file that cannot be
// opened is reported once through the debug log; without the regular face `available()` is
// false and texts are drawn as placeholders. Without the bold file, bold is synthesised.
class FontLibrary {
public:
    explicit FontLibrary(FontPaths paths);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool available() const { return regularOk_; }
    // Null when the font is unusable.
    TTF_Font* Face(int pixelSize, bool bold, bool italic = false);

    static constexpr int kMaxSize = 400;

private:
    TTF_Font* Open(const std::string& path, int size);

    FontPaths paths_;
    bool regularOk_ = false;
    bool boldOk_ = false;
    std::map<int, TTF_Font*> faces_;  // key: size * 4 + bold * 2 + italic
};

// ui::TextMetrics with the real font. A size is measured at the nearest whole size and scaled
// to the exact one, so a layout in canvas units does not depend on the window's scale, and at
// a scale of one the drawn text has the measured widths.
class FontMetrics : public ui::TextMetrics {
public:
    explicit FontMetrics(FontLibrary& fonts) : fonts_(fonts) {}
    float Width(std::string_view utf8, float fontSize, bool bold) const override;
    float LineHeight(float fontSize) const override;
    float Ascent(float fontSize) const;
    float Descent(float fontSize) const;

private:
    // Returns the face at the whole size nearest `fontSize` and the factor to the exact size.
    TTF_Font* Nearest(float fontSize, bool bold, float& factor) const;

    FontLibrary& fonts_;
    // Widths are asked for many times per layout (every word, every auto-size step).
    mutable std::unordered_map<std::string, int> widths_;
};

// Text pieces rendered white once and tinted when drawn, keyed by their content, size and
// style, kept in the shared atlas (a piece too large for it gets a texture of its own). When
// the atlas is full everything is dropped and rendered again as it is next drawn; the
// renderer's `beforeClear` hook flushes what it has batched from the atlas first.
class TextCache {
public:
    struct Piece {
        TextureRegion region;
        int ascent = 0;
        bool ownTexture = false;
    };

    TextCache(FontLibrary& fonts, Atlas& atlas, SDL_Renderer* renderer)
        : fonts_(fonts), atlas_(atlas), renderer_(renderer) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Null for empty text or when the font is unusable.
    const Piece* Get(const std::string& text, int pixelSize, bool bold, bool italic);
    void SetBeforeClear(std::function<void()> hook) { beforeClear_ = std::move(hook); }
    std::size_t size() const { return pieces_.size(); }
    // Texts rendered since the cache was made: a test of caching by content.
    std::uint64_t rendered() const { return rendered_; }

private:
    void Clear();

    FontLibrary& fonts_;
    Atlas& atlas_;
    SDL_Renderer* renderer_;
    std::function<void()> beforeClear_;
    std::unordered_map<std::string, Piece> pieces_;
    std::string key_;
    int ownTextures_ = 0;
    std::uint64_t rendered_ = 0;
};

}  // namespace sdl
