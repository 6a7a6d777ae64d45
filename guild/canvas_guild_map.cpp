// The world map's search, the village found and the raid's start.
#include "guild/canvas_guild_map.h"

#include <memory>
#include <optional>
#include <utility>

#include "battle/battle_generator.h"
#include "battle/to_battle.h"
#include "data/ninja_rank.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "guild/canvas_guild_dungeons.h"
#include "guild/canvas_onigiri_provisions.h"
#include "guild/guild_gate_commands.h"
#include "guild/guild_operations.h"
#include "guild/guild_screen.h"
#include "guild/guild_status.h"
#include "guild/guild_storage_commands.h"
#include "hub/hub_navigation.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace {

void ShowLoading(const std::string& text = "") {
    if (GameManager::Instance) GameManager::Instance->ShowLoading(text);
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

void Tell(const std::string& text) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(text);
}

// Runs onYes only if the player agrees. With no overlay the question cannot be put, and the action
// is not taken.
void Ask(const std::string& question, std::function<void()> onYes) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(question, std::move(onYes));
}

void RefreshBar() {
    if (CanvasOnigiriProvisions::Instance) CanvasOnigiriProvisions::Instance->RefreshData();
}

// Runs the given step while the screen is covered, or straight away when there is no transition,
// so the change of screen happens in both cases.
void Transition(std::function<void()> covered) {
    CanvasTransition* transition = GameManager::Instance ? GameManager::Instance->canvasTransition : nullptr;
    if (transition) transition->Show(std::move(covered), {}, {}, ToBattle::kSlideSeconds, ToBattle::kHoldSeconds);
    else covered();
}

}  // namespace

// ---- The village found --------------------------------------------------------------------

std::string MapSearchResult::GenerateName() {
    const ResourceManager* resources = ResourceManager::Instance;
    // Without a list of stems the name is "Hidden Village". The check also keeps Index from being
    // asked to draw from an empty list.
    if (!resources || resources->guildVillageNames.empty()) return std::string("Hidden") + kSuffix;
    const auto& stems = resources->guildVillageNames;
    return stems[GameUtility::Random().Index(stems.size())] + kSuffix;
}

void MapSearchResult::ShowVillageResult(const std::string& name) {
    if (villageName) villageName->text = name;
    // Set when a village is shown, not when its name is drawn, so a search that was refused leaves
    // the previous name in place.
    generatedVillageName = name;
    gameObject()->SetActive(true);
    if (village) {
        village->SetActive(true);
        GameUtility::PopIn(village);
    }
}

void MapSearchResult::Hide() {
    if (village) village->SetActive(false);
    gameObject()->SetActive(false);
}

// The panel closes as soon as the player agrees, without waiting for the command, and its answer
// is not reported. Leave raises no loading overlay of its own; the callback lowers one that may
// have been raised on the way.
void MapSearchResult::Leave() {
    auto self = RefAs(this);
    Ask("Do you want to leave?", [self] {
        if (!self) return;
        self->Hide();
        GuildGateWrites::Village(GuildVillage::Op::Leave, GuildStatus::GuildId, {}, [](const CommandResult&) { HideLoading(); });
    });
}

// Sends the extortion and reports how it went. Both a refusal and a success close the panel, since
// the village is then dealt with; any other outcome leaves it open with its choices.
void MapSearchResult::Extort() {
    auto self = RefAs(this);
    Ask("Attempt to extort village?", [self] {
        ShowLoading("Extorting village...");
        GuildGateWrites::Village(GuildVillage::Op::Extort, GuildStatus::GuildId, {}, [self](const CommandResult& answer) {
            HideLoading();
            if (answer.status == CommandResult::Status::Refused) {
                // The panel may have gone by now, but the player is still told the reason.
                if (self) self->Hide();
                return Tell(answer.reason);
            }
            if (answer.status != CommandResult::Status::Done) return;
            if (self) self->Hide();
            RefreshBar();
            // The amount comes from the command's answer, not from a figure worked out here: a
            // count of 40 reads "You extorted 40 provisions from the village."
            Tell(TextFormat::Format("You extorted {0} provisions from the village.",
                                    std::to_string(docdb::FieldOrNull(answer.result, kGuildCountField).ToInt64())));
        });
    });
}

void MapSearchResult::RaidVillage() { StartRoutine(Raid()); }

