// The effect bar: icons per effect copy, one visible per kind, and the way into the preview.
#include "battle/canvas_effects.h"

#include <algorithm>

#include "battle/battle_system.h"
#include "battle/canvas_effects_preview.h"
#include "battle/effect_icon.h"
#include "battle/target_system.h"
#include "content/template.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"

// Keeps a fighter's row of effect icons in step with the effects on that fighter. The container's
// children are the only list: each operation reads them afresh through Icons, matches copies by
// effect id, and then Collapse decides which icon of each kind is visible and Layout places the
// visible ones. ShowEffects hands the icons' effects to the shared preview panel and toggles it
// together with the command menu and the preview buttons. The kinds listed here never get an icon,
// so they do not reach the preview either.
bool CanvasEffects::HasNoIcon(EffectKind kind) {
    switch (kind) {
        case EffectKind::CpRegen:
        case EffectKind::HpRegen:
        case EffectKind::Heal:
        case EffectKind::HealFixed:
        case EffectKind::ReactiveForce:
        case EffectKind::HealFixedInstant:
        case EffectKind::CalmMind:
        case EffectKind::CPRestoreInstant:
        case EffectKind::ConditionalHealFixed:
        case EffectKind::CPRegenFixed:
        case EffectKind::AgiUp:
        case EffectKind::HPRegenFixed:
        case EffectKind::HealItemValueIncrease:
        case EffectKind::CPRestoreFixedInstant: return true;
        default: return false;
    }
}

void CanvasEffects::Awake() {
    // A bar set up without its own icon holder uses its own object as the parent.
    if (!container) container = gameObject();
}

CanvasEffectsPreview* CanvasEffects::Preview() const {
    return canvasEffectsPreview ? canvasEffectsPreview : CanvasEffectsPreview::Instance;
}

// Returns a fresh list, so callers can destroy icons while looping over it.
std::vector<EffectIcon*> CanvasEffects::Icons() const {
    std::vector<EffectIcon*> out;
    if (!container) return out;
    for (std::size_t i = 0; i < container->childCount(); ++i) {
        EffectIcon* icon = container->child(i)->GetComponent<EffectIcon>();
        // An icon already told to go can still be a child of the container; counting it would let
        // it hide a living icon of the same kind.
        if (icon && !icon->IsGone()) out.push_back(icon);
    }
    return out;
}

std::vector<EffectIcon*> CanvasEffects::VisibleIcons() const {
    std::vector<EffectIcon*> out;
    for (EffectIcon* icon : Icons()) {
        if (icon->IsShown()) out.push_back(icon);
    }
    return out;
}

void CanvasEffects::AddEffect(const Effect& e) {
    if (HasNoIcon(e.name) || !container) return;
    EffectIcon* icon = content::InstantiateAs<EffectIcon>(EffectIcon::kTemplate, container, &EffectIcon::RegisterTemplate);
    if (!icon) return;
    icon->SetData(e);
    icon->Pulsate();
    // Runs after SetData because the comparison reads the new icon's kind and turns.
    CollapseDuplicateIcons();
}

void CanvasEffects::RemoveEffect(const Effect& e) {
    for (EffectIcon* icon : Icons()) {
        if (icon->GetEffect().id == e.id) icon->DestroySelf();
    }
    // An icon hidden behind the removed one shows again.
    Collapse(false);
}

void CanvasEffects::Pulsate(const Effect& e) {
    for (EffectIcon* icon : Icons()) {
        if (icon->GetEffect().id == e.id) icon->Pulsate();
    }
}

void CanvasEffects::ReduceEffectTurns() {
    for (EffectIcon* icon : Icons()) icon->ReduceTurn();
    // Counting down can change which copy lasts longest, so the visible icon of each kind is
    // chosen again.
    Collapse(false);
}

void CanvasEffects::Clear() {
    for (EffectIcon* icon : Icons()) icon->DestroySelf();
}

