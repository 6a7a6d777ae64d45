// The guild war screen: its schedule, checklist, rows, enlisting and the attack flow. Every
// check that guards a shared document is made again by the war commands in their
// transaction; the screen's own only words the question and orders the refusals.
#include "guild/canvas_guild_leaderboard.h"

#include <memory>
#include <utility>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/battle_system.h"
#include "data/date_time_text.h"
#include "data/text_format.h"
#include "data/text_util.h"
#include "docdb/store.h"
#include "guild/canvas_onigiri_provisions.h"
#include "guild/guild_activity_lines.h"
#include "guild/guild_icons.h"
#include "guild/guild_records.h"
#include "guild/guild_screen.h"
#include "guild/guild_status.h"
#include "guild/guild_store_names.h"
#include "guild/guild_war_commands.h"
#include "guild/guild_war_info.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_navigation.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

namespace pal = ui::build::palette;
// Colours of the checklist squares. ShowChecklist picks between the two, and Build starts each
// square as a cross, so a requirement reads as unmet until the guild document has been read.
const ui::Color kCheck{0.35f, 0.85f, 0.40f, 1};
const ui::Color kCross{0.90f, 0.25f, 0.20f, 1};
// Row height and gap set both a row's position and the height of the scrolled content, so
// GuildLeaderboardEntry::Build and the end of Refresh have to keep using the same pair.
constexpr float kRowHeight = 64;
constexpr float kRowGap = 6;
constexpr const char* kAskAttack = "Would you like to attack {0}?\nCost: 1000 Provisions";
// The defenders' fighter, one template for each post.
constexpr const char* kDefenderTemplate = "objects/player/ai_enemy";

// The two loading helpers do nothing without a GameManager. Callers pair them by hand: a path that
// called ShowLoading has to reach HideLoading on its early returns too, including those taken
// because the screen is gone.
void ShowLoading() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
}
void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// May be null, so callers check it before use. Build adds a GuildWarInfo to the screen's own
// object when none exists yet.
GuildWarInfo* War() { return GuildWarInfo::Instance; }

// The schedule holder takes the configuration as the screen read it.
void FillSchedule(const docdb::Document& config) {
    // Without a holder the schedule is dropped, but Refresh still takes the season number straight
    // from the configuration. A missing begin or end is stored as nullopt, which clears a date
    // left from an earlier read and is later shown as "-".
    GuildWarInfo* war = War();
    if (!war) return;
    const GuildWarSchedule schedule = GuildWarSchedule::Read(config);
    war->curSeason = schedule.season;
    war->warBegins = schedule.begins ? std::optional(docdb::Timestamp::FromDateTime(*schedule.begins)) : std::nullopt;
    war->warEnds = schedule.ends ? std::optional(docdb::Timestamp::FromDateTime(*schedule.ends)) : std::nullopt;
}

// The battle record holds one stage with just the player's own character. The opponents are not
// part of it: StartWarBattle puts their templates in the battle starter's list.
BattleData WarBattle() {
    BattleData record;
    BattleStage stage;
    stage.characters.push_back(Characters(AssetRef{"objects/player/main"}, WestMid));
    record.stages.push_back(stage);
    record.mode = BattleMode::GuildWar;
    record.bgm = 1;
    return record;
}

}  // namespace

// ---- Rows --------------------------------------------------------------------------------

void GuildLeaderboardEntry::SetData(const std::string& logoPicture, const std::string& guildName, int place,
                                    std::int64_t guildPoints, const std::string& id, bool eliminated) {
    // An empty picture hides the whole logo object, so a guild without an icon does not show a
    // blank square.
    if (logo) {
        logo->sprite = logoPicture;
        logo->gameObject()->SetActive(!logoPicture.empty());
    }
    // Another guild's name is its members' text: shown plain, never as markup.
    const std::string plain = GuildActivityLines::Plain(guildName);
    // The prefix is joined on after the name has gone through Plain, so its own colour markup
    // still works while the guild's text cannot add any. A guild named Oni that is out of the war
    // reads "[E] Oni", with the mark in red.
    if (name) name->text = eliminated ? kEliminatedPrefix + plain : plain;
    if (rank) rank->text = std::to_string(place);
    if (points) points->text = std::to_string(guildPoints);
    guildId = id;
    isEliminated = eliminated;
}

