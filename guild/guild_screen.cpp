// Guild hub screen: its pages, the guild's details and the leave and return flows.
#include "guild/guild_screen.h"

#include <utility>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "content/template.h"
#include "data/save_manager.h"
#include "data/wallet.h"
#include "economy/canvas_gear_shop.h"
#include "engine/debug_log.h"
#include "guild/canvas_edit_guild_info.h"
#include "guild/canvas_guild_hall.h"
#include "guild/canvas_guild_gate.h"
#include "guild/canvas_guild_map.h"
#include "guild/canvas_guild_market.h"
#include "guild/canvas_guild_storage.h"
#include "guild/canvas_settlements.h"
#include "guild/canvas_guild_leaderboard.h"
#include "guild/canvas_guild_list.h"
#include "guild/canvas_onigiri_provisions.h"
#include "guild/guild_activity_panel.h"
#include "guild/guild_activity_lines.h"
#include "guild/guild_document.h"
#include "guild/guild_icons.h"
#include "guild/guild_operations.h"
#include "guild/guild_popup.h"
#include "guild/guild_record_commands.h"
#include "guild/guild_records.h"
#include "guild/guild_status.h"
#include "guild/guild_war_info.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_navigation.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

void ShowLoading() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading();
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

void Ask(const std::string& question, std::function<void()> onYes) {
    // Without an overlay manager nobody can answer, so onYes does not run and the action is
    // dropped.
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(question, std::move(onYes));
}

// A notice whose one button runs `then`.
void NoticeThen(const std::string& text, std::function<void()> then) {
    // The cancel action is left empty and the last argument asks for the single button. Without an
    // overlay manager `then` runs at once, so a flow that waits for the notice, such as closing
    // the screen after leaving, still reaches its end.
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(text, std::move(then), {}, true);
    else if (then) then();
}

std::string PlayerName() {
    // The name in the save comes first; the signed-in name stands in only while no save is loaded.
    const SaveManager* save = SaveManager::Instance;
    return save && save->data ? save->data->name : FirebaseManager::OwnName();
}

// The shade behind one of the member's panels, which takes the presses meant for the pages
// behind it. The panels close themselves; the shade goes with its panel.
class GuildPanelShade : public engine::Behaviour {
public:
    // Set by the builder once the panel exists, since the panel is built as a child of the shade.
    // While it is null the shade never closes by itself.
    engine::GameObject* panel = nullptr;

    static GuildPanelShade* Build(engine::GameObject* parent, const std::string& name) {
        engine::GameObject* shade = ui::build::Fill(parent, name);
        shade->AddComponent<ui::Image>()->color = ui::build::palette::kShade;
        return shade->AddComponent<GuildPanelShade>();
    }

protected:
    void LateUpdate() override {
        // The test is on the panel's own flag, which is why a panel only has to switch itself off.
        // The shade switches off after it and must be switched on again for the next opening, as
        // OpenOverShade does.
        if (panel && !panel->activeSelf()) gameObject()->SetActive(false);
    }
};

void OpenOverShade(engine::GameObject* panel) {
    // The shade is the panel's direct parent and comes on first: a panel switched on under an
    // inactive parent stays unseen. Callers open the panel in the same call, so LateUpdate does
    // not find it closed in between.
    if (engine::GameObject* shade = panel->parent()) shade->SetActive(true);
}

}  // namespace

// ---- Guild menu ----------------------------------------------------------------------------

void CanvasGuildMenu::ShowAnnouncement(const std::string& text) {
    if (announcementPanel) announcementPanel->SetActive(true);
    if (announcementContent) announcementContent->text = text;
}

void CanvasGuildMenu::ShowUnavailable(const std::string& featureName) {
    Notice(featureName + " is temporary closed. Come back soon!");
}

void CanvasGuildMenu::ShowGuild(const docdb::Document& stored) {
    const GuildDocument guild = GuildDocument::Read(stored);
    // Names and counts come from other players' writes: shown as plain text.
    if (guildName) guildName->text = GuildActivityLines::Plain(guild.name);
    if (leader) leader->text = "Leader: " + GuildActivityLines::Plain(guild.leader);
    // A guild with 12 members and room for 30 shows "Members: 12/30".
    if (members)
        members->text = "Members: " + std::to_string(guild.members.size()) + "/" + std::to_string(guild.maxMembers);
    if (provisions) provisions->text = "Provisions: " + std::to_string(guild.provisions);
    if (warfund) warfund->text = "Warfund: " + std::to_string(guild.warfund);
    if (points) points->text = "Points: " + std::to_string(guild.points);
    if (logo) logo->sprite = GuildIcons::Picture(guild.icon);
    // The announcement panel opens either way. A guild without an announcement gets the fixed
    // text, so one shown earlier does not stay on the page.
    ShowAnnouncement(guild.announcement ? GuildActivityLines::Plain(*guild.announcement) : GuildScreen::kNoAnnouncement);
}

