// The battle controller's revival of fallen player fighters whose talents defy death.
#include <array>
#include <cmath>
#include <string_view>

#include "battle/atb_system.h"
#include "battle/battle_system.h"
#include "battle/player.h"
#include "content/template.h"

namespace {
constexpr std::string_view kMirror = "Mirror of Freedom";
constexpr std::string_view kSaint = "Unyielding Saint";
constexpr std::array<std::string_view, 2> kRevivalSkills{kMirror, kSaint};
constexpr double kVisualDelaySeconds = 0.75;
// How long the revival visual plays before the fighter stands up again.
constexpr double kVisualSeconds = 1.0;

// Level 0 stands for a missing fighter, a missing talent or an unlearned skill alike. A level
// above 0 therefore proves that playerTalent is set, and the code below uses it without another
// test.
int SkillLevel(const Player* p, std::string_view skill) {
    return p && p->playerTalent ? p->playerTalent->GetExtremeTalentSkillLevel(skill) : 0;
}
}  // namespace

void BattleSystem::RevivePlayer(Player* fallen) {
    if (!fallen) return;
    revivalQueue.push_back(fallen);
    bool visual = false;
    for (std::string_view skill : kRevivalSkills) {
        if (SkillLevel(fallen, skill) <= 0) continue;
        const auto record = fallen->playerTalent->GetExtremeTalentSkill(skill);
        const std::string reference = record ? record->assetRef.reference : std::string{};
        visual = true;
        // Fighter and text are passed as parameters because a coroutine keeps copies of those,
        // while captures would die with the lambda object. A fighter with both skills starts two
        // routines; the first to finish empties the queue and the second finds nothing to do.
        StartRoutine([](BattleSystem* self, std::string ref) -> engine::Routine {
            co_await engine::Seconds{kVisualDelaySeconds};
            if (!ref.empty() && content::Templates::Find(ref)) content::Instantiate(ref, self->gameObject());
            // The revival follows the visual; it does not wait on a keyframe that a visual
            // without one (or a missing visual) would never raise.
            co_await engine::Seconds{kVisualSeconds};
            self->RevivePlayer();
        }(this, reference));
    }
    // With no visual to wait for, the queue is handled after 0.75 s instead of 1.75 s.
    if (!visual) StartRoutine([](BattleSystem* self) -> engine::Routine {
        co_await engine::Seconds{kVisualDelaySeconds};
        self->RevivePlayer();
    }(this));
    if (atbSystem) atbSystem->Cancel();
}

void BattleSystem::RevivePlayer() {
    while (!revivalQueue.empty()) {
        Player* p = revivalQueue.front();
        // Taken off the queue before any work, so a skipped fighter cannot hold the loop.
        revivalQueue.erase(revivalQueue.begin());
        if (!p || !p->gameObject() || p->gameObject()->destroyPending()) continue;
        p->isDead = false;
        std::vector<Effect> ailments, debuffs;
        for (const Effect& e : p->effects) {
            if (e.isAilment) ailments.push_back(e);
        }
        // Works from a copied list, since removal changes p->effects. The second pass reads what
        // is left, so an ailment is not handed over twice; buffs that are no ailments stay.
        p->RemoveEffects(ailments, true);
        for (const Effect& e : p->effects) {
            if (!e.isBuff) debuffs.push_back(e);
        }
        p->RemoveEffects(debuffs, true);
        int hp = 0;
        int cp = 0;
        if (const int level = SkillLevel(p, kMirror); level >= 1) {
            const auto skill = p->playerTalent->GetExtremeTalentSkill(kMirror);
            const double pct = skill ? skill->GetEffectPercentage(level) : 0.0;
            // Rounded up: a share of 0.25 of 410 HP is 102.5 and gives 103.
            hp = static_cast<int>(std::ceil(pct * p->MaxHp()));
            cp = static_cast<int>(std::ceil(pct * p->maxCp));
        }
        if (SkillLevel(p, kSaint) > 0) {
            if (const auto skill = p->playerTalent->GetExtremeTalentSkill(kSaint)) {
                for (Effect e : skill->jutsuEffect.effects) {
                    // Changes the loop's own copy, so the talent's record keeps its chance.
                    e.chance = 1;
                    p->AddEffect(e, false);
                }
            }
            // Replaces the HP worked out for the other skill, while its chakra share in cp still
            // counts.
            hp = 100;
        }
        p->AddHp(hp);
        // The drain comes before the grant, so the share in cp is not drained with the rest.
        p->AddCp(-Character::kHitCap);
        p->AddCp(cp);
        DamagePopupInfo info;
        info.text = "Death defied";
        info.isWord = true;
        info.kind = DamageTextKind::HpUp;
        p->SpawnCustomDamageValue(info);
        p->PlayAnim("Revive");
        if (atbSystem) atbSystem->Resume();
    }
}
