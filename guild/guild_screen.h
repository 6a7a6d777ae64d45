// The guild area's root: the welcome page for a player without a guild, the guild menu with
// the guild's details for a member, and the leave, disband and return-to-village flows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/guild_position.h"
#include "docdb/value.h"
#include "engine/routine.h"
#include "hub/hub_screen.h"
#include "ui/text.h"
#include "ui/widgets.h"

class CanvasGearShop;
class CanvasGuildGate;
class CanvasGuildMarketplace;
class CanvasSettlements;
class CanvasGuildHall;
class CanvasGuildStorage;
class CanvasGuildLeaderboard;
class CanvasMap;
class CanvasOnigiriProvisions;
class GuildActivityPanel;
class CanvasGuildList;
class GuildInfo;
class CanvasEditGuildInfo;
class CreateGuildAnnouncement;

// The page a member sees first: the guild's details and the announcement.
class CanvasGuildMenu : public engine::Behaviour {
public:
    engine::GameObject* announcementPanel = nullptr;
    ui::Text* announcementContent = nullptr;
    ui::Text* guildName = nullptr;
    ui::Text* leader = nullptr;
    ui::Text* members = nullptr;
    ui::Text* provisions = nullptr;
    ui::Text* warfund = nullptr;
    ui::Text* points = nullptr;
    ui::Image* logo = nullptr;
    // Shown on the guild gate's button while undefeated bandits loom.
    engine::GameObject* guildGateExclamation = nullptr;

    void ShowAnnouncement(const std::string& text);
    // featureName + " is temporary closed. Come back soon!".
    static void ShowUnavailable(const std::string& featureName);
    // The guild document's details as the panel shows them.
    void ShowGuild(const docdb::Document& guild);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
};

// Created from its content reference by the hub's navigation (`HubNavigation::guildScreen`);
// a new one replaces the old. Main thread only.
class GuildScreen : public HubScreen {
public:
    static constexpr const char* kTemplate = "GuildScreen";
    static constexpr const char* kNoAnnouncement = "<i>(No guild announcement)</i>";
    static constexpr const char* kLeaveTeammates = "You will lose your recruited teammates.\nGo back to village?";

    engine::GameObject* canvasWelcome = nullptr;
    CanvasGuildMenu* canvasGuildMenu = nullptr;
    CanvasGuildList* canvasGuildList = nullptr;
    GuildInfo* guildInfo = nullptr;
    CanvasEditGuildInfo* canvasEditGuildInfo = nullptr;
    CreateGuildAnnouncement* createGuildAnnouncement = nullptr;

    // Shown: plays the guild music and reads the own user document for the player's guild.
    void Show(bool shown, bool backFromBattle);
    void ToGuildMenu();
    // Leaves the gate for the guild map: shows the screen and the player status bar.
    void ToMap();
    void BackToVillage();
    // The leave flow; a lone leader's guild is disbanded first. `callback` may be empty.
    void RemoveSelf(const std::string& userId, std::function<void(std::string, GuildPosition)> callback = {});
    // The details page's join: the guild becomes the player's and the menu opens.
    void OnJoined(const std::string& guildId);
    // The edit form's founding: the menu opens on the new guild.
    void OnCreated(const std::string& guildId);
    // Reloads the guild document into the menu (after an edit or an announcement).
    void LoadGuildInfo();
    // One activity line for bandits defeated by the player, appended to the guild's log.
    void AddGuildActivityBanditsDefeated();

    // The panels the screen opens from its menu's buttons, and the member's onigiri bar; built with it.
    GuildActivityPanel* activityPanel = nullptr;
    CanvasGuildStorage* storagePanel = nullptr;
    CanvasOnigiriProvisions* onigiriBar = nullptr;
    void OpenActivityLog();
    void OpenStorage();
    CanvasGuildLeaderboard* warPanel = nullptr;
    void OpenWar();
    // The member list and the actions on members.
    CanvasGuildHall* hall = nullptr;
    void OpenHall();
    void AddActivity(std::string line);
    // The gate from the menu, and the world map beyond it; built with the screen.
    CanvasGuildGate* guildGate = nullptr;
    CanvasMap* canvasMap = nullptr;
    void OpenGuildGate();
    // The market's sales and the settlements' upgrades; built with the screen.
    CanvasGuildMarketplace* market = nullptr;
    CanvasSettlements* settlements = nullptr;
    void OpenMarket();
    void OpenSettlements();
    // The gear shop's list of guild goods, paid with the member's provisions; built on first use.
    CanvasGearShop* guildShop = nullptr;
    void OpenGuildShop();

    static void RegisterTemplate();
    // Joins the pages' events to the screen, once its parts are set.
    void Wire();

protected:
    void OnEnable() override;

private:
    engine::Routine WaitForGuild();
    void OpenMenuPage();
    // Bandits as of the server's time, each time the screen finds the player's guild.
    void CheckBandits();
    void Leave(const std::string& guildId, bool leader, std::function<void(std::string, GuildPosition)> callback);

    docdb::Document guild_;
};
