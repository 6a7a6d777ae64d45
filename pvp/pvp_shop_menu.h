// The PvP shop's tabbed list: name colours and callouts, with what the player owns marked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/canvas_menu_base.h"

class PvpShopItemSlot;

struct NameColorForSale {
    int colorIndex = 0;
    int Price = 0;
};

struct CalloutForSale {
    int calloutIndex = 0;
    int Price = 0;
};

// Each showing and each purchase reloads it: the owned goods read afresh from the user
// document, then the name colour tab. Main thread only.
class PvpShopMenu : public CanvasMenuBase {
public:
    static constexpr const char* kNameColorTab = "nameColor";
    static constexpr const char* kCalloutTab = "callout";

    std::function<void(int)> RefreshPvpCoins;
    std::vector<NameColorForSale> nameColors;
    std::vector<CalloutForSale> callOuts;
    std::vector<int> ownedCallouts;
    // Colours without their leading "#".
    std::vector<std::string> ownedNameColors;

    void SetData(std::vector<NameColorForSale> colors, std::vector<CalloutForSale> callouts);
    void Reload();
    // The list's slots in order.
    std::vector<PvpShopItemSlot*> Slots() const;

    // The menu in `area` of `parent`: its two tab buttons ("TabnameColor", "Tabcallout") and list.
    static PvpShopMenu* Create(engine::GameObject* parent, ui::Rect area);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ShowGoods(const std::string& tab);
    std::uint64_t run_ = 0;
};
