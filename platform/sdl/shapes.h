// Filled shapes for the canvas: the canvas-to-pixels mapping, rounded rectangles, radial fills
// and the checker that stands in for a missing picture.
#pragma once

#include <SDL.h>

#include "sdl/draw_batch.h"
#include "ui/geometry.h"

namespace sdl {

// The 1920x1080 reference canvas scaled into the output, centred, keeping its aspect (the
// rest of the output stays black).
struct CanvasMap {
    float scale = 1;
    float offsetX = 0;
    float offsetY = 0;

    static CanvasMap Fit(int outputWidth, int outputHeight);
    SDL_FRect ToScreen(const ui::Rect& r) const;
    float X(float canvasX) const { return offsetX + canvasX * scale; }
    float Y(float canvasY) const { return offsetY + canvasY * scale; }
    ui::Vec2 ToCanvas(float pixelX, float pixelY) const;
    // Whole pixels covering the canvas rectangle, for clip rectangles.
    SDL_Rect PixelRect(const ui::Rect& r) const;
};

SDL_Color ToSdl(const ui::Color& c, float alpha);

// Shapes take pixel rectangles; a radius of zero draws a plain rectangle.
void FillRect(DrawBatch& batch, const SDL_FRect& rect, SDL_Color color, float radius = 0);
// The share `amount` of the rectangle swept clockwise from twelve o'clock, textured with the
// whole picture when `texture` is set.
void FillRadial(DrawBatch& batch, const SDL_FRect& rect, SDL_Color color, float amount, SDL_Texture* texture = nullptr);
void FillTriangle(DrawBatch& batch, SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color);
// The atlas's magenta and black checker tiled over the rectangle, with a magenta outline:
// what a missing picture looks like.
void FillChecker(DrawBatch& batch, const TextureRegion& checker, const SDL_FRect& rect, float alpha);

}  // namespace sdl