void GuildLeaderboardEntry::Click() {
    // An eliminated target is refused here, before the shared handler runs. The shown text passed
    // on below is therefore free of the eliminated prefix and can go straight into the attack
    // question.
    if (isEliminated) return Notice(GuildWarRules::kTargetEliminated);
    if (OnClick) OnClick(name ? name->text : std::string(), guildId);
}

void GuildLeaderboardEntry::SetButtonAsDisabled(bool flag) {
    if (button) button->interactable = flag;
}

GuildLeaderboardEntry* GuildLeaderboardEntry::Build(engine::GameObject* parent, int index) {
    using namespace ui;
    // Centre of the row, measured from the top of the list. Index 0 gives 6 + 0 + 32 = 38 and
    // index 1 gives 6 + 70 + 32 = 108, which leaves a gap of 6 between rows and above the first.
    const float y = kRowGap + index * (kRowHeight + kRowGap) + kRowHeight / 2;
    auto* row = build::Panel(parent, "Row" + std::to_string(index), {0, y, 1040, kRowHeight}, pal::kPanelLight, {0.5f, 0});
    auto* entry = row->AddComponent<GuildLeaderboardEntry>();
    entry->button = row->AddComponent<Button>();
    // The listener holds a Ref and tests it, so a click that arrives after the row was destroyed
    // by ClearRows does nothing.
    entry->button->onClick.AddListener([ref = entry->RefAs(entry)] {
        if (ref) ref->Click();
    });
    entry->rank = build::Label(row, "Rank", {-470, 0, 80, 56}, "", 28);
    entry->rank->color = pal::kGold;
    entry->logo = build::Panel(row, "Logo", {-390, 0, 52, 52}, {1, 1, 1, 1})->GetComponent<Image>();
    entry->name = build::Label(row, "Name", {-80, 0, 540, 56}, "", 28, TextAlign::MiddleLeft);
    entry->points = build::Label(row, "Points", {400, 0, 200, 56}, "", 28, TextAlign::MiddleRight);
    return entry;
}

// ---- Screen ------------------------------------------------------------------------------

docdb::Query CanvasGuildLeaderboard::LeaderboardQuery(int season) {
    // Matches on the season a guild enlisted for, so guilds whose "war_season" holds another
    // season are left out on the server. The filter on one field combined with the order on
    // another has to stay in step with what the store can index.
    docdb::Query query(GuildStore::kGuildsCollection);
    query.WhereEqual("war_season", season).OrderBy("points", docdb::Direction::Descending).Limit(kTopRows);
    return query;
}

