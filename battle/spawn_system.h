// The battle field's six places: where fighters stand and how their bodies overlap.
#pragma once

#include <array>
#include <vector>

#include "engine/game_object.h"
#include "engine/transform2d.h"

class Character;

// Sits on the battle field object. West places face east; east fighters are mirrored so both
// sides face each other. Main thread only.
class SpawnSystem : public engine::Behaviour {
public:
    static inline SpawnSystem* Instance = nullptr;

    // World points of WestMid, WestTop, WestBot, EastMid, EastTop, EastBot.
    std::array<engine::Vec2, 6> places{{{-4.2f, -3.2f}, {-2.5f, -1.9f}, {-6.1f, -4.4f},
                                        {4.2f, -3.2f}, {2.5f, -1.9f}, {6.1f, -4.4f}}};
    std::vector<Character*> onField;

    engine::Vec2 PlacePoint(int position) const;
    // Moves each fighter to its place, mirrors the east side and remembers the home point.
    void Place(const std::vector<Character*>& fighters);
    // Fighters lower on the screen draw over those behind them.
    void ChangeCharactersBodySortingOrder();
    int GetEnemyCount() const;

protected:
    void Awake() override { engine::RegisterInstance(Instance, this); }
    void OnDestroy() override { engine::UnregisterInstance(Instance, this); }
};
