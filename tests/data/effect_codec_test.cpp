// Reading authored status effects: the record, its target and classification flags, and refusals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/effect_codec.h"

namespace {

// Parses small JSON records with EffectCodec::Read and compares the status and, on success, the
// whole effect. A second test takes an effect through Effect::Received, which prepares the copy
// that lands on a receiver. Both build the expected effect field by field and rely on its equality
// operator.
TEST(EffectRecord, ReadsTheKindAmountsTargetAndFlags) {
    struct Case {
        const char* json;
        CodecStatus status;
        Effect want;
    };
    Effect poison;
    poison.name = EffectKind::Poison;
    poison.percentage = 0.1f;
    poison.turns = 3;
    poison.chance = 0.5f;
    poison.target = EffectTarget::EnemyAll;
    poison.isAilment = true;
    poison.unresistable = true;
    Effect guard;
    guard.name = EffectKind::Unyielding;
    // The matching record gives this target as the number 4, so targets may be written by name or
    // by number; 6 is refused.
    guard.target = EffectTarget::PetOwner;
    guard.isBuff = true;
    guard.applyImmediately = true;
    guard.undispersable = true;
    guard.isInnateAbility = true;
    Effect plain;
    plain.name = EffectKind::Heal;
    const Case cases[] = {
        {R"({"name": "Poison", "percentage": 0.1, "turns": 3, "chance": 0.5, "target": "EnemyAll",
             "isAilment": true, "unresistable": true})", CodecStatus::Ok, poison},
        {R"({"name": "Unyielding", "target": 4, "isBuff": true, "applyImmediately": true,
             "undispersable": true, "isInnateAbility": true})", CodecStatus::Ok, guard},
        // Left out: self, chance 1, every flag off.
        {R"({"name": "Heal"})", CodecStatus::Ok, plain},
        {R"({"name": "Heal", "target": "Everyone"})", CodecStatus::WrongType, {}},
        {R"({"name": "Heal", "target": 6})", CodecStatus::WrongType, {}},
        {R"({"name": "Heal", "isBuff": "yes"})", CodecStatus::WrongType, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto read = EffectCodec::Read(Json::parse(c.json), "test");
        EXPECT_EQ(read.status, c.status) << read.message;
        // Refused rows carry a default effect as filler, so their value is not compared.
        if (c.status == CodecStatus::Ok) {
            EXPECT_EQ(read.value, c.want);
        }
    }
}

// Fills the source with values that differ from the defaults, so that a field dropped or reset by
// the copy shows up.
TEST(EffectRecord, AReceivedCopyKeepsWhatActsAndGetsItsOwnIdAndTurns) {
    Effect source;
    source.name = EffectKind::Burn;
    source.target = EffectTarget::Enemy;
    source.applicationCondition = ApplicationCondition::WeaponAttack;
    source.constantValue = 5;
    source.percentage = 0.2f;
    source.turns = 4;
    source.chance = 0.7f;
    source.isAilment = true;
    source.applyImmediately = true;
    source.undispersable = true;
    source.isResisted = true;
    source.unresistable = true;
    source.isInnateAbility = true;
    source.receiver = "user_x";
    source.id = "OLD1";
    const Effect copy = Effect::Received(source, "AB12");
    // Starts from the source and lists just the differences, so whatever is not named below, such
    // as isResisted, must come through unchanged.
    Effect want = source;
    want.applicationCondition = ApplicationCondition::DefaultOrPassive;
    want.unresistable = false;
    want.isInnateAbility = false;
    want.receiver.clear();
    want.id = "AB12";
    // The countdown starts at the full duration, here the 4 turns of the source.
    want.turnsLeft = 4;
    EXPECT_EQ(copy, want);
}

}  // namespace