CanvasGuildLeaderboard* CanvasGuildLeaderboard::Build(engine::GameObject* parent) {
    using namespace ui;
    auto* shade = build::Fill(parent, "GuildWar");
    shade->AddComponent<Image>()->color = pal::kShade;
    // Below the player's status bar.
    auto* root = build::Panel(shade, "Window", {0, 120, 1160, 640}, pal::kPanel);
    auto* screen = shade->AddComponent<CanvasGuildLeaderboard>();
    // The schedule and the current attack live in a shared GuildWarInfo. An existing one is
    // reused, so building the screen does not replace its state.
    if (!GuildWarInfo::Instance) shade->AddComponent<GuildWarInfo>();
    engine::Ref<CanvasGuildLeaderboard> self = screen->RefAs(screen);
    screen->title = build::Label(root, "Title", {0, -280, 900, 56}, "", 40);
    screen->title->color = pal::kGold;
    screen->startsIn = build::Label(root, "StartsIn", {-280, -232, 520, 36}, "", 24);
    screen->endsIn = build::Label(root, "EndsIn", {280, -232, 520, 36}, "", 24);
    // Builds one checklist item around x: a square 120 to the left and its caption centred 30 to
    // the right. For x = -380 the square is at -500 and the caption at -350. The returned image is
    // what ShowChecklist recolours later.
    auto mark = [root](const char* name, float x, const char* caption) {
        auto* image = build::Panel(root, name, {x - 120, -186, 28, 28}, kCross)->GetComponent<Image>();
        build::Label(root, std::string(name) + "Label", {x + 30, -186, 260, 36}, caption, 22, TextAlign::MiddleLeft);
        return image;
    };
    screen->checkmarkMembersReq = mark("MembersReq", -380, "12+ members");
    screen->checkmarkProvReq = mark("ProvisionsReq", -40, "150,000 provisions");
    screen->checkmarkSettlementsReq = mark("SettlementsReq", 300, "Every settlement");
    auto* list = build::ScrollList(root, "List", {0, 20, 1080, 340}, pal::kInk);
    screen->grid = list->content;
    screen->btnJoin = build::TextButton(root, "BtnJoin", {-150, 250, 260, 70}, "Enlist", pal::kAccent, 30);
    screen->btnJoin->onClick.AddListener([self] {
        if (self) self->JoinWar();
    });
    auto* close = build::TextButton(root, "BtnClose", {150, 250, 260, 70}, "Close", pal::kButton, 30);
    close->onClick.AddListener([self] {
        if (self) self->Close();
    });
    // Hidden last, once the widgets and listeners are in place. Nothing is read from the store
    // until Open.
    shade->SetActive(false);
    return screen;
}

void CanvasGuildLeaderboard::Open() {
    // Activated before the refresh, because OnDisable advances the refresh number and a load
    // belongs to one stretch of being shown.
    gameObject()->SetActive(true);
    Refresh();
}

void CanvasGuildLeaderboard::Close() { gameObject()->SetActive(false); }

void CanvasGuildLeaderboard::OnDisable() {
    // Advancing the number makes replies still on their way stale: they find a different number,
    // hide the loading display and leave the rows alone.
    ++refresh_;
    ClearRows();
}

void CanvasGuildLeaderboard::ClearRows() {
    for (std::size_t i = 0; grid && i < grid->childCount(); ++i) engine::Destroy(grid->child(i));
}

void CanvasGuildLeaderboard::ShowChecklist() {
    const auto show = [](ui::Image* image, bool met) {
        if (image) image->color = met ? kCheck : kCross;
    };
    show(checkmarkMembersReq, hasMembersReq);
    show(checkmarkProvReq, hasProvisionsReq);
    show(checkmarkSettlementsReq, hasSettlementsReq);
}

