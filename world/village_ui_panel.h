// The village's loadable panels: limited events, shops and offers opened by catalogue name.
#pragma once

#include <string>

#include "hub/hub_screen.h"

// Built under the village from the template its catalogue entry names, with the handle of
// that load, which it releases when it closes. The economy screens fill them; until then each
// is a titled window saying what it will hold. Main thread only.
class VillageUiPanel : public HubScreen {
public:
    // The names the village opens, each also its template's name.
    static constexpr const char* kNames[] = {
        "CanvasLimitedWishingTree", "CanvasLimitedBlacksmith",       "CanvasLimitedEvent",
        "CanvasLimitedEventHuntingHouse", "CanvasVillageInvasion",   "CanvasLimitedClothingSet",
        "CanvasLimitedOffer",       "CanvasLimitedEventBoss",        "CanvasGacha",
        "CanvasPvpShop",            "CanvasLimitedEventJutsuShop",   "CanvasLimitedEventMultipleEnemies",
        "CanvasPackageDeal",        "CanvasSusanoo",                 "CanvasLimitedStyleShop"};

    void Close() { engine::Destroy(gameObject()); }

    // The least form of every name above whose template is not registered yet.
    static void RegisterTemplates();
    // "CanvasLimitedEventHuntingHouse" -> "Limited Event Hunting House".
    static std::string TitleOf(const std::string& name);
};
