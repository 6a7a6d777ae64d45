// The rows of the loadout screen's list of learned jutsu.
#pragma once

#include <functional>

#include "data/so_jutsu.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// The list side of the loadout screen; only its row is a class of its own.
struct JutsuEquipWindow {
    // One learned jutsu: tapping it raises the shared Equip, which the loadout screen sets.
    // Main thread only.
    class JutsuSlot : public engine::Behaviour {
    public:
        static constexpr const char* kTemplate = "JutsuEquipWindow.JutsuSlot";

        static inline std::function<void(const SOJutsu&)> Equip;

        ui::Image* icon = nullptr;
        engine::GameObject* equipped = nullptr;
        ui::Text* jutsuName = nullptr;
        ui::Text* jutsuDesc = nullptr;
        ui::Text* cooldown = nullptr;
        ui::Text* chakra = nullptr;
        ui::Text* damage = nullptr;

        void SetData(const SOJutsu& jutsu, bool isEquipped);
        const SOJutsu& GetData() const { return jutsu_; }
        bool EquippedShown() const { return equipped && equipped->activeSelf(); }
        void OnClick();

        static JutsuSlot* Create(engine::GameObject* parent);
        static void RegisterTemplate();

    private:
        SOJutsu jutsu_;
    };
};