// Three reads run one after another: the configuration, the own guild's document, then the
// leaderboard. The leaderboard query needs the season from the first, and the second can end the
// refresh for a restricted guild. Each reply checks that the screen still exists and that its run
// is the latest before touching anything.
void CanvasGuildLeaderboard::Refresh() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    ClearRows();
    // Cleared until the new rows are in, so Attack refuses while the leaderboard is loading.
    // Finding the own guild among the rows sets it again.
    isOwnGuildAtWar = false;
    ShowLoading();
    // A second Refresh, or closing the screen, raises the number. If run 4 is waiting when run 5
    // starts, the reply to run 4 sees 5 and drops out without adding its rows to those of run 5.
    const int run = ++refresh_;
    engine::Ref<CanvasGuildLeaderboard> self = RefAs(this);
    access->FetchSystemConfig([self, run, access](std::optional<docdb::Document> read) {
        if (!self || self->refresh_ != run) return HideLoading();
        // A configuration that could not be read is treated as an empty document, so the code
        // below goes on with whatever schedule that yields instead of stopping.
        const docdb::Document config = read.value_or(docdb::Document{});
        FillSchedule(config);
        self->season = GuildWarSchedule::Read(config).season;
        if (self->title) self->title->text = TextFormat::Format(kTitleFormat, self->season);
        if (const GuildWarInfo* war = War()) {
            const auto shown = [](const std::optional<docdb::Timestamp>& at) {
                return at ? DateTimeText::Format(at->ToDateTime()) : std::string("-");
            };
            if (self->startsIn) self->startsIn->text = TextFormat::Format("Starts: {0}", shown(war->warBegins));
            if (self->endsIn) self->endsIn->text = TextFormat::Format("Ends: {0}", shown(war->warEnds));
        }
        GuildRecords(*access).LoadGuildDocument(GuildStatus::GuildId, [self, run, access](const docdb::Document& guild) {
            if (!self || self->refresh_ != run) return HideLoading();
            // These three flags are kept on the screen because JoinWar tests them later without
            // reading the guild again. They hold the values of the last finished guild read.
            self->hasMembersReq = GuildWarRules::HasMembers(guild);
            self->hasSettlementsReq = GuildWarRules::HasSettlements(guild);
            self->hasProvisionsReq = GuildWarRules::HasProvisions(guild);
            self->ShowChecklist();
            self->isOwnGuildEliminated = docdb::FieldOrNull(guild, "is_eliminated").ToBool();
            // A restricted guild is turned away before the leaderboard is read. The screen closes
            // itself first, then the reason is shown.
            if (docdb::FieldOrNull(guild, "is_restricted").ToBool()) {
                self->gameObject()->SetActive(false);
                Notice(kRestricted);
                return HideLoading();
            }
            // A guild whose stored season equals the current one has already enlisted, so the
            // button is greyed out. Enlisting ends in a Refresh, which brings the button to this
            // state.
            if (self->btnJoin) self->btnJoin->interactable = docdb::FieldOrNull(guild, "war_season").ToInt32() != self->season;
            access->ReadQuery(LeaderboardQuery(self->season), ErrorCode::FBFS_CantGetGuildData,
                              [self, run](const std::vector<docdb::Snapshot>& found) {
                                  if (!self || self->refresh_ != run) return HideLoading();
                                  int place = 0;
                                  for (const docdb::Snapshot& s : found) {
                                      if (!s.exists()) continue;
                                      const docdb::Document& g = *s.data;
                                      // Counted after the check for missing snapshots, so places
                                      // run 1, 2, 3 without holes and place - 1 is the row index.
                                      // Guilds with equal points still get different places, in
                                      // the order of the query.
                                      ++place;
                                      const std::string id = docdb::FieldOrNull(g, "guild_id").ToText();
                                      // A guild document without a "guild_id" field falls back to
                                      // its document id, so the row still has a target to attack
                                      // and can be recognised as the own guild.
                                      const std::string guildId = id.empty() ? s.id : id;
                                      GuildLeaderboardEntry* row = GuildLeaderboardEntry::Build(self->grid, place - 1);
                                      row->SetData(GuildIcons::Picture(docdb::FieldOrNull(g, "icon").ToText()),
                                                   docdb::FieldOrNull(g, "name").ToText(), place,
                                                   docdb::FieldOrNull(g, "points").ToInt64(), guildId,
                                                   docdb::FieldOrNull(g, "is_eliminated").ToBool());
                                      if (guildId == GuildStatus::GuildId) self->isOwnGuildAtWar = true;
                                  }
                                  if (self->grid) {
                                      // Sizes the content to the rows so the list can scroll to
                                      // the last one. Three rows give 6 + 3 * 70 = 216: the third
                                      // row's centre is at 178, its lower edge at 210, and a gap
                                      // of 6 follows. With no rows the height is 6.
                                      if (auto* rect = self->grid->GetComponent<ui::RectTransform>())
                                          rect->size.y = kRowGap + place * (kRowHeight + kRowGap);
                                  }
                                  // The handler is static and shared by the rows, so it is set
                                  // again on each fill to match the own guild's state. For an
                                  // eliminated guild it answers with the reason and no attack can
                                  // start from a row.
                                  if (self->isOwnGuildEliminated) {
                                      GuildLeaderboardEntry::OnClick = [](const std::string&, const std::string&) {
                                          Notice(GuildWarRules::kOwnEliminated);
                                      };
                                  } else {
                                      GuildLeaderboardEntry::OnClick = [self](const std::string& name, const std::string& id) {
                                          if (self) self->Attack(name, id);
                                      };
                                  }
                                  HideLoading();
                              });
        });
    });
}

