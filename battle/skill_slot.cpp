// Skill slots: their overlays, selection rules, cooldown counters and rotate tweens.
#include "battle/skill_slot.h"

#include <algorithm>

#include "battle/battle_command_rules.h"
#include "battle/player.h"
#include "data/player_data.h"
#include "data/save_manager.h"
#include "data/talent_manager.h"
#include "engine/tween.h"
#include "shell/overlay_manager.h"
#include "ui/rect_transform.h"

namespace {
Character* Fighter() { return Player::Instance; }

// The main player's level of a talent skill; 0 without talents.
int SkillLevel(const TalentSkill& skill) {
    const PlayerTalent* talents = TalentManager::Instance ? TalentManager::Instance->mainPlayerTalent : nullptr;
    return talents ? talents->GetTalentSkillLevel(skill) : 0;
}

void SetScaleX(engine::GameObject* o, float x) {
    if (auto* rect = o->GetComponent<ui::RectTransform>()) rect->scale.x = x;
}
}  // namespace

// ---- SkillSlot --------------------------------------------------------------------------------

void SkillSlot::Awake() {
    if (!button) button = gameObject()->GetComponent<ui::Button>();
}

void SkillSlot::StartCooldown(int turns) {
    // The counter starts one above the printed number. For turns = 3 it holds 4 (if kMaxCooldown
    // allows) while the text says 3; the first decrease by one gives 3 and leaves the text
    // unchanged, and the fourth ends the cooldown. Even turns = 0 blocks the slot until the next
    // decrease.
    curCooldown_ = std::clamp(turns + 1, 0, kMaxCooldown);
    Show(cooldownPanel, true);
    if (cooldownText) cooldownText->text = std::to_string(turns);
    if (button) button->interactable = false;
}

void SkillSlot::DecreaseCooldown(int n) {
    // The clamp lets a decrease larger than what is left end exactly at 0, which the next line
    // tests for.
    curCooldown_ = std::clamp(curCooldown_ - n, 0, kMaxCooldown);
    if (curCooldown_ == 0) RemoveCooldown();
    if (cooldownText) cooldownText->text = std::to_string(curCooldown_);
}

void SkillSlot::RemoveCooldown() {
    if (!button) return;
    curCooldown_ = 0;
    button->interactable = true;
    Show(cooldownPanel, false);
}

// Narrows the horizontal scale from 1 to 0 over rotateTime, so the slot seems to turn edge-on;
// RotateOut widens it back from 0 to 1.
void SkillSlot::RotateIn() {
    // The tween's callback may run after the slot is gone, so it holds a Ref and tests it at each
    // step instead of capturing a raw `this`.
    auto self = RefAs(this);
    engine::Tweens::To(
        gameObject(), 1, 0, rotateTime,
        [self](float x) {
            if (self) SetScaleX(self->gameObject(), x);
        },
        engine::Ease::QuadIn);
}

void SkillSlot::RotateOut() {
    auto self = RefAs(this);
    engine::Tweens::To(
        gameObject(), 0, 1, rotateTime,
        [self](float x) {
            if (self) SetScaleX(self->gameObject(), x);
        },
        engine::Ease::CubicOut);
}

// ---- NinjutsuSlot -----------------------------------------------------------------------------

void NinjutsuSlot::SetJutsu(const SOJutsu& j) {
    jutsu = j;
    if (icon) {
        icon->sprite = j.icon.reference;
        // An empty place shows its placeholder faintly, so the jutsu stand out.
        icon->color = IsEmpty() ? ui::Color{1, 1, 1, 0.25f} : ui::Color{1, 1, 1, 1};
    }
    if (caption) caption->text = IsEmpty() ? "" : j.name;
    // A hidden slot skips this and keeps its old overlays until a later Refresh.
    if (gameObject()->activeInHierarchy()) Refresh();
}

bool NinjutsuSlot::IsEmpty() const {
    // A locked place counts as empty as well, so Select ignores it and its caption stays blank.
    return !jutsu || jutsu->id.empty() || jutsu->id == PlayerData::kEmptySlot || jutsu->id == PlayerData::kLockedSlot;
}

