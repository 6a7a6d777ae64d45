// Hashing the visible state of the object tree.
#include "ui/screen_signature.h"

#include <cstring>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/camera2d.h"
#include "engine/redraw.h"
#include "engine/sprite_renderer.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace ui {
namespace {
// Bits that Walk tests to choose which fields to hash. Each is set by its own dynamic_cast, so a
// type can carry several. kKnown is on every classified type, so a value equal to kKnown alone
// means the type matched nothing here and Walk skips it.
enum Kind : std::uint32_t {
    kRect = 1u << 0,
    kImage = 1u << 1,
    kText = 1u << 2,
    kGroup = 1u << 3,
    kInput = 1u << 4,
    kToggle = 1u << 5,
    kSlider = 1u << 6,
    kScrollbar = 1u << 7,
    kDropdown = 1u << 8,
    kButton = 1u << 9,
    kCamera = 1u << 10,
    kKnown = 1u << 31,
};

constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// FNV-1a over raw bytes: fast, and a collision would only skip one frame.
struct Hasher {
    // Bound by reference to ScreenSignature::hash_ in Walk, so the Hasher made for each object
    // carries on the same running value.
    std::uint64_t& h;
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
    }
    // Feeds the object's raw bytes, so it suits plain values only. A std::string passed here would
    // contribute its internal pointer instead of its characters, which is why strings go through
    // Text.
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
    // The length goes in first to keep neighbouring strings apart: without it "ab" then "c" would
    // feed the same bytes as "a" then "bc".
    void Text(std::string_view s) {
        Value(s.size());
        Bytes(s.data(), s.size());
    }
    void Rgba(const Color& c) {
        Value(c.r);
        Value(c.g);
        Value(c.b);
        Value(c.a);
    }
    void Box(const Rect& r) {
        Value(r.x);
        Value(r.y);
        Value(r.w);
        Value(r.h);
    }
};

// The static_cast checks nothing, so the matching Kind bit must be tested first. Null comes back
// for a disabled component; Walk has already skipped those before it dereferences the result.
template <class T>
const T* LiveAs(engine::Behaviour* c) {
    return c->IsActiveAndEnabled() ? static_cast<const T*>(c) : nullptr;
}
}  // namespace

// Runs the casts once per dynamic type and answers from kinds_ afterwards. typeid(*c) names the
// most derived class, so a subclass of Image gets its own entry and still receives kImage.
std::uint32_t ScreenSignature::KindOf(engine::Behaviour* c) {
    auto [it, fresh] = kinds_.try_emplace(std::type_index(typeid(*c)), 0);
    if (fresh) {
        std::uint32_t k = kKnown;
        if (dynamic_cast<RectTransform*>(c)) k |= kRect;
        if (dynamic_cast<Image*>(c)) k |= kImage;
        if (dynamic_cast<ui::Text*>(c)) k |= kText;
        if (dynamic_cast<CanvasGroup*>(c)) k |= kGroup;
        if (dynamic_cast<InputField*>(c)) k |= kInput;
        if (dynamic_cast<Toggle*>(c)) k |= kToggle;
        if (dynamic_cast<Slider*>(c)) k |= kSlider;
        if (dynamic_cast<Scrollbar*>(c)) k |= kScrollbar;
        if (dynamic_cast<Dropdown*>(c)) k |= kDropdown;
        if (dynamic_cast<Button*>(c)) k |= kButton;
        if (dynamic_cast<engine::Camera2D*>(c)) k |= kCamera;
        it->second = k;
    }
    return it->second;
}

// Restarts the hash for each call, while kinds_ stays filled between calls. Every root is laid out
// against the same reference canvas, and the order of the roots is part of the result.
std::uint64_t ScreenSignature::Of(const engine::Engine& engine, bool caretShown) {
    hash_ = kFnvOffset;
    const Rect canvas{0, 0, kReferenceWidth, kReferenceHeight};
    for (const engine::GameObject* root : engine.RootsInDrawOrder()) Walk(root, canvas, caretShown);
    return hash_;
}