void CanvasGuildLeaderboard::JoinWar() {
    // Positions are compared by their order, so those ranked below CoLeader are refused. This
    // comes ahead of the requirements, so an ordinary member is told about rank and not about
    // provisions.
    if (GuildStatus::position < GuildPosition::CoLeader) return Notice(GuildWarRules::kOfficersOnly);
    if (!hasProvisionsReq || !hasMembersReq || !hasSettlementsReq) return Notice(GuildWarRules::kRequirements);
    if (!OverlayManager::Instance) return;
    engine::Ref<CanvasGuildLeaderboard> self = RefAs(this);
    OverlayManager::Instance->ShowConfirmation(kAskEnlist, [self] {
        if (!self) return;
        ShowLoading();
        // The time comes from ServerTime after the player has confirmed, so the device's clock and
        // the time spent on the question do not affect what Enlist receives.
        ServerTime::Get([self](ServerTime::DateTime now) {
            if (!self) return HideLoading();
            GuildWarOperations::Enlist(GuildStatus::GuildId, now, [self](const CommandResult& answer) {
                HideLoading();
                // A refusal is shown even if the screen has gone meanwhile. Any other status that
                // is not Done ends silently here, and the refresh below needs the screen to exist.
                if (answer.status == CommandResult::Status::Refused) return Notice(answer.reason);
                if (answer.status != CommandResult::Status::Done || !self) return;
                Notice(kEnlisted);
                self->Refresh();
                if (HubNavigation::Instance && HubNavigation::Instance->guildScreen)
                    HubNavigation::Instance->guildScreen->LoadGuildInfo();
            });
        });
    });
}

void CanvasGuildLeaderboard::Attack(const std::string& name, const std::string& guildId) {
    if (guildId == GuildStatus::GuildId) return Notice(GuildWarRules::kOwnGuild);
    // Relies on the flag set by the last Refresh, so an attack is possible once the rows have been
    // filled and the own guild was among them.
    if (!isOwnGuildAtWar) return Notice(GuildWarRules::kNotAtWar);
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    ShowLoading();
    engine::Ref<CanvasGuildLeaderboard> self = RefAs(this);
    GuildRecords(*access).LoadGuildDocument(GuildStatus::GuildId, [self, name, guildId](const docdb::Document& own) {
        // The own guild is read afresh and its posts "defender_player_0" up to kPosts - 1 are
        // searched for the player's id. An empty post has no map and is skipped. Someone posted as
        // a defender is refused before the question is asked.
        for (int post = 0; post < GuildWarRules::kPosts; ++post) {
            const docdb::Map* defender = docdb::FieldOrNull(own, "defender_player_" + std::to_string(post)).if_map();
            if (defender && docdb::FieldOrNull(*defender, "user_id").ToText() == FirebaseManager::OwnUserId()) {
                HideLoading();
                return Notice(GuildWarRules::kStationed);
            }
        }
        // The loading display is taken down for the question and put up again once the player
        // agrees, since the answer may take any amount of time.
        HideLoading();
        if (!self || !OverlayManager::Instance) return;
        OverlayManager::Instance->ShowConfirmation(TextFormat::Format(kAskAttack, name), [self, guildId] {
            if (!self) return;
            ShowLoading();
            ServerTime::Get([self, guildId](ServerTime::DateTime now) {
                if (!self) return HideLoading();
                // The id is made before the command is sent, so the same value goes to the command
                // and, once it succeeds, to the GuildWarInfo.
                const std::string attackId = "attack_" + TextUtil::RandomAlphanumeric(16);
                GuildWarOperations::Attack(attackId, GuildStatus::GuildId, guildId, now,
                                           [self, attackId, guildId](const CommandResult& answer) {
                                               if (answer.status == CommandResult::Status::Refused) {
                                                   HideLoading();
                                                   return Notice(answer.reason);
                                               }
                                               if (answer.status != CommandResult::Status::Done || !self) return HideLoading();
                                               // Stored before Attacked runs, because that method
                                               // clears the attack id again when there is no battle
                                               // to fight.
                                               if (GuildWarInfo* war = War()) {
                                                   war->targetGuildId = guildId;
                                                   war->attackId = attackId;
                                               }
                                               self->Attacked(guildId, answer.result);
                                           });
            });
        });
    });
}

