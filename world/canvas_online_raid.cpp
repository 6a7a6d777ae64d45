// The online raid interior: finding the active raid, and the layout of its window and panels.
#include "world/canvas_online_raid.h"

#include <tuple>

#include "backend/collection_names.h"
#include "backend/firebase_manager.h"
#include "battle/fighter_catalogue.h"
#include "content/template.h"
#include "data/resource_manager.h"
#include "engine/debug_log.h"
#include "hub/hub_navigation.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "shell/reward_preview.h"
#include "social/leaderboard.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"
#include "world/online_raid_rewards.h"
#include "world/raid_history.h"
#include "world/raid_window.h"

namespace {

// Looks up the active raid in the document store and opens its window, and also builds the whole
// interior with its rewards, history and leaderboard panels. OnEnable starts Raid, which queries
// the store; a usable document goes to OpenRaid, which fills the window and shows it once the time
// since the last raid is known. Both answers arrive later, so they carry the value of `run_` from
// when they were asked for and are dropped if it has moved on. The loading cover raised by Raid
// has to be taken down on every path that follows.
GameManager* Manager() { return GameManager::Instance; }

void RaidNotice(const std::string& text, NoticeTone tone = NoticeTone::Info) {
    if (Manager() && Manager()->overlayManager) Manager()->overlayManager->ShowConfirmation(text, {}, {}, false, tone);
}

void HideLoading() {
    if (Manager()) Manager()->HideLoading();
}

// The raid boss's document name, from the first raid boss among the mission's fighters.
std::string RaidBossDocumentOf(const MissionData& mission) {
    for (const BattleStage& stage : mission.battleData.stages) {
        for (const Characters& entry : stage.characters) {
            // An entry the catalogue does not know yields null and is passed over, so the search
            // goes on to the other fighters and stages.
            const FighterDefinition* fighter = FighterCatalogue::Find(entry.assetRef.reference);
            if (fighter && fighter->kind == "EnemyNPCRaidBoss") return fighter->documentName;
        }
    }
    // An empty name tells OpenRaid that the mission holds no raid boss, and it then refuses to
    // open the window.
    return {};
}

}  // namespace

// The position in this list is the "id" that raid documents refer to, so entries must keep their
// order and new bosses belong at the end. With the single entry here, id 0 is the only one that
// Raid accepts.
std::vector<HuntingHouseEnemyRecord> CanvasOnlineRaid::DefaultRaidEnemies() {
    HuntingHouseEnemyRecord titan;
    titan.bossIcon = "pictures/battle/fighters/enemy_golem_idle.png";
    titan.missionData.name = "Ember Titan";
    titan.missionData.battleType = BattleType::BossRaid;
    titan.missionData.level = 1;
    BattleStage stage;
    const ResourceManager* resources = ResourceManager::Instance;
    // Uses the configured main player when the resource manager is there and has one set, and a
    // fixed object path otherwise, so the stage has a player entry either way.
    AssetRef player = resources && resources->mainPlayer.IsSet() ? resources->mainPlayer : AssetRef{"objects/player/main"};
    stage.characters.push_back(Characters(player, WestMid));
    stage.characters.push_back(Characters(AssetRef{"objects/bosses/raid_ember_titan"}, EastMid));
    titan.missionData.battleData.stages.push_back(stage);
    titan.missionData.battleData.mode = BattleMode::OnlineRaid;
    titan.missionData.battleData.bgm = 1;
    return {titan};
}

// Puts the interior back to its starting look before searching, because an earlier visit may have
// ended with the raid window up and the menu and close button hidden.
void CanvasOnlineRaid::OnEnable() {
    CanvasVillageInterior::OnEnable();
    if (raidWindow) raidWindow->gameObject()->SetActive(false);
    if (mainMenu) mainMenu->SetActive(true);
    if (btnClose) btnClose->gameObject()->SetActive(true);
    Raid();
}

