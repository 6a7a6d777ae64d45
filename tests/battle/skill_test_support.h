// Shared pieces of the skill-object tests: a caster with body points and a bare skill object.
#pragma once

#include <string>

#include "battle/player.h"
#include "battle/skill_base.h"
#include "battle/target_system.h"
#include "battle_field.h"
#include "engine/animator.h"

namespace skill_test {

class SkillField : public battle_test::Field {
public:
    SkillField() {
        targets = root->AddComponent<TargetSystem>();
        system->targetSystem = targets;
    }
    // A player fighter on its place, with its four body points off its origin.
    Player* Caster(int position) {
        auto* object = engine::GameObject::Create("Caster");
        auto* t = object->AddComponent<engine::Transform2D>();
        auto* p = object->AddComponent<Player>();
        p->position = position;
        auto point = [&](const char* name, engine::Vec2 at) {
            auto* o = engine::GameObject::Create(name, object);
            auto* pt = o->AddComponent<engine::Transform2D>();
            pt->localPosition = at;
            return pt;
        };
        p->rightHand = point("RightHand", {0.5f, 1.2f});
        p->leftHand = point("LeftHand", {-0.5f, 1.2f});
        p->hip = point("Hip", {0, 0.9f});
        p->basePoint = point("BasePoint", {0, 0});
        t->SetWorldPosition(spawn->GetPosition(position));
        return p;
    }
    // An object made as a template builds one: a transform, then the given components, the
    // skill base last (as the jutsu component comes last on a template).
    template <class... Components>
    engine::GameObject* Skill(engine::GameObject* parent = nullptr) {
        auto tree = engine::GameObject::CreateDetached("Skill");
        tree->AddComponent<engine::Transform2D>();
        (tree->AddComponent<Components>(), ...);
        return engine::GameObject::Attach(std::move(tree), parent);
    }

    TargetSystem* targets = nullptr;
};

}  // namespace skill_test