// OnEnable and OnDisable work as a pair: the funds display is hidden while the menu is on, and
// switching the menu object off brings it back. Page changes therefore need not handle it
// themselves.
void CanvasGuildMenu::OnEnable() {
    if (CanvasFunds::Instance) CanvasFunds::Instance->gameObject()->SetActive(false);
}

void CanvasGuildMenu::OnDisable() {
    if (CanvasFunds::Instance) CanvasFunds::Instance->gameObject()->SetActive(true);
}

// The member list shows the days since each member last opened the menu.
void CanvasGuildMenu::Start() {
    ServerTime::Get([](GameUtility::DateTime now) {
        // The guild is checked when the time arrives, not when it is asked for, since the player
        // may have no guild by then and the write needs a record that names one.
        if (GuildStatus::GuildId.empty()) return;
        GuildRecordWrites::SetLastOnline(now);
    });
}

// ---- Guild screen --------------------------------------------------------------------------

void GuildScreen::Wire() {
    // Links the child panels' callbacks to this screen. A child that is still null is passed over
    // silently and stays unlinked, so this has to run after the fields are assigned, as
    // RegisterTemplate does.
    if (guildInfo) {
        // The callbacks hold a reference that is tested before use, because a panel may call back
        // after this screen is gone.
        auto self = RefAs(this);
        guildInfo->OnJoin = [self](const std::string& guildId) {
            if (self) self->OnJoined(guildId);
        };
    }
    if (canvasEditGuildInfo) {
        auto self = RefAs(this);
        canvasEditGuildInfo->OnCreateGuild = [self](const std::string& guildId) {
            if (self) self->OnCreated(guildId);
        };
        canvasEditGuildInfo->OnEditGuild = [self] {
            if (self) self->LoadGuildInfo();
        };
    }
    if (createGuildAnnouncement) {
        auto self = RefAs(this);
        createGuildAnnouncement->OnPosted = [self] {
            // The flag is lowered before the reload, which raises it again once the menu shows the
            // new text. It is shared state, so it changes even when this screen no longer exists.
            GuildStatus::isAnnouncementShown = false;
            if (self) self->LoadGuildInfo();
        };
    }
}

// Every time the screen is switched on the wait starts again, which is also what reloads the guild
// on a later visit.
void GuildScreen::OnEnable() { StartRoutine(WaitForGuild()); }

// A player without a guild waits on the welcome page; once a guild is theirs (joined or
// founded), its document is loaded into the menu.
engine::Routine GuildScreen::WaitForGuild() {
    // The condition reads the shared GuildId, which the answer in Show, OnJoined and OnCreated all
    // set. On a first visit the wait ends with whichever comes first; with an id already known it
    // holds nothing up.
    co_await engine::Until([] { return !GuildStatus::GuildId.empty(); });
    LoadGuildInfo();
    CheckBandits();
}

void GuildScreen::CheckBandits() {
    auto self = RefAs(this);
    ServerTime::Get([self](GameUtility::DateTime now) {
        // Both the screen and the guild are tested again, since either may have gone while the
        // time was fetched.
        if (!self || GuildStatus::GuildId.empty()) return;
        GuildOperations::CheckBandits(GuildStatus::GuildId, now, [self](const CommandResult& answer) {
            // Only a finished check moves the marker; after a refusal or a failure it stays as it
            // was.
            if (!self || answer.status != CommandResult::Status::Done) return;
            const bool looming = docdb::FieldOrNull(answer.result, GuildBandits::kBanditsLoomField).ToBool();
            if (self->canvasGuildMenu && self->canvasGuildMenu->guildGateExclamation)
                self->canvasGuildMenu->guildGateExclamation->SetActive(looming);
            // The guild is read again only when the check wrote to it, so an unchanged guild costs
            // no second read.
            if (docdb::FieldOrNull(answer.result, kGuildChangedField).ToBool()) self->LoadGuildInfo();
        });
    });
}

