// The battle item picker: the consumables the player took into battle, one entry each.
#pragma once

#include "engine/game_object.h"

class BattleItemSelect;

// Part of the battle screen (`BattleSystem::canvasBattleItemSelect`), hidden until the
// command menu's Items opens it with Toggle. Each opening refills the entries from the local
// player's fighter. Main thread only.
class CanvasBattleItemSelect : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasBattleItemSelect";
    // The battle takes at most this many consumables.
    static constexpr int kEntryCount = 10;

    engine::GameObject* itemSlotContainer = nullptr;

    // Shows the picker when hidden, hides it when shown.
    void Toggle();
    // Hides the picker and reopens the command menu.
    void Back();

    // Builds the picker, hidden, under the battle screen.
    static CanvasBattleItemSelect* Create(engine::GameObject* parent);
    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ClearAllEntries();
};
