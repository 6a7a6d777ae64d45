// The guild market: an officer's sale of the guild's provisions for war fund at the
// configured rate.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "docdb/value.h"
#include "engine/game_object.h"

namespace ui {
class Button;
class InputField;
class Text;
}  // namespace ui

// The sell panel. The rate and provisions it shows are only what the officer is told: the
// GuildMarketSale command prices and checks the sale again from the stored documents. Main
// thread only.
class SellProvision : public engine::Behaviour {
public:
    static constexpr const char* kQuestion = "Sell {0} provisions in exchange of warfund?";
    static constexpr const char* kSold = "You sold {0} provisions for {1} warfund";
    static constexpr const char* kRateHelp =
        "The market rate is how many guild provisions buy one warfund. Warfund upgrades the guild's settlements.";

    ui::Text* provRate = nullptr;
    ui::Text* guildProv = nullptr;
    ui::InputField* tfAmount = nullptr;
    ui::Button* btnRateHelp = nullptr;
    ui::Button* btnSell = nullptr;
    // Run after each sale, for the pages that show the guild's stocks.
    std::function<void()> onSold;

    void Open();
    void Close();
    // The sell button.
    void Sell();
    void ReloadProvisions();

    static SellProvision* Build(engine::GameObject* parent);

private:
    void Post(int amount);
};

// The market page, open to every member; the sell panel only to an elder or higher.
class CanvasGuildMarketplace : public engine::Behaviour {
public:
    SellProvision* sellProvisionsPanel = nullptr;

    void Open();
    void Close();
    void ShowProvisionsPanel();

    static CanvasGuildMarketplace* Build(engine::GameObject* parent);
};
