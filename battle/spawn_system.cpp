// Placing fighters on the field, the roster's questions, deaths and the end of a stage.
#include "battle/spawn_system.h"

#include <algorithm>

#include "battle/atb_system.h"
#include "battle/battle_questions.h"
#include "battle/battle_system.h"
#include "battle/character.h"
#include "battle/enemy_npc.h"
#include "battle/player_ai.h"
#include "data/battle_data.h"
#include "engine/random.h"
#include "shell/game_utility.h"

namespace {
// Keeps the list of fighters on the field from their placing to their fall. Spawn sets a fighter's
// point, side and facing, hooks its death and appends it to characters; the queries then filter
// that list by place or tag. A death comes back through the hook to OnCharacterDeath, which
// shortens the list and, when no tagged enemy remains, starts the delayed FinishStage. While
// finishRoutine_ is non-zero no second wait starts. Random picks draw from the battle's generator,
// or from the shared one when there is none.
engine::Random& BattleRandom() {
    return BattleSystem::Instance && BattleSystem::Instance->random ? *BattleSystem::Instance->random
                                                                     : engine::Random::Shared();
}

bool IsEnemyTag(const std::string& tag) {
    return tag == "EnemyNPC" || tag == GameUtility::TagPlayerEnemyLive || tag == GameUtility::TagPlayerEnemyNpc;
}
}  // namespace

engine::Vec2 SpawnSystem::GetPosition(int position) const {
    if (position < 0 || position >= static_cast<int>(places.size())) return {};
    return places[static_cast<std::size_t>(position)];
}

bool SpawnSystem::IsWest(int position) { return IsWestPosition(position); }

void SpawnSystem::Spawn(const std::vector<Character*>& fighters) {
    for (Character* c : fighters) {
        // A fighter already in the roster is skipped, so passing survivors again neither moves
        // them nor hooks their death twice.
        if (!c || std::find(characters.begin(), characters.end(), c) != characters.end()) continue;
        auto* t = c->GetComponent<engine::Transform2D>();
        const engine::Vec2 home = GetPosition(c->position) + c->spawnOffset;
        if (t) t->SetWorldPosition(home);
        c->originalPosition = home;
        // The death hooks live on the fighter and can outlast this system, so they hold a
        // reference they can test instead of a bare this.
        auto self = RefAs(this);
        if (dynamic_cast<PlayerAi*>(c)) {
            // An AI fighter's object goes with its fall; a guild war defender also leaves the
            // attacked guild's slot (the backend's business once it offers that operation).
            c->OnDeath.push_back([self](Character* fallen) {
                if (!self) return;
                // The roster drops the fighter before its object is destroyed, so no query returns
                // it afterwards.
                self->OnCharacterDeath(fallen);
                if (fallen && fallen->gameObject()) engine::Destroy(fallen->gameObject());
            });
        } else {
            c->OnDeath.push_back([self](Character* fallen) {
                if (self) self->OnCharacterDeath(fallen);
            });
        }
        c->isAlly = IsWest(c->position);
        if (auto* enemy = dynamic_cast<EnemyNPC*>(c); enemy && IsWest(c->position)) enemy->SetAsAlly();
        // Flips only when facing and side disagree: an unflipped fighter in the east is turned,
        // one already flipped there is left alone.
        if (IsEastPosition(c->position) != c->isFlipped) c->Flip();
        characters.push_back(c);
    }
}

// The result is a separate list, so a caller may hurt fighters while looping over it; a death
// erases from characters, which would upset a loop over the member itself.
std::vector<Character*> SpawnSystem::GetAllCharacters() const {
    std::vector<Character*> out;
    for (Character* c : characters) {
        if (c && !c->isPet) out.push_back(c);
    }
    return out;
}

std::vector<Character*> SpawnSystem::GetAllEnemies() const {
    std::vector<Character*> out;
    for (Character* c : characters) {
        if (c && !c->isPet && !IsWest(c->position)) out.push_back(c);
    }
    return out;
}

std::vector<Character*> SpawnSystem::GetAllCharactersOnPlayerSide() const {
    std::vector<Character*> out;
    for (Character* c : characters) {
        if (c && !c->isPet && IsWest(c->position)) out.push_back(c);
    }
    return out;
}

Character* SpawnSystem::GetAvailableEnemy() const {
    for (Character* c : characters) {
        if (c && !c->isPet && !IsWest(c->position)) return c;
    }
    return nullptr;
}

