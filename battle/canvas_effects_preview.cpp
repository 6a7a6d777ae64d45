// The effect preview panel and its rows.
#include "battle/canvas_effects_preview.h"

#include "battle/battle_system.h"
#include "battle/canvas_effects.h"
#include "battle/target_system.h"
#include "content/template.h"
#include "data/resource_manager.h"
#include "data/text_format.h"
#include "shell/game_utility.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"

namespace {
// Builds the preview panel and fills it with one row per effect. A bar's ShowEffects sets itself
// as opener, passes the effects in and then activates the panel; Close goes back through that bar,
// so menu and buttons are restored in one place. Whether the panel is open is read from its own
// active flag and not stored separately. The rows live only while the panel is shown: OnDisable
// destroys them, and the next opening makes new ones.
constexpr float kRowHeight = 56;
constexpr float kRowWidth = 640;
}  // namespace

// ---- EffectSlot ---------------------------------------------------------------------------------

void EffectSlot::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        // Six units less than the step between rows, which leaves a gap between neighbours.
        root.AddComponent<RectTransform>()->At(0, 0, kRowWidth, kRowHeight - 6);
        auto* self = root.AddComponent<EffectSlot>();
        auto* back = root.AddComponent<Image>();
        back->color = pal::kPanelLight;
        back->raycastTarget = false;
        self->icon = build::Node(&root, "Icon", {-kRowWidth / 2 + 30, 0, 40, 40})->AddComponent<Image>();
        self->icon->raycastTarget = false;
        self->name = build::Label(&root, "Name", {20, 0, kRowWidth - 110, kRowHeight - 10}, "", 24, TextAlign::MiddleLeft);
        // Both markers occupy the same spot at the right edge, as SetData shows at most one of
        // them.
        self->up = build::Panel(&root, "Up", {kRowWidth / 2 - 22, 0, 16, 16}, {0.42f, 0.99f, 0.41f, 1});
        self->down = build::Panel(&root, "Down", {kRowWidth / 2 - 22, 0, 16, 16}, {1, 0.21f, 0.21f, 1});
    });
}

std::string EffectSlot::TextOf(const Effect& e) {
    const std::string_view unit = e.turnsLeft > 1 ? "turns" : "turn";
    const std::string_view kind = EffectKindName(e.name);
    std::string text;
    // A constant value below 1 marks an effect measured by percentage, stored as a fraction: 0.25
    // with 3 turns left gives "(25%) (3 turns)", while a constant value of 40 with 1 turn left
    // gives "(40) (1 turn)".
    if (e.constantValue < 1) {
        text = TextFormat::Format("{0} ({1}%) ({2} {3})", kind, TextFormat::RoundToInt(static_cast<double>(e.percentage) * 100),
                                   e.turnsLeft, unit);
    } else if (e.name == EffectKind::TitanMode) {
        text = TextFormat::Format("{0} ({1} {2})", kind, e.turnsLeft, unit);
    } else {
        text = TextFormat::Format("{0} ({1}) ({2} {3})", kind, e.constantValue, e.turnsLeft, unit);
    }
    if (e.undispersable) text += " <color=yellow>Undisp.</color>";
    return text;
}

void EffectSlot::SetData(const Effect& e) {
    if (icon && ResourceManager::Instance) {
        for (const EffectIconInfo& info : ResourceManager::Instance->effectIcons) {
            // The first entry for the kind wins. With no entry the sprite is left as it was.
            if (info.effectName == e.name) {
                icon->sprite = info.icon.reference;
                break;
            }
        }
    }
    if (name) name->text = TextOf(e);
    // An ailment shows neither marker, whatever its buff flag says.
    if (up) up->SetActive(e.isBuff && !e.isAilment);
    if (down) down->SetActive(!e.isBuff && !e.isAilment);
}

// ---- CanvasEffectsPreview ---------------------------------------------------------------------------

void CanvasEffectsPreview::Awake() { engine::RegisterInstance(Instance, this); }

void CanvasEffectsPreview::OnDestroy() { engine::UnregisterInstance(Instance, this); }