engine::Routine MapSearchResult::Raid() {
    ShowLoading("Infiltrating village...");
    // A short pause so that the overlay can appear before the work begins.
    co_await engine::Seconds{0.1};
    auto self = RefAs(this);
    // The raid is marked before the battle, so its victory pays once and a lost one nothing.
    GuildGateWrites::Village(GuildVillage::Op::Raid, GuildStatus::GuildId, {}, [self](const CommandResult& answer) {
        // Without a Done answer no battle starts. The panel is left as it is, and only a refusal
        // comes with a reason to show.
        if (answer.status != CommandResult::Status::Done || !self) {
            HideLoading();
            if (answer.status == CommandResult::Status::Refused) Tell(answer.reason);
            return;
        }
        const SaveManager* save = SaveManager::Instance;
        // A missing save or an unreadable rank gives a Genin battle instead of stopping the raid,
        // which has already been marked.
        const NinjaRank rank =
            save && save->data ? ParseNinjaRank(save->data->rank).value_or(NinjaRank::Genin) : NinjaRank::Genin;
        // Shared by the two steps below, which run at different times: begin fills the record and
        // covered hands it to the battle. begin therefore has to run before covered, which would
        // otherwise start a battle from an empty record.
        auto record = std::make_shared<BattleData>();
        auto begin = [record, rank] {
            *record = BattleGenerator::GenerateBattleData(rank, 2, false);
            // Set after the generation, because the assignment above replaces the whole record,
            // mode included.
            record->mode = BattleMode::VillageRaid;
            HideLoading();
        };
        // guildScreen is a raw pointer, so a checked reference is taken for the step that runs
        // later behind the transition.
        auto guild = self->guildScreen ? self->guildScreen->RefAs(self->guildScreen) : engine::Ref<GuildScreen>{};
        auto covered = [self, guild, record] {
            if (guild) guild->gameObject()->SetActive(false);
            if (HubNavigation::Instance) HubNavigation::Instance->StartBattle(*record);
            // The search result is hidden last, so that the map does not come back with a village
            // that has already been raided.
            if (self) self->Hide();
        };
        ToBattle::BehindTransition(std::move(covered), std::move(begin));
    });
}

// ---- The map ------------------------------------------------------------------------------

void CanvasMap::OnEnable() {
    // The map shows the onigiri and provisions bar in place of the funds, and raises the bar's
    // sort order while it is open.
    if (CanvasFunds::Instance) CanvasFunds::Instance->gameObject()->SetActive(false);
    if (CanvasOnigiriProvisions* bar = CanvasOnigiriProvisions::Instance) {
        bar->Show(true);
        bar->ChangeSortOrder(3);
    }
}

void CanvasMap::OnDisable() {
    // Only the order is put back; the bar itself stays visible.
    if (CanvasOnigiriProvisions::Instance) CanvasOnigiriProvisions::Instance->ChangeSortOrder(1);
}

// Checks the guild's restriction, then fetches the onigiri count before starting the search. The
// fetch only decides whether to begin; the spending belongs to the Search command that Searching
// sends.
void CanvasMap::SearchVillage() {
    if (GuildStatus::isRestricted) return Tell(guild_refusal::kRaidRestricted);
    CanvasOnigiriProvisions* bar = CanvasOnigiriProvisions::Instance;
    if (!bar) return;
    ShowLoading();
    auto self = RefAs(this);
    bar->GetOnigiriAndProvisions([self](int onigiri, int) {
        HideLoading();
        if (!self) return;
        // A search needs at least one onigiri. With none, confirming the message leads to buying
        // some, and the search has to be started again by hand.
        if (onigiri < 1) {
            if (OverlayManager::Instance)
                OverlayManager::Instance->ShowConfirmation(guild_refusal::kNoOnigiri, [] {
                    if (CanvasOnigiriProvisions::Instance) CanvasOnigiriProvisions::Instance->BuyOnigiri();
                }, {}, true);
            return;
        }
        // The name is drawn before the search, so the one sent with the command is the one shown
        // afterwards.
        self->StartRoutine(self->Searching(MapSearchResult::GenerateName()));
    });
}

engine::Routine CanvasMap::Searching(std::string name) {
    // The answer may come after the map has gone: it lands in state the routine shares.
    auto spent = std::make_shared<std::optional<CommandResult>>();
    GuildGateWrites::Village(GuildVillage::Op::Search, GuildStatus::GuildId, name,
                             [spent](const CommandResult& a) { *spent = a; });
    // Takes the onigiri off the displayed count at once, ahead of the answer. RefreshBar below
    // replaces that guess with the real figures, also after a refusal.
    if (CanvasOnigiriProvisions::Instance) CanvasOnigiriProvisions::Instance->DeductOnigiriText();
    if (searchPanel) searchPanel->SetActive(true);
    // Blocks the map's buttons, so a second search cannot be started while this one runs.
    if (actionClickBlocker) actionClickBlocker->SetActive(true);
    // The command is already under way during this pause, so the search lasts as long as the
    // slower of the two: an answer after 0.5 seconds is shown at 2, one after 3.5 seconds at 3.5.
    co_await engine::Seconds{kSearchSeconds};
    // The raw pointer stays valid because the routine itself holds the shared state for as long as
    // it waits.
    const std::optional<CommandResult>* pending = spent.get();
    co_await engine::Until([pending] { return pending->has_value(); });
    // The device check before the spend leaves its overlay up.
    HideLoading();
    if (searchPanel) searchPanel->SetActive(false);
    if (actionClickBlocker) actionClickBlocker->SetActive(false);
    RefreshBar();
    // The first star reaches the shared optional, the second its value, which the wait above has
    // made certain is there.
    const CommandResult& answer = **spent;
    if (answer.status == CommandResult::Status::Refused) {
        Tell(answer.reason);
        co_return;
    }
    if (answer.status == CommandResult::Status::Done && searchResult) searchResult->ShowVillageResult(name);
}

