// The fighter's info panel: name, HP, CP, element and agility, with a detail part on demand.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

class Character;

// Bound to one fighter by SetData. Main thread only.
class CanvasCharInfo : public engine::Behaviour {
public:
    static constexpr int kRaisedSortingOrder = 100;

    ui::Text* name = nullptr;
    ui::Text* health = nullptr;
    ui::Text* chakra = nullptr;
    ui::Text* element = nullptr;
    ui::Text* agi = nullptr;
    engine::GameObject* hiddenInfo = nullptr;
    ui::Image* elementIcon = nullptr;
    Character* character = nullptr;
    int originalSortingOrder = 0;
    // The panel's drawing order; raised above the other panels while the details show.
    int sortingOrder = 0;

    void SetData(Character* c);
    void UpdateHp(int value);
    void UpdateCp(int value);
    void SetCustomName(const std::string& text);
    void ShowHiddenInfo(bool show);

protected:
    void Awake() override { originalSortingOrder = sortingOrder; }
};
