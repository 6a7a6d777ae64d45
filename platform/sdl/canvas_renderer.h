// Draws the world's object tree into an SDL renderer: the reference canvas letterboxed into the
// output, images, texts, scroll-view masks, group alpha and the looks of the controls.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "sdl/draw_batch.h"
#include "sdl/fonts.h"
#include "sdl/pictures.h"
#include "sdl/shapes.h"
#include "ui/geometry.h"
#include "ui/rich_text.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace ui {
class RectTransform;
}
namespace engine {
class Camera2D;
}

namespace sdl {

// Main thread only. Objects are drawn depth-first in hierarchy order: a parent before its
// children, later siblings over earlier ones; an open dropdown's list goes over everything.
// Layouts and rendered texts are cached by their content, so an unchanged frame renders no text.
class CanvasRenderer {
public:
    // `metrics` is the real font's (null when the font is unusable: texts become placeholders).
    CanvasRenderer(SDL_Renderer* renderer, FontLibrary& fonts, const FontMetrics* metrics);
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // Clears the output and draws every root; the caller presents. `seconds` is real time,
    // for the caret's blink.
    void Draw(const engine::Engine& engine, double seconds);
    const CanvasMap& map() const { return map_; }

    struct Stats {
        int images = 0;
        int texts = 0;
        int drawCalls = 0;
    };
    const Stats& lastFrame() const { return stats_; }
    const TextCache& textCache() const { return texts_; }

private:
    struct Parts {
        ui::RectTransform* rect = nullptr;
        ui::Image* image = nullptr;
        ui::Text* text = nullptr;
        ui::ScrollRect* scroll = nullptr;
        ui::CanvasGroup* group = nullptr;
        ui::InputField* input = nullptr;
        ui::Toggle* toggle = nullptr;
        ui::Slider* slider = nullptr;
        ui::Scrollbar* scrollbar = nullptr;
        ui::Dropdown* dropdown = nullptr;
    };
    // What the drawing of a text needs; `self` set means the Text's own layout rules apply.
    struct TextSpec {
        const ui::Text* self = nullptr;
        std::string_view content;
        float fontSize = 32;
        bool bold = false;
        bool italic = false;
        bool rich = false;
        bool wrap = true;
        ui::TextAlign alignment = ui::TextAlign::MiddleCenter;
        ui::Color color;
    };
    struct Layout {
        std::string content;
        float fontSize = 0, minSize = 0, w = -1, h = -1;
        bool bold = false, italic = false, rich = false, wrap = false, autoSize = false;
        float size = 0;
        std::vector<ui::TextLine> lines;
        bool valid = false;
        std::uint64_t lastUsed = 0;
    };

    Parts PartsOf(const engine::GameObject* o);
    // A control with pictures of its own below it draws those instead of its built-in look.
    bool Skinned(const engine::GameObject* o);
    void DrawObject(engine::GameObject* o, const ui::Rect& parentRect, float alpha, const ui::Rect& clip,
                    const ui::InputField* fieldOfText);
    void SetClip(const ui::Rect& clip);
    // The world sprites under the camera's object, through the camera, by sorting order;
    // the UI children of that object then draw above them.
    void DrawWorld(const engine::Camera2D& camera, const engine::GameObject* root, float alpha);
    void DrawImage(const ui::Image& image, const ui::Rect& r, float alpha);
    void DrawPicture(const PictureCache::Picture& pic, const ui::Image& image, SDL_FRect dst, SDL_Color color);
    void DrawPlainShape(const ui::Image& image, SDL_FRect dst, SDL_Color color);
    // Layouts are kept per drawn text: the object that owns it and a slot (a dropdown has one
    // per row).
    struct LayoutKey {
        const void* owner;
        int slot;
        friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
    };
    struct LayoutKeyHash {
        std::size_t operator()(const LayoutKey& k) const {
            return std::hash<const void*>()(k.owner) ^ (static_cast<std::size_t>(k.slot) * 0x9E3779B97F4A7C15ull);
        }
    };

    const Layout& LayoutOf(LayoutKey key, const TextSpec& spec, const ui::Rect& r);
    // Returns where a caret after the last character goes: x, the line's top and its height.
    ui::Rect DrawText(LayoutKey key, const TextSpec& spec, const ui::Rect& r, float alpha, const ui::Rect& clip);
    void DrawLine(const ui::TextLine& line, float x, float top, float size, const ui::Color& base, float alpha);
    void DrawFieldText(const ui::InputField& field, const ui::Text* style, const ui::Rect& r, float alpha,
                       const ui::Rect& clip);
    void DrawToggle(const ui::Toggle& toggle, const ui::Rect& r, float alpha);
    void DrawSlider(const ui::Slider& slider, const ui::Rect& r, float alpha);
    void DrawScrollbar(const ui::Scrollbar& bar, const ui::Rect& r, float alpha);
    void DrawDropdownHeader(const ui::Dropdown& d, const engine::GameObject* o, const ui::Rect& r, float alpha,
                            const ui::Rect& clip);
    void DrawDropdownList(const ui::Dropdown& d);
    void EndFrame();
    // A colour as drawn now: greyed inside a switched-off control (ui::ShownDisabled).
    ui::Color Look(const ui::Color& c) const { return disabledLook_ ? ui::DisabledColor(c) : c; }
    bool batched() const { return batch_.batched(); }

    SDL_Renderer* renderer_;
    const FontMetrics* metrics_;
    Atlas atlas_;
    DrawBatch batch_;
    PictureCache pictures_;
    TextCache texts_;
    CanvasMap map_;
    double seconds_ = 0;
    bool disabledLook_ = false;
    std::uint64_t frame_ = 0;
    Stats stats_;
    SDL_Rect currentClip_{0, 0, -1, -1};
    std::unordered_map<std::type_index, std::uint32_t> kinds_;
    std::unordered_map<LayoutKey, Layout, LayoutKeyHash> layouts_;
    std::vector<const ui::Dropdown*> openDropdowns_;
};

}  // namespace sdl
