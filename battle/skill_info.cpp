// The information card: what the selected skill does and costs, and casting it.
#include "battle/skill_info.h"

#include <string>
#include <utility>

#include "battle/battle_command_rules.h"
#include "battle/canvas_battle_player_menu.h"
#include "battle/player.h"
#include "battle/target_system.h"
#include "battle/battle_questions.h"
#include "data/talent_manager.h"
#include "pvp/live_pvp_system.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"

namespace {
// A row's place in kKinds also indexes SkillInfo::typeColors, so rows added, removed or moved need
// the same change in that array.
struct KindLabel {
    const char* word;
    const char* label;
};
// The first word the jutsu id contains picks the label and its colour (by position).
constexpr KindLabel kKinds[] = {{"fire", "Fire Style"},     {"water", "Water Style"},  {"lightning", "Lightning Style"},
                                {"earth", "Earth Style"},   {"wind", "Wind Style"},    {"taijutsu", "Body Techniques"},
                                {"genjutsu", "Illusion Techniques"}};
constexpr const char* kSpecialClass = "Special Class Jutsu";
// SkillInfo::Use searches the shown label for "Talent" to choose the casting path, so this wording
// is part of the control flow, and no jutsu label may contain that word.
constexpr const char* kTalentLabel = "Talent Lv. ";

// The catalogue's own record of a skill: a cast keeps pointing at it after the card forgets.
const TalentSkill* CatalogueSkill(const std::string& skillName) {
    if (!TalentManager::Instance) return nullptr;
    for (const Talent& talent : TalentManager::Instance->talents) {
        for (const TalentSkill& skill : talent.talentSkills) {
            if (skill.name == skillName) return &skill;
        }
    }
    return nullptr;
}
}  // namespace

void SkillInfo::SetData(const SOJutsu& j) {
    // Skills are matched by id, and only while the card is active; a different jutsu replaces the
    // contents instead of casting.
    if (jutsu && jutsu->id == j.id && gameObject()->activeSelf()) return UseJutsu();
    jutsu = j;
    // The card holds either a jutsu or a talent skill. ShowType and Cost branch on which one is
    // set, so the other must be cleared before they run.
    talentSkill.reset();
    if (icon) icon->sprite = j.icon.reference;
    if (name) name->text = j.name;
    if (desc) desc->text = j.desc;
    if (damage) damage->text = std::to_string(j.minDamage) + "~" + std::to_string(j.maxDamage);
    if (cpCost) cpCost->text = std::to_string(j.cpCost);
    if (coolDown) coolDown->text = std::to_string(j.coolDown);
    ShowType();
    RefreshCpState();
    // Must follow RefreshCpState: excitation overrides its verdict, and in the reverse order a
    // fighter short of CP would find the button disabled again.
    RefreshExcitation();
    gameObject()->SetActive(true);
}

void SkillInfo::SetData(const TalentSkill& s) {
    if (talentSkill && talentSkill->name == s.name && gameObject()->activeSelf()) return UseTalent();
    const PlayerTalent* talents = TalentManager::Instance ? TalentManager::Instance->mainPlayerTalent : nullptr;
    // Stays 0 when the main player has no talents. It has to be settled before the texts, ShowType
    // and Cost below, which all read it.
    talentSkillLevel = 0;
    if (talents) {
        talentSkillLevel = s.talentType == TalentType::Secret ? talents->GetSecretTalentSkillLevel(s.name)
                                                              : talents->GetExtremeTalentSkillLevel(s.name);
    }
    talentSkill = s;
    jutsu.reset();
    const int level = Player::Instance ? Player::Instance->level : 1;
    if (icon) icon->sprite = s.icon.reference;
    if (name) name->text = s.name;
    if (desc) desc->text = s.GetDescriptionForLevel(talentSkillLevel);
    if (damage) damage->text = std::to_string(s.GetDamage(level, talentSkillLevel));
    if (cpCost) cpCost->text = std::to_string(s.CalculateCp(level, talentSkillLevel));
    if (coolDown) coolDown->text = std::to_string(s.Cooldown());
    ShowType();
    RefreshCpState();
    RefreshExcitation();
    gameObject()->SetActive(true);
}