void CanvasMap::Extort() {
    if (searchResult) searchResult->Extort();
}

// The dungeon panel is given the guild screen on opening, because Build makes the panel before the
// map has a screen to pass on.
void CanvasMap::OpenDungeons() {
    if (!dungeonRaid) return;
    dungeonRaid->guildScreen = guildScreen;
    dungeonRaid->gameObject()->SetActive(true);
}

// The screen is changed only once it is covered, so the callback holds a checked reference to it.
void CanvasMap::BackToGuild() {
    auto guild = guildScreen ? guildScreen->RefAs(guildScreen) : engine::Ref<GuildScreen>{};
    Transition([guild] {
        if (guild) guild->ToGuildMenu();
    });
}

// ---- Layout -------------------------------------------------------------------------------

CanvasMap* CanvasMap::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    engine::GameObject* root = build::Panel(parent, "GuildMap", {0, 100, 1400, 560}, pal::kPanel);
    // Switched off before CanvasMap is added, so that OnEnable, which changes the shared bar,
    // waits until the map is opened.
    root->SetActive(false);
    auto* map = root->AddComponent<CanvasMap>();
    // The listeners hold this reference rather than the raw pointer and check it on each click.
    auto self = map->RefAs(map);
    build::Label(root, "Title", {0, -240, 800, 60}, "World Map", 44)->color = pal::kGold;
    build::Label(root, "Hint", {0, -180, 1000, 44}, "Search the lands around the guild for a village.", 28)->color =
        pal::kMuted;
    build::TextButton(root, "BtnSearch", {-200, 220, 300, 70}, "Search", pal::kAccent, 28)->onClick.AddListener([self] {
        if (self) self->SearchVillage();
    });
    build::TextButton(root, "BtnBack", {200, 220, 300, 70}, "Back", pal::kButton, 28)->onClick.AddListener([self] {
        if (self) self->BackToGuild();
    });
    build::TextButton(root, "BtnDungeons", {550, 220, 240, 70}, "Dungeons", pal::kButton, 28)->onClick.AddListener([self] {
        if (self) self->OpenDungeons();
    });

    engine::GameObject* result = build::Panel(root, "SearchResult", {0, 10, 900, 320}, pal::kPanelLight);
    auto* found = result->AddComponent<MapSearchResult>();
    auto shown = found->RefAs(found);
    found->village = build::Node(result, "Village", {0, -70, 160, 120});
    auto* picture = found->village->AddComponent<Image>();
    picture->sprite = "pictures/guild/village.png";
    picture->preserveAspect = true;
    found->villageName = build::Label(result, "VillageName", {0, 20, 800, 50}, "", 36);
    build::TextButton(result, "BtnLeave", {-280, 110, 240, 64}, "Leave", pal::kButton, 26)->onClick.AddListener([shown] {
        if (shown) shown->Leave();
    });
    // Extort goes by way of the map, while Leave and Raid call the result panel directly.
    build::TextButton(result, "BtnExtort", {0, 110, 240, 64}, "Extort", pal::kButton, 26)->onClick.AddListener([self] {
        if (self) self->Extort();
    });
    build::TextButton(result, "BtnRaid", {280, 110, 240, 64}, "Raid", pal::kAccent, 26)->onClick.AddListener([shown] {
        if (shown) shown->RaidVillage();
    });
    result->SetActive(false);
    map->searchResult = found;

    // Added after the buttons and the result panel so that it covers them; the searching panel
    // comes later still and stays on top of it.
    map->actionClickBlocker = build::Fill(root, "ActionClickBlocker");
    map->actionClickBlocker->AddComponent<Image>()->color = {0, 0, 0, 0.3f};
    map->actionClickBlocker->SetActive(false);
    map->searchPanel = build::Panel(root, "Searching", {0, 10, 600, 120}, pal::kPanelLight);
    build::Label(map->searchPanel, "Text", {0, 0, 560, 60}, "Searching...", 36);
    map->searchPanel->SetActive(false);
    map->dungeonRaid = DungeonRaid::Build(root);
    return map;
}