// Depth first: object, components, rectangle, then children. An inactive object ends its whole
// branch. Addresses are hashed as well as values, so replacing an object by an identical one at
// another address changes the fingerprint too.
void ScreenSignature::Walk(const engine::GameObject* o, const Rect& parentRect, bool caretShown) {
    if (!o->activeInHierarchy()) return;
    Hasher h{hash_};
    h.Value(o);
    // An object without a RectTransform hands its parent's rectangle on to its children unchanged.
    Rect rect = parentRect;
    for (std::size_t i = 0; i < o->componentCount(); ++i) {
        engine::Behaviour* c = o->component(i);
        const std::uint32_t k = KindOf(c);
        if (k == kKnown) continue;
        h.Value(c);
        // Hashed before disabled components are skipped below, so switching one off or on changes
        // the fingerprint by itself.
        h.Value(c->IsActiveAndEnabled());
        // Layout does not depend on a RectTransform being enabled.
        if (k & kRect) rect = static_cast<const RectTransform*>(c)->RectIn(parentRect);
        if (!c->IsActiveAndEnabled()) continue;
        if (k & kImage) {
            const auto* image = LiveAs<Image>(c);
            h.Text(image->sprite);
            h.Rgba(image->color);
            h.Value(image->fillMethod);
            h.Value(image->fillAmount);
            h.Value(image->preserveAspect);
            h.Value(image->cornerRadius);
        }
        if (k & kText) {
            const auto* text = LiveAs<ui::Text>(c);
            h.Text(text->text);
            h.Value(text->fontSize);
            h.Rgba(text->color);
            h.Value(text->alignment);
            h.Value(text->richText);
            h.Value(text->wrap);
            h.Value(text->bold);
            h.Value(text->autoSize);
            h.Value(text->minSize);
        }
        if (k & kGroup) {
            const auto* group = LiveAs<CanvasGroup>(c);
            h.Value(group->alpha);
            h.Value(group->interactable);
        }
        if (k & kInput) {
            const auto* field = LiveAs<InputField>(c);
            h.Text(field->DisplayText());
            h.Text(field->placeholder);
            h.Value(field->interactable);
            h.Value(field->multiLine);
            h.Value(field->focused());
            // Only a focused field takes the blink in, so a screen without one keeps the same
            // fingerprint through both halves of the second.
            if (field->focused()) h.Value(caretShown);
        }
        if (k & kToggle) {
            const auto* toggle = LiveAs<Toggle>(c);
            h.Value(toggle->isOn());
            h.Value(toggle->interactable);
        }
        if (k & kSlider) {
            const auto* slider = LiveAs<Slider>(c);
            h.Value(slider->normalizedValue());
            h.Value(slider->interactable);
        }
        if (k & kScrollbar) {
            const auto* bar = LiveAs<Scrollbar>(c);
            h.Value(bar->size);
            h.Value(bar->value());
            h.Value(bar->vertical);
        }
        if (k & kDropdown) {
            const auto* dropdown = LiveAs<Dropdown>(c);
            h.Value(dropdown->value());
            h.Value(dropdown->expanded);
            h.Value(dropdown->interactable);
            h.Value(dropdown->options.size());
            for (const auto& option : dropdown->options) h.Text(option);
        }
        if (k & kButton) h.Value(LiveAs<Button>(c)->interactable);
        if (k & kCamera) {
            const auto* camera = LiveAs<engine::Camera2D>(c);
            for (const engine::SpriteRenderer* sprite : engine::SpriteRenderer::CollectInDrawOrder(o)) {
                h.Value(sprite);
                h.Text(sprite->sprite);
                h.Value(sprite->color);
                h.Value(sprite->flipX);
                h.Value(sprite->flipY);
                h.Value(sprite->IsFlashing());
                // Corners are hashed in screen space, so a moved sprite and a moved camera both
                // show up here without hashing either position.
                for (const engine::Vec2& corner : sprite->WorldCorners()) h.Value(camera->WorldToScreen(corner));
            }
        }
    }
    // Waits until all components are seen, because the RectTransform that sets rect may stand at
    // any index.
    h.Box(rect);
    for (std::size_t i = 0; i < o->childCount(); ++i) Walk(o->child(i), rect, caretShown);
}

bool RedrawGate::ShouldDraw(const engine::Engine& engine, double seconds) {
    // Taken ahead of the early return, so the mark is asked for on every call, also while a hold
    // is live.
    const bool marked = engine::Redraw::Take();
    if (engine::Redraw::Continuous()) {
        // Every frame draws anyway; the fingerprint is taken again when the hold goes.
        drawn_.reset();
        return true;
    }
    // Computed even when the frame is marked, because drawn_ must describe the picture about to be
    // shown. With the old value left in place, the next unchanged frame would compare as different
    // and be drawn again.
    const std::uint64_t now = signature_.Of(engine, CaretShownAt(seconds));
    const bool draw = marked || !drawn_ || *drawn_ != now;
    drawn_ = now;
    return draw;
}

}  // namespace ui