void CanvasOnlineRaid::OnDisable() {
    // Makes any lookup still under way stale, so a late answer cannot open the window on an
    // interior that has been closed.
    ++run_;
    if (raidWindow) raidWindow->gameObject()->SetActive(false);
}

// Runs on opening and again from the menu's Raid button; each call outdates the one before.
// Without a store it returns before the loading cover goes up, leaving the menu as it is. On
// success the cover stays up and OpenRaid takes over the duty of hiding it.
void CanvasOnlineRaid::Raid() {
    FirebaseManager* db = FirebaseManager::Instance && FirebaseManager::Instance->HasStore() ? FirebaseManager::Instance : nullptr;
    if (!db) return;
    if (Manager()) Manager()->ShowLoading();
    const std::uint64_t run = ++run_;
    engine::Ref<CanvasOnlineRaid> self = RefAs(this);
    docdb::Query query{std::string(CollectionNames::Raids)};
    query.WhereEqual("active", true);
    db->QueryAsync(std::move(query), [self, run](const docdb::Result<std::vector<docdb::Snapshot>>& found) {
        // The reference is tested before `run_` is read, since the interior may have been
        // destroyed while the query ran.
        if (!self || self->run_ != run) return HideLoading();
        if (!found.ok()) {
            HideLoading();
            if (Manager()) Manager()->ShowError(ErrorCode::FBFS_CantGetBossRaidData, "", "");
            return;
        }
        bool any = false;
        for (const docdb::Snapshot& raid : found.value) {
            if (!raid.exists()) continue;
            // Set before the id is checked, so a document with an unusable id gives its own notice
            // and does not set off the second one after the loop.
            any = true;
            const docdb::Document& doc = *raid.data;
            const int id = docdb::FieldOrNull(doc, "id").ToInt32(-1);
            // "id" indexes this build's list of bosses; a document of a newer or broken
            // release may point past it.
            if (id < 0 || id >= static_cast<int>(self->raidEnemies.size())) {
                // An id of -1, which is also the fallback passed for the field, shows the notice
                // without a log entry; other unknown ids are logged too. With one boss in the
                // list, id 1 is logged and skipped.
                if (id != -1) engine::DebugLog::Warning("Raid document " + raid.id + " names no known boss: " + std::to_string(id));
                HideLoading();
                RaidNotice(kNoActiveRaid, NoticeTone::Error);
                continue;
            }
            self->OpenRaid(id, docdb::FieldOrNull(doc, "battleback_id").ToInt32(0), docdb::FieldOrNull(doc, "name").ToText(),
                           docdb::FieldOrNull(doc, "hp").ToInt32(), docdb::FieldOrNull(doc, "maxHp").ToInt32());
        }
        if (!any) {
            HideLoading();
            RaidNotice(kNoActiveRaid, NoticeTone::Error);
        }
    });
}

