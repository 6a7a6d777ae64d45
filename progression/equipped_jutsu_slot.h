// One of the ten equipped jutsu places of the loadout screen.
#pragma once

#include <functional>

#include "data/so_jutsu.h"
#include "engine/game_object.h"
#include "ui/widgets.h"

// A place knows its index among its siblings from creation on; the loadout screen gives it a
// jutsu (the catalogue's placeholder for an empty place). Whether it is locked is read from
// the save each time it is enabled, so a ritual that opened a place shows at the next
// opening. Main thread only.
class EquippedJutsuSlot : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "EquippedJutsuSlot";

    ui::Image* icon = nullptr;
    engine::GameObject* glow = nullptr;
    engine::GameObject* padlock = nullptr;
    int slotIndex = 0;

    void SetData(const SOJutsu& jutsu);
    const SOJutsu& GetData() const { return jutsu_; }
    bool IsLocked() const;
    bool IsEmpty() const;
    void ToggleGlow();
    bool GlowShown() const { return glow && glow->activeSelf(); }
    void OnClick();

    static void Build(engine::GameObject& root);
    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    SOJutsu jutsu_;
};
