// The members of authored talent entries and their skills.
#include "data/talent_codec.h"

#include <set>

#include "data/effect_codec.h"

namespace {

// Turns authored JSON into a Talent with its skills, or into one failure that refuses the whole
// entry. ReadTalent chains member reads on an EntryReader and hands each element of "skills" to
// ReadSkill, which sets up a reader of its own and returns a result in the same form. The rules
// that span several members, such as ordered curve ends, a price of at least 0 and distinct skill
// names, are tested after the reads and reported through the same reader.
std::optional<TalentType> ParseTalentType(std::string_view name) {
    if (name == "Extreme") return TalentType::Extreme;
    if (name == "Secret") return TalentType::Secret;
    return std::nullopt;
}

// What a skill's numbers must satisfy for its curves to mean anything.
std::string CheckCurves(const TalentSkill& skill) {
    // Equal ends pass, so a flat curve such as 50 to 50 is allowed. Testing the lower end against
    // 0 and the upper end against the lower keeps both at 0 or more.
    if (skill.minLevelDamage < 0 || skill.maxLevelDamage < skill.minLevelDamage) {
        return "damage needs 0 <= minLevelDamage <= maxLevelDamage";
    }
    if (skill.minLevelCp < 0 || skill.maxLevelCp < skill.minLevelCp) return "CP needs 0 <= minLevelCp <= maxLevelCp";
    if (skill.cooldown < 0) return "cooldown must not be negative";
    if (skill.minEffectTurns < 0 || skill.maxEffectTurns < skill.minEffectTurns) {
        return "turns need 0 <= minEffectTurns <= maxEffectTurns";
    }
    // Together the three tests hold both ends within 0..1; 0.3 to 0.2 lies in that range but fails
    // the last one.
    if (skill.minEffectChance < 0 || skill.maxEffectChance > 1 || skill.maxEffectChance < skill.minEffectChance) {
        return "chance needs 0 <= minEffectChance <= maxEffectChance <= 1";
    }
    // An empty text means no fault, which is what ReadSkill tests for. The constant values and
    // effect percentages are not checked here, so those curves may fall or go negative.
    return {};
}

}  // namespace

CodecResult<TalentSkill> TalentCodec::ReadSkill(const Json& value, const std::string& where) {
    if (!value.is_object()) return CodecResult<TalentSkill>::Failure(CodecStatus::WrongType, EntryReader::NotAnObject(where));
    TalentSkill skill;
    EntryReader reader(value, where);
    reader.Required("name", skill.name)
        .Field("icon", skill.icon)
        .Field("assetRef", skill.assetRef)
        .Field("isPassive", skill.isPassive)
        .Field("isAoe", skill.isAoe)
        .Field("undodgeable", skill.undodgeable)
        .Enum("disperseTarget", skill.disperseTarget, 3, ParseTarget<DisperseTarget>)
        .Enum("debuffClearTarget", skill.debuffClearTarget, 3, ParseTarget<DebuffClearTarget>)
        .Field("animationName", skill.animationName)
        .Field("minLevelDamage", skill.minLevelDamage)
        .Field("maxLevelDamage", skill.maxLevelDamage)
        .Field("minLevelCp", skill.minLevelCp)
        .Field("maxLevelCp", skill.maxLevelCp)
        .Field("cooldown", skill.cooldown)
        .Field("minConstantValue", skill.minConstantValue)
        .Field("maxConstantValue", skill.maxConstantValue)
        .Field("minEffectPercentage", skill.minEffectPercentage)
        .Field("maxEffectPercentage", skill.maxEffectPercentage)
        .Field("minEffectTurns", skill.minEffectTurns)
        .Field("maxEffectTurns", skill.maxEffectTurns)
        .Field("minEffectChance", skill.minEffectChance)
        .Field("maxEffectChance", skill.maxEffectChance)
        .Metadata("metadata", skill.metadata)
        .Field("desc", skill.desc)
        .List("effects", skill.jutsuEffect.effects, EffectCodec::Read);
    // The curves are judged only after a clean read; otherwise a half-filled skill could be blamed
    // for its curves instead of the member that failed.
    if (reader.ok()) {
        if (std::string fault = CheckCurves(skill); !fault.empty()) {
            reader.Fail(CodecStatus::WrongType, "skill \"" + skill.name + "\" (" + where + "): " + fault);
        }
    }
    return reader.Result(std::move(skill));
}

CodecResult<Talent> TalentCodec::ReadTalent(const Json& entry, const std::string& where) {
    Talent talent;
    TalentType type = TalentType::Extreme;
    EntryReader reader(entry, where);
    reader.Required("name", talent.name)
        .Enum("type", type, 2, ParseTalentType, true)
        .Field("icon", talent.icon)
        .Field("desc", talent.desc)
        .Field("isPriceToken", talent.isPriceToken)
        .Field("price", talent.price)
        .List("skills", talent.talentSkills, ReadSkill);
    if (reader.ok() && talent.price < 0) reader.Fail(CodecStatus::WrongType, "member \"price\" must not be negative");
    std::set<std::string> names;
    for (TalentSkill& skill : talent.talentSkills) {
        // Talent has no type member, so the type survives only on its skills: Talent::Type() reads
        // it back from the first one. A "Secret" talent without skills therefore reports Extreme.
        skill.talentType = type;
        // insert reports false in `second` for a name already in the set, so with skills A, B, A
        // the third one fails. Only this talent's skills are compared, not those of other entries.
        if (reader.ok() && !names.insert(skill.name).second) {
            reader.Fail(CodecStatus::WrongType, "two skills are named \"" + skill.name + "\"");
        }
    }
    return reader.Result(std::move(talent));
}