// Expects an `id` already checked against raidEnemies, as Raid does; it is used as an index
// without another test. The window is filled first and stays hidden until the time of the last
// raid is known, so the player never sees it without its attack count.
void CanvasOnlineRaid::OpenRaid(int id, int battleBackId, const std::string& name, int hp, int maxHp) {
    const HuntingHouseEnemyRecord& record = raidEnemies[static_cast<std::size_t>(id)];
    const std::string documentName = RaidBossDocumentOf(record.missionData);
    if (documentName.empty() || !raidWindow) {
        engine::DebugLog::Error("Failed to load raid boss asset: no raid boss in the mission of boss " + std::to_string(id));
        return HideLoading();
    }
    const ResourceManager* resources = ResourceManager::Instance;
    const int backs = resources ? static_cast<int>(resources->battleBacks.size()) : 0;
    // An index outside the loaded backgrounds falls back to 0, so a document can name a background
    // this build lacks and the raid still opens. With 3 backgrounds, 2 is kept and 3 becomes 0.
    if (battleBackId < 0 || battleBackId >= backs) {
        engine::DebugLog::Warning("Raid battle background " + std::to_string(battleBackId) + " is not known; the first is used");
        battleBackId = 0;
    }
    raidWindow->SetData(documentName, record.missionData, battleBackId, record.bossIcon, name, hp, maxHp);
    // Takes the current run without raising it: opening the window is part of the same lookup, and
    // a new Raid call or OnDisable outdates both together.
    const std::uint64_t run = run_;
    engine::Ref<CanvasOnlineRaid> self = RefAs(this);
    raidWindow->GetDateTimeDifferenceSinceLastRaid([self, run](GameUtility::TimeSpan since) {
        // Comes before the checks, because the loading cover must go even when the interior was
        // closed or destroyed in the meantime.
        HideLoading();
        if (!self || self->run_ != run || !self->raidWindow) return;
        self->raidWindow->SetAttacksLeft(since);
        self->raidWindow->gameObject()->SetActive(true);
        if (self->mainMenu) self->mainMenu->SetActive(false);
        // The window's own close control stands in for the building's while it is up.
        if (self->btnClose) self->btnClose->gameObject()->SetActive(false);
    });
}

// ---- Layout -------------------------------------------------------------------------------

