// The technique preview: a short-lived banner with the technique's name and icon.
#include "battle/canvas_technique_preview.h"

#include "ui/builder.h"

// Build adds this component before it creates the name text, so an Awake that runs at that moment
// finds no techniqueName and leaves the offset for Build to record. The flag keeps a later Awake
// from replacing an offset already taken.
void CanvasTechniquePreview::Awake() {
    engine::RegisterInstance(Instance, this);
    if (techniqueName && !restingTaken_) {
        if (auto* rect = techniqueName->GetComponent<ui::RectTransform>()) restingPosition_ = rect->position;
        restingTaken_ = true;
    }
}

void CanvasTechniquePreview::OnDestroy() { engine::UnregisterInstance(Instance, this); }

void CanvasTechniquePreview::Show(const std::string& name, const std::string& iconSprite) {
    if (icon) icon->sprite = iconSprite;
    if (techniqueName) {
        techniqueName->text = name;
        // The name goes back to its resting offset on every Show, so a position left over from an
        // earlier one does not carry on. Without a recorded offset it stays where it is.
        if (auto* rect = techniqueName->GetComponent<ui::RectTransform>(); rect && restingTaken_) rect->position = restingPosition_;
    }
    if (panel) panel->SetActive(true);
    // The routine lives on this object, which stays active while the panel comes and goes.
    if (IsActiveAndEnabled()) StartRoutine(HideAfterDelay());
}

engine::Routine CanvasTechniquePreview::HideAfterDelay() {
    // With a delay of 1 second, a Show at 0 s and another at 0.6 s hide the panel at 1 s, when the
    // first timer ends.
    co_await engine::Seconds{deleyBeforeDisableSec};
    if (panel) panel->SetActive(false);
}

CanvasTechniquePreview* CanvasTechniquePreview::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* holder = build::Node(parent, "CanvasTechniquePreview", {0, 170, 760, 110}, {0.5f, 0});
    auto* preview = holder->AddComponent<CanvasTechniquePreview>();
    auto* banner = build::Panel(holder, "Panel", {0, 0, 760, 110}, pal::kPanel);
    banner->GetComponent<Image>()->raycastTarget = false;
    banner->GetComponent<Image>()->cornerRadius = 14;
    preview->panel = banner;
    preview->icon = build::Node(banner, "Icon", {-310, 0, 90, 90})->AddComponent<Image>();
    preview->icon->preserveAspect = true;
    preview->icon->raycastTarget = false;
    preview->techniqueName = build::Label(banner, "Name", {50, 0, 600, 80}, "", 44);
    preview->techniqueName->color = pal::kGold;
    preview->techniqueName->autoSize = true;
    preview->restingPosition_ = preview->techniqueName->GetComponent<RectTransform>()->position;
    preview->restingTaken_ = true;
    // Only the banner is hidden; the holder with this component stays active, which Show needs to
    // start its timer.
    banner->SetActive(false);
    return preview;
}
