// A small battle field with a pet beside its master, for the pet and pet command panel tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/pet.h"
#include "battle/canvas_atb_meter.h"
#include "battle_field.h"
#include "ui/widgets.h"

namespace pet_test {

// Goes through the real parser, so a mistake in a test's JSON shows up as a failure with the
// parser's message.
inline std::shared_ptr<const content::LevelCurves> Curves(const std::string& json) {
    auto parsed = content::LevelCurves::Parse(json, "test");
    EXPECT_TRUE(parsed.ok()) << parsed.message;
    return std::make_shared<const content::LevelCurves>(std::move(*parsed.table));
}

inline PetAttackInfo Attack(const std::string& name, int cooldown, bool aoe = false) {
    PetAttackInfo a;
    a.name = name;
    a.animationName = "anim_" + name;
    a.minBaseDamage = 5;
    a.maxBaseDamage = 6;
    a.cooldown = cooldown;
    a.isAoe = aoe;
    return a;
}

// Marked unresistable so that a test can count on the effect landing.
inline Effect Buff(EffectTarget target) {
    Effect e;
    e.name = EffectKind::Strengthen;
    e.percentage = 0.1f;
    e.turns = 2;
    e.target = target;
    e.unresistable = true;
    e.isBuff = true;
    return e;
}

class PetTest : public ::testing::Test, public battle_test::Field {
protected:
    // The master joins the field first because MakePet hands it to SetData.
    PetTest() { master = Join(Fighter<EnemyNPC>("Master", "PlayerAllyNPC", WestMid, 10, 500)); }

    // Returns the fighter with its own type, so that creating and spawning fit in one expression.
    template <class T>
    T* Join(T* fighter) {
        spawn->Spawn({fighter});
        return fighter;
    }

    // SetData has to come last: it reads the curves and the attack list to set level, damage,
    // agility and locks. The three XP steps lead through four levels, which is why the other
    // curves have four values. With xp 350, steps 100 and 200 are paid and the pet is level 3,
    // with damage 30 to 32.
    Pet* MakePet(std::vector<PetAttackInfo> attacks, int unlocked, int xp = 0, bool autoMode = true) {
        auto* object = engine::GameObject::Create("Pet");
        object->AddComponent<engine::Transform2D>();
        auto* meterObject = engine::GameObject::Create("Meter", engine::GameObject::Create("Holder", object));
        auto* meter = meterObject->AddComponent<CanvasATBMeter>();
        meter->meter = meterObject->AddComponent<ui::Image>();
        auto* pet = object->AddComponent<Pet>();
        pet->name = "Fox";
        pet->isAutoMode = autoMode;
        pet->atbMeter = meter;
        pet->attackInfos = std::move(attacks);
        pet->xpCurves = Curves(R"({"curves": {"xp": [100, 200, 300], "min-damage": [10, 20, 30, 40],
                                  "max-damage": [12, 22, 32, 42], "agi": [3.7, 4.2, 5.9, 6.1]}})");
        pet->SetData({unlocked, xp}, master, {});
        return pet;
    }

    // 10000 HP lets an enemy outlast many hits, so tests can measure damage without it falling.
    EnemyNPC* Enemy(const std::string& name, int place) { return Join(Fighter<EnemyNPC>(name, "EnemyNPC", place, 5, 10000)); }

    EnemyNPC* master = nullptr;
};

}  // namespace pet_test