namespace {

// Makes a label with no text yet, for values that are only known once a raid has been found.
ui::Text* Line(engine::GameObject* parent, const char* name, ui::Rect r, float size, ui::Color color,
               ui::TextAlign align = ui::TextAlign::MiddleLeft) {
    ui::Text* text = ui::build::Label(parent, name, r, "", size, align);
    text->color = color;
    return text;
}

// A panel over the window with a title and its own close control.
engine::GameObject* SubPanel(engine::GameObject* parent, const char* name, const char* title) {
    using namespace ui;
    namespace pal = build::palette;
    auto* panel = build::Fill(parent, name);
    panel->AddComponent<Image>()->color = pal::kShade;
    // Below the player's status box, which stays over every village panel.
    build::Panel(panel, "Frame", {0, 130, 1500, 720}, pal::kPanel)->GetComponent<Image>()->cornerRadius = 18;
    build::Label(panel, "Title", {0, -185, 1200, 70}, title, 48)->color = pal::kGold;
    auto* close = build::TextButton(panel, "BtnClose", {590, -185, 220, 76}, "Close", pal::kButton, 32);
    // The close handler keeps a reference and not the raw pointer, so it does nothing once the
    // panel is gone.
    engine::Ref<engine::GameObject> self = panel->ref();
    close->onClick.AddListener([self] {
        if (engine::GameObject* open = self.get()) open->SetActive(false);
    });
    // Starts hidden; opening it is left to whoever holds the component that the caller adds to the
    // returned object.
    panel->SetActive(false);
    return panel;
}

OnlineRaidRewards* BuildRewards(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* panel = SubPanel(parent, "Rewards", "Raid rewards");
    auto* rewards = panel->AddComponent<OnlineRaidRewards>();
    // Matched to kTiers by position, so the two must keep the same order, and kTiers must not grow
    // past these four captions or the loop reads beyond the array.
    const char* const captions[] = {"Top 10", "Top 20", "Top 30", "Top 40 to 50"};
    for (std::size_t tier = 0; tier < OnlineRaidRewards::kTiers.size(); ++tier) {
        // Rows are 145 apart and 135 high, which leaves a gap of 10: the four tiers sit at y =
        // -75, 70, 215 and 360. The last ends at 427.5, inside the frame's lower edge at 490.
        const float y = -75.0f + static_cast<float>(tier) * 145.0f;
        auto* row = build::Node(panel, "Tier_" + OnlineRaidRewards::kTiers[tier], {0, y, 1400, 135});
        build::Label(row, "Caption", {-560, 0, 260, 80}, captions[tier], 36, TextAlign::MiddleLeft)->color = pal::kGold;
        for (int k = 0; k < 4; ++k) {
            // Four cells per tier at x = -230, 30, 290 and 550, each 240 wide with 20 between
            // them. The last ends at 670, inside the frame's right edge at 750.
            auto* cell = build::Panel(row, "Reward" + std::to_string(k), {-230.0f + k * 260.0f, 0, 240, 130}, pal::kPanelLight);
            cell->GetComponent<Image>()->cornerRadius = 12;
            build::Panel(cell, "Icon", {-70, 0, 90, 90}, {1, 1, 1, 1});
            auto* name = build::Label(cell, "Name", {45, 0, 140, 120}, "", 22);
            name->autoSize = true;
            name->color = pal::kText;
            // Cells are stored in the order they are laid out, left to right, so a cell's index
            // within its tier is also its column.
            rewards->Cells(tier).push_back(cell->AddComponent<RewardPreview>());
            cell->SetActive(false);
        }
    }
    return rewards;
}

RaidHistory* BuildHistory(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* panel = SubPanel(parent, "RaidHistory", "Past raids");
    auto* history = panel->AddComponent<RaidHistory>();
    // The choice opens its list downwards over the panel; the hint stays below the list.
    build::Label(panel, "Hint", {0, 330, 1200, 60}, "Choose an earlier raid boss to see its leaderboard and rewards.", 30)->color =
        pal::kMuted;
    auto* choice = build::Panel(panel, "Choice", {0, -110, 700, 70}, pal::kButton);
    auto* dropdown = choice->AddComponent<Dropdown>();
    // Takes option 0, so every boss sits one place later in the dropdown than in raidBossDocNames:
    // the first boss is option 1.
    dropdown->options.push_back("None");
    for (const std::string& name : RaidHistory::raidBossDocNames) dropdown->options.push_back(RaidHistory::Label(name));
    history->dropdown = dropdown;
    engine::Ref<RaidHistory> self = history->RefAs(history);
    // Either side of the choice, a step to the previous or the next boss.
    for (const auto& [button, x, step] : {std::tuple{"BtnPrevious", -430.0f, -1}, std::tuple{"BtnNext", 430.0f, 1}}) {
        auto* arrow = build::TextButton(panel, button, {x, -110, 110, 70}, step < 0 ? "<" : ">", pal::kAccent, 40);
        arrow->onClick.AddListener([self, step] {
            RaidHistory* open = self.get();
            if (!open || !open->dropdown) return;
            const int count = static_cast<int>(open->dropdown->options.size());
            // Wraps round at both ends. Adding `count` keeps the sum from going negative, which %
            // would carry into the result: with 4 options, stepping back from 0 gives (0 - 1 + 4)
            // % 4 = 3, and stepping on from 3 gives 8 % 4 = 0. The test on `count` avoids dividing
            // by zero.
            if (count > 0) open->dropdown->SetValue((open->dropdown->value() + step + count) % count);
        });
    }
    auto* again = build::TextButton(panel, "BtnLeaderboard", {-240, 140, 420, 90}, "Leaderboard", pal::kButton, 34);
    again->onClick.AddListener([self] {
        // Sends the index already chosen through the same handler as a change of the dropdown, so
        // the player can ask for that boss's board again without picking another one first.
        if (RaidHistory* open = self.get()) open->OnSeasonDropDownChanged(open->chosenIndex);
    });
    auto* claim = build::TextButton(panel, "BtnClaim", {240, 140, 420, 90}, "Claim rewards", pal::kAccent, 34);
    claim->onClick.AddListener([self] {
        if (RaidHistory* open = self.get()) open->ClaimRewards();
    });
    dropdown->onValueChanged.AddListener([self](int index) {
        if (RaidHistory* open = self.get()) open->OnSeasonDropDownChanged(index);
    });
    return history;
}

// The leaderboard popup, shorter and lower than its own layout, so the player's status box
// (which stays over every village panel) leaves its title band and rows uncovered.
Leaderboard* BoardBelowStatus(engine::GameObject* parent, const char* name) {
    // Only this instance is adjusted below, so leaderboards made elsewhere from the same template
    // keep their own layout. Null is returned if nothing could be built.
    engine::GameObject* made = content::Instantiate(Leaderboard::kTemplate, parent);
    if (!made) return nullptr;
    made->SetName(name);
    if (engine::GameObject* window = made->FindChild("Window")) {
        if (auto* rect = window->GetComponent<ui::RectTransform>()) {
            // The shift is relative to the template's own position, while the height below is a
            // fixed value; a change to the template's position therefore moves this board too, but
            // a change to its height does not affect it.
            rect->position.y += 150;
            rect->size.y = 760;
        }
        if (engine::GameObject* list = window->FindChild("List")) {
            if (auto* rect = list->GetComponent<ui::RectTransform>()) {
                // Fits the list to the shorter window: centred at 90 and 540 high, it runs from
                // -180 to 270 within a window reaching from -380 to 380. That leaves 200 above for
                // the title band and 110 below.
                rect->position.y = 90;
                rect->size.y = 540;
            }
        }
    }
    made->SetActive(false);
    return made->GetComponent<Leaderboard>();
}

}  // namespace