void NinjutsuSlot::Refresh() {
    if (!jutsu) return;
    Character* fighter = Fighter();
    // Starts from enabled; the checks below can only switch the button off, so this has to come
    // first.
    if (button) button->interactable = true;
    const bool empty = IsEmpty();
    // Too little CP only raises the overlay. The button stays enabled, so the jutsu can still be
    // selected.
    Show(notEnoughCp, !empty && fighter && fighter->cp < BattleCommandRules::JutsuCost(*jutsu, *fighter));
    const bool forbidden = fighter && (fighter->HasEffect(EffectKind::Restriction) ||
                                       fighter->HasEffect(EffectKind::Unyielding) || fighter->HasEffect(EffectKind::Barrier));
    Show(restricted, !empty && forbidden);
    // Applies to empty places too, although their restricted overlay stays hidden.
    if (forbidden && button) button->interactable = false;
    // The save's entry at this slot's place among its siblings; the division slot has none.
    bool isLocked = jutsu->id == PlayerData::kLockedSlot;
    const SaveManager* saves = SaveManager::Instance;
    if (saves && saves->data && gameObject()->parent()) {
        const auto& equipped = saves->data->equippedJutsus;
        const auto at = static_cast<std::size_t>(gameObject()->siblingIndex());
        // The save overrides the answer taken from the id: the third sibling reads
        // equippedJutsus[2]. A place beyond the list keeps the id's answer.
        if (at < equipped.size() && gameObject()->name() != "Division") isLocked = equipped[at] == PlayerData::kLockedSlot;
    }
    Show(locked, isLocked);
    // Comes after the reset to enabled above, which would otherwise free a slot that is still
    // cooling down.
    if (CurCooldown() >= 1 && button) button->interactable = false;
}

void NinjutsuSlot::Select() {
    if (IsEmpty() || CurCooldown() >= 1) return;
    Character* fighter = Fighter();
    if (fighter) {
        // A refused jutsu never reaches OnSelect. Without a fighter the rule is skipped and the
        // selection goes through.
        if (auto refusal = BattleCommandRules::SelectTaijutsu(*fighter, *jutsu)) {
            if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(*refusal, {}, {}, true, NoticeTone::Error);
            return;
        }
    }
    if (OnSelect) OnSelect(*jutsu, this);
}

void NinjutsuSlot::ShowCoolDown() {
    if (jutsu) StartCooldown(jutsu->coolDown);
}

// ---- TalentSlot -------------------------------------------------------------------------------

void TalentSlot::SetTalentSkill(const TalentSkill& s) {
    talentSkill = s;
    if (icon) {
        icon->sprite = s.icon.reference;
        icon->color = {1, 1, 1, 1};
    }
    if (caption) caption->text = s.name;
    if (gameObject()->activeInHierarchy()) Refresh();
}

void TalentSlot::Clear() {
    talentSkill.reset();
    if (icon) {
        icon->sprite.clear();
        // Zero alpha hides the image along with its cleared sprite; SetTalentSkill restores opaque
        // white.
        icon->color = {0, 0, 0, 0};
    }
    if (caption) caption->text.clear();
    Show(notEnoughCp, false);
    Show(restricted, false);
    Show(locked, false);
}

void TalentSlot::Refresh() {
    // During a cooldown nothing is touched, so the button stays as StartCooldown left it.
    if (!talentSkill || CurCooldown() >= 1) return;
    Character* fighter = Fighter();
    if (button) button->interactable = true;
    // Excitation suppresses the shortage overlay whatever the fighter's CP is.
    Show(notEnoughCp, fighter && !BattleCommandRules::HasExcitation(*fighter) &&
                          fighter->cp < BattleCommandRules::TalentCost(*talentSkill, *fighter, SkillLevel(*talentSkill)));
    // Restriction is not tested here: it blocks jutsu slots but leaves talents usable.
    const bool forbidden = fighter && (fighter->HasEffect(EffectKind::Barrier) || fighter->HasEffect(EffectKind::Unyielding));
    Show(restricted, forbidden);
    if (forbidden && button) button->interactable = false;
}

void TalentSlot::Select() {
    // Checks the cooldown itself, so a call that does not come through the disabled button is
    // ignored too.
    if (talentSkill && CurCooldown() < 1 && OnSelect) OnSelect(*talentSkill, this);
}

void TalentSlot::ShowCoolDown() {
    if (talentSkill) StartCooldown(talentSkill->Cooldown());
}
