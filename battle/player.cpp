// The player's fighter built from the save.
#include "battle/player.h"

#include "data/save_manager.h"
#include "ui/geometry.h"

void Player::Awake() {
    engine::RegisterInstance(Instance, this);
    GameUtility::PlayerFighterDown = false;
    tag = GameUtility::TagPlayer;
    statsMod.emplace(std::string(GameUtility::TagPlayer), nullptr);
    const SaveManager* save = SaveManager::Instance;
    if (save && save->data) {
        name = save->data->name;
        level = save->data->level;
    }
    hp = maxHp = statsMod->maxHp;
    cp = maxCp = statsMod->maxCp;
    agi = statsMod->agility;
    element = ParseElement(statsMod->element);
    if (save && save->data) {
        if (auto colour = ui::Color::FromHex(save->data->hairColor)) {
            for (auto* part : bodyParts) {
                if (part && part->gameObject()->name() == kHairPart) part->color = {colour->r, colour->g, colour->b, 1};
            }
        }
    }
    Character::Awake();
}

void Player::OnDestroy() {
    engine::UnregisterInstance(Instance, this);
    Character::OnDestroy();
}

void Player::Hurt(int damage, bool isCrit, DamageEffectivity effectivity, Element hitElement) {
    if (isDead) return;
    const int taken = ResolveIncomingDamage(damage, isCrit);
    AddHp(-taken);
    Character::Hurt(taken, isCrit, effectivity, hitElement);
    if (Hp() <= 0) {
        isDead = true;
        GameUtility::PlayerFighterDown = true;
        for (auto listeners = OnDeath; auto& listener : listeners) {
            if (listener) listener(this);
        }
    }
}

void Player::CutHp(int amount) {
    if (isDead || amount <= 0) return;
    AddHp(-amount);
}
