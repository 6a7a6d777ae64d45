// The item details popup: picture, name, description and up to two action buttons.
#pragma once

#include <functional>
#include <string>

#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// What a screen hands the popup about one item. A record without a name shows nothing.
struct ItemDetails {
    std::string icon;  // picture reference
    std::string name;
    std::string desc;
    // A button is hidden when its action is absent.
    std::function<void()> action1;
    std::function<void()> action2;
    std::string btnAction1Name;
    std::string btnAction2Name;
};

// Lives on the overlay layer; only `OverlayManager` fills and shows it. A tap on the popup
// outside its buttons closes it; its buttons run their actions and leave it open.
class ItemDetailsPopup : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "ItemDetailsPopup";
    static constexpr float kDescFontSize = 30;

    // The tap outside the buttons; the overlay manager binds it to its Hide.
    static inline std::function<void()> OnClick;

    engine::GameObject* mainPanel = nullptr;
    ui::Image* icon = nullptr;
    ui::Text* itemName = nullptr;
    ui::Text* itemDesc = nullptr;
    ui::Button* btnAction1 = nullptr;
    ui::Button* btnAction2 = nullptr;
    std::function<void()> action1;
    std::function<void()> action2;

    void SetData(const ItemDetails& details);

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine FitDescription();
};