void CanvasGuildLeaderboard::Attacked(const std::string&, const docdb::Document& result) {
    // Refreshed for both outcomes, as a successful attack has its cost in provisions whether or
    // not a defender stood there.
    if (CanvasOnigiriProvisions::Instance) CanvasOnigiriProvisions::Instance->RefreshData();
    if (!docdb::FieldOrNull(result, GuildWarRules::kDefendedField).ToBool()) {
        HideLoading();
        const int points = docdb::FieldOrNull(result, GuildWarRules::kPointsField).ToInt32();
        // With no defender the points are already in the result and no battle follows, so the
        // attack id is dropped. The guild screen and this leaderboard are then reloaded to show
        // the new points.
        if (GuildWarInfo* war = War()) war->attackId.clear();
        Notice(std::string(kNoDefender) + TextFormat::Format(kGotPoints, points));
        if (HubNavigation::Instance && HubNavigation::Instance->guildScreen)
            HubNavigation::Instance->guildScreen->LoadGuildInfo();
        return Refresh();
    }
    HideLoading();
    StartWarBattle();
}

void CanvasGuildLeaderboard::StartWarBattle() {
    HubNavigation* navigation = HubNavigation::Instance;
    if (!navigation) return;
    if (navigation->battleScreen && navigation->battleScreen->battleStarter) {
        auto& defenders = navigation->battleScreen->battleStarter->assetRefPlayerEnemyNpcs;
        // Fills the list with one template per post if it is empty. A list that already has
        // entries is kept as it is.
        if (defenders.empty()) defenders.assign(GuildWarRules::kPosts, AssetRef{kDefenderTemplate});
    }
    engine::Ref<CanvasGuildLeaderboard> self = RefAs(this);
    // The steps that swap the screens, in this order: the guild screen is put away, the battle
    // starts, and this screen is hidden last. The navigation is looked up again because this may
    // run later than the call that set it up, and the battle starts even if this screen no longer
    // exists.
    auto covered = [self] {
        HubNavigation* nav = HubNavigation::Instance;
        if (!nav) return;
        nav->ShowGuildScreen(false, false);
        nav->StartBattle(WarBattle());
        if (self) self->gameObject()->SetActive(false);
    };
    auto start = [] {
        if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->gameObject()->SetActive(true);
    };
    auto end = [] {
        HubNavigation* nav = HubNavigation::Instance;
        if (nav && nav->battleScreen) nav->battleScreen->ShowCanvasVs();
    };
    CanvasTransition* transition = GameManager::Instance ? GameManager::Instance->canvasTransition : nullptr;
    // Without a transition the swap and the closing step are run directly, one after the other, so
    // the battle still starts. The start step, which shows the player's status bar, is left out on
    // this path.
    if (!transition) {
        covered();
        return end();
    }
    transition->ShowAndWaitForEvent(covered, start, end, 0.75, 2);
}