void CanvasEffectsPreview::OnDisable() {
    // Runs both when the panel itself is switched off and when a parent is. Rows returns a copy of
    // the list, and the list is cleared afterwards so no pointer to a destroyed row stays in it.
    for (EffectSlot* row : Rows()) engine::Destroy(row->gameObject());
    rows_.clear();
    // Hidden with the screen rather than closed: it must not come back open with the next
    // battle. The hierarchy is already off here, so this runs no handler again.
    if (gameObject()->activeSelf()) {
        opener = {};
        gameObject()->SetActive(false);
    }
}

std::vector<EffectSlot*> CanvasEffectsPreview::Rows() const { return rows_; }

void CanvasEffectsPreview::ShowEffects(const std::vector<Effect>& effects) {
    if (!grid) return;
    // Old rows go first, so a second call without a close in between replaces the list instead of
    // adding to it.
    for (EffectSlot* row : rows_) engine::Destroy(row->gameObject());
    rows_.clear();
    float y = 0;
    for (const Effect& e : effects) {
        EffectSlot* row = content::InstantiateAs<EffectSlot>(EffectSlot::kTemplate, grid, &EffectSlot::RegisterTemplate);
        // A row that could not be made takes no space, since y moves on only after a row is
        // placed.
        if (!row) continue;
        row->SetData(e);
        if (auto* rect = row->GetComponent<ui::RectTransform>()) {
            rect->anchorMin = rect->anchorMax = {0.5f, 0};
            rect->pivot = {0.5f, 0};
            // Rows hang from the top centre of the grid and y grows downwards: the first three
            // stand at 0, 56 and 112.
            rect->position = {0, y};
        }
        y += kRowHeight;
        rows_.push_back(row);
    }
    // Judged by the rows made, not by the effects passed in.
    if (emptyText) emptyText->gameObject()->SetActive(rows_.empty());
}

void CanvasEffectsPreview::Close() {
    if (!IsOpen()) return;
    if (CanvasEffects* bar = opener.get()) {
        // The bar's action is a toggle. It finds the panel still open, so it takes the closing
        // path, which restores the menu and buttons and hides the panel; the return keeps the
        // steps below from doing that a second time.
        bar->ShowEffects();
        return;
    }
    // The opening fighter is gone: close alone and give the menu and the buttons back.
    gameObject()->SetActive(false);
    // True means show, the same value the bar passes when it closes the panel.
    if (CanvasEffects::ToggleCommandMenu) CanvasEffects::ToggleCommandMenu(true);
    if (BattleSystem::Instance && BattleSystem::Instance->targetSystem) {
        BattleSystem::Instance->targetSystem->ShowAllBtnEffectsPreview(true);
    }
}

CanvasEffectsPreview* CanvasEffectsPreview::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* panel = build::Panel(parent, "CanvasEffectsPreview", {0, 0, 720, 560}, pal::kPanel);
    auto* preview = panel->AddComponent<CanvasEffectsPreview>();
    build::Label(panel, "Title", {0, -236, 660, 60}, "Effects", 40)->color = pal::kGold;
    auto* scroll = build::Node(panel, "Grid", {0, -10, kRowWidth, 380});
    scroll->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    // The rows' parent is anchored and pivoted at its top edge, which the row positions in
    // ShowEffects count from.
    preview->grid = build::Node(scroll, "Rows", {0, 0, kRowWidth, 380}, {0.5f, 0});
    preview->grid->GetComponent<RectTransform>()->pivot = {0.5f, 0};
    preview->emptyText = build::Label(panel, "NoEffects", {0, -10, 600, 50}, "No effects", 28);
    preview->emptyText->color = pal::kMuted;
    preview->btnClose = build::TextButton(panel, "BtnClose", {0, 226, 260, 76}, "Close", pal::kButton, 32);
    engine::Ref<CanvasEffectsPreview> alive = preview->RefAs(preview);
    preview->btnClose->onClick.AddListener([alive] {
        if (CanvasEffectsPreview* p = alive.get()) p->Close();
    });
    // Starts inactive, which is also what IsOpen reads as closed.
    panel->SetActive(false);
    return preview;
}
