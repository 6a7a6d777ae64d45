// A small battle field for the scheduler, roster, controller and target tests: the controller,
// the field and the scheduler on one object, and fighters with meters that count their turns.
#pragma once

#include <string>
#include <vector>

#include "battle/atb_system.h"
#include "battle/battle_questions.h"
#include "battle/battle_system.h"
#include "battle/canvas_atb_meter.h"
#include "battle/enemy_npc.h"
#include "battle/player.h"
#include "battle/spawn_system.h"
#include "engine/animator.h"
#include "engine/random.h"
#include "engine/transform2d.h"
#include "hub/game_features.h"
#include "shell/game_utility.h"
#include "test_world.h"
#include "ui/widgets.h"

namespace battle_test {

// An effect of the kind that lasts three turns.
inline Effect MakeEffect(EffectKind kind, float percentage = 0, int constant = 0) {
    Effect e;
    e.name = kind;
    e.percentage = percentage;
    e.constantValue = constant;
    e.turns = 3;
    e.turnsLeft = 3;
    return e;
}

// A fighter of no particular kind that falls at 0 HP, as every kind does.
class TestFighter : public Character {
public:
    void CutHp(int amount) override {
        if (isDead || amount <= 0) return;
        AddHp(-amount);
        if (Hp() > 0) return;
        isDead = true;
        for (auto listeners = OnDeath; auto& listener : listeners) {
            if (listener) listener(this);
        }
    }
};

// Both copies of a fighter's stats: the base the effect pass starts from and the effective one.
template <class Set>
void SetStats(Character* f, Set set) {
    set(*f->statsMod);
    set(f->statsMod->Effective());
}

// A player fighter on the west middle place with its battle animations, a 50-damage weapon,
// no critical hits, no dodges and a plain damage multiplier.
inline Player* MakePlayer(int hp = 1000, int maxCp = 95, const std::string& name = "Hero") {
    auto* object = engine::GameObject::Create(name);
    object->AddComponent<engine::Transform2D>();
    auto* p = object->AddComponent<Player>();
    p->name = name;
    p->SetMaxHp(hp);
    p->SetHp(hp);
    p->maxCp = maxCp;
    p->cp = 0;
    p->position = WestMid;
    auto* animator = object->AddComponent<engine::Animator>();
    engine::AnimationClip idle;
    idle.name = "idle";
    idle.loop = true;
    animator->AddState("Idle", idle);
    Player::AddBattleAnimations(*animator);
    p->animator = animator;
    SOWeapon weapon;
    weapon.minDamage = weapon.maxDamage = 50;
    p->weaponInfo = weapon;
    SetStats(p, [](CharacterStats& s) {
        s.critChance = 0;
        s.dodgeChance = 0;
        s.damageMultiplier = 1;
    });
    return p;
}

class Field {
public:
    Field() {
        GameFeatures::RegisterAll();
        root = engine::GameObject::Create("Battle");
        system = root->AddComponent<BattleSystem>();
        system->random = &random;
        system->cosmeticRandom = &cosmetic;
        spawn = root->AddComponent<SpawnSystem>();
        system->spawnSystem = spawn;
        atb = root->AddComponent<ATBSystem>();
        system->atbSystem = atb;
    }
    ~Field() {
        BattleSystem::OnBattleFinish = nullptr;
        BattleSystem::OnBattleClosed = nullptr;
    }

    // A fighter with a meter; its turns are appended to `turns` by name.
    template <class T = TestFighter>
    T* Fighter(const std::string& name, const std::string& tag, int position, float agility, int hp = 100) {
        auto* object = engine::GameObject::Create(name);
        object->AddComponent<engine::Transform2D>();
        auto* f = object->AddComponent<T>();
        f->name = name;
        f->tag = tag;
        f->position = position;
        f->agi = agility;
        f->SetMaxHp(hp);
        f->SetHp(hp);
        f->statsMod.emplace("EnemyNPC", nullptr);
        auto* meterObject = engine::GameObject::Create("Meter", object);
        auto* meter = meterObject->AddComponent<CanvasATBMeter>();
        meter->owner = f;
        meter->meter = meterObject->AddComponent<ui::Image>();
        meter->OnMeterFull = [this, name] { turns.push_back(name); };
        f->atbMeter = meterObject;
        return f;
    }

    testing_support::TestWorld world;
    engine::Random random{11};
    engine::Random cosmetic{12};
    engine::GameObject* root = nullptr;
    BattleSystem* system = nullptr;
    SpawnSystem* spawn = nullptr;
    ATBSystem* atb = nullptr;
    std::vector<std::string> turns;
};

}  // namespace battle_test