void GuildScreen::Show(bool shown, bool backFromBattle) {
    if (!shown) {
        gameObject()->SetActive(false);
        return;
    }
    // Switching on comes before the record is read, so OnEnable starts waiting first and the
    // answer below releases it.
    gameObject()->SetActive(true);
    if (AudioManager::Instance) AudioManager::Instance->PlayGuildBgm();
    if (!FirebaseManager::Instance) return;
    auto self = RefAs(this);
    // The player's own record decides which guild they are in. An empty guild id in it replaces
    // the remembered one, so a member removed elsewhere loses the old guild here; a missing
    // document leaves the status untouched.
    FirebaseManager::Instance->LoadUserDocument([self, backFromBattle](std::optional<docdb::Document> document) {
        if (!self || !document) return;
        const GuildMemberData member = GuildMemberData::Read(*document);
        GuildStatus::GuildId = member.guildId;
        GuildStatus::position = member.position;
        // After a battle the status is refreshed but the page is not changed, because this answer
        // arrives late and would replace a page opened meanwhile, such as the map.
        if (!member.guildId.empty() && !backFromBattle) self->ToGuildMenu();
    });
}

// Any of the screen's pages may be open when this is called, so each is closed before the menu
// opens. A page added to the screen has to be closed here too, or it would stay open together with
// the menu.
void GuildScreen::ToGuildMenu() {
    if (canvasWelcome) canvasWelcome->SetActive(false);
    if (canvasEditGuildInfo) canvasEditGuildInfo->gameObject()->SetActive(false);
    if (canvasGuildList) canvasGuildList->gameObject()->SetActive(false);
    if (guildInfo) guildInfo->gameObject()->SetActive(false);
    if (guildGate) guildGate->gameObject()->SetActive(false);
    if (canvasMap) canvasMap->gameObject()->SetActive(false);
    if (canvasGuildMenu) canvasGuildMenu->gameObject()->SetActive(true);
    // The player status is hidden for the menu and comes back in ToMap.
    if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->gameObject()->SetActive(false);
}

void GuildScreen::ToMap() {
    // The screen itself may be off when the map is asked for, and a page inside it would then stay
    // unseen.
    gameObject()->SetActive(true);
    if (canvasGuildMenu) canvasGuildMenu->gameObject()->SetActive(false);
    if (guildGate) guildGate->gameObject()->SetActive(false);
    if (canvasMap) canvasMap->gameObject()->SetActive(true);
    if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->gameObject()->SetActive(true);
}

void GuildScreen::OpenGuildGate() {
    // Tested before the menu is hidden; otherwise a screen without a gate would be left with no
    // page at all.
    if (!guildGate) return;
    if (canvasGuildMenu) canvasGuildMenu->gameObject()->SetActive(false);
    guildGate->gameObject()->SetActive(true);
}

void GuildScreen::LoadGuildInfo() {
    if (GuildStatus::GuildId.empty() || !FirebaseManager::Instance) return;
    auto self = RefAs(this);
    // The GuildRecords object is a temporary that is gone before the answer comes. That works
    // because the read's callback keeps only the caller's function and nothing of the object, a
    // rule the reads in GuildRecords have to keep.
    GuildRecords(*FirebaseManager::Instance).LoadGuildDocument(GuildStatus::GuildId, [self](docdb::Document guild) {
        if (!self) return;
        self->guild_ = guild;
        const GuildDocument read = GuildDocument::Read(guild);
        // The name is kept for later steps that have no document at hand: the question before
        // leaving and the notice after it.
        GuildStatus::GuildName = read.name;
        GuildStatus::isRestricted = read.isRestricted;
        if (self->canvasGuildMenu) self->canvasGuildMenu->ShowGuild(guild);
        // The announcement form gets the text as stored, while the menu shows it through Plain, so
        // an edit starts from what the document really holds.
        if (self->createGuildAnnouncement && read.announcement)
            self->createGuildAnnouncement->SetContent(*read.announcement);
        GuildStatus::isAnnouncementShown = true;
    });
}

void GuildScreen::OpenActivityLog() {
    if (!activityPanel) return;
    OpenOverShade(activityPanel->gameObject());
    activityPanel->gameObject()->SetActive(true);
}

void GuildScreen::OpenHall() {
    if (!hall) return;
    OpenOverShade(hall->gameObject());
    hall->gameObject()->SetActive(true);
}

