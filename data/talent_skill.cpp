// The level curves, texts and prerequisites of talent skills.
#include "data/talent_skill.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "data/player_talent.h"
#include "data/talent_manager.h"
#include "data/text_format.h"
#include "data/text_util.h"

namespace {

// The two-part curve of damage and CP: half of each end is the range, so a maxed skill
// used by a character of level 80 or more yields the whole top end.
int TwoPartCurve(int minEnd, int maxEnd, int characterLevel, int skillLevel) {
    const int lo = minEnd / 2;
    const int hi = maxEnd / 2;
    const float s = std::clamp(static_cast<float>(skillLevel) / 10.0f, 0.0f, 1.0f);
    const float c = std::clamp(static_cast<float>(characterLevel - 40) / 40.0f, 0.0f, 1.0f);
    const int skillPart = static_cast<int>(static_cast<float>(lo) + s * static_cast<float>(hi - lo));
    const int characterPart = static_cast<int>(static_cast<float>(lo) + c * static_cast<float>(hi - lo));
    return skillPart + characterPart;
}

float LinearT(int skillLevel) { return std::clamp(static_cast<float>(skillLevel - 1) / 9.0f, 0.0f, 1.0f); }

float SquareT(int skillLevel) {
    const float t = LinearT(skillLevel);
    return t * t;
}

void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

}  // namespace

void TalentSkill::EncryptValues() {
    minLevelDamage_ = minLevelDamage;
    maxLevelDamage_ = maxLevelDamage;
    minLevelCp_ = minLevelCp;
    maxLevelCp_ = maxLevelCp;
    cooldown_ = cooldown;
}

int TalentSkill::GetDamage(int characterLevel, int skillLevel) const {
    return TwoPartCurve(MinLevelDamage(), MaxLevelDamage(), characterLevel, skillLevel);
}

int TalentSkill::CalculateCp(int characterLevel, int skillLevel) const {
    return TwoPartCurve(MinLevelCp(), MaxLevelCp(), characterLevel, skillLevel);
}

int TalentSkill::GetConstantValueForLevel(int skillLevel) const {
    return static_cast<int>(minConstantValue + SquareT(skillLevel) * (maxConstantValue - minConstantValue));
}

float TalentSkill::GetEffectPercentage(int skillLevel) const {
    return minEffectPercentage + SquareT(skillLevel) * (maxEffectPercentage - minEffectPercentage);
}

float TalentSkill::GetEffectChance(int skillLevel) const {
    return minEffectChance + SquareT(skillLevel) * (maxEffectChance - minEffectChance);
}

int TalentSkill::GetEffectTurns(int skillLevel) const {
    return static_cast<int>(minEffectTurns + LinearT(skillLevel) * (maxEffectTurns - minEffectTurns));
}

std::string TalentSkill::GetDescriptionForLevel(int skillLevel) const {
    std::string text = desc;
    ReplaceAll(text, "[constant]", std::to_string(GetConstantValueForLevel(skillLevel)));
    ReplaceAll(text, "[percentage]", TextFormat::FormatValue(GetEffectPercentage(skillLevel) * 100.0f, "N2"));
    ReplaceAll(text, "[turns]", std::to_string(GetEffectTurns(skillLevel)));
    ReplaceAll(text, "[chance]", TextFormat::FormatValue(GetEffectChance(skillLevel) * 100.0f, "N2"));
    return text;
}

std::string TalentSkill::GetTooltip(int skillLevel, int characterLevel) const {
    std::string text = GetDescriptionForLevel(skillLevel);
    text += "\n\nType: ";
    text += isPassive ? "<color=" + std::string(RichTextColor::Green) + ">Passive</color>"
                      : "<color=" + std::string(RichTextColor::Red) + ">Active</color>";
    text += TextFormat::Format("\n<color={0}>Damage: {1}</color>", RichTextColor::Red, GetDamage(characterLevel, skillLevel));
    text += TextFormat::Format("\n<color={0}>CP Cost: {1}</color>", RichTextColor::Blue,
                                CalculateCp(characterLevel, skillLevel));
    text += TextFormat::Format("\nCooldown: {0}", Cooldown());
    return text;
}

std::optional<std::vector<std::pair<std::string, int>>> TalentSkill::GetPrerequisites() const {
    if (metadata.empty()) return std::nullopt;
    const nlohmann::json root = nlohmann::json::parse(metadata, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    auto list = root.find("pre-requisite");
    if (list == root.end() || !list->is_array()) return std::nullopt;
    // The catalogue always pairs the list with its level; a list without a readable level
    // asks for the highest level rather than for none, so a damaged entry never unlocks a
    // skill early.
    auto level = root.find("level");
    const int required = level != root.end() && level->is_number_integer() ? level->get<int>() : kTalentSkillMaxLevel;
    std::vector<std::pair<std::string, int>> out;
    for (const auto& name : *list) {
        if (name.is_string()) out.emplace_back(name.get<std::string>(), required);
    }
    return out;
}

bool TalentSkill::MeetsPrerequisites(TalentType kind) const {
    auto prerequisites = GetPrerequisites();
    if (!prerequisites) return true;
    const PlayerTalent* own = TalentManager::Instance ? TalentManager::Instance->mainPlayerTalent : nullptr;
    for (const auto& [skill, required] : *prerequisites) {
        // Without the player's talents no stored level exists: secret skills count -1 and
        // extreme skills 0, as for a skill that is not stored.
        const int held = own ? (kind == TalentType::Secret ? own->GetSecretTalentSkillLevel(skill)
                                                           : own->GetExtremeTalentSkillLevel(skill))
                             : (kind == TalentType::Secret ? -1 : 0);
        if (held < required) return false;
    }
    return true;
}

void Talent::EncryptPrice() {
    // A second call finds the authored field emptied and keeps the price already moved.
    if (price != 0 || price_ == 0) price_ = price;
    price = 0;
}

void Talent::EncryptSkillValues() {
    for (TalentSkill& skill : talentSkills) skill.EncryptValues();
}

TalentType Talent::Type() const { return talentSkills.empty() ? TalentType::Extreme : talentSkills.front().talentType; }
