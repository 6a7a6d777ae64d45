// The flying item: rise, smoke puff, then the consumable's effect.
#include "battle/item.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "battle/animation_event.h"
#include "battle/atb_system.h"
#include "battle/battle_system.h"
#include "battle/player.h"
#include "content/template.h"
#include "data/text_format.h"
#include "engine/animator.h"
#include "engine/transform2d.h"
#include "engine/tween.h"
#include "shell/game_utility.h"

namespace {

// Carries a used consumable from its flying icon to its effect. Start tweens the object upward and
// ends in Burst, which hides the icon, spawns the puff and waits for the puff's self-destruct
// callback; ApplyAndDestroy then applies the effect and removes the object. When the transform,
// the puff or its event component is missing, the chain skips ahead instead of stopping, because
// ApplyConsumable is where the scheduler is resumed. The callbacks hold guarded references, so an
// item destroyed midway applies nothing.
void ResumeScheduler() {
    if (BattleSystem::Instance && BattleSystem::Instance->atbSystem) BattleSystem::Instance->atbSystem->Resume();
}

// percentage x value with the float's representation error taken off: 0.15f x 100 is
// 15.0000006 in binary, which a ceiling would turn into 16.
double Share(float percentage, int value) {
    // Three decimals are kept, so a real fraction still counts: 0.15f of 50 is 7.5, which the
    // ceiling makes 8.
    return std::round(static_cast<double>(percentage) * value * 1000.0) / 1000.0;
}

// value plus ceil(percentage x value) for each heal-boosting effect; then poison turns it
// into a loss and internal injury (without poison) stops it.
int HealAmount(const Character& fighter, int value) {
    // Boosts are taken from the original value, not from the running sum: two of 0.15 on 100 give
    // 130, not 133.
    long long heal = value;
    for (const Effect& effect : fighter.effects) {
        if (effect.name == EffectKind::HealItemValueIncrease)
            heal += static_cast<long long>(std::ceil(Share(effect.percentage, value)));
    }
    // The sum is bounded while still 64 bits wide, so the casts to int below cannot wrap, and the
    // even bounds let the poisoned negation fit too.
    heal = std::clamp<long long>(heal, -Character::kHitCap, Character::kHitCap);
    if (fighter.HasEffect(EffectKind::Poison)) return -static_cast<int>(std::llabs(heal));
    if (fighter.HasEffect(EffectKind::InternalInjury)) return 0;
    return static_cast<int>(heal);
}

}  // namespace

// The name comes from the id alone (7 gives "BattleItem7"), so definitions with the same id share
// one name. The builder captures a copy of the consumable and does not depend on the caller's
// object.
std::string Item::TemplateFor(const SOConsumable& consumable) {
    const std::string name = "BattleItem" + std::to_string(consumable.id);
    content::Templates::Register(name, [consumable](engine::GameObject& root) {
        root.AddComponent<engine::Transform2D>();
        auto* renderer = root.AddComponent<engine::SpriteRenderer>();
        renderer->sprite = consumable.icon.reference;
        renderer->sortingLayer = engine::SortingLayer::Foreground;
        auto* item = root.AddComponent<Item>();
        item->consumableInfo = consumable;
        item->spriteRenderer = renderer;
    });
    return name;
}

// The puff is one picture with a timer: its clip has no keyframes and only its end matters, when
// DoSelfDestruct is called on the component whose OnSelfDestruct Burst has hooked.
void Item::RegisterSmokePuff() {
    content::Templates::Register(kSmokePuffTemplate, [](engine::GameObject& root) {
        root.AddComponent<engine::Transform2D>();
        auto* renderer = root.AddComponent<engine::SpriteRenderer>();
        renderer->sprite = "pictures/battle/smoke_puff.png";
        renderer->sortingLayer = engine::SortingLayer::Foreground;
        auto* events = root.AddComponent<AnimationEvent>();
        auto* animator = root.AddComponent<engine::Animator>();
        engine::AnimationClip clip;
        clip.name = "Puff";
        clip.length = kPuffTime;
        animator->AddState("Puff", clip);
        auto ref = events->RefAs(events);
        animator->Play("Puff", [ref] {
            if (ref) ref->DoSelfDestruct();
        });
    });
}

void Item::Start() {
    auto* transform = GetComponent<engine::Transform2D>();
    if (!transform) return Burst();
    // Read once, so the rise is relative to where the item was placed: from 1.2 it ends at 4.2.
    const float from = transform->localPosition.y;
    auto self = RefAs(this);
    engine::Tweens::To(
        gameObject(), from, from + kRise, kRiseTime,
        [self](float y) {
            if (!self) return;
            if (auto* t = self->GetComponent<engine::Transform2D>()) t->localPosition.y = y;
        },
        engine::Ease::CubicOut, [self] {
            if (self) self->Burst();
        });
}

void Item::Burst() {
    // Only the default puff is registered here; if smokePuff is set to another name, that template
    // must have been registered beforehand.
    if (!content::Templates::Find(smokePuff)) RegisterSmokePuff();
    engine::GameObject* puff = content::Instantiate(smokePuff, gameObject());
    // Only the picture is hidden; the object must live on, because the puff's callback works
    // through it.
    if (spriteRenderer) spriteRenderer->SetEnabled(false);
    if (!puff) return ApplyAndDestroy();
    if (auto* t = puff->GetComponent<engine::Transform2D>()) {
        t->localPosition = {0, 0};
        t->localScale = {kPuffScale, kPuffScale};
    }
    auto self = RefAs(this);
    if (auto* events = puff->GetComponent<AnimationEvent>()) {
        events->OnSelfDestruct = [self] {
            if (self) self->ApplyAndDestroy();
        };
    } else {
        ApplyAndDestroy();
    }
}

void Item::ApplyAndDestroy() {
    ApplyConsumable();
    engine::Destroy(gameObject());
}

void Item::ApplyConsumable() {
    // One item, one effect, whatever calls this twice.
    if (applied_) return;
    applied_ = true;
    const SOConsumable consumable = consumableInfo;
    Player* fighter = Player::Instance;
    // Without a fighter nothing is taken or applied, but the turn must still go on.
    if (!fighter) return ResumeScheduler();
    fighter->RemoveItem(consumable.id);

    if (consumable.itemType == ConsumableType::MixedEffect) {
        for (const Effect& effect : consumable.effects) fighter->AddEffect(effect, false);
        return ResumeScheduler();
    }
    DamagePopupInfo info;
    info.effectivity = DamageEffectivity::None;
    switch (consumable.itemType) {
        case ConsumableType::CpUp:
            fighter->AddCp(consumable.value);
            info.text = TextFormat::Format("+{0}", consumable.value);
            info.kind = DamageTextKind::CpUp;
            break;
        case ConsumableType::HpUp: {
            // The text tells what the HP bar did: a heal stops at the maximum, a poisoned loss at 0.
            const int before = fighter->Hp();
            // With 95 of 100 HP, a heal of 20 changes HP by 5 and the text reads "+5"; at full HP
            // it reads "+0".
            fighter->AddHp(HealAmount(*fighter, consumable.value));
            const int changed = fighter->Hp() - before;
            info.text = changed < 0 ? TextFormat::Format("-{0}", -changed) : TextFormat::Format("+{0}", changed);
            info.kind = DamageTextKind::HpUp;
            break;
        }
        default:
            info.kind = DamageTextKind::HpUp;
            break;
    }
    ResumeScheduler();
    fighter->SpawnCustomDamageValue(info);
}
