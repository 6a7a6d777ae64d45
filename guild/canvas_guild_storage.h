// The guild storage: the member's donations of own provisions to the guild, within the
// day's cap.
#pragma once

#include <optional>
#include <string>

#include "docdb/value.h"
#include "engine/game_object.h"

namespace ui {
class Button;
class InputField;
class Text;
}  // namespace ui

// The checks the panel makes before asking are the ones the GuildDonation command makes
// again in its transaction from the stored documents; the panel's copy only words the
// question. Main thread only.
class CanvasGuildStorage : public engine::Behaviour {
public:
    static constexpr const char* kWarClosed = "The war has started. Storage is temporarily closed.";
    static constexpr const char* kDailyFormat = "Daily Donation: {0} / 3000";
    static constexpr const char* kLastFormat = "Last Donation: {0}";
    static constexpr const char* kQuestion = "Would you like to donate {0} provisions to your guild?";
    static constexpr const char* kDonated = "You have donated {0} provisions to your guild.";

    engine::GameObject* donatePanel = nullptr;
    ui::InputField* amount = nullptr;
    ui::Button* btnDonate = nullptr;
    ui::Text* lastDonation = nullptr;
    ui::Text* donatedToday = nullptr;
    // As the last refresh read them.
    long long dailyContribution = 0;
    std::optional<docdb::Timestamp::DateTime> serverNow;

    void Open();
    void Close();
    void RefreshNumbers();
    void ConfirmDonation();

    // Whether the guild stands in the current war at `now`, by the system configuration and
    // the guild document as the joining screen judges it.
    static bool AtWar(docdb::Timestamp::DateTime now, const docdb::Document& config, const docdb::Document& guild);

    static CanvasGuildStorage* Build(engine::GameObject* parent);

private:
    void Donate(int amount);
};
