// The floating text widget and its template.
#include "battle/canvas_damage.h"

#include "battle/battle_text_spawns_monitor.h"
#include "battle/screen_anchor.h"
#include "content/template.h"
#include "engine/tween.h"
#include "ui/builder.h"

// Builds, fills and animates one floating battle text. Make creates an inactive copy of the
// template under the fighter's pointer, the caller fills it through SetValue or SetCustomValue,
// and the first activation starts the rise in OnEnable. When the tween ends, OnVanish runs
// onFinish and destroys the object. GetTheme picks the icon theme and colour kind that a popup
// carries.
std::pair<DamageTextTheme, DamageTextKind> CanvasDamage::GetTheme(DamageEffectivity e, bool isCrit) {
    switch (e) {
        case DamageEffectivity::Effective: return {DamageTextTheme::Effective, DamageTextKind::Effective};
        case DamageEffectivity::Weak: return {DamageTextTheme::Weak, DamageTextKind::Weak};
        case DamageEffectivity::Critical:
        case DamageEffectivity::None: break;
    }
    return {DamageTextTheme::Crit, isCrit ? DamageTextKind::Crit : DamageTextKind::Damage};
}

void CanvasDamage::SetValue(int number) {
    if (!value) return;
    value->text = std::to_string(number);
    // Plain numbers use the first gradient, the Damage colour.
    value->color = gradients[0];
}

void CanvasDamage::SetCustomValue(const DamagePopupInfo& popup) {
    const int k = static_cast<int>(popup.kind);
    // The kind indexes the colour table, so a kind outside its six entries falls back to the
    // Damage colour instead of reading past the array.
    const ui::Color colour = gradients[k >= 0 && k < static_cast<int>(gradients.size()) ? k : 0];
    if (popup.isWord) {
        if (word) {
            word->color = colour;
            word->text = popup.text;
            word->gameObject()->SetActive(true);
        }
        // The number's object also holds the info label, so hiding it hides both, although the
        // info text is still written below.
        if (value) value->gameObject()->SetActive(false);
    } else if (value) {
        value->color = colour;
        value->text = popup.text;
    }
    if (icon) {
        const int t = static_cast<int>(popup.theme);
        // Themes 1 to 3 have a picture, and any other value hides the icon. The picture list
        // starts at 0, hence t - 1: theme 2 takes icons[1], the effective icon, tinted with
        // iconEffective.
        const bool shown = t >= 1 && t <= 3;
        icon->gameObject()->SetActive(shown);
        if (shown) {
            icon->sprite = icons[static_cast<std::size_t>(t - 1)];
            icon->color = t == 1 ? iconCrit : t == 2 ? iconEffective : iconWeak;
        }
    }
    if (info) info->text = popup.EffectivityText();
}

void CanvasDamage::OnEnable() {
    // Enabling can happen again when the object or a parent is switched off and on. The flag keeps
    // a second enabling from starting another rise, which would bring a second OnVanish.
    if (risen_) return;
    risen_ = true;
    auto* anchor = GetComponent<ScreenAnchor>();
    const float start = anchor ? anchor->offset.y : 0;
    // The tween step reaches the anchor through a Ref and checks it each time, so a step that
    // finds the anchor gone does nothing.
    engine::Ref<ScreenAnchor> ref = anchor ? anchor->RefAs(anchor) : engine::Ref<ScreenAnchor>{};
    engine::Tweens::To(
        gameObject(), 0, 1, TWEEN_DUR,
        [ref, start](float k) {
            // Smaller y is higher on the canvas. From the template's offset of -70 the text passes
            // -105 at k = 0.5 and ends at -140.
            if (auto* a = ref.get()) a->offset.y = start - kRise * k;
        },
        engine::Ease::QuadOut, [this] { OnVanish(); });
}

void CanvasDamage::OnVanish() {
    // The callback is moved out and the member cleared before the call, so it can run only once,
    // even if OnVanish is entered again from inside it.
    if (auto done = std::move(onFinish)) {
        onFinish = nullptr;
        done();
    }
    if (gameObject()) engine::Destroy(gameObject());
}

void CanvasDamage::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        root.AddComponent<RectTransform>()->At(0, 0, 240, 80, {0, 0});
        root.AddComponent<ScreenAnchor>()->offset = {0, -70};
        auto* text = root.AddComponent<CanvasDamage>();
        // The order must follow DamageTextKind, because SetCustomValue uses the kind as the index.
        text->gradients = {Color{1, 1, 1, 1},          Color{0.45f, 1, 0.45f, 1}, Color{0.5f, 0.8f, 1, 1},
                           Color{1, 0.35f, 0.25f, 1},  Color{1, 0.8f, 0.2f, 1},   Color{0.7f, 0.7f, 0.75f, 1}};
        // Crit, effective, weak: the order of themes 1 to 3, which SetCustomValue relies on.
        text->icons = {"pictures/battle/texts/icon_crit.png", "pictures/battle/texts/icon_effective.png",
                       "pictures/battle/texts/icon_weak.png"};
        text->iconCrit = {1, 0.4f, 0.3f, 1};
        text->iconEffective = {1, 0.85f, 0.3f, 1};
        text->iconWeak = {0.75f, 0.75f, 0.8f, 1};
        text->value = build::Label(&root, "Value", {0, 0, 200, 52}, "", 38);
        text->value->bold = true;
        // The info line sits with the number, so a word (which hides the number) hides it too.
        text->info = build::Label(text->value->gameObject(), "Info", {0, 30, 220, 22}, "", 16);
        text->word = build::Label(&root, "Word", {0, 0, 240, 40}, "", 28);
        text->word->bold = true;
        text->word->gameObject()->SetActive(false);
        auto* iconObject = build::Node(&root, "Icon", {-104, 0, 30, 30});
        text->icon = iconObject->AddComponent<Image>();
        text->icon->raycastTarget = false;
        iconObject->SetActive(false);
        // Made inactive: the fighter's monitor shows it, which starts the rise.
        root.SetActive(false);
    });
}

CanvasDamage* CanvasDamage::Make(Character& fighter, std::function<void()> finish) {
    // The text needs a pointer that is part of the world to hang on. Each null return here leaves
    // finish uncalled, so a caller that waits for it must check the result.
    if (!fighter.pointerPosition || !fighter.pointerPosition->gameObject() ||
        !fighter.pointerPosition->gameObject()->inWorld()) {
        return nullptr;
    }
    if (!fighter.EnsureTextMonitor()) return nullptr;
    auto* text = content::InstantiateAs<CanvasDamage>(kTemplate, fighter.pointerPosition->gameObject(), &RegisterTemplate);
    if (!text) return nullptr;
    if (auto* anchor = text->GetComponent<ScreenAnchor>()) anchor->SetTarget(fighter.pointerPosition);
    // The canvas does not take the world's mirroring of a flipped fighter, so the text keeps
    // the template's own (unmirrored) scale on both sides and reads the right way round.
    text->onFinish = std::move(finish);
    return text;
}
