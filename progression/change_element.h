// The element change window, opened by using an element change item from the item screen.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/so_consumable.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// The player picks an element; confirming uses the item up, sets the character's element in
// the save and saves, then writes "element" into the user document. Choosing the current
// element is refused and uses nothing. Main thread only.
class ChangeElement : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "ChangeElement";

    std::function<void(const SOConsumable&)> OnElementChange;
    std::optional<SOConsumable> consumable;
    // One per selectable element, in dropdown order (option 1 is entry 0).
    std::vector<std::string> elementIcons;
    ui::Dropdown* dropdown = nullptr;
    ui::Image* elementIcon = nullptr;
    ui::Text* elementDesc = nullptr;
    engine::GameObject* panel = nullptr;
    ui::Button* btnChange = nullptr;
    std::string chosenElement;

    static void RegisterTemplate();
    // Makes the item screen open this window for its element change items.
    static void Install();
    // Opens the one window (built on first use) for this item.
    static ChangeElement* Open(const SOConsumable& item, std::function<void(const SOConsumable&)> onUsed);

    // The window once built, or none.
    static ChangeElement* Current();

    void OnDropDownValueChanged(int index);
    void OnChangeButtonClick();
    void Close();

protected:
    void OnEnable() override;

private:
    void Change();
};