// Collects the matches first and draws one index among them, so each match is equally likely. The
// predicate is never given null or a pet.
template <class Pred>
Character* SpawnSystem::RandomWhere(Pred pred) const {
    std::vector<Character*> pool;
    for (Character* c : characters) {
        if (c && !c->isPet && pred(c)) pool.push_back(c);
    }
    // An empty side gives nobody rather than an index into nothing.
    if (pool.empty()) return nullptr;
    return pool[BattleRandom().Index(pool.size())];
}

Character* SpawnSystem::GetRandomAvailableEnemy() const {
    return RandomWhere([](const Character* c) { return !IsWest(c->position); });
}

Character* SpawnSystem::GetRandomCharacterOnPlayerSide() const {
    return RandomWhere([](const Character* c) { return IsWest(c->position); });
}

Character* SpawnSystem::GetRandomCharacterWest() const { return GetRandomCharacterOnPlayerSide(); }

Character* SpawnSystem::GetRandomCharacterEast() const { return GetRandomAvailableEnemy(); }

Character* SpawnSystem::GetAvailablePlayer() const {
    return RandomWhere([](const Character* c) { return c->tag == BattleQuestions::TagPlayer; });
}

Character* SpawnSystem::GetPet(int instanceId) const {
    for (Character* p : pets) {
        if (p && p->petInstanceId == instanceId) return p;
    }
    return nullptr;
}

// Goes by tag, while GetAllEnemies goes by place; this count decides when a stage ends.
int SpawnSystem::GetEnemyCount() const {
    int count = 0;
    for (Character* c : characters) count += c && !c->isPet && IsEnemyTag(c->tag) ? 1 : 0;
    return count;
}

void SpawnSystem::ChangeCharactersBodySortingOrder() {
    for (Character* c : characters) {
        if (c && !c->isPet) ChangeBodySortingOrder(c);
    }
}

void SpawnSystem::ChangeBodySortingOrder(Character* fighter) {
    if (!fighter || fighter->IsBodyOrderSorted || !IsActiveAndEnabled()) return;
    StartRoutine(SortAfterDelay(fighter->RefAs(fighter)));
}

// The fighter may be destroyed during the wait, hence the Ref, which is looked up again
// afterwards.
engine::Routine SpawnSystem::SortAfterDelay(engine::Ref<Character> fighter) {
    co_await engine::Seconds{kSortingDelaySeconds};
    Character* c = fighter.get();
    // Two calls within the second start two waits; the flag lets only the first one add.
    if (!c || c->IsBodyOrderSorted) co_return;
    // An out-of-range place takes the nearest entry: -1 uses the first offset, -50, and 9 the
    // last, 0.
    const int place = std::clamp(c->position, 0, static_cast<int>(kBodySortingOffsets.size()) - 1);
    c->AddBodySortingOrder(kBodySortingOffsets[static_cast<std::size_t>(place)]);
    c->LoadBodyPartsOriginalOrderLayer();
    c->IsBodyOrderSorted = true;
}

void SpawnSystem::RemoveAllCharacters() {
    for (Character* c : characters) {
        if (c && !c->isPet && c->gameObject()) engine::Destroy(c->gameObject());
    }
    // Pets leave this list too, but their objects live on and pets still holds them.
    characters.clear();
}

void SpawnSystem::RemoveAllPets() {
    for (Character* p : pets) {
        if (p && p->gameObject() && !p->gameObject()->destroyPending()) engine::Destroy(p->gameObject());
    }
}

// The erase comes first so the count no longer includes the fallen. With two enemies falling
// together, the first call counts 1 and does nothing more, the second counts 0 and starts the
// wait. An ally falling during those 2 s also sees 0, but the non-zero id stops a second wait.
void SpawnSystem::OnCharacterDeath(Character* fighter) {
    std::erase(characters, fighter);
    if (BattleSystem::Instance && BattleSystem::Instance->atbSystem) BattleSystem::Instance->atbSystem->RemoveCharacter(fighter);
    if (GetEnemyCount() == 0 && finishRoutine_ == 0 && IsActiveAndEnabled()) finishRoutine_ = StartRoutine(FinishStage());
}

engine::Routine SpawnSystem::FinishStage() {
    co_await engine::Seconds{kFinishDelaySeconds};
    if (BattleSystem::Instance) BattleSystem::Instance->BattleFinish();
    // Cleared after BattleFinish, so finishing() stays true and a death during that call starts no
    // new wait.
    finishRoutine_ = 0;
}

void SpawnSystem::OnDisable() {
    characters.clear();
    pets.clear();
    finishRoutine_ = 0;
}