void SkillInfo::ShowType() {
    if (!type) return;
    // Tested before the kind words, so a signal jutsu whose id also contains "fire" still gets the
    // special label.
    if (jutsu && GameUtility::IsSignalJutsu(jutsu->id)) {
        type->text = kSpecialClass;
        type->color = {0, 1, 1, 1};
        return;
    }
    if (talentSkill) {
        type->text = kTalentLabel + std::to_string(talentSkillLevel);
        type->color = {0.5f, 0.5f, 0.5f, 1};
        return;
    }
    if (!jutsu) return;
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        // The first matching row wins: an id containing both "fire" and "wind" becomes Fire Style
        // with typeColors[0].
        if (jutsu->id.find(kKinds[i].word) != std::string::npos) {
            type->text = kKinds[i].label;
            type->color = typeColors[i];
            return;
        }
    }
}

// The price that decides whether the button is enabled. It comes from the command rules and the
// current fighter, separately from the number printed on the card.
int SkillInfo::Cost() const {
    const Character* fighter = Player::Instance;
    if (!fighter) return 0;
    if (jutsu) return BattleCommandRules::JutsuCost(*jutsu, *fighter);
    if (talentSkill) return BattleCommandRules::TalentCost(*talentSkill, *fighter, talentSkillLevel);
    return 0;
}

void SkillInfo::RefreshCpState() {
    const int cp = Player::Instance ? Player::Instance->cp : 0;
    // With no fighter both sides are 0, so the button is enabled, but UseJutsu and UseTalent then
    // return without casting.
    const bool enough = cp >= Cost();
    if (notEnoughChakraLabel) notEnoughChakraLabel->SetActive(!enough);
    if (btnUse) btnUse->interactable = enough;
}

void SkillInfo::RefreshExcitation() {
    hasExcitation = Player::Instance && BattleCommandRules::HasExcitation(*Player::Instance);
    if (!hasExcitation) return;
    if (btnUse) btnUse->interactable = true;
    if (notEnoughChakraLabel) notEnoughChakraLabel->SetActive(false);
}

void SkillInfo::Use() {
    if (type && type->text.find("Talent") != std::string::npos) UseTalent();
    else UseJutsu();
}

void SkillInfo::Refuse(const std::string& text) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(text, {}, {}, true);
}

void SkillInfo::UseJutsu() {
    Player* fighter = Player::Instance;
    if (!jutsu || !fighter) return;
    // A refusal shows its reason and leaves the card open with its skill, since Close is not
    // reached.
    if (auto refusal = BattleCommandRules::CastJutsu(*fighter, *jutsu)) return Refuse(*refusal);
    // A copy, because hiding the card runs OnDisable, which resets `jutsu`; the cast must not
    // refer to the card's own value.
    const SOJutsu cast = *jutsu;
    // Set ahead of the branch, so it is marked for online and local casts alike.
    if (GameUtility::IsSignalJutsu(cast.id)) fighter->isSpecialClassJutsuUsed = true;
    if (BattleQuestions::IsOnlinePvp()) {
        // The cast starts on both devices when its signal comes back from the room.
        if (LivePvpSystem::Instance) LivePvpSystem::Instance->SendCastJutsuSignal(fighter, cast.id);
    } else {
        fighter->CastJutsu(cast);
    }
    Close();
}

void SkillInfo::UseTalent() {
    Player* fighter = Player::Instance;
    if (!talentSkill || !fighter) return;
    if (auto refusal = BattleCommandRules::CastTalent(*fighter, *talentSkill, talentSkillLevel)) return Refuse(*refusal);
    const TalentSkill* cast = CatalogueSkill(talentSkill->name);
    // A skill the catalogue lacks is not cast, and the card stays open.
    if (!cast) return;
    if (BattleQuestions::IsOnlinePvp()) {
        if (LivePvpSystem::Instance) LivePvpSystem::Instance->SendCastTalentSignal(fighter, cast->name);
    } else {
        fighter->CastTalent(*cast);
    }
    Close();
}

void SkillInfo::Close() {
    if (CanvasBattlePlayerMenu* menu = CanvasBattlePlayerMenu::Instance) {
        menu->Toggle(false);
        if (menu->targetSystem()) menu->targetSystem()->ShowAllBtnEffectsPreview(false);
    }
    // Calls a copy, so the callback may replace or clear OnUse while it is running.
    if (auto use = OnUse) use();
}

// With both skills forgotten, the first tap after reopening shows the skill again rather than
// casting it.
void SkillInfo::OnDisable() {
    jutsu.reset();
    talentSkill.reset();
}
