// Shapes as rectangles and triangle fans on the draw batch.
#include "sdl/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace sdl {
namespace {
// Clamping first keeps an out-of-range channel from wrapping in the cast; 0.5 gives 127.5, which
// rounds to 128.
std::uint8_t Byte(float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); }
}  // namespace

// The smaller of the two ratios fits the whole canvas, and the spare room is split into two equal
// bars. A 960x720 output gives scale 0.5 from the width, a picture 540 high and offsetY 90.
// Raising the sizes to at least 1 keeps the scale above zero, which ToCanvas divides by.
CanvasMap CanvasMap::Fit(int outputWidth, int outputHeight) {
    CanvasMap m;
    float w = static_cast<float>(std::max(outputWidth, 1)), h = static_cast<float>(std::max(outputHeight, 1));
    m.scale = std::min(w / ui::kReferenceWidth, h / ui::kReferenceHeight);
    m.offsetX = std::floor((w - ui::kReferenceWidth * m.scale) / 2);
    m.offsetY = std::floor((h - ui::kReferenceHeight * m.scale) / 2);
    return m;
}

SDL_FRect CanvasMap::ToScreen(const ui::Rect& r) const {
    return {X(r.x), Y(r.y), r.w * scale, r.h * scale};
}

// The inverse of X and Y. Nothing is clamped, so a point in the black bars comes out beyond the
// canvas edges.
ui::Vec2 CanvasMap::ToCanvas(float pixelX, float pixelY) const {
    return {(pixelX - offsetX) / scale, (pixelY - offsetY) / scale};
}

SDL_Rect CanvasMap::PixelRect(const ui::Rect& r) const {
    // Edges are rounded outwards so that a clip never cuts a partly covered pixel: 10.4 to 20.2
    // becomes 10 to 21, 11 wide. A negative size ends as zero.
    int x0 = static_cast<int>(std::floor(X(r.x))), y0 = static_cast<int>(std::floor(Y(r.y)));
    int x1 = static_cast<int>(std::ceil(X(r.x + r.w))), y1 = static_cast<int>(std::ceil(Y(r.y + r.h)));
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

SDL_Color ToSdl(const ui::Color& c, float alpha) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a * alpha)}; }

void FillRect(DrawBatch& batch, const SDL_FRect& rect, SDL_Color color, float radius) {
    if (rect.w <= 0 || rect.h <= 0 || color.a == 0) return;
    // A radius is held to half the shorter side: 50 asked of a 100x40 rectangle becomes 20, which
    // rounds its short ends fully.
    radius = std::min({radius, rect.w / 2, rect.h / 2});
    // Negative radii end here too. From 0.75 up the radius rounds to at least 1, so the corner
    // fans below have an extent.
    if (radius < 0.75f) {
        batch.Fill(rect, color);
        return;
    }
    // Whole pixels, so the three straight bands meet without seams; only the four corners
    // are triangles, which matters to the software renderer.
    const float x0 = std::round(rect.x), y0 = std::round(rect.y);
    const float x1 = std::round(rect.x + rect.w), y1 = std::round(rect.y + rect.h);
    const float rad = std::round(radius);
    // The middle band has the full height and the side bands lie between the corners. The pieces
    // do not overlap, as a translucent colour would show darker where it was blended twice.
    batch.Fill({x0 + rad, y0, x1 - x0 - 2 * rad, y1 - y0}, color);
    batch.Fill({x0, y0 + rad, rad, y1 - y0 - 2 * rad}, color);
    batch.Fill({x1 - rad, y0 + rad, rad, y1 - y0 - 2 * rad}, color);

    // Larger corners get more steps, within limits: a radius of 6 gives 4 steps, 20 gives 8, and
    // from 30 on it stays at 12.
    const int segments = std::clamp(static_cast<int>(rad / 3) + 2, 3, 12);
    // Corner centres clockwise from the top right, each sweeping a quarter turn.
    const SDL_FPoint centres[4] = {{x1 - rad, y0 + rad}, {x1 - rad, y1 - rad}, {x0 + rad, y1 - rad}, {x0 + rad, y0 + rad}};
    // Kept between calls for their capacity, so they must be emptied before use.
    thread_local std::vector<SDL_Vertex> v;
    thread_local std::vector<int> indices;
    v.clear();
    indices.clear();
    for (int c = 0; c < 4; ++c) {
        const int centre = static_cast<int>(v.size());
        v.push_back({centres[c], color, {0, 0}});
        for (int s = 0; s <= segments; ++s) {
            // With y pointing down, growing angles turn clockwise. Corner 0 runs from -90 degrees
            // (up) to 0 (right), and each next corner starts where the previous one ended.
            double a = (c - 1) * std::numbers::pi / 2 + (std::numbers::pi / 2) * s / segments;
            const SDL_FPoint at{centres[c].x + rad * static_cast<float>(std::cos(a)),
                                centres[c].y + rad * static_cast<float>(std::sin(a))};
            v.push_back({at, color, {0, 0}});
            // The first rim point only opens the fan; each later one closes a triangle with the
            // centre and the point before it.
            if (s > 0) {
                const int last = static_cast<int>(v.size()) - 1;
                indices.insert(indices.end(), {centre, last - 1, last});
            }
        }
    }
    batch.Triangles(nullptr, v.data(), static_cast<int>(v.size()), indices.data(), static_cast<int>(indices.size()));
}

