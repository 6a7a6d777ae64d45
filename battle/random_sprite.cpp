// Flickering skill pictures.
#include "battle/random_sprite.h"

#include "battle/battle_system.h"
#include "engine/time.h"

void RandomSprite::Start() { spriteRenderer = GetComponent<engine::SpriteRenderer>(); }

void RandomSprite::PickSprite() {
    if (!spriteRenderer) return;
    bool another = false;
    // Stays false for an empty list too, so Index is never asked to pick among zero entries.
    // Duplicates are fine: with {a, a, b} showing a, the loop redraws until b.
    for (const auto& s : sprites) another = another || s != spriteRenderer->sprite;
    if (!another) return;
    engine::Random& random = BattleSystem::CosmeticRandom();
    std::string next;
    do {
        next = sprites[random.Index(sprites.size())];
    } while (next == spriteRenderer->sprite);
    spriteRenderer->sprite = next;
}

void RandomSprite::Update() {
    // Tested before this frame's time is added, so a change waits for the following update.
    if (elapsed > frequency) {
        PickSprite();
        elapsed = 0;
        if (randomFrequency) frequency = static_cast<float>(BattleSystem::CosmeticRandom().Range(0.0, randomFrequencyDelay));
    }
    elapsed += static_cast<float>(engine::Time::deltaTime());
}