void GuildScreen::OpenStorage() {
    if (!storagePanel) return;
    OpenOverShade(storagePanel->gameObject());
    storagePanel->Open();
}

void GuildScreen::OpenMarket() {
    if (!market) return;
    OpenOverShade(market->gameObject());
    market->Open();
}

void GuildScreen::OpenSettlements() {
    if (!settlements) return;
    OpenOverShade(settlements->gameObject());
    settlements->Open();
}

void GuildScreen::OpenGuildShop() {
    if (!guildShop) {
        // The shop is created on the first press and kept, so later presses only toggle it. If the
        // template gives nothing, the pointer stays null and the next press tries again.
        guildShop = content::InstantiateAs<CanvasGearShop>(CanvasGearShop::kTemplate, gameObject(), &CanvasGearShop::RegisterTemplate);
        if (!guildShop) return;
        guildShop->gameObject()->SetName("GuildShop");
        // The filter and title are set before the first Toggle, so the shop opens with the guild's
        // selection.
        guildShop->filter = GearShopFilter::Guild;
        if (guildShop->title) guildShop->title->text = "Guild Shop";
        guildShop->refreshProvisions = [self = RefAs(this)] {
            if (GuildScreen* s = self.get(); s && s->onigiriBar) s->onigiriBar->RefreshData();
        };
    }
    guildShop->Toggle();
}

void GuildScreen::OpenWar() {
    if (warPanel) warPanel->Open();
}

void GuildScreen::AddActivity(std::string line) {
    const std::string guildId = GuildStatus::GuildId;
    auto self = RefAs(this);
    GuildOperations::AddActivity(guildId, line, [self](const CommandResult&) {
        // The guild is read again whatever the answer was, so after a refusal or a failure too the
        // page shows what is stored.
        if (self) self->LoadGuildInfo();
    });
}

void GuildScreen::OnJoined(const std::string& guildId) {
    // The status is set here without rereading the player's record. It has to come before the
    // activity line, because AddActivity takes the guild id from it, and it also ends the wait in
    // WaitForGuild.
    GuildStatus::GuildId = guildId;
    GuildStatus::position = GuildPosition::Member;
    auto self = RefAs(this);
    ServerTime::Get([self](GameUtility::DateTime now) {
        if (self) self->AddActivity(GuildActivityLines::Joined(now, PlayerName()));
    });
    // The menu opens at once, without waiting for the time or for the line to be stored; its texts
    // follow when the guild has loaded.
    ToGuildMenu();
}

void GuildScreen::OnCreated(const std::string& guildId) {
    GuildStatus::GuildId = guildId;
    GuildStatus::position = GuildPosition::Leader;
    ToGuildMenu();
    // No activity line is added for a new guild, so the reload that OnJoined gets through
    // AddActivity is asked for directly.
    LoadGuildInfo();
}

void GuildScreen::AddGuildActivityBanditsDefeated() {
    auto self = RefAs(this);
    ServerTime::Get([self](GameUtility::DateTime now) {
        if (self) self->AddActivity(GuildActivityLines::BanditsDefeated(now, GuildStatus::position, PlayerName()));
    });
}

void GuildScreen::BackToVillage() {
    // Copied into each callback below, so every way out closes the screen alike. The reference
    // inside is tested, since the question and the save may outlast the screen.
    const auto leave = [self = RefAs(this)] {
        if (self && HubNavigation::Instance) HubNavigation::Instance->CloseHubScreen(self->gameObject());
    };
    // With nobody recruited there is nothing to lose, so the player leaves without being asked.
    if (GameUtility::GetTeamCount() < 1) return leave();
    Ask(kLeaveTeammates, [leave] {
        SaveManager* save = SaveManager::Instance;
        if (!save || !save->data) return leave();
        // The list is emptied before the save, so the stored game no longer has the teammates
        // either. The screen closes only from the save's callback.
        save->data->recruited.clear();
        save->SaveGame([leave] {
            leave();
            if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->UpdateTeamCount();
            HideLoading();
        });
    });
}