void FillRadial(DrawBatch& batch, const SDL_FRect& rect, SDL_Color color, float amount, SDL_Texture* texture) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0 || rect.w <= 0 || rect.h <= 0 || color.a == 0) return;
    const float cx = rect.x + rect.w / 2, cy = rect.y + rect.h / 2, hw = rect.w / 2, hh = rect.h / 2;
    const double end = amount * 2 * std::numbers::pi;
    // The angle from twelve o'clock to the top right corner, 45 degrees in a square. The other
    // three corners mirror it.
    const double corner = std::atan2(hw, hh);
    // The sweep is straight between the rectangle's corners, so the outline needs only its
    // two ends and the corners in between.
    std::vector<double> angles{0};
    for (double c : {corner, std::numbers::pi - corner, std::numbers::pi + corner, 2 * std::numbers::pi - corner}) {
        // A corner exactly at the end is left out, as the end itself is added below. A square at
        // amount 0.5 gets 0, 45, 135 and 180 degrees, so three triangles.
        if (c < end) angles.push_back(c);
    }
    angles.push_back(end);
    thread_local std::vector<SDL_Vertex> v;
    thread_local std::vector<int> indices;
    v.clear();
    indices.clear();
    auto vertex = [&](float x, float y) {
        // Rounding may put a corner a hair outside the picture, which SDL refuses.
        const SDL_FPoint uv{std::clamp((x - rect.x) / rect.w, 0.0f, 1.0f), std::clamp((y - rect.y) / rect.h, 0.0f, 1.0f)};
        return SDL_Vertex{{x, y}, color, uv};
    };
    v.push_back(vertex(cx, cy));
    for (double a : angles) {
        // Angles count clockwise from twelve o'clock, hence sine for x and negated cosine for y.
        double dx = std::sin(a), dy = -std::cos(a);
        // The distance along the ray to the side it meets first. A ray parallel to a pair of sides
        // gets a huge distance for them, so the other pair decides: at angle 0 the result is hh.
        double t = std::min(std::abs(dx) > 1e-9 ? hw / std::abs(dx) : 1e30, std::abs(dy) > 1e-9 ? hh / std::abs(dy) : 1e30);
        v.push_back(vertex(cx + static_cast<float>(dx * t), cy + static_cast<float>(dy * t)));
        if (v.size() > 2) {
            const int last = static_cast<int>(v.size()) - 1;
            indices.insert(indices.end(), {0, last - 1, last});
        }
    }
    batch.Triangles(texture, v.data(), static_cast<int>(v.size()), indices.data(), static_cast<int>(indices.size()));
}

void FillTriangle(DrawBatch& batch, SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color) {
    const SDL_Vertex v[3] = {{a, color, {0, 0}}, {b, color, {0, 0}}, {c, color, {0, 0}}};
    batch.Triangles(nullptr, v, 3, nullptr, 0);
}

void FillChecker(DrawBatch& batch, const TextureRegion& checker, const SDL_FRect& rect, float alpha) {
    if (rect.w <= 0 || rect.h <= 0 || alpha <= 0) return;
    const Uint8 a = static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
    const SDL_Color tint{255, 255, 255, a};
    if (checker.texture) {
        const float tile = static_cast<float>(checker.rect.w);
        for (float y = rect.y; y < rect.y + rect.h; y += tile) {
            for (float x = rect.x; x < rect.x + rect.w; x += tile) {
                // The last column and row are cut to what is left: a width of 100 with tiles of 64
                // draws 64, then 36.
                float w = std::min(tile, rect.x + rect.w - x), h = std::min(tile, rect.y + rect.h - y);
                TextureRegion part = checker;
                // The source is cut to the same size as the target, so a partial tile is cropped,
                // not squeezed. It keeps at least one pixel.
                part.rect.w = std::max(1, static_cast<int>(std::ceil(w)));
                part.rect.h = std::max(1, static_cast<int>(std::ceil(h)));
                batch.Copy(part, {x, y, w, h}, tint);
            }
        }
    } else {
        batch.Fill(rect, {255, 0, 255, a});
    }
    const SDL_Color edge{255, 0, 255, a};
    // Three pixels thick, or less on a tiny rectangle so that opposite edges do not cross.
    const float t = std::min({3.0f, rect.w / 2, rect.h / 2});
    batch.Fill({rect.x, rect.y, rect.w, t}, edge);
    batch.Fill({rect.x, rect.y + rect.h - t, rect.w, t}, edge);
    // The sides run between the top and bottom strips, so no corner is blended twice.
    batch.Fill({rect.x, rect.y + t, t, rect.h - 2 * t}, edge);
    batch.Fill({rect.x + rect.w - t, rect.y + t, t, rect.h - 2 * t}, edge);
}

}  // namespace sdl
