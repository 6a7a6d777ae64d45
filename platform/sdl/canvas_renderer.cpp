// Drawing of the object tree: layout, images, texts, masks and the controls' looks.
#include "sdl/canvas_renderer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/camera2d.h"
#include "engine/sprite_renderer.h"
#include "ui/builder.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"
#include "ui/screen_signature.h"

namespace sdl {
namespace {
namespace pal = ui::build::palette;

// One bit for each component type the renderer looks for. They combine, so a class deriving from
// two of these types carries both bits.
enum Kind : std::uint32_t {
    kRect = 1u << 0,
    kImage = 1u << 1,
    kText = 1u << 2,
    kScroll = 1u << 3,
    kGroup = 1u << 4,
    kInput = 1u << 5,
    kToggle = 1u << 6,
    kSlider = 1u << 7,
    kScrollbar = 1u << 8,
    kDropdown = 1u << 9,
};

// Counted in frames, not seconds. The idle limit is tested only at a prune, so a layout last used
// in frame 0 survives the prune at 240 and goes at 360.
constexpr std::uint64_t kLayoutIdleFrames = 300;
constexpr std::uint64_t kPruneEvery = 120;
const ui::Rect kCanvas{0, 0, ui::kReferenceWidth, ui::kReferenceHeight};

// Up to ten dynamic_casts for one component, which is why PartsOf keeps the answer per dynamic
// type. A result of 0 means the component plays no part in drawing.
std::uint32_t Classify(engine::Behaviour* c) {
    std::uint32_t k = 0;
    if (dynamic_cast<ui::RectTransform*>(c)) k |= kRect;
    if (dynamic_cast<ui::Image*>(c)) k |= kImage;
    if (dynamic_cast<ui::Text*>(c)) k |= kText;
    if (dynamic_cast<ui::ScrollRect*>(c)) k |= kScroll;
    if (dynamic_cast<ui::CanvasGroup*>(c)) k |= kGroup;
    if (dynamic_cast<ui::InputField*>(c)) k |= kInput;
    if (dynamic_cast<ui::Toggle*>(c)) k |= kToggle;
    if (dynamic_cast<ui::Slider*>(c)) k |= kSlider;
    if (dynamic_cast<ui::Scrollbar*>(c)) k |= kScrollbar;
    if (dynamic_cast<ui::Dropdown*>(c)) k |= kDropdown;
    return k;
}

// The first active and enabled component of a type wins; later ones are ignored. The static_cast
// relies on the caller having checked the matching Kind bit for this component.
template <class T>
void Take(T*& slot, engine::Behaviour* c) {
    if (!slot && c->IsActiveAndEnabled()) slot = static_cast<T*>(c);
}

// The comparisons are strict, so rectangles that only touch do not overlap: one spanning 0 to 100
// and one starting at 100 give false.
bool Overlaps(const ui::Rect& a, const ui::Rect& b) {
    return a.x < b.x + b.w && a.x + a.w > b.x && a.y < b.y + b.h && a.y + a.h > b.y;
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Negative margins grow the rectangle, which DrawDropdownList uses for its frame. Margins larger
// than the rectangle give size 0 instead of a negative one.
ui::Rect Inset(const ui::Rect& r, float left, float top, float right, float bottom) {
    return {r.x + left, r.y + top, std::max(0.0f, r.w - left - right), std::max(0.0f, r.h - top - bottom)};
}

// The alignments are numbered row by row, three to a row: value 5 is column 2 (right) of row 1
// (middle). Reordering the enum would break this, and so would it the Row * 3 step in
// DrawFieldText.
int Column(ui::TextAlign a) { return static_cast<int>(a) % 3; }
int Row(ui::TextAlign a) { return static_cast<int>(a) / 3; }

ui::Color WithAlpha(ui::Color c, float a) {
    c.a *= a;
    return c;
}
}  // namespace

// Members are built in their declaration order in the class, so atlas_ has to stay declared ahead
// of batch_ and texts_, whose constructors use it.
CanvasRenderer::CanvasRenderer(SDL_Renderer* renderer, FontLibrary& fonts, const FontMetrics* metrics)
    : renderer_(renderer),
      metrics_(metrics),
      atlas_(renderer),
      batch_(renderer, atlas_.white()),
      pictures_(renderer),
      texts_(fonts, atlas_, renderer) {
    // Queued quads may still refer to glyphs in the atlas, so they are sent before the text cache
    // clears. The callback holds this, which a copied or moved renderer would leave pointing at
    // the wrong object.
    texts_.SetBeforeClear([this] { batch_.Flush(); });
}

// Gathers the components that matter for drawing in one pass. Nothing is kept per object, so
// components that are added, removed or switched off show up at the next call.
CanvasRenderer::Parts CanvasRenderer::PartsOf(const engine::GameObject* o) {
    Parts p;
    for (std::size_t i = 0; i < o->componentCount(); ++i) {
        engine::Behaviour* c = o->component(i);
        // Keyed by the dynamic type, so the casts in Classify run once per class and not once per
        // component and frame.
        auto [it, fresh] = kinds_.try_emplace(std::type_index(typeid(*c)), 0);
        if (fresh) it->second = Classify(c);
        std::uint32_t k = it->second;
        if (!k) continue;
        // Layout does not depend on a RectTransform being enabled.
        if ((k & kRect) && !p.rect) p.rect = static_cast<ui::RectTransform*>(c);
        if (k & kImage) Take(p.image, c);
        if (k & kText) Take(p.text, c);
        if (k & kScroll) Take(p.scroll, c);
        if (k & kGroup) Take(p.group, c);
        if (k & kInput) Take(p.input, c);
        if (k & kToggle) Take(p.toggle, c);
        if (k & kSlider) Take(p.slider, c);
        if (k & kScrollbar) Take(p.scrollbar, c);
        if (k & kDropdown) Take(p.dropdown, c);
    }
    return p;
}

// Looks for an active image among the children and grandchildren, no deeper. An image on the
// control itself does not count, so such a control still gets its built-in look on top.
bool CanvasRenderer::Skinned(const engine::GameObject* o) {
    for (std::size_t i = 0; i < o->childCount(); ++i) {
        const engine::GameObject* c = o->child(i);
        if (!c->activeInHierarchy()) continue;
        if (PartsOf(c).image) return true;
        for (std::size_t j = 0; j < c->childCount(); ++j) {
            if (c->child(j)->activeInHierarchy() && PartsOf(c->child(j)).image) return true;
        }
    }
    return false;
}

// The order matters: the map comes first because clips and positions go through it, and the
// dropdown lists come after all roots so that nothing in the tree covers them.
void CanvasRenderer::Draw(const engine::Engine& engine, double seconds) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // Fitted anew each frame, so a resized output needs no other handling.
    map_ = CanvasMap::Fit(w, h);
    seconds_ = seconds;
    stats_ = {};
    batch_.BeginFrame();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // A size no real clip has, so the SetClip below is not skipped as unchanged and the batch gets
    // its clip for this frame.
    currentClip_ = {0, 0, -1, -1};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SetClip(kCanvas);
    // Holds raw pointers gathered by DrawObject and used later in the same frame; clearing it here
    // keeps pointers from an earlier frame from being followed.
    openDropdowns_.clear();
    for (engine::GameObject* root : engine.RootsInDrawOrder()) DrawObject(root, kCanvas, 1, kCanvas, nullptr);
    SetClip(kCanvas);
    for (const ui::Dropdown* d : openDropdowns_) DrawDropdownList(*d);
    batch_.Flush();
    // Read after the last flush, so the calls that flush makes are counted too.
    stats_.drawCalls = batch_.callsThisFrame();
    EndFrame();
}

void CanvasRenderer::EndFrame() {
    ++frame_;
    if (frame_ % kPruneEvery != 0) return;
    // An entry must have been unused for more than 300 frames. LayoutOf renews lastUsed on every
    // use, including cache hits.
    std::erase_if(layouts_, [this](const auto& e) { return frame_ - e.second.lastUsed > kLayoutIdleFrames; });
}

// Compares in output pixels, so canvas rectangles that map to the same pixels cause no clip change
// in the batch.
void CanvasRenderer::SetClip(const ui::Rect& clip) {
    SDL_Rect r = map_.PixelRect(clip);
    if (SameRect(r, currentClip_)) return;
    currentClip_ = r;
    batch_.SetClip(r);
}

// alpha is the product of the group alphas above this object, and clip is what the enclosing
// scroll views leave visible. fieldOfText is set when the parent is an input field whose text this
// object shows. On return the batch's clip is again the one that was passed in.
void CanvasRenderer::DrawObject(engine::GameObject* o, const ui::Rect& parentRect, float alpha, const ui::Rect& clip,
                                const ui::InputField* fieldOfText) {
    if (!o->activeInHierarchy()) return;
    // Set for the subtree of a switched-off control, back as it was for the siblings.
    struct LookScope {
        bool& flag;
        bool saved;
        ~LookScope() { flag = saved; }
    } scope{disabledLook_, disabledLook_};
    // The flag is only ever switched on here, so a child cannot undo the grey look of a control
    // above it.
    if (ui::DisablesLook(o)) disabledLook_ = true;
    Parts p = PartsOf(o);
    // An object without a RectTransform passes its parent's rectangle on to its children
    // unchanged.
    const ui::Rect rect = p.rect ? p.rect->RectIn(parentRect) : parentRect;
    if (p.group) alpha *= std::clamp(p.group->alpha, 0.0f, 1.0f);
    // 255 / 512 is just under half a step of an 8-bit channel, so nothing would show. Group alpha
    // is clamped to 1 and cannot raise it again further down, so the whole subtree is skipped,
    // open dropdowns included.
    if (alpha <= 1.0f / 512) return;
    // Guards only this object's own look. Children are visited regardless, since they may lie
    // outside their parent's rectangle.
    const bool onScreen = Overlaps(rect, clip);

    if (p.image && onScreen) DrawImage(*p.image, rect, alpha);
    // A field passed down by the parent wins. Otherwise an input field on the same object as the
    // text takes the text over, so the Text's own string is not drawn.
    const ui::InputField* field = fieldOfText ? fieldOfText : (p.text ? p.input : nullptr);
    // No onScreen test here, because text can run past its rectangle; DrawText skips lines by
    // their own position.
    if (p.text) {
        if (field) {
            DrawFieldText(*field, p.text, rect, alpha, clip);
        } else {
            TextSpec spec;
            spec.self = p.text;
            spec.content = p.text->text;
            spec.fontSize = p.text->fontSize;
            spec.bold = p.text->bold;
            spec.rich = p.text->richText;
            spec.wrap = p.text->wrap;
            spec.alignment = p.text->alignment;
            spec.color = p.text->color;
            DrawText({p.text, 0}, spec, rect, alpha, clip);
        }
    }
    // Skinned comes last in the test because it walks the children.
    if (onScreen && (p.toggle || p.slider || p.scrollbar) && !Skinned(o)) {
        if (p.toggle) DrawToggle(*p.toggle, rect, alpha);
        if (p.slider) DrawSlider(*p.slider, rect, alpha);
        if (p.scrollbar) DrawScrollbar(*p.scrollbar, rect, alpha);
    }
    if (p.dropdown) {
        if (onScreen) DrawDropdownHeader(*p.dropdown, o, rect, alpha, clip);
        // Noted even when the header is out of view; Draw paints the list once the tree is done.
        if (p.dropdown->expanded) openDropdowns_.push_back(p.dropdown);
    }

    // The world goes over this object's own image and under its UI children.
    if (auto* camera = o->GetComponent<engine::Camera2D>(); camera && camera->IsActiveAndEnabled())
        DrawWorld(*camera, o, alpha);

    ui::Rect childClip = clip;
    if (p.scroll) {
        childClip = clip.Intersect(rect);
        // Nothing below an empty viewport can show. The clip has not been changed yet, so there is
        // nothing to restore.
        if (childClip.w <= 0 || childClip.h <= 0) return;
        SetClip(childClip);
    }
    // A field draws its text in the style of its first text child.
    bool fieldPlaced = !p.input || p.text;
    for (std::size_t i = 0; i < o->childCount(); ++i) {
        engine::GameObject* child = o->child(i);
        const ui::InputField* pass = nullptr;
        // Only the first active child with an enabled text gets the field; later text children
        // draw their own strings as ordinary labels.
        if (!fieldPlaced && child->activeInHierarchy() && PartsOf(child).text) {
            pass = p.input;
            fieldPlaced = true;
        }
        DrawObject(child, rect, alpha, childClip, pass);
    }
    // No text was found to borrow a style from, so the field draws in its default style over its
    // own rectangle.
    if (!fieldPlaced) DrawFieldText(*p.input, nullptr, rect, alpha, childClip);
    if (p.scroll) SetClip(clip);
}

// Takes each sprite's corners from world to canvas through the camera, then to output pixels
// through map_. The quad is drawn as triangles because its corners need not form an upright
// rectangle.
void CanvasRenderer::DrawWorld(const engine::Camera2D& camera, const engine::GameObject* root, float alpha) {
    for (const engine::SpriteRenderer* sprite : engine::SpriteRenderer::CollectInDrawOrder(root)) {
        if (sprite->sprite.empty()) continue;
        SDL_FPoint corners[4];
        // Bounding box of the four corners, used only for the checker that stands in for a picture
        // that cannot be loaded.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        const std::vector<engine::Vec2> world = sprite->WorldCorners();
        for (int i = 0; i < 4; ++i) {
            const engine::Vec2 canvas = camera.WorldToScreen(world[static_cast<std::size_t>(i)]);
            corners[i] = {map_.X(canvas.x), map_.Y(canvas.y)};
            minX = std::min(minX, corners[i].x);
            minY = std::min(minY, corners[i].y);
            maxX = std::max(maxX, corners[i].x);
            maxY = std::max(maxY, corners[i].y);
        }
        ++stats_.images;
        const PictureCache::Picture* pic = pictures_.Get(sprite->sprite);
        if (!pic) {
            FillChecker(batch_, atlas_.checker(), {minX, minY, maxX - minX, maxY - minY}, alpha);
            continue;
        }
        const SDL_Color tint = ToSdl({sprite->color.r, sprite->color.g, sprite->color.b, sprite->color.a}, alpha);
        // Corners run bottom-left, bottom-right, top-right, top-left; flips swap the picture's
        // texture coordinates, not the quad, so a mirrored sprite keeps its pivot.
        const float u0 = sprite->flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
        // Texture v grows downwards, so the bottom corners normally take v = 1. With flipY they
        // take 0 and the top ones 1.
        const float vBottom = sprite->flipY ? 0.0f : 1.0f, vTop = 1.0f - vBottom;
        const SDL_FPoint uv[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
        SDL_Vertex quad[4];
        for (int i = 0; i < 4; ++i) quad[i] = {corners[i], tint, uv[i]};
        // Two triangles sharing the diagonal from corner 0 to corner 2.
        static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
        batch_.Triangles(pic->texture, quad, 4, kIndices, 6);
        if (sprite->IsFlashing()) {
            // Two additive passes lift every opaque pixel to white while keeping its outline.
            batch_.Flush();
            // The blend mode belongs to the cached texture, not to a queued quad. Hence the flush
            // before each change: the normal quad must go out blended and the two extra ones
            // added, and later users of the picture must find blending restored.
            SDL_SetTextureBlendMode(pic->texture, SDL_BLENDMODE_ADD);
            batch_.Triangles(pic->texture, quad, 4, kIndices, 6);
            batch_.Triangles(pic->texture, quad, 4, kIndices, 6);
            batch_.Flush();
            SDL_SetTextureBlendMode(pic->texture, SDL_BLENDMODE_BLEND);
        }
    }
}

// Fully transparent images return before they are counted in the stats. An empty sprite name means
// a plain coloured shape, while a named picture that is not available shows as a checker.
void CanvasRenderer::DrawImage(const ui::Image& image, const ui::Rect& r, float alpha) {
    SDL_Color color = ToSdl(Look(image.color), alpha);
    if (color.a == 0) return;
    ++stats_.images;
    SDL_FRect dst = map_.ToScreen(r);
    if (image.sprite.empty()) {
        DrawPlainShape(image, dst, color);
        return;
    }
    const PictureCache::Picture* pic = pictures_.Get(image.sprite);
    if (!pic) {
        FillChecker(batch_, atlas_.checker(), dst, alpha);
        return;
    }
    // Fits the picture inside the box and centres it: 200 x 100 in a 300 x 300 box gives s = 1.5,
    // so 300 x 150 placed 75 down. The size checks keep the divisions away from zero.
    if (image.preserveAspect && pic->w > 0 && pic->h > 0) {
        float s = std::min(dst.w / static_cast<float>(pic->w), dst.h / static_cast<float>(pic->h));
        float w = static_cast<float>(pic->w) * s, h = static_cast<float>(pic->h) * s;
        dst = {dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h};
    }
    DrawPicture(*pic, image, dst, color);
}

// Cuts the source and the target by the same share, so a partly filled picture is uncovered rather
// than squeezed. Without a fill method, fillAmount is ignored.
void CanvasRenderer::DrawPicture(const PictureCache::Picture& pic, const ui::Image& image, SDL_FRect dst, SDL_Color c) {
    const float amount = image.fillMethod == ui::Image::Fill::None ? 1.0f : std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    if (image.fillMethod == ui::Image::Fill::Radial) {
        // The tint reaches FillRadial as a colour, so the texture's own modulation is set to
        // neutral.
        SDL_SetTextureColorMod(pic.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(pic.texture, 255);
        FillRadial(batch_, dst, c, amount, pic.texture);
        return;
    }
    SDL_Rect src{0, 0, pic.w, pic.h};
    if (image.fillMethod == ui::Image::Fill::Horizontal) {
        src.w = static_cast<int>(std::lround(static_cast<float>(pic.w) * amount));
        dst.w *= amount;
    } else if (image.fillMethod == ui::Image::Fill::Vertical) {
        // Fills from the bottom up: a picture 100 pixels high at 0.3 takes its lowest 30 rows
        // (src.y = 70) and moves the target's top down by 70% of its height.
        int h = static_cast<int>(std::lround(static_cast<float>(pic.h) * amount));
        src.y = pic.h - h;
        src.h = h;
        dst.y += dst.h * (1 - amount);
        dst.h *= amount;
    }
    // A small amount can round to no pixels at all: 10 pixels at 0.04 is 0.4, which becomes 0.
    if (src.w <= 0 || src.h <= 0) return;
    batch_.Copy({pic.texture, src, pic.w, pic.h}, dst, c);
}

// The rectangle is shortened before the corners are rounded, so a partly filled bar still has
// rounded ends. The radial form ignores the corner radius.
void CanvasRenderer::DrawPlainShape(const ui::Image& image, SDL_FRect dst, SDL_Color color) {
    const float radius = image.cornerRadius * map_.scale;
    const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    switch (image.fillMethod) {
    case ui::Image::Fill::None:
        break;
    case ui::Image::Fill::Horizontal:
        dst.w *= amount;
        break;
    case ui::Image::Fill::Vertical:
        dst.y += dst.h * (1 - amount);
        dst.h *= amount;
        break;
    case ui::Image::Fill::Radial:
        FillRadial(batch_, dst, color, amount);
        return;
    }
    FillRect(batch_, dst, color, radius);
}

// The returned reference stays good while other layouts are added, since unordered_map does not
// move its elements; the pruning in EndFrame may end it.
const CanvasRenderer::Layout& CanvasRenderer::LayoutOf(LayoutKey key, const TextSpec& spec, const ui::Rect& r) {
    Layout& l = layouts_[key];
    const bool autoSize = spec.self && spec.self->autoSize;
    const float minSize = spec.self ? spec.self->minSize : 0;
    // Everything that affects line breaks or sizes must be compared here, or a stale layout would
    // be drawn. Colour and alignment are left out on purpose: DrawText applies them afresh on each
    // call.
    if (!l.valid || l.content != spec.content || l.fontSize != spec.fontSize || l.bold != spec.bold ||
        l.italic != spec.italic || l.rich != spec.rich || l.wrap != spec.wrap || l.autoSize != autoSize ||
        l.minSize != minSize || l.w != r.w || l.h != r.h) {
        l.content.assign(spec.content);
        l.fontSize = spec.fontSize;
        l.bold = spec.bold;
        l.italic = spec.italic;
        l.rich = spec.rich;
        l.wrap = spec.wrap;
        l.autoSize = autoSize;
        l.minSize = minSize;
        l.w = r.w;
        l.h = r.h;
        l.valid = true;
        if (spec.self) {
            // The label's own rules, so what is drawn is what its overflow test measured.
            l.size = spec.self->EffectiveFontSize();
            l.lines = spec.self->Lines();
        } else {
            std::vector<ui::TextRun> runs;
            if (spec.rich) {
                runs = ui::ParseRichText(spec.content);
            } else {
                runs.emplace_back();
                runs.back().text = std::string(spec.content);
            }
            // The base style adds to the markup and cannot be switched off by it: with spec.bold
            // set, every run is bold.
            for (auto& run : runs) {
                run.bold = run.bold || spec.bold;
                run.italic = run.italic || spec.italic;
            }
            l.size = spec.fontSize;
            // Width 0 stands for no wrapping.
            l.lines = ui::LayoutText(runs, l.size, spec.wrap ? r.w : 0);
        }
    }
    l.lastUsed = frame_;
    return l;
}

// Places the cached lines by alignment. Two lines of 20 in a height of 100 start 30 down when
// centred and 60 down at the bottom. Text taller than its rectangle gets a negative offset and
// spills over evenly when centred.
ui::Rect CanvasRenderer::DrawText(LayoutKey key, const TextSpec& spec, const ui::Rect& r, float alpha,
                                  const ui::Rect& clip) {
    const Layout& l = LayoutOf(key, spec, r);
    ++stats_.texts;
    float total = 0;
    for (const auto& line : l.lines) total += line.height;
    const int row = Row(spec.alignment), column = Column(spec.alignment);
    float y = r.y + (row == 0 ? 0 : row == 1 ? (r.h - total) / 2 : r.h - total);
    // With no lines this is returned with height 0, which DrawFieldText replaces by a real line
    // height.
    ui::Rect caret{r.x, y, 0, 0};
    for (const auto& line : l.lines) {
        const float x = r.x + (column == 0 ? 0 : column == 1 ? (r.w - line.width) / 2 : r.w - line.width);
        // Updated for skipped lines too, so the result belongs to the last line even when that one
        // is out of view.
        caret = {x + line.width, y, 0, line.height};
        if (y + line.height >= clip.y && y <= clip.y + clip.h && !line.runs.empty()) {
            DrawLine(line, x, y, l.size, spec.color, alpha);
        }
        y += line.height;
    }
    return caret;
}

void CanvasRenderer::DrawLine(const ui::TextLine& line, float x, float top, float size, const ui::Color& base,
                              float alpha) {
    // Without a usable font, a checker bar covers the middle 70% of the line's height and is at
    // least 8 units wide, so short texts still leave a mark.
    if (!metrics_) {
        SDL_FRect bar = map_.ToScreen({x, top + line.height * 0.15f, std::max(line.width, 8.0f), line.height * 0.7f});
        FillChecker(batch_, atlas_.checker(), bar, alpha * base.a);
        return;
    }
    const ui::TextMetrics& measure = ui::TextMetrics::Current();
    auto sizeOf = [size](const ui::TextRun& run) { return run.size > 0 ? run.size : size; };
    // Runs of different sizes share one baseline, centred in the line as a whole.
    float ascent = 0, descent = 0;
    for (const auto& run : line.runs) {
        ascent = std::max(ascent, metrics_->Ascent(sizeOf(run)));
        descent = std::max(descent, metrics_->Descent(sizeOf(run)));
    }
    // With a line height of 40, ascent 24 and descent 8, the baseline lies (40 - 32) / 2 + 24 = 28
    // below the top.
    const float baseline = map_.Y(top + (line.height - (ascent + descent)) / 2 + ascent);
    for (const auto& run : line.runs) {
        const float runSize = sizeOf(run);
        // Glyphs are rendered at their final pixel size, so size 32 at scale 1.5 asks for 48. The
        // piece is then copied one to one at a rounded position, which keeps it sharp.
        const int pixels = static_cast<int>(std::lround(runSize * map_.scale));
        if (const TextCache::Piece* piece = texts_.Get(run.text, pixels, run.bold, run.italic)) {
            // A run's own colour still takes the base alpha, so a faded text fades its coloured
            // words as well.
            ui::Color c = Look(run.color ? WithAlpha(*run.color, base.a) : base);
            SDL_FRect dst{std::round(map_.X(x)), std::round(baseline - static_cast<float>(piece->ascent)),
                          static_cast<float>(piece->region.rect.w), static_cast<float>(piece->region.rect.h)};
            batch_.Copy(piece->region, dst, ToSdl(c, alpha));
            if (run.underline) {
                // A fourteenth of the pixel size, at least one pixel: 48 / 14 rounds to 3.
                float thickness = std::max(1.0f, std::round(runSize * map_.scale / 14));
                SDL_FRect line{dst.x, std::round(baseline + thickness), dst.w, thickness};
                FillRect(batch_, line, ToSdl(c, alpha));
            }
        }
        // Advances by the canvas measure, not by the piece's pixel width, and does so even when no
        // piece was drawn, so the following runs keep their places.
        x += measure.Width(run.text, runSize, run.bold);
    }
}

// Takes only the looks of the style text and leaves spec.self and spec.rich unset, so the Text's
// own string and auto-sizing play no part and typed markup shows literally.
void CanvasRenderer::DrawFieldText(const ui::InputField& field, const ui::Text* style, const ui::Rect& r, float alpha,
                                   const ui::Rect& clip) {
    TextSpec spec;
    ui::Rect area = r;
    if (style) {
        spec.fontSize = style->fontSize;
        spec.bold = style->bold;
        spec.alignment = style->alignment;
        spec.color = style->color;
    } else {
        area = Inset(r, 16, 4, 16, 4);
        spec.fontSize = r.h * 0.5f;
        spec.alignment = ui::TextAlign::MiddleLeft;
        spec.color = pal::kText;
    }
    const std::string shown = field.DisplayText();
    const bool placeholder = shown.empty();
    spec.content = placeholder ? field.placeholder : shown;
    spec.italic = placeholder;
    spec.wrap = field.multiLine;
    if (placeholder) spec.color.a *= 0.5f;
    // The style text, when there is one, owns the layout. DrawObject does not also draw it as a
    // label, so the two uses do not fight over one entry in a frame.
    const LayoutKey key{style ? static_cast<const void*>(style) : static_cast<const void*>(&field), 0};

    // A single line longer than the field slides left so its end (and the caret) stays in view.
    ui::Rect textClip = clip;
    const Layout& l = LayoutOf(key, spec, area);
    float width = l.lines.empty() ? 0 : l.lines.front().width;
    if (!field.multiLine && metrics_ && !placeholder) {
        // The glyphs drawn at the output's pixel size run wider than the measure at canvas
        // size (hinting): slide by what is drawn, so the end and the caret stay in view.
        const int pixels = static_cast<int>(std::lround(spec.fontSize * map_.scale));
        if (const TextCache::Piece* piece = texts_.Get(shown, pixels, spec.bold, spec.italic))
            width = std::max(width, static_cast<float>(piece->region.rect.w) / map_.scale);
    }
    const float caretRoom = 6;
    // With a 200 wide area and a 250 wide text, the area moves left by 250 + 6 - 200 = 56. Only x
    // changes, so the layout measured above is still valid for DrawText.
    if (!field.multiLine && !l.lines.empty() && width + caretRoom > area.w) {
        area.x -= width + caretRoom - area.w;
        // Row * 3 is the left column of the same row. The shift counts from the left edge, so any
        // other alignment would move the text a second time.
        spec.alignment = static_cast<ui::TextAlign>(Row(spec.alignment) * 3);
        textClip = clip.Intersect(r);
    }
    if (textClip.w <= 0 || textClip.h <= 0) return;
    SetClip(textClip);
    ui::Rect caret = DrawText(key, spec, area, alpha, textClip);
    if (field.focused() && ui::CaretShownAt(seconds_)) {
        // The caret goes where typing would begin, not after the placeholder's last letter.
        if (placeholder) {
            const int column = Column(spec.alignment);
            caret.x = area.x + (column == 0 ? 0 : column == 1 ? area.w / 2 : area.w);
        }
        if (caret.h <= 0) caret.h = ui::TextMetrics::Current().LineHeight(spec.fontSize);
        SDL_FRect bar = map_.ToScreen({caret.x + 1, caret.y + caret.h * 0.12f, 0, caret.h * 0.76f});
        // Width is set in output pixels, at least 2, so the caret does not vanish on a small
        // output.
        bar.w = std::max(2.0f, std::round(2 * map_.scale));
        // Read from the style again because spec.color was dimmed for a placeholder.
        ui::Color c = style ? style->color : pal::kText;
        FillRect(batch_, bar, ToSdl(c, alpha));
    }
    SetClip(clip);
}

void CanvasRenderer::DrawToggle(const ui::Toggle& toggle, const ui::Rect& r, float alpha) {
    // A toggle with a look of its own shows its state by its graphic; the plain box is for the
    // bare ones, and drawn under a whole answer card it would cover the card's text.
    if (toggle.graphic) return;
    const float a = alpha * (ui::IsInteractable(toggle.gameObject(), toggle.interactable) ? 1.0f : 0.5f);
    // The box is a square at the left end, centred vertically. For a side of 40 the mark is inset
    // by 9.6 and comes out 20.8 wide.
    const float side = std::min(r.w, r.h);
    const ui::Rect box{r.x, r.y + (r.h - side) / 2, side, side};
    FillRect(batch_, map_.ToScreen(box), ToSdl(pal::kMuted, a), side * 0.2f * map_.scale);
    FillRect(batch_, map_.ToScreen(Inset(box, 3, 3, 3, 3)), ToSdl(pal::kInk, a), side * 0.16f * map_.scale);
    if (toggle.isOn()) {
        const float in = side * 0.24f;
        FillRect(batch_, map_.ToScreen(Inset(box, in, in, in, in)), ToSdl(pal::kGold, a), side * 0.1f * map_.scale);
    }
}

// The knob's centre runs the full width, so at either end half of it hangs outside the rectangle.
// A 300 x 40 slider has a track 12 high and a knob of 36, which overhangs by 18.
void CanvasRenderer::DrawSlider(const ui::Slider& slider, const ui::Rect& r, float alpha) {
    const float a = alpha * (ui::IsInteractable(slider.gameObject(), slider.interactable) ? 1.0f : 0.5f);
    const float knob = std::min(r.h, r.w) * 0.9f;
    const float trackH = std::max(4.0f, r.h * 0.3f);
    const ui::Rect track{r.x, r.y + (r.h - trackH) / 2, r.w, trackH};
    const float share = std::clamp(slider.normalizedValue(), 0.0f, 1.0f);
    const float radius = trackH / 2 * map_.scale;
    FillRect(batch_, map_.ToScreen(track), ToSdl(pal::kShade, a), radius);
    FillRect(batch_, map_.ToScreen({track.x, track.y, track.w * share, track.h}), ToSdl(pal::kAccent, a), radius);
    const float cx = r.x + r.w * share;
    const ui::Rect handle{cx - knob / 2, r.y + (r.h - knob) / 2, knob, knob};
    FillRect(batch_, map_.ToScreen(handle), ToSdl(pal::kText, a), knob / 2 * map_.scale);
}

// The handle keeps at least a twentieth of the bar and travels over what is left: at height 200,
// size 0.25 and value 1 it is 50 high and starts 150 down.
void CanvasRenderer::DrawScrollbar(const ui::Scrollbar& bar, const ui::Rect& r, float alpha) {
    const float size = std::clamp(bar.size, 0.05f, 1.0f);
    const float value = std::clamp(bar.value(), 0.0f, 1.0f);
    const float thick = bar.vertical ? r.w : r.h;
    FillRect(batch_, map_.ToScreen(r), ToSdl({0, 0, 0, 0.35f}, alpha), thick / 2 * map_.scale);
    ui::Rect handle = r;
    if (bar.vertical) {
        handle.h = r.h * size;
        handle.y = r.y + (r.h - handle.h) * value;
    } else {
        handle.w = r.w * size;
        handle.x = r.x + (r.w - handle.w) * value;
    }
    FillRect(batch_, map_.ToScreen(handle), ToSdl(pal::kMuted, alpha), thick / 2 * map_.scale);
}

void CanvasRenderer::DrawDropdownHeader(const ui::Dropdown& d, const engine::GameObject* o, const ui::Rect& r,
                                        float alpha, const ui::Rect& clip) {
    const float a = alpha * (ui::IsInteractable(o, d.interactable) ? 1.0f : 0.5f);
    // An image on the same object has already been drawn by DrawObject and serves as the
    // background, so none is added over it.
    if (!PartsOf(o).image) FillRect(batch_, map_.ToScreen(r), ToSdl(pal::kPanelLight, a), 10 * map_.scale);
    bool captionShown = false;
    // Only direct children are looked at. An active one with a text is taken as the caption and
    // has its own drawing, so a second caption is not put beneath it.
    for (std::size_t i = 0; i < o->childCount() && !captionShown; ++i) {
        captionShown = o->child(i)->activeInHierarchy() && PartsOf(o->child(i)).text;
    }
    if (!captionShown) {
        const std::string caption = d.CaptionText();
        TextSpec spec;
        spec.content = caption;
        spec.fontSize = r.h * 0.45f;
        spec.alignment = ui::TextAlign::MiddleLeft;
        spec.color = pal::kText;
        spec.wrap = false;
        // The right margin of r.h leaves a square free for the arrow, which is centred in it
        // below. Slot 0 is the header's; the rows of the list use the slots from 1 up.
        DrawText({&d, 0}, spec, Inset(r, 18, 0, r.h, 0), a, clip);
    }
    const float cx = map_.X(r.x + r.w - r.h * 0.5f), cy = map_.Y(r.y + r.h * 0.5f), s = r.h * 0.16f * map_.scale;
    // Screen y grows downwards, so 1 puts the tip below the base (closed) and -1 puts it above
    // (expanded).
    const float dir = d.expanded ? -1.0f : 1.0f;
    FillTriangle(batch_, {cx - s, cy - s * 0.5f * dir}, {cx + s, cy - s * 0.5f * dir}, {cx, cy + s * 0.6f * dir},
                 ToSdl(pal::kGold, a));
}

// Runs after the tree walk, so the alpha gathered on the way down is gone and is asked for again
// through GroupAlpha.
void CanvasRenderer::DrawDropdownList(const ui::Dropdown& d) {
    const int n = static_cast<int>(d.options.size());
    if (n == 0) return;
    const float a = ui::GroupAlpha(d.gameObject());
    ui::Rect first = ui::DropdownItemRect(d, 0), last = ui::DropdownItemRect(d, n - 1);
    // Spans from the top of the first row to the bottom of the last, which needs the rows to run
    // downwards in index order.
    ui::Rect all{first.x, first.y, first.w, last.y + last.h - first.y};
    FillRect(batch_, map_.ToScreen(Inset(all, -3, -3, -3, -3)), ToSdl(pal::kGold, a * 0.8f), 8 * map_.scale);
    FillRect(batch_, map_.ToScreen(all), ToSdl(pal::kPanel, a), 6 * map_.scale);
    for (int i = 0; i < n; ++i) {
        ui::Rect row = ui::DropdownItemRect(d, i);
        if (i == d.value()) FillRect(batch_, map_.ToScreen(Inset(row, 4, 3, 4, 3)), ToSdl(pal::kButton, a), 6 * map_.scale);
        TextSpec spec;
        spec.content = d.options[static_cast<std::size_t>(i)];
        spec.fontSize = row.h * 0.45f;
        spec.alignment = ui::TextAlign::MiddleLeft;
        spec.color = i == d.value() ? pal::kGold : pal::kText;
        spec.wrap = false;
        // A slot per row keeps the rows from overwriting each other's cached layout every frame.
        // The clip is the whole canvas, so a scroll view around the dropdown does not cut its
        // list.
        DrawText({&d, i + 1}, spec, Inset(row, 18, 0, 12, 0), a, kCanvas);
    }
}

}  // namespace sdl
