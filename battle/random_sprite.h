// A skill object that flickers between pictures at a fixed or a random pace.
#pragma once

#include <string>
#include <vector>

#include "battle/skill_base.h"
#include "engine/sprite_renderer.h"

class RandomSprite : public SkillBase {
public:
    std::vector<std::string> sprites;
    // Seconds between changes.
    float frequency = 0.1f;
    bool randomFrequency = false;
    float randomFrequencyDelay = 0;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    float elapsed = 0;

    // A new picture drawn from `sprites` that differs from the one shown. A list without any
    // other picture keeps the current one (drawing again could never end).
    void PickSprite();

protected:
    void Start() override;
    void Update() override;
};