void CanvasEffects::ClearAllExcept(const std::vector<Effect>& keep) {
    for (EffectIcon* icon : Icons()) {
        const std::string& id = icon->GetEffect().id;
        // Matches by id and not by kind, so of two copies of one kind only the one listed in keep
        // stays.
        if (std::none_of(keep.begin(), keep.end(), [&id](const Effect& e) { return e.id == id; })) icon->DestroySelf();
    }
    Collapse(false);
}

void CanvasEffects::ShowPreviewButton(bool show) {
    if (btnShowEffects) btnShowEffects->gameObject()->SetActive(show);
}

void CanvasEffects::ShowEffects() {
    CanvasEffectsPreview* preview = Preview();
    if (!preview) return;
    // Read once, before anything changes: the same flag drives the menu, the buttons and the
    // panel. True means this press closes, so menu and buttons are shown again; false means it
    // opens, so they hide.
    const bool wasOpen = preview->IsOpen();
    if (!wasOpen) {
        std::vector<Effect> shown;
        // Takes hidden duplicates too, so the preview lists each copy even where the bar shows one
        // icon for several.
        for (EffectIcon* icon : Icons()) shown.push_back(icon->GetEffect());
        preview->opener = this;
        preview->ShowEffects(shown);
    }
    if (ToggleCommandMenu) ToggleCommandMenu(wasOpen);
    if (BattleSystem::Instance && BattleSystem::Instance->targetSystem) {
        // With a target system the buttons of the fighters switch together; without one this bar
        // can only switch its own.
        BattleSystem::Instance->targetSystem->ShowAllBtnEffectsPreview(wasOpen);
    } else {
        ShowPreviewButton(wasOpen);
    }
    if (wasOpen) preview->opener = nullptr;
    // The panel is switched last, so on opening its rows are already filled when it appears.
    preview->gameObject()->SetActive(!wasOpen);
}

void CanvasEffects::CollapseDuplicateIcons() { Collapse(true); }

void CanvasEffects::Collapse(bool pulse) {
    std::vector<EffectIcon*> icons = Icons();
    // Starts from all icons shown, since one hidden by an earlier pass may now be the
    // longest-lasting of its kind.
    for (EffectIcon* icon : icons) icon->Show();
    for (std::size_t later = 0; later < icons.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            EffectIcon* a = icons[earlier];
            EffectIcon* b = icons[later];
            if (a->GetEffect().name != b->GetEffect().name || a->GetEffect().undispersable) continue;
            // The turns the labels show are the turns left; the copies keep those they came with.
            if (a->TurnsShown() < b->TurnsShown()) a->Hide();
            else b->Hide();
            if (!pulse) continue;
            for (EffectIcon* survivor : {a, b}) {
                if (survivor->IsShown()) survivor->Pulsate();
            }
        }
    }
    Layout();
}

void CanvasEffects::Layout() {
    float x = 0;
    // Only visible icons take a slot, so hidden ones leave no gap: three visible icons stand at x
    // = 0, 44 and 88, measured from the container's left edge.
    for (EffectIcon* icon : VisibleIcons()) {
        if (auto* rect = icon->GetComponent<ui::RectTransform>()) {
            rect->anchorMin = rect->anchorMax = {0, 0.5f};
            rect->pivot = {0, 0.5f};
            rect->position = {x, 0};
        }
        x += kIconSpacing;
    }
}

CanvasEffects* CanvasEffects::Build(engine::GameObject* parent, float x, float y) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Node(parent, "CanvasEffects", {x, y, 220, 44});
    auto* icons = build::Node(root, "Icons", {-24, 0, 176, 44});
    auto* bar = root->AddComponent<CanvasEffects>();
    // Replaces the fallback to the root object, which also holds the preview button; the icon row
    // gets a node of its own beside it.
    bar->container = icons;
    bar->btnShowEffects = build::TextButton(root, "BtnPreview", {90, 0, 40, 40}, "i", pal::kButton, 24);
    engine::Ref<CanvasEffects> alive = bar->RefAs(bar);
    bar->btnShowEffects->onClick.AddListener([alive] {
        if (CanvasEffects* b = alive.get()) b->ShowEffects();
    });
    return bar;
}
