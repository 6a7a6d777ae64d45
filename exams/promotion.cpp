// The promotion ceremony panel.
#include "exams/promotion.h"

#include <string>

#include "content/template.h"
#include "data/player_data.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "engine/tween.h"
#include "hub/hub_navigation.h"
#include "ui/builder.h"
#include "world/village_screen.h"

namespace {

// Null when there is no hub or it has no village screen. Callers test for that, so the ceremony
// still plays without the character's still.
VillageScreen* Village() {
    HubNavigation* navigation = HubNavigation::Instance;
    return navigation ? navigation->villageScreen : nullptr;
}

constexpr float kBadgeSize = 320;

}  // namespace

// Each showing runs one chain: Opening waits, the animation's events swap the badge and start the
// shine, and the end of the shine starts ProceedLater. The proceed control is hidden first because
// it may appear only when that chain is through.
void Promotion::OnEnable() {
    if (const PlayerData* played = Played(); played && Village()) {
        Village()->ShowPlayerStill(played->weaponId, played->clothingId, played->backId, played->accId, played->hairId,
                                   played->hairColor);
    }
    if (btnProceed) btnProceed->gameObject()->SetActive(false);
    StartRoutine(Opening());
}

void Promotion::OnDisable() {
    if (VillageScreen* village = Village()) village->HidePlayerStill();
}

engine::Routine Promotion::Opening() {
    co_await engine::Seconds{kOpeningWait};
    if (animator) animator->Play(kState);
}

// The names must match the events of the clip built in RegisterTemplate. True means the event was
// handled here, false that it was not.
bool Promotion::OnAnimationEvent(const engine::AnimationEventKey& key) {
    if (key.function == "ChangeRankIconToNextRank") {
        ChangeRankIconToNextRank();
        return true;
    }
    if (key.function == "ShowShine") {
        ShowShine();
        return true;
    }
    return false;
}

void Promotion::ChangeRankIconToNextRank() {
    const PlayerData* played = Played();
    // A missing or unreadable rank counts as Genin. The next rank is the current one's number plus
    // one, so the enumeration has to stay in order of promotion.
    const NinjaRank current = ParseNinjaRank(played ? played->rank : std::string()).value_or(NinjaRank::Genin);
    shownRank = static_cast<NinjaRank>(static_cast<int>(current) + 1);
    if (rankIcon) {
        const ResourceManager* resources = ResourceManager::Instance;
        const std::optional<AssetRef> badge = resources ? resources->GetRankBadge(shownRank) : std::nullopt;
        rankIcon->sprite = badge ? badge->reference : std::string();
    }
    // The enumeration's name as it is: a rank past the last one has none.
    if (rankName) rankName->text = std::string(ToString(shownRank));
}

void Promotion::ShowShine() {
    shineOn = true;
    shineLocation = 0;
    if (shine) shine->SetActive(true);
    // The tween calls back over a whole second, in which the panel may be destroyed, so both
    // callbacks hold a Ref and stop when it is empty.
    auto self = RefAs(this);
    engine::Tweens::To(
        gameObject(), 0, 1, kShineSeconds,
        [self](float at) {
            Promotion* panel = self.get();
            if (!panel) return;
            panel->shineLocation = at;
            if (panel->shine) {
                if (auto* rect = panel->shine->GetComponent<ui::RectTransform>())
                    rect->position.x = (at - 0.5f) * kBadgeSize;
            }
        },
        engine::Ease::Linear,
        [self] {
            Promotion* panel = self.get();
            if (!panel) return;
            panel->shineOn = false;
            if (panel->shine) panel->shine->SetActive(false);
            panel->StartRoutine(panel->ProceedLater());
        });
}

engine::Routine Promotion::ProceedLater() {
    co_await engine::Seconds{kProceedWait};
    if (btnProceed) btnProceed->gameObject()->SetActive(true);
}

void Promotion::Proceed() {
    // Taken out and cleared before the call, so a second press finds nothing to run and the
    // callback may set a new OnProceed or dispose of the panel. The explicit null is needed
    // because a moved-from std::function is left in an unspecified state.
    std::function<void()> proceed = std::move(OnProceed);
    OnProceed = nullptr;
    if (proceed) proceed();
}

Promotion* Promotion::Create(engine::GameObject* parent) {
    return content::InstantiateAs<Promotion>(kTemplate, parent, &Promotion::RegisterTemplate);
}

void Promotion::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.SetActive(false);
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<Image>()->color = pal::kShade;
        auto* panel = root.AddComponent<Promotion>();
        build::Label(&root, "Title", {0, -330, 1000, 90}, "Promotion", 64)->color = pal::kGold;
        auto* icon = build::Node(&root, "RankIcon", {0, -40, kBadgeSize, kBadgeSize});
        panel->rankIcon = icon->AddComponent<Image>();
        panel->rankIcon->preserveAspect = true;
        panel->shine = build::Panel(icon, "Shine", {0, 0, 40, kBadgeSize}, Color{1, 1, 1, 0.35f});
        panel->shine->GetComponent<Image>()->raycastTarget = false;
        panel->shine->SetActive(false);
        panel->rankName = build::Label(&root, "RankName", {0, 180, 1000, 90}, "", 56);
        panel->btnProceed = build::TextButton(&root, "BtnProceed", {0, 320, 320, 96}, "Proceed", pal::kButton, 40);
        engine::Ref<Promotion> self = panel->RefAs(panel);
        panel->btnProceed->onClick.AddListener([self] {
            if (Promotion* open = self.get()) open->Proceed();
        });
        panel->animator = root.AddComponent<engine::Animator>();
        engine::AnimationClip clip;
        clip.name = kState;
        clip.length = 1.5;
        // Counted from the showing, with the opening wait of 1 second, the badge changes at about
        // 1.4 seconds, the shine runs from 2 to 3, and the proceed control appears at about 5.
        clip.events = {{0.4, "ChangeRankIconToNextRank"}, {1.0, "ShowShine"}};
        panel->animator->AddState(kState, std::move(clip));
    });
}
