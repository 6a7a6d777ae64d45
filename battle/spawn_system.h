// The battle field's six places and the roster: who stands where, who is left, who is picked.
#pragma once

#include <array>
#include <vector>

#include "engine/game_object.h"
#include "engine/transform2d.h"

class Character;

// Sits on the battle field object; registered as Instance while it exists. West places face
// east; east fighters are mirrored so both sides face each other. `characters` holds every
// fighter in the order it joined, pets included (they add themselves); every query skips pets.
// Fighters stay across the stages of one battle; a later stage's fighters join behind the
// survivors. Main thread only.
class SpawnSystem : public engine::Behaviour {
public:
    static inline SpawnSystem* Instance = nullptr;
    // Added once to a fighter's body sorting orders by its place: top places draw behind the
    // middle ones, and those behind the bottom ones.
    static constexpr std::array<int, 6> kBodySortingOffsets{-50, -100, 0, -50, -100, 0};
    static constexpr double kSortingDelaySeconds = 1;
    static constexpr double kFinishDelaySeconds = 2;

    // World points of WestMid, WestTop, WestBot, EastMid, EastTop, EastBot.
    std::array<engine::Vec2, 6> places{{{-4.2f, -3.2f}, {-2.5f, -1.9f}, {-6.1f, -4.4f},
                                        {4.2f, -3.2f}, {2.5f, -1.9f}, {6.1f, -4.4f}}};
    std::vector<Character*> characters;
    std::vector<Character*> pets;

    // Puts each fighter on its place (plus its spawn offset), hooks its death, turns an enemy
    // on a west place into an ally and appends it to the roster.
    void Spawn(const std::vector<Character*>& fighters);
    // (0, 0) for a value outside the six places.
    engine::Vec2 GetPosition(int position) const;
    engine::Vec2 PlacePoint(int position) const { return GetPosition(position); }
    static engine::Vec2 GetOffsetPosition(engine::Vec2 a, engine::Vec2 b) { return a + b; }
    static bool IsWest(int position);

    // New lists in roster order, pets left out.
    std::vector<Character*> GetAllCharacters() const;
    std::vector<Character*> GetAllEnemies() const;
    std::vector<Character*> GetAllCharactersOnPlayerSide() const;
    // The first enemy, or null.
    Character* GetAvailableEnemy() const;
    // Uniform picks with the battle's random source; null when there is nobody to pick.
    Character* GetRandomAvailableEnemy() const;
    Character* GetRandomCharacterOnPlayerSide() const;
    Character* GetRandomCharacterWest() const;
    Character* GetRandomCharacterEast() const;
    Character* GetAvailablePlayer() const;
    Character* GetPet(int instanceId) const;
    // Fighters tagged "EnemyNPC", "PlayerEnemyLive" or "PlayerEnemyNPC".
    int GetEnemyCount() const;

    // Once per fighter, 1 s after the background is in place: its place's offset.
    void ChangeCharactersBodySortingOrder();
    void ChangeBodySortingOrder(Character* fighter);
    // Destroys every non-pet fighter's object and empties the roster; pets stay.
    void RemoveAllCharacters();
    void RemoveAllPets();
    // A fighter fell: it leaves the roster and the meters; the last enemy's fall ends the
    // stage 2 s later (once, however many fall together).
    void OnCharacterDeath(Character* fighter);
    bool finishing() const { return finishRoutine_ != 0; }

protected:
    void Awake() override { engine::RegisterInstance(Instance, this); }
    void OnDisable() override;
    void OnDestroy() override { engine::UnregisterInstance(Instance, this); }

private:
    template <class Pred>
    Character* RandomWhere(Pred pred) const;
    engine::Routine FinishStage();
    engine::Routine SortAfterDelay(engine::Ref<Character> fighter);
    engine::RoutineId finishRoutine_ = 0;
};
