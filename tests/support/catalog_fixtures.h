// Small helpers of the catalogue tests: an active character at a chosen level, and entries.
#pragma once

#include <optional>

#include "data/effect.h"
#include "data/save_manager.h"

namespace catalog_test {

// Makes a played character of the given level the one every level-dependent value reads,
// for the fixture's life.
class ActiveLevel {
public:
    explicit ActiveLevel(int level) {
        manager_.data = PlayerData{};
        manager_.data->level = level;
        previous_ = SaveManager::Instance;
        SaveManager::Instance = &manager_;
    }
    ~ActiveLevel() { SaveManager::Instance = previous_; }
    ActiveLevel(const ActiveLevel&) = delete;
    ActiveLevel& operator=(const ActiveLevel&) = delete;
    void Set(int level) { manager_.data->level = level; }

private:
    SaveManager manager_;
    SaveManager* previous_ = nullptr;
};

inline Effect MakeEffect(EffectKind kind, float percentage, float chance = 1.0f,
                         ApplicationCondition condition = ApplicationCondition::DefaultOrPassive, int constantValue = 0) {
    Effect effect;
    effect.name = kind;
    effect.percentage = percentage;
    effect.chance = chance;
    effect.applicationCondition = condition;
    effect.constantValue = constantValue;
    return effect;
}

}  // namespace catalog_test
