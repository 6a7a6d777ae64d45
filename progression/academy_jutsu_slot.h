// One jutsu for sale in an academy list: its numbers, its price and whether it is owned.
#pragma once

#include <functional>
#include <string>

#include "data/so_jutsu.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace Academy {

// A list cell; a press raises OnClick with the cell's jutsu. Main thread only.
class JutsuSlot : public engine::Behaviour {
public:
    static inline const ui::Color kGoldPrice = ui::Color::FromBytes(255, 230, 57, 255);
    static inline const ui::Color kTokenPrice = ui::Color::FromBytes(57, 183, 255, 255);
    static inline const ui::Color kCustomPrice{1, 1, 1, 1};

    std::function<void(const SOJutsu&)> OnClick;

    ui::Image* icon = nullptr;
    ui::Text* jutsuName = nullptr;
    ui::Text* jutsuDesc = nullptr;
    ui::Image* gold = nullptr;
    ui::Image* token = nullptr;
    ui::Image* currencyIcon = nullptr;
    ui::Image* scrollIcon = nullptr;
    ui::Text* level = nullptr;
    ui::Text* cooldown = nullptr;
    ui::Text* chakra = nullptr;
    ui::Text* damage = nullptr;
    ui::Text* scrollsCost = nullptr;
    ui::Text* paymentCost = nullptr;
    engine::GameObject* owned = nullptr;
    std::string customCurrency;

    static JutsuSlot* Create(engine::GameObject* parent);

    void SetData(const SOJutsu& jutsu);
    void SetCustomData(const std::string& scrollSprite, bool isOwned);
    void Click();

    const SOJutsu& jutsu() const { return jutsu_; }

private:
    SOJutsu jutsu_;
};

}  // namespace Academy
