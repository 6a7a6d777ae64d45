// The effect bar's icon: its look from the effect, its own turn countdown and its pulse.
#include "battle/effect_icon.h"

#include <cctype>

#include "content/template.h"
#include "data/resource_manager.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"

namespace {

// The first entry of the game's effect icon list for the kind; empty when it has none.
std::string PictureOf(EffectKind kind) {
    if (!ResourceManager::Instance) return {};
    for (const EffectIconInfo& info : ResourceManager::Instance->effectIcons) {
        if (info.effectName == kind) return info.icon.reference;
    }
    return {};
}

// "Strengthen" gives "St", "CpShield" gives "CS": the capitals, or the first two letters.
std::string InitialsOf(EffectKind kind) {
    std::string name(EffectKindName(kind));
    std::string capitals;
    for (char c : name) {
        if (std::isupper(static_cast<unsigned char>(c))) capitals += c;
    }
    if (capitals.size() >= 2) return capitals.substr(0, 2);
    return name.substr(0, 2);
}

}  // namespace

void EffectIcon::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->At(0, 0, 40, 40);
        auto* self = root.AddComponent<EffectIcon>();
        auto* frame = root.AddComponent<Image>();
        frame->color = pal::kInk;
        frame->raycastTarget = false;
        self->icon = build::Node(&root, "Icon", {0, 0, 36, 36})->AddComponent<Image>();
        self->icon->raycastTarget = false;
        self->initials = build::Label(&root, "Initials", {0, 0, 36, 36}, "", 16);
        self->arrowUp = build::Panel(&root, "ArrowUp", {14, -14, 12, 12}, {0.42f, 0.99f, 0.41f, 1})->GetComponent<Image>();
        self->arrowDown = build::Panel(&root, "ArrowDown", {14, -14, 12, 12}, {1, 0.21f, 0.21f, 1})->GetComponent<Image>();
        self->star = build::Panel(&root, "Star", {-14, -14, 12, 12}, pal::kGold);
        for (Image* part : {self->arrowUp, self->arrowDown}) part->raycastTarget = false;
        self->star->GetComponent<Image>()->raycastTarget = false;
        // An effect of no set length counts on below zero, so the count may grow to a sign and
        // three digits: it runs across the corner and shrinks rather than spill out.
        self->turns = build::Label(&root, "Turns", {4, 12, 32, 18}, "", 14);
        self->turns->color = pal::kText;
        self->turns->wrap = false;
        self->turns->autoSize = true;
        self->turns->minSize = 8;
    });
}

void EffectIcon::SetData(const Effect& e) {
    effect = e;
    const std::string picture = PictureOf(e.name);
    if (icon) {
        icon->sprite = picture;
        icon->color = picture.empty() ? (e.IsBuff() ? ui::Color{0.2f, 0.45f, 0.2f, 1} : ui::Color{0.5f, 0.18f, 0.16f, 1})
                                      : ui::Color{1, 1, 1, 1};
    }
    if (initials) {
        initials->text = picture.empty() ? InitialsOf(e.name) : std::string();
        initials->gameObject()->SetActive(picture.empty());
    }
    turnsShown_ = e.turns;
    if (turns) turns->text = std::to_string(turnsShown_);
    if (arrowUp) arrowUp->gameObject()->SetActive(e.isBuff && !e.isAilment);
    if (arrowDown) arrowDown->gameObject()->SetActive(!e.isBuff && !e.isAilment);
    if (star) star->SetActive(e.undispersable);
}

void EffectIcon::ReduceTurn() {
    if (gone_) return;
    --turnsShown_;
    if (turns) turns->text = std::to_string(turnsShown_);
    if (turnsShown_ == 0) DestroySelf();
}

void EffectIcon::DestroySelf() {
    if (gone_) return;
    gone_ = true;
    engine::Destroy(gameObject());
}

void EffectIcon::SetScale(float s) {
    if (auto* rect = GetComponent<ui::RectTransform>()) rect->scale = {s, s};
}

void EffectIcon::Pulsate() {
    if (gone_) return;
    engine::Tweens::Kill(tween_);
    engine::Ref<EffectIcon> self = RefAs(this);
    tween_ = engine::Tweens::To(
        gameObject(), 1.0f, kPulseScale, kPulseUp, [self](float s) { if (self) self->SetScale(s); }, engine::Ease::CubicOut,
        [self] {
            if (!self) return;
            // The finishing tween is done; ShrinkBack must not kill it from inside its end.
            self->tween_ = 0;
            self->ShrinkBack();
        });
}

void EffectIcon::ShrinkBack() {
    if (gone_) return;
    engine::Tweens::Kill(tween_);
    engine::Ref<EffectIcon> self = RefAs(this);
    tween_ = engine::Tweens::To(gameObject(), kPulseScale, 1.0f, kPulseBack, [self](float s) { if (self) self->SetScale(s); },
                                engine::Ease::BackOut);
}

bool EffectIcon::IsPulsing() const { return tween_ != 0 && engine::Tweens::IsRunning(tween_); }

void EffectIcon::Hide() { gameObject()->SetActive(false); }

void EffectIcon::Show() { gameObject()->SetActive(true); }

bool EffectIcon::IsShown() const { return !gone_ && gameObject()->activeSelf(); }