void CanvasOnlineRaid::RegisterTemplate() {
    // The builder below creates two leaderboards from this template, so it has to be registered by
    // the time the builder runs; the check keeps an existing registration.
    if (!content::Templates::Find(Leaderboard::kTemplate)) Leaderboard::RegisterTemplate();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* raid = Build<CanvasOnlineRaid>(root, "Online Raid");
        // Raid checks document ids against this list, so while it is empty no raid can be opened.
        raid->raidEnemies = DefaultRaidEnemies();

        // What shows while the raid is looked up, or when none runs.
        raid->mainMenu = build::Node(raid->body, "Menu", {0, 0, 1820, 850});
        build::Label(raid->mainMenu, "Note", {0, -120, 1400, 120},
                     "The raid boss of the season, fought together, with its leaderboard and rewards.", 36)
            ->color = pal::kMuted;
        auto* btnRaid = build::TextButton(raid->mainMenu, "BtnRaid", {-200, 80, 340, 130}, "Raid", pal::kButton, 40);
        auto* btnHistory = build::TextButton(raid->mainMenu, "BtnHistory", {200, 80, 340, 130}, "Past raids", pal::kButton, 40);

        // The raid window.
        auto* window = build::Node(raid->body, "RaidWindow", {0, 0, 1820, 850});
        auto* w = window->AddComponent<RaidWindow>();
        build::Panel(window, "Frame", {0, 0, 1820, 850}, pal::kPanel)->GetComponent<Image>()->cornerRadius = 18;
        // The left column starts below the player's status box, which stays over the panel.
        w->bg = build::Panel(window, "Bg", {-450, 20, 860, 560}, {1, 1, 1, 1})->GetComponent<Image>();
        w->bossIcon = build::Panel(window, "BossIcon", {-450, 40, 400, 400}, {1, 1, 1, 1})->GetComponent<Image>();
        w->bossHp = Line(window, "BossHp", {-450, 345, 820, 60}, 36, pal::kText, TextAlign::MiddleCenter);
        w->bossName = Line(window, "BossName", {440, -340, 800, 70}, 44, pal::kGold);
        w->damageDealt = Line(window, "DamageDealt", {440, -260, 800, 60}, 34, pal::kText);
        build::Label(window, "AttacksCaption", {300, -180, 520, 60}, "Attacks left", 34, TextAlign::MiddleLeft)->color =
            pal::kMuted;
        w->attacksLeftLabel = Line(window, "AttacksLeft", {640, -180, 160, 60}, 40, pal::kGold);
        w->regularAttackIcon = build::Panel(window, "RegularAttackIcon", {780, -180, 56, 56}, pal::kAccent);
        build::Label(w->regularAttackIcon, "Free", {0, 0, 56, 56}, "1", 30)->color = pal::kText;
        // Shares its spot with the regular attack icon, so only one of the two should be shown at
        // a time or they cover each other.
        w->tokenAttackIcon = build::Panel(window, "TokenAttackIcon", {780, -180, 56, 56}, {1, 1, 1, 1});
        // The picture is read while the interior is being built, so the resource manager must
        // already hold at least two sprites by then; otherwise the icon stays a plain white
        // square.
        if (ResourceManager::Instance && ResourceManager::Instance->miscSprites.size() > 1) {
            w->tokenAttackIcon->GetComponent<Image>()->sprite = ResourceManager::Instance->miscSprites[1].reference;
        }
        w->timeLeftLabel = Line(window, "TimeLeft", {440, -115, 800, 50}, 30, pal::kMuted);
        auto* attack = build::TextButton(window, "BtnAttack", {440, 0, 600, 120}, "Attack", pal::kAccent, 44);
        auto* board = build::TextButton(window, "BtnLeaderboard", {290, 150, 300, 100}, "Leaderboard", pal::kButton, 32);
        auto* prizes = build::TextButton(window, "BtnRewards", {590, 150, 280, 100}, "Rewards", pal::kButton, 32);
        auto* past = build::TextButton(window, "BtnHistory", {290, 280, 300, 100}, "Past raids", pal::kButton, 32);
        w->btnClose = build::TextButton(window, "BtnClose", {590, 280, 280, 100}, "Close", pal::kButton, 32);
        window->SetActive(false);
        raid->raidWindow = w;

        // These panels hang on the root and not on the raid window, because the history can also
        // be opened from the menu while the window is hidden. The window and the history each get
        // a leaderboard of their own, so they do not overwrite each other's.
        w->rewards = BuildRewards(&root);
        raid->raidHistory = BuildHistory(&root);
        w->leaderboard = BoardBelowStatus(&root, "RaidLeaderboard");
        raid->raidHistory->leaderboard = BoardBelowStatus(&root, "HistoryLeaderboard");

        engine::Ref<CanvasOnlineRaid> self = raid->RefAs(raid);
        engine::Ref<RaidWindow> win = w->RefAs(w);
        // The window reaches the interior only through these two callbacks, which hold a reference
        // and do nothing once the interior is gone.
        w->Toggle = [self] {
            if (CanvasOnlineRaid* open = self.get()) open->Toggle();
        };
        // Expects an open village, since the call is a toggle. The interior is looked up after it,
        // in case closing the village has already destroyed it; switching the interior off then
        // runs OnDisable, which also hides the window.
        w->OnStartRaid = [self] {
            if (HubNavigation::Instance) HubNavigation::Instance->ToggleVillageScreen();
            if (CanvasOnlineRaid* open = self.get()) open->gameObject()->SetActive(false);
        };
        attack->onClick.AddListener([win] {
            if (win) win->StartRaid();
        });
        board->onClick.AddListener([win] {
            if (win) win->ShowLeaderboard();
        });
        prizes->onClick.AddListener([win] {
            if (win) win->ShowRewards();
        });
        // One handler serves both history buttons, the menu's and the window's, so the two ways in
        // behave alike.
        auto openHistory = [self] {
            CanvasOnlineRaid* open = self.get();
            if (open && open->raidHistory) open->raidHistory->gameObject()->SetActive(true);
        };
        past->onClick.AddListener(openHistory);
        btnHistory->onClick.AddListener(openHistory);
        // Repeats the lookup made on opening, which gives the player a way to try again after a
        // failed query or when no raid was running.
        btnRaid->onClick.AddListener([self] {
            if (CanvasOnlineRaid* open = self.get()) open->Raid();
        });
    });
}