// The checks run in order: guild defender, leader with members left, guild at war. The first one
// that applies ends the flow with a notice, and only when none does is Leave called.
void GuildScreen::RemoveSelf(const std::string& userId, std::function<void(std::string, GuildPosition)> callback) {
    if (!FirebaseManager::Instance) return;
    ShowLoading();
    // Rank and guild are fixed now, because the answers come later and the shared status may have
    // changed by then.
    const bool leader = GuildStatus::position == GuildPosition::Leader;
    const std::string guildId = GuildStatus::GuildId;
    auto self = RefAs(this);
    GuildRecords(*FirebaseManager::Instance)
        .LoadGuildDocument(guildId, [self, userId, leader, guildId, callback](docdb::Document stored) {
            if (!self) return;
            // The posts are numbered from 0: "defender_player_0", "defender_player_1" and so on up
            // to kPosts - 1. A post that holds no map counts as empty.
            for (int post = 0; post < GuildDefenderDrain::kPosts; ++post) {
                const docdb::Map* defender = docdb::FieldOrNull(stored, "defender_player_" + std::to_string(post)).if_map();
                if (defender && docdb::FieldOrNull(*defender, "user_id").ToText() == userId) {
                    Notice("Unable to leave. You're currently assigned as a guild defender.");
                    return HideLoading();
                }
            }
            const GuildDocument guild = GuildDocument::Read(stored);
            // The member list includes the leader, so a size of 1 means alone and 2 means one
            // other member is still there.
            if (leader && guild.members.size() > 1) {
                Notice("You must kick all other members before you can leave your own guild.");
                return HideLoading();
            }
            if (!leader) return self->Leave(guildId, false, callback);
            // A lone leader's guild ends with them, unless it is enlisted in the current war.
            GuildRecords(*FirebaseManager::Instance)
                .LoadGuildsByWarSeason(GuildWarInfo::CurrentSeason(), [self, guildId, callback](auto guilds) {
                    if (!self) return;
                    for (const docdb::Document& enlisted : guilds) {
                        // The season's list holds every enlisted guild, so the player's own is
                        // searched by id; a single match is enough to stop.
                        if (docdb::FieldOrNull(enlisted, "guild_id").ToText() == guildId) {
                            Notice("Unable to leave. Your guild is in war.");
                            return HideLoading();
                        }
                    }
                    self->Leave(guildId, true, callback);
                });
        });
}

// Four steps follow one another, each started from the answer to the one before: fetch the time,
// write the activity line, leave the guild and, for a lone leader, delete it. `finish` closes the
// flow with the answer to the leaving itself.
void GuildScreen::Leave(const std::string& guildId, bool leader, std::function<void(std::string, GuildPosition)> callback) {
    auto self = RefAs(this);
    // Rank and name are copied because `finish` clears the shared status before the notice uses
    // the name.
    const GuildPosition position = GuildStatus::position;
    const std::string name = GuildStatus::GuildName;
    auto finish = [self, guildId, position, name, callback](const CommandResult& answer) {
        if (answer.status == CommandResult::Status::Refused) {
            Notice(answer.reason);
            return HideLoading();
        }
        // The shared status is cleared only after a finished leave; any other answer keeps the
        // player in the guild on this side too.
        if (answer.status != CommandResult::Status::Done) return;
        // The callback runs before the status is cleared and is handed the guild and rank the
        // player had.
        if (callback) callback(guildId, position);
        // With the id empty, the next opening of the screen waits on the welcome page again
        // instead of loading the old guild.
        GuildStatus::GuildId.clear();
        GuildStatus::GuildName.clear();
        GuildStatus::position = GuildPosition::Member;
        HideLoading();
        NoticeThen("You left " + name + ".", [self] {
            if (self && HubNavigation::Instance) HubNavigation::Instance->CloseHubScreen(self->gameObject());
        });
    };
    ServerTime::Get([self, guildId, leader, position, finish](GameUtility::DateTime now) {
        if (!self) return;
        // The line goes in before the member does: a leaver may no longer write the log.
        GuildOperations::AddActivity(guildId, GuildActivityLines::Left(now, position, PlayerName()),
                                     [guildId, leader, finish](const CommandResult&) {
                                         // The answer to the activity line is not looked at: a
                                         // line that could not be written does not keep the member
                                         // from leaving.
                                         GuildOperations::Leave(guildId, [guildId, leader, finish](const CommandResult& a) {
                                             // The delete comes only after a finished leave, since
                                             // by then the member list is empty, one of the two
                                             // states in which GuildDelete is allowed. If the
                                             // leave did not go through, the guild stays. The
                                             // answer to the delete is dropped, as the player is
                                             // out of the guild either way.
                                             if (!leader || a.status != CommandResult::Status::Done) return finish(a);
                                             // The lone leader has left: the empty guild goes.
                                             GuildRecordWrites::Disband(guildId, [a, finish](const CommandResult&) { finish(a); });
                                         });
                                     });
    });
}

// ---- Layout --------------------------------------------------------------------------------

namespace {

namespace pal = ui::build::palette;
using ui::Rect;
using ui::TextAlign;

ui::Button* Btn(engine::GameObject* parent, const std::string& name, Rect r, const std::string& caption,
                std::function<void()> onClick) {
    ui::Button* button = ui::build::TextButton(parent, name, r, caption, pal::kButton, 32);
    button->onClick.AddListener(std::move(onClick));
    return button;
}

// The text starts empty; ShowGuild fills it once the guild's document has arrived.
ui::Text* Line(engine::GameObject* parent, const std::string& name, Rect r, float size = 34,
               TextAlign align = TextAlign::MiddleLeft) {
    ui::Text* text = ui::build::Label(parent, name, r, "", size, align);
    text->color = pal::kText;
    return text;
}

}  // namespace

void GuildScreen::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        HubScreen::BuildPlaceholder(root, "Guild");
        // The root is off while it is built, so the screen does not start its routine before its
        // fields are set and Wire has run.
        root.SetActive(false);
        engine::GameObject* rootObject = &root;
        // The component is added to the root only after the buttons are built, so the button
        // callbacks look it up when pressed instead of holding a pointer now.
        const auto screen = [rootObject] { return rootObject->GetComponent<GuildScreen>(); };

        // Welcome: the way to the list and to founding.
        engine::GameObject* welcome = ui::build::Panel(&root, "Welcome", {0, 120, 1100, 520}, pal::kPanel);
        ui::build::Label(welcome, "Title", {0, -180, 1000, 80}, "You are not in a guild yet.", 44)->color = pal::kGold;
        ui::build::Label(welcome, "Hint", {0, -90, 1000, 60}, "Join a guild of your village or found your own.", 32)
            ->color = pal::kMuted;
        // The list is built further down and found by its object name when the button is pressed,
        // so that object has to keep the name "GuildList" or the button does nothing.
        Btn(welcome, "BtnGuildList", {-250, 60, 420, 100}, "Guild List", [rootObject] {
            if (auto* list = rootObject->FindChild("GuildList")) list->SetActive(true);
        });
        // Founding and editing share one form; this button and BtnEdit differ only in the text
        // they pass to Enable.
        Btn(welcome, "BtnCreate", {250, 60, 420, 100}, "Create Guild", [screen] {
            if (GuildScreen* s = screen(); s && s->canvasEditGuildInfo) s->canvasEditGuildInfo->Enable("Create Guild");
        });

        // Menu: the guild's details, the announcement and the member's actions.
        engine::GameObject* menuObject = ui::build::Panel(&root, "Menu", {0, 100, 1400, 560}, pal::kPanel);
        // Off until ToGuildMenu, so a player without a guild sees only the welcome page.
        menuObject->SetActive(false);
        auto* menu = menuObject->AddComponent<CanvasGuildMenu>();
        menu->logo = ui::build::Panel(menuObject, "Logo", {-580, -170, 160, 160}, {1, 1, 1, 1})->GetComponent<ui::Image>();
        menu->guildName = Line(menuObject, "GuildName", {-170, -220, 600, 70}, 48);
        menu->guildName->color = pal::kGold;
        // The five rows from here to "Points" start 50 apart, from -155 to 45, and are 46 high,
        // which leaves 4 between them. One more row would run into the bandits marker at 100.
        menu->leader = Line(menuObject, "Leader", {-170, -155, 600, 46});
        menu->members = Line(menuObject, "Members", {-170, -105, 600, 46});
        menu->provisions = Line(menuObject, "Provisions", {-170, -55, 600, 46});
        menu->warfund = Line(menuObject, "Warfund", {-170, -5, 600, 46});
        menu->points = Line(menuObject, "Points", {-170, 45, 600, 46});
        ui::Text* marker = ui::build::Label(menuObject, "BanditsMarker", {-170, 100, 600, 40},
                                            "Bandits are looming in the guild!", 28, TextAlign::MiddleLeft);
        marker->color = pal::kAccent;
        menu->guildGateExclamation = marker->gameObject();
        // The marker stays hidden until CheckBandits has an answer that says otherwise.
        menu->guildGateExclamation->SetActive(false);
        menu->announcementPanel = ui::build::Panel(menuObject, "Announcement", {380, -80, 560, 300}, pal::kPanelLight);
        ui::build::Label(menu->announcementPanel, "Title", {0, -115, 500, 50}, "Announcement", 32)->color = pal::kGold;
        menu->announcementContent = Line(menu->announcementPanel, "Content", {0, 25, 520, 210}, 28, TextAlign::UpperLeft);
        // The columns of this row and the one at 240 are 330 apart (-495, -165, 165, 495) and 300
        // wide, so 30 stays free between two buttons.
        Btn(menuObject, "BtnLog", {-495, 160, 300, 80}, "Activity Log", [screen] {
            if (GuildScreen* s = screen()) s->OpenActivityLog();
        });
        Btn(menuObject, "BtnStorage", {-165, 160, 300, 80}, "Storage", [screen] {
            if (GuildScreen* s = screen()) s->OpenStorage();
        });
        Btn(menuObject, "BtnEdit", {165, 160, 300, 80}, "Edit Guild", [screen] {
            if (GuildScreen* s = screen(); s && s->canvasEditGuildInfo) s->canvasEditGuildInfo->Enable("Edit Guild");
        });
        Btn(menuObject, "BtnAnnounce", {495, 160, 300, 80}, "Announce", [screen] {
            GuildScreen* s = screen();
            if (!s || !s->createGuildAnnouncement) return;
            // The ranks are compared by their order in GuildPosition: Elder and everything above
            // it opens the form, everything below gets the notice. Reordering that enum would
            // change who may announce.
            if (GuildStatus::position < GuildPosition::Elder) return Notice(guild_refusal::kElderRight);
            s->createGuildAnnouncement->gameObject()->SetActive(true);
        });
        ui::build::TextButton(menuObject, "BtnMarket", {-580, -35, 200, 64}, "Market", pal::kButton, 26)
            ->onClick.AddListener([screen] {
                if (GuildScreen* s = screen()) s->OpenMarket();
            });
        ui::build::TextButton(menuObject, "BtnSettlements", {-580, 40, 200, 64}, "Settlements", pal::kButton, 26)
            ->onClick.AddListener([screen] {
                if (GuildScreen* s = screen()) s->OpenSettlements();
            });
        ui::build::TextButton(menuObject, "BtnGuildShop", {380, 96, 300, 44}, "Guild Shop", pal::kButton, 24)
            ->onClick.AddListener([screen] {
                if (GuildScreen* s = screen()) s->OpenGuildShop();
            });
        Btn(menuObject, "BtnGate", {-495, 240, 300, 70}, "Guild Gate", [screen] {
            if (GuildScreen* s = screen()) s->OpenGuildGate();
        });
        Btn(menuObject, "BtnMembers", {-165, 240, 300, 70}, "Members", [screen] {
            if (GuildScreen* s = screen()) s->OpenHall();
        });
        Btn(menuObject, "BtnWar", {165, 240, 300, 70}, "Guild War", [screen] {
            if (GuildScreen* s = screen()) s->OpenWar();
        });
        Btn(menuObject, "BtnLeave", {495, 240, 300, 70}, "Leave Guild", [screen] {
            GuildScreen* s = screen();
            if (!s) return;
            // The question can stay open longer than the screen lives, so the raw pointer is
            // swapped for a reference that is tested when the player says yes.
            Ask("Leave " + GuildStatus::GuildName + "?", [s = s->RefAs(s)] {
                if (s) s->RemoveSelf(FirebaseManager::OwnUserId());
            });
        });

        CanvasGuildList* list = CanvasGuildList::Build(&root);
        CanvasEditGuildInfo* edit = CanvasEditGuildInfo::Build(&root);
        CreateGuildAnnouncement* announce = CreateGuildAnnouncement::Build(&root);

        auto* guildScreen = root.AddComponent<GuildScreen>();
        guildScreen->canvasWelcome = welcome;
        guildScreen->canvasGuildMenu = menu;
        guildScreen->guildGate = CanvasGuildGate::Build(&root);
        // The gate, the map and the map's search result each get a pointer back to this screen, so
        // they can only be linked once the component exists.
        guildScreen->guildGate->guildScreen = guildScreen;
        guildScreen->canvasMap = CanvasMap::Build(&root);
        guildScreen->canvasMap->guildScreen = guildScreen;
        guildScreen->canvasMap->searchResult->guildScreen = guildScreen;
        guildScreen->onigiriBar = CanvasOnigiriProvisions::Build(&root);
        // Each shaded panel is built in the same order: the shade, the panel as its child, the
        // link from shade to panel, then the shade switched off. Without the link the shade would
        // stay on after its panel has closed.
        GuildPanelShade* storageShade = GuildPanelShade::Build(&root, "StorageShade");
        guildScreen->storagePanel = CanvasGuildStorage::Build(storageShade->gameObject());
        storageShade->panel = guildScreen->storagePanel->gameObject();
        storageShade->gameObject()->SetActive(false);
        GuildPanelShade* logShade = GuildPanelShade::Build(&root, "ActivityShade");
        guildScreen->activityPanel = GuildActivityPanel::Build(logShade->gameObject(), "GuildActivity");
        guildScreen->activityPanel->gameObject()->SetActive(false);
        logShade->panel = guildScreen->activityPanel->gameObject();
        logShade->gameObject()->SetActive(false);
        GuildPanelShade* marketShade = GuildPanelShade::Build(&root, "MarketShade");
        guildScreen->market = CanvasGuildMarketplace::Build(marketShade->gameObject());
        marketShade->panel = guildScreen->market->gameObject();
        marketShade->gameObject()->SetActive(false);
        // A sale reloads the guild, so the menu's numbers are read again from the document.
        guildScreen->market->sellProvisionsPanel->onSold = [screen] {
            if (GuildScreen* s = screen()) s->LoadGuildInfo();
        };
        GuildPanelShade* settlementsShade = GuildPanelShade::Build(&root, "SettlementsShade");
        guildScreen->settlements = CanvasSettlements::Build(settlementsShade->gameObject());
        settlementsShade->panel = guildScreen->settlements->gameObject();
        settlementsShade->gameObject()->SetActive(false);
        guildScreen->settlements->levelUpPrompt->onUpgraded = [screen] {
            if (GuildScreen* s = screen()) s->LoadGuildInfo();
        };
        // The war panel sits directly on the root without a shade, which is why OpenWar calls Open
        // and nothing else.
        guildScreen->warPanel = CanvasGuildLeaderboard::Build(&root);
        GuildPanelShade* hallShade = GuildPanelShade::Build(&root, "HallShade");
        guildScreen->hall = CanvasGuildHall::Build(hallShade->gameObject());
        hallShade->panel = guildScreen->hall->gameObject();
        hallShade->gameObject()->SetActive(false);
        guildScreen->hall->createGuildAnnouncement = [screen] {
            if (GuildScreen* s = screen(); s && s->createGuildAnnouncement) s->createGuildAnnouncement->gameObject()->SetActive(true);
        };
        guildScreen->hall->memberView->onLeave = [screen] {
            // This is the flow BtnLeave starts after its question, so the defender, leader and war
            // checks hold for the member view as well.
            if (GuildScreen* s = screen()) s->RemoveSelf(FirebaseManager::OwnUserId());
        };
        guildScreen->hall->memberView->refreshProvisions = [screen] {
            if (GuildScreen* s = screen(); s && s->onigiriBar) s->onigiriBar->RefreshData();
        };
        guildScreen->hall->memberView->addActivity = [screen](std::string line) {
            if (GuildScreen* s = screen()) s->AddActivity(std::move(line));
        };
        // This copies the function as it is now, so it has to come after the assignment above;
        // placed earlier it would copy an empty one.
        guildScreen->hall->memberView->promotion->addActivity = guildScreen->hall->memberView->addActivity;
        guildScreen->hall->memberView->reloadGuild = [screen] {
            if (GuildScreen* s = screen()) s->LoadGuildInfo();
        };
        guildScreen->canvasGuildList = list;
        // The guild details belong to the list, and Wire needs this pointer to hear of a join.
        guildScreen->guildInfo = list->guildInfo;
        guildScreen->canvasEditGuildInfo = edit;
        guildScreen->createGuildAnnouncement = announce;
        // Last of the links, because Wire passes over every panel that is not assigned yet.
        guildScreen->Wire();

        // The placeholder's way back asks about recruited teammates first.
        if (auto* back = root.FindChild("BtnBack")) {
            auto* button = back->GetComponent<ui::Button>();
            // The button keeps whatever listeners the placeholder gave it, and one press would run
            // them beside the new one, so they are removed before BackToVillage is added.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([screen] {
                if (GuildScreen* s = screen()) s->BackToVillage();
            });
        }
    });
}
