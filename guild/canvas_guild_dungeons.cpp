// The guild dungeons' map, panel, battle and mining.
#include "guild/canvas_guild_dungeons.h"

#include <algorithm>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "backend/firebase_manager.h"
#include "backend/notification_manager.h"
#include "backend/server_time.h"
#include "battle/battle_system.h"
#include "battle/to_battle.h"
#include "content/delivery.h"
#include "data/battle_data_codec.h"
#include "data/entry_reader.h"
#include "data/text_format.h"
#include "data/text_util.h"
#include "engine/debug_log.h"
#include "guild/canvas_onigiri_provisions.h"
#include "guild/guild_activity_lines.h"
#include "guild/guild_dungeon_commands.h"
#include "guild/guild_gate_commands.h"
#include "guild/guild_operations.h"
#include "guild/guild_record_commands.h"
#include "guild/guild_records.h"
#include "guild/guild_screen.h"
#include "guild/guild_status.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_navigation.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/canvas_mission_complete.h"

namespace {

using DateTime = docdb::Timestamp::DateTime;

// Slots built on the map. A dungeon's spawn position is an index into them, 0 to 5; Place leaves
// out a position beyond that.
constexpr int kSpawnPoints = 6;

void ShowLoading(const std::string& text = "") {
    if (GameManager::Instance) GameManager::Instance->ShowLoading(text);
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

void Tell(const std::string& text) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(text);
}

void Ask(const std::string& question, std::function<void()> onYes) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(question, std::move(onYes));
}

// The onigiri refusal opens the purchase from its one button.
void OutOfOnigiri() {
    if (OverlayManager::Instance)
        OverlayManager::Instance->ShowConfirmation(guild_refusal::kNoOnigiri, [] {
            if (CanvasOnigiriProvisions::Instance) CanvasOnigiriProvisions::Instance->BuyOnigiri();
        }, {}, true);
}

void RefreshBar() {
    if (CanvasOnigiriProvisions::Instance) CanvasOnigiriProvisions::Instance->RefreshData();
}

// Gives the records for the FirebaseManager of the moment, or null without one. The static is
// built anew on each call, so callers ask again each time instead of keeping the pointer.
GuildRecords* Records() {
    static std::optional<GuildRecords> records;
    if (!FirebaseManager::Instance) return nullptr;
    records.emplace(*FirebaseManager::Instance);
    return &*records;
}

// Reads the battles from the content on first use and keeps them for the rest of the run, keyed by
// tier. A file that is missing or cannot be used gives an empty map, which is kept as well.
const std::map<int, BattleData>& TierBattles() {
    static const std::map<int, BattleData> battles = [] {
        std::map<int, BattleData> read;
        std::ifstream in(content::Delivery::ContentDir() / "battle/guild_dungeons.json");
        // With exceptions switched off, a missing or broken file parses to a discarded value,
        // which the is_object test on the next line catches.
        const Json doc = Json::parse(in, nullptr, false);
        if (!doc.is_object() || !doc.contains("tiers")) return read;
        for (const Json& tier : doc["tiers"]) {
            // A tier without a battle, or with one the codec cannot read, is skipped, and the
            // remaining tiers still load.
            if (!tier.contains("battleData")) continue;
            auto battle = BattleDataCodec::Read(tier["battleData"], "battle/guild_dungeons.json");
            if (!battle) continue;
            // Set here whatever the content says, so a battle from this map carries the guild
            // dungeon mode.
            battle.value.mode = BattleMode::GuildDungeon;
            // A tier listed twice keeps its last battle, and an entry without a tier number lands
            // under 0.
            read[tier.value("tier", 0)] = battle.value;
        }
        return read;
    }();
    return battles;
}

// The label draws no tab of its own: the gap the line's tab stands for.
std::string TabsAsSpaces(std::string text) {
    // The search goes on behind the four spaces just written, so "a\tb\tc" is done in two steps
    // without looking at the new text again.
    for (std::size_t at = text.find('\t'); at != std::string::npos; at = text.find('\t', at + 4)) text.replace(at, 1, "    ");
    return text;
}

}  // namespace

// ---- One dungeon --------------------------------------------------------------------------

GuildDungeon::GuildDungeon(std::string id_, std::string name_, int spawnPosition_, std::int64_t monsters, int tier,
                           std::int64_t crystals, bool isOpen, std::optional<BattleData> battleData_)
    : id(std::move(id_)), name(std::move(name_)), spawnPosition(spawnPosition_), battleData(std::move(battleData_)),
      tier_(tier), isOpen_(isOpen) {
    // The counts go through the setters and not the initialiser list, so a new dungeon and a
    // reloaded one obey the same GuildDungeonRules::Shown rule.
    SetMonsters(monsters);
    SetCrystals(crystals);
}

// The battle is not part of the stored document: it is looked up in the game's content by tier,
// and stays empty for a tier the content does not have.
GuildDungeon GuildDungeon::FromDocument(const std::string& id, const docdb::Document& doc) {
    const int tier = docdb::FieldOrNull(doc, "tier").ToInt32();
    return GuildDungeon(id, docdb::FieldOrNull(doc, "name").ToText(), docdb::FieldOrNull(doc, "spawn_position").ToInt32(),
                        docdb::FieldOrNull(doc, "monsters").ToInt64(), tier, docdb::FieldOrNull(doc, "crystals").ToInt64(),
                        docdb::FieldOrNull(doc, "is_open").ToBool(), GuildDungeonBattleFor(tier));
}

void GuildDungeon::SetMonsters(std::int64_t monsters) { monsters_ = GuildDungeonRules::Shown(monsters); }

void GuildDungeon::SetCrystals(std::int64_t crystals) { crystals_ = GuildDungeonRules::Shown(crystals); }

// Returns a copy, so a caller may change its battle without touching the shared map.
std::optional<BattleData> GuildDungeonBattleFor(int tier) {
    const auto& battles = TierBattles();
    const auto it = battles.find(tier);
    if (it == battles.end()) return std::nullopt;
    return it->second;
}

// ---- Texts --------------------------------------------------------------------------------

std::string GuildDungeonTexts::TierPicture(std::int64_t tier) {
    // A tier outside the range borrows the nearest picture: 0 gives "tier1-dungeon.png", and a
    // tier above kTiers gives the last one, so the path names a tier within the range.
    const std::int64_t shown = std::clamp<std::int64_t>(tier, 1, GuildDungeonRules::kTiers);
    return "pictures/guild/dungeons/tier" + std::to_string(shown) + "-dungeon.png";
}

std::string GuildDungeonTexts::Title(const GuildDungeon& dungeon) {
    return TextFormat::Format("{0} (Tier {1})", dungeon.name, std::to_string(dungeon.Tier()));
}

std::string GuildDungeonTexts::Crystals(std::int64_t crystals) { return TextFormat::Format("{0:N0}", crystals); }

std::string GuildDungeonTexts::Monsters(std::int64_t monsters) {
    return TextFormat::Format("Monsters: {0}", std::to_string(monsters));
}

// Walks the stored list backwards, so entries a, b, c are shown as c, b, a, one to a line. A
// document without a list of logs gives an empty text.
std::string GuildDungeonTexts::Logs(const docdb::Document& dungeon) {
    const docdb::List* lines = docdb::FieldOrNull(dungeon, "z_logs").if_list();
    std::string shown;
    if (!lines) return shown;
    for (auto it = lines->rbegin(); it != lines->rend(); ++it) {
        shown += GuildActivityLines::Readable(it->ToText());
        shown += "\n";
    }
    return shown;
}

// Numbers the rows in the order given and does not sort them, so the caller must pass them ranked.
// A first row of "Leaf" with 12 becomes "1. 12 monsters slain", a tab and "Leaf", wrapped in the
// colour tag that marks the leader.
std::string GuildDungeonTexts::Leaderboard(const std::vector<std::pair<std::string, int>>& rows) {
    std::string shown;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string line = TextFormat::Format("{0}. {1} monsters slain\t{2}", std::to_string(i + 1),
                                              std::to_string(rows[i].second), GuildActivityLines::Plain(rows[i].first));
        // The tag goes around the finished line and before the line break, so the colour ends with
        // the row.
        if (i == 0) line = "<color=" + std::string(GuildActivityLines::kDateColor) + ">" + line + "</color>";
        shown += line + "\n";
    }
    return shown;
}

std::string GuildDungeonTexts::EnterQuestion(const std::string& name) {
    return TextFormat::Format("Enter {0} Dungeon?\n(5 onigiris)", GuildActivityLines::Plain(name));
}

// Empty once the finish is reached, which callers take as "not mining". With 14370 seconds left
// the parts are 14370 / 3600 = 3, 239 % 60 = 59 and 14370 % 60 = 30, so the text reads "3h 59m
// 30s".
std::optional<std::string> GuildDungeonTexts::MiningLeft(DateTime finish, DateTime now) {
    // The cast cuts towards zero, so a remainder of less than a second already counts as finished.
    const auto span = std::chrono::duration_cast<std::chrono::seconds>(now - finish);
    if (span.count() >= 0) return std::nullopt;
    const std::int64_t left = -span.count();
    return TextFormat::Format("Mining in progress.\nTime left: {0}h {1}m {2}s", std::to_string(left / 3600 % 24),
                              std::to_string(left / 60 % 60), std::to_string(left % 60));
}

// ---- Mining -------------------------------------------------------------------------------

void MinerButton::SetData(const GuildDungeon& shown) {
    dungeon = shown;
    const int yield = GuildDungeonRules::Yield(minerName, dungeon.Tier());
    if (crystalsYield) crystalsYield->text = TextFormat::Format("{0:N0}", static_cast<std::int64_t>(yield));
    // The reserves must cover the whole yield: for a yield of 500, a dungeon with 500 crystals can
    // be mined and one with 499 cannot.
    const bool blocked = dungeon.Crystals() < yield;
    if (clickBlocker) clickBlocker->SetActive(blocked);
    if (button) button->interactable = !blocked;
}

// Asks in the currency the option costs: the untimed one is paid in tokens and pays out at once,
// the timed ones are paid in provisions and pay out later. A name the rules do not know gets the
// provisions question.
void MinerButton::Click() {
    const GuildDungeonRules::Option* option = GuildDungeonRules::Find(minerName);
    auto self = RefAs(this);
    if (option && !option->timed) {
        return Ask("Spend 1000 tokens to blow up some crystals with dynamite?", [self] {
            if (self) self->Mine();
        });
    }
    Ask(TextFormat::Format("Spend {0} provisions to mine crystals for 4 hours?",
                           std::to_string(GuildDungeonRules::ProvisionsPrice(minerName))),
        [self] {
            if (self) self->Mine();
        });
}

// Takes the server's time, sends the mining command and reports the answer. Both kinds of option
// share this path and part again after success.
void MinerButton::Mine() {
    const GuildDungeonRules::Option* option = GuildDungeonRules::Find(minerName);
    const bool dynamite = option && !option->timed;
    ShowLoading(dynamite ? "Setting up dynamites..." : "Checking for crystals...");
    auto self = RefAs(this);
    // Copied before the requests, because the button may show another dungeon, or be gone, by the
    // time the server's time arrives.
    const std::string dungeonId = dungeon.id;
    const std::string name = minerName;
    ServerTime::Get([self, dungeonId, name, dynamite](DateTime now) {
        GuildDungeonWrites::Mine(dungeonId, name, now, [self, dynamite](const CommandResult& answer) {
            HideLoading();
            if (!self) return;
            if (answer.status == CommandResult::Status::Refused) {
                Tell(answer.reason);
                // This refusal means the crystal count on screen is out of date, so the panel
                // closes and the dungeon is loaded again. Other refusals leave the panel open for
                // another choice.
                if (answer.reason == guild_refusal::kNoReserves) {
                    if (self->CloseMinePanel) self->CloseMinePanel();
                    // One static hook shared by the miner buttons, set by DungeonPreview::Awake;
                    // it may be unset, hence the test.
                    if (Refresh) Refresh();
                }
                return;
            }
            if (answer.status != CommandResult::Status::Done) return;
            // The amount is read from the command's result and not from the yield on the button,
            // so the message tells what was really granted.
            const int crystals = docdb::FieldOrNull(answer.result, kGuildCountField).ToInt32();
            RefreshBar();
            if (dynamite) {
                if (self->PlayDynamiteSfx) self->PlayDynamiteSfx();
                Tell(TextFormat::Format("You got {0} crystals!", std::to_string(crystals)));
            } else {
                // A timed job pays out later, so a reminder is set for the end of the mining time,
                // counted from the device's clock.
                if (NotificationManager::Instance)
                    NotificationManager::Instance->CreateNotification(
                        NotificationManager::Kind::Mining, std::chrono::system_clock::now() + GuildDungeonRules::kMiningTime);
                if (self->PlayMineSfx) self->PlayMineSfx();
                Tell("You started mining the dungeon. Crystals will be rewarded after 4 hours.");
            }
            if (self->CloseMinePanel) self->CloseMinePanel();
            if (Refresh) Refresh();
        });
    });
}

// Hands the dungeon to each button and sets the buttons' hooks again. Must run before the panel is
// shown, or the buttons would offer yields for the dungeon shown last.
void MinePanel::SetData(const GuildDungeon& dungeon) {
    auto self = RefAs(this);
    for (MinerButton* option : minerButtons) {
        option->SetData(dungeon);
        option->PlayMineSfx = [] { AudioManager::Cue(Sfx::JutsuEarth); };
        option->PlayDynamiteSfx = [] { AudioManager::Cue(Sfx::CriticalHit); };
        option->CloseMinePanel = [self] {
            if (self) self->Hide();
        };
    }
}

void MinePanel::Hide() { gameObject()->SetActive(false); }

// ---- The panel ----------------------------------------------------------------------------

void DungeonPreview::Awake() {
    auto self = RefAs(this);
    // The hook is static and outlives this panel, so it holds a reference and does nothing once
    // the panel is gone. A preview that wakes later takes the hook over.
    MinerButton::Refresh = [self] {
        if (self) self->Reload();
    };
}

// Opens in steps: reload the dungeon, lift the loading screen, animate the panel, then find out
// whether this guild may mine. The dungeon must have been set before, as DungeonRaid::Select does.
void DungeonPreview::OnEnable() {
    // Off until the checks below allow it, since the panel is reused and the button may still be
    // on from another dungeon.
    if (btnMine) btnMine->interactable = false;
    ShowLoading();
    auto self = RefAs(this);
    Reload([self] {
        // Raises the onigiri bar while the panel is open; OnDisable puts it back to 1.
        if (CanvasOnigiriProvisions::Instance) CanvasOnigiriProvisions::Instance->ChangeSortOrder(3);
        HideLoading();
        if (!self) return;
        if (self->main) GameUtility::PopIn(self->main);
        // Tested after the reload, so the count is the stored one. While monsters remain nobody
        // may mine, and the top slayer need not be looked up.
        if (self->dungeon.Monsters() > 0 || !Records()) return;
        Records()->LoadGuildDungeonTopSlayer(self->dungeon.id, [self](std::string guildId) {
            // Just the guild that slew the most gets the mine, and the player's guild is compared
            // with it by id.
            if (self && self->btnMine) self->btnMine->interactable = guildId == GuildStatus::GuildId;
        });
    });
}

// Runs however the panel gets hidden, by Close or at the start of a battle, so the bar's order is
// restored on both ways out.
void DungeonPreview::OnDisable() {
    if (CanvasOnigiriProvisions::Instance) CanvasOnigiriProvisions::Instance->ChangeSortOrder(1);
}

// Brings the counts, logs and leaderboard up to date. `then` runs without records, without a
// stored dungeon and even when the panel is gone, because callers use it to lift the loading
// screen.
void DungeonPreview::Reload(std::function<void()> then) {
    GuildRecords* records = Records();
    if (!records) {
        if (then) then();
        return;
    }
    auto self = RefAs(this);
    records->LoadGuildDungeon(dungeon.name, [self, then](std::optional<docdb::Document> stored) {
        if (self && stored) {
            self->dungeon.SetCrystals(docdb::FieldOrNull(*stored, "crystals").ToInt64());
            self->dungeon.SetMonsters(docdb::FieldOrNull(*stored, "monsters").ToInt64());
            if (self->logs) self->logs->text = GuildDungeonTexts::Logs(*stored);
            // Redrawn after both counts are set, so the Enter button follows the stored number of
            // monsters.
            self->RefreshDisplay();
            // The leaderboard is a second request that `then` does not wait for; it fills in when
            // it arrives.
            if (GuildRecords* board = Records()) {
                board->GetGuildDungeonLeaderboard(self->dungeon.id, [self](std::vector<std::pair<std::string, int>> rows) {
                    if (self && self->leaderboard) self->leaderboard->text = TabsAsSpaces(GuildDungeonTexts::Leaderboard(rows));
                });
            }
        }
        if (then) then();
    });
}

// Draws from the dungeon held in memory and loads nothing, so it can run before the panel is shown
// as well as after a reload.
void DungeonPreview::RefreshDisplay() {
    if (dungeonName) dungeonName->text = GuildDungeonTexts::Title(dungeon);
    if (crystals) crystals->text = GuildDungeonTexts::Crystals(dungeon.Crystals());
    if (monsters) monsters->text = GuildDungeonTexts::Monsters(dungeon.Monsters());
    if (icon) icon->sprite = GuildDungeonTexts::TierPicture(dungeon.Tier());
    // A cleared dungeon can no longer be raided; from there on the Mine button is the one that
    // matters.
    if (btnEnter) btnEnter->interactable = dungeon.Monsters() > 0;
}

// Confirms, checks the onigiri, records the entry and then starts the battle. Each step waits for
// the one before, and a failure on the way ends it with the loading screen lifted.
void DungeonPreview::Enter() {
    auto self = RefAs(this);
    Ask(GuildDungeonTexts::EnterQuestion(dungeon.name), [self] {
        CanvasOnigiriProvisions* bar = CanvasOnigiriProvisions::Instance;
        if (!self || !bar) return;
        ShowLoading();
        bar->GetOnigiriAndProvisions([self](int onigiri, int) {
            // An early check that spares a request when the onigiri are plainly short. The entry
            // command can still refuse for the same reason, and both cases lead to the same
            // purchase offer.
            if (onigiri < GuildDungeonRules::kEnterOnigiri) {
                HideLoading();
                return OutOfOnigiri();
            }
            if (!self) return HideLoading();
            // Made once per entry and used again by Victory, so the win is counted against the
            // entry it belongs to.
            const std::string battleId = "battle_" + TextUtil::RandomAlphanumeric(12);
            const std::string dungeonId = self->dungeon.id;
            ServerTime::Get([self, battleId, dungeonId](DateTime now) {
                GuildDungeonWrites::Enter(dungeonId, battleId, now, [self, battleId](const CommandResult& answer) {
                    HideLoading();
                    if (answer.status == CommandResult::Status::Refused) {
                        if (answer.reason == guild_refusal::kNoOnigiri) return OutOfOnigiri();
                        return Tell(answer.reason);
                    }
                    // The battle starts after a confirmed entry and not before, so Victory has a
                    // recorded entry to refer to.
                    if (answer.status != CommandResult::Status::Done || !self) return;
                    // The entry costs onigiri, so the bar is read again before the screen changes.
                    RefreshBar();
                    self->StartBattle(battleId);
                });
            });
        });
    });
}

void DungeonPreview::StartBattle(const std::string& battleId) {
    if (!dungeon.battleData) return;
    MissionData mission;
    mission.name = TextFormat::Format("Dungeon Raid ({0})", dungeon.name);
    mission.level = 1;
    mission.grade = "Dungeon Raid";
    // The mission itself pays no gold, XP or TP: what a raid win brings is the count that Victory
    // records.
    mission.SetGoldReward(0);
    mission.SetXpReward(0);
    mission.SetTpReward(0);
    mission.battleType = BattleType::Mission;
    mission.battleData = *dungeon.battleData;
    mission.battleData.mode = BattleMode::GuildDungeon;
    const std::string dungeonId = dungeon.id;
    // The result screen runs this once; the battle's mark on the record makes the count once
    // more however often it is sent.
    mission.OnChallengeCompleted = [dungeonId, battleId] {
        // The hook keeps ids and not the panel, which is hidden while the battle runs. The time is
        // taken when the battle is won, not when it began.
        ServerTime::Get([dungeonId, battleId](DateTime now) {
            GuildDungeonWrites::Victory(dungeonId, battleId, now, [](const CommandResult& answer) {
                if (answer.status == CommandResult::Status::Refused)
                    engine::DebugLog::Error("Dungeon victory refused: " + answer.reason);
            });
        });
    };
    engine::GameObject* screen = guildScreen ? guildScreen->gameObject() : nullptr;
    if (screen) CanvasMissionComplete::persistentScreen = screen->ref();
    auto guild = guildScreen ? guildScreen->RefAs(guildScreen) : engine::Ref<GuildScreen>{};
    auto self = RefAs(this);
    // The mission is a local, so it is copied into the callback, which may run after this method
    // has returned. The references are tested because the screens may be gone by then.
    ToBattle::BehindTransition([guild, mission, self] {
        if (guild) guild->gameObject()->SetActive(false);
        if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->gameObject()->SetActive(true);
        if (HubNavigation::Instance) HubNavigation::Instance->StartBattle(mission.battleData);
        BattleSystem::SetMission(mission);
        if (self) self->gameObject()->SetActive(false);
    });
}

// Stops a player whose last job is still running, and otherwise opens the mine panel. The finish
// is compared with the server's time, so changing the device's clock does not shorten the wait.
void DungeonPreview::OnMineClick() {
    ShowLoading("Checking the mines...");
    auto self = RefAs(this);
    ServerTime::Get([self](DateTime now) {
        if (!FirebaseManager::Instance) return HideLoading();
        FirebaseManager::Instance->LoadUserDocument([self, now](std::optional<docdb::Document> user) {
            HideLoading();
            if (!self) return;
            // The job is stored with the player and not with the dungeon, so one running job holds
            // back mining in the other dungeons too.
            const docdb::Value* job = user ? docdb::FindPath(*user, "guild_data.dungeon_mine") : nullptr;
            const docdb::Map* mine = job ? job->if_map() : nullptr;
            const auto finish = mine ? docdb::FieldOrNull(*mine, "date_finish").ToDateTime() : std::nullopt;
            // With no job, no readable date or a finish already past, the panel opens; the command
            // decides in the end.
            if (finish) {
                if (auto left = GuildDungeonTexts::MiningLeft(*finish, now)) return Tell(*left);
            }
            self->OpenMinePanel();
        });
    });
}

void DungeonPreview::OpenMinePanel() {
    ShowLoading();
    auto self = RefAs(this);
    // The crystals may have been mined by others since the panel opened, so the buttons are set
    // from a fresh count before they are shown.
    Reload([self] {
        HideLoading();
        if (!self || !self->minePanel) return;
        self->minePanel->SetData(self->dungeon);
        self->minePanel->gameObject()->SetActive(true);
    });
}

void DungeonPreview::Close() {
    // The mine panel lies inside this one and keeps its own active state, so without this it would
    // be open again with the next dungeon.
    if (minePanel) minePanel->Hide();
    gameObject()->SetActive(false);
}

// ---- The map ------------------------------------------------------------------------------

void DungeonRaid::OnEnable() {
    if (spawnPointParent) {
        // Points are switched off first, so a dungeon that has moved or gone leaves no picture
        // behind; Place switches on those in use.
        for (std::size_t i = 0; i < spawnPointParent->childCount(); ++i) spawnPointParent->child(i)->SetActive(false);
    }
    // Handed on before a dungeon can be picked, since StartBattle needs the screen to hide it.
    if (dungeonPreview) dungeonPreview->guildScreen = guildScreen;
    auto self = RefAs(this);
    if (GuildRecords* records = Records()) {
        records->GetGuildDungeons([self](std::vector<std::pair<std::string, docdb::Document>> found) {
            if (!self) return;
            std::vector<GuildDungeon> loaded;
            for (const auto& [id, doc] : found) loaded.push_back(GuildDungeon::FromDocument(id, doc));
            self->Place(std::move(loaded));
        });
    }
    // Does not wait for the map: finished mining is paid out on opening the map, whether or not
    // the dungeons load.
    CollectMining();
    if (mapContainer) GameUtility::PopIn(mapContainer);
}

// Puts each dungeon on the point its spawn position names. Two dungeons with the same position
// share a point, and the later one's picture, name and click remain.
void DungeonRaid::Place(std::vector<GuildDungeon> loaded) {
    dungeons = std::move(loaded);
    if (!spawnPointParent) return;
    for (const GuildDungeon& dungeon : dungeons) {
        // The sign is tested before the cast, which would turn -1 into a huge index. With six
        // points, position 6 is skipped as well; such a dungeon stays in the list but is not
        // drawn.
        if (dungeon.spawnPosition < 0 || static_cast<std::size_t>(dungeon.spawnPosition) >= spawnPointParent->childCount())
            continue;
        engine::GameObject* point = spawnPointParent->child(static_cast<std::size_t>(dungeon.spawnPosition));
        point->SetActive(true);
        if (auto* image = point->GetComponent<ui::Image>())
            image->sprite = GuildDungeonTexts::TierPicture(dungeon.Tier());
        if (auto* button = point->GetComponent<ui::Button>()) {
            // Place runs each time the map opens and the points are reused, so old listeners would
            // otherwise pile up and one click would select several dungeons.
            button->onClick.RemoveAllListeners();
            auto self = RefAs(this);
            button->onClick.AddListener([self, dungeon] {
                if (self) self->Select(dungeon);
            });
        }
        // Child 0 is the name and child 1 the closed banner, in the order Build adds them; a new
        // child must go behind these two.
        if (point->childCount() > 0) {
            if (auto* label = point->child(0)->GetComponent<ui::Text>()) label->text = GuildActivityLines::Plain(dungeon.name);
        }
        if (point->childCount() > 1) point->child(1)->SetActive(!dungeon.IsOpen());
    }
}

// Turns a closed dungeon away, then passes the preview its own copy. The order matters: OnEnable
// reloads by the dungeon held, so it must be set before the panel is activated.
void DungeonRaid::Select(const GuildDungeon& dungeon) {
    if (!dungeon.IsOpen()) return Tell(guild_refusal::kDungeonClosed);
    if (!dungeonPreview) return;
    dungeonPreview->dungeon = dungeon;
    // Shows the values known from the map at once, while the reload that starts with the panel
    // fetches newer ones.
    dungeonPreview->RefreshDisplay();
    dungeonPreview->gameObject()->SetActive(true);
}

// Pays out the player's last timed job if one is stored. Players without one see neither a loading
// screen nor a message.
void DungeonRaid::CollectMining() {
    if (!FirebaseManager::Instance) return;
    FirebaseManager::Instance->LoadUserDocument([](std::optional<docdb::Document> user) {
        if (!user || !docdb::FindPath(*user, "guild_data.dungeon_mine")) return;
        ShowLoading();
        ServerTime::Get([](DateTime now) {
            GuildDungeonWrites::PayOut(now, [](const CommandResult& answer) {
                HideLoading();
                // An answer other than done, a refusal included, passes without a message, since
                // the player did not ask for anything here.
                if (answer.status != CommandResult::Status::Done) return;
                const int crystals = docdb::FieldOrNull(answer.result, kGuildCountField).ToInt32();
                Tell(TextFormat::Format("You earned {0} crystals from mining!", std::to_string(crystals)));
            });
        });
    });
}

void DungeonRaid::Back() {
    // The preview is closed with the map, or it would be on top when the map is next opened.
    if (dungeonPreview) dungeonPreview->Close();
    gameObject()->SetActive(false);
}

// ---- Layout -------------------------------------------------------------------------------

DungeonRaid* DungeonRaid::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    engine::GameObject* root = build::Panel(parent, "DungeonRaid", {0, 0, 1400, 560}, pal::kPanel);
    // Switched off before the component is added, so the raid is not on an active object while its
    // fields are still null.
    root->SetActive(false);
    auto* raid = root->AddComponent<DungeonRaid>();
    auto self = raid->RefAs(raid);
    raid->mapContainer = build::Node(root, "MapContainer", {0, 0, 1400, 560});
    build::Label(raid->mapContainer, "Title", {0, -240, 800, 60}, "Guild Dungeons", 44)->color = pal::kGold;
    raid->spawnPointParent = build::Node(raid->mapContainer, "SpawnPoints", {0, -10, 1300, 400});
    for (int i = 0; i < kSpawnPoints; ++i) {
        // Points zigzag across the map: x runs from -525 to 525 in steps of 210, and even points
        // sit at -60 and odd ones at 80.
        const float x = -525.0f + 210.0f * i;
        const float y = i % 2 == 0 ? -60.0f : 80.0f;
        // White, so that the tier's picture shows in its own colours.
        engine::GameObject* point = build::Panel(raid->spawnPointParent, "Spawn" + std::to_string(i), {x, y, 190, 150},
                                                 {1, 1, 1, 1});
        point->AddComponent<Button>();
        // The name must be added before the closed banner, because Place finds both by their
        // position.
        Text* name = build::Label(point, "Name", {0, 58, 186, 34}, "", 22);
        name->autoSize = true;
        name->minSize = 14;
        name->bold = true;
        engine::GameObject* closed = build::Panel(point, "Closed", {0, -10, 150, 40}, pal::kShade);
        build::Label(closed, "Text", {0, 0, 150, 40}, "Closed", 22)->color = pal::kMuted;
        // Stays hidden until Place finds a dungeon for it.
        point->SetActive(false);
    }
    build::TextButton(raid->mapContainer, "BtnBack", {0, 220, 300, 70}, "Back", pal::kButton, 28)->onClick.AddListener(
        [self] {
            if (self) self->Back();
        });

    engine::GameObject* panel = build::Panel(root, "DungeonPreview", {0, 0, 1300, 540}, pal::kPanel);
    // Off before its component is added, like the root; Select is what switches it on.
    panel->SetActive(false);
    auto* preview = panel->AddComponent<DungeonPreview>();
    auto shown = preview->RefAs(preview);
    // The content goes under its own node, which the opening animation moves while the panel
    // itself stays still.
    preview->main = build::Node(panel, "Main", {0, 0, 1300, 540});
    preview->dungeonName = build::Label(preview->main, "DungeonName", {0, -230, 900, 56}, "", 38);
    preview->dungeonName->color = pal::kGold;
    preview->icon = build::Panel(preview->main, "Icon", {-585, -200, 110, 88}, {1, 1, 1, 1})->GetComponent<Image>();
    preview->icon->preserveAspect = true;
    build::Label(preview->main, "CrystalsCaption", {-420, -165, 200, 40}, "Crystals", 26)->color = pal::kMuted;
    preview->crystals = build::Label(preview->main, "Crystals", {-220, -165, 220, 44}, "", 32);
    preview->crystals->color = pal::kGold;
    preview->monsters = build::Label(preview->main, "Monsters", {300, -165, 400, 44}, "", 30);
    engine::GameObject* logBox = build::Panel(preview->main, "LogBox", {-210, 40, 780, 300}, pal::kPanelLight);
    preview->logs = build::Label(logBox, "Logs", {0, 0, 760, 290}, "", 20);
    preview->logs->alignment = TextAlign::UpperLeft;
    preview->logs->autoSize = true;
    engine::GameObject* boardBox = build::Panel(preview->main, "LeaderboardBox", {420, 40, 420, 300}, pal::kPanelLight);
    preview->leaderboard = build::Label(boardBox, "Leaderboard", {0, 0, 400, 290}, "", 22);
    preview->leaderboard->alignment = TextAlign::UpperLeft;
    preview->leaderboard->autoSize = true;
    preview->btnEnter = build::TextButton(preview->main, "BtnEnter", {-330, 235, 280, 64}, "Enter", pal::kAccent, 28);
    preview->btnEnter->onClick.AddListener([shown] {
        if (shown) shown->Enter();
    });
    preview->btnMine = build::TextButton(preview->main, "BtnMine", {0, 235, 280, 64}, "Mine", pal::kButton, 28);
    preview->btnMine->onClick.AddListener([shown] {
        if (shown) shown->OnMineClick();
    });
    build::TextButton(preview->main, "BtnClose", {330, 235, 280, 64}, "Close", pal::kButton, 28)->onClick.AddListener(
        [shown] {
            if (shown) shown->Close();
        });

    // A child of the panel beside Main, so the opening animation does not touch it, and hiding the
    // panel hides it too.
    engine::GameObject* mine = build::Panel(panel, "MinePanel", {0, 0, 1000, 380}, pal::kPanelLight);
    mine->SetActive(false);
    auto* minePanel = mine->AddComponent<MinePanel>();
    build::Label(mine, "Title", {0, -150, 800, 50}, "Mine the Dungeon", 36)->color = pal::kGold;
    // The names are the keys by which GuildDungeonRules finds an option and its yield, so they
    // must match the rules exactly. The prices are plain captions and have to be changed along
    // with the rules.
    const struct {
        const char* name;
        const char* caption;
        const char* price;
    } options[] = {{"miner1", "Miner", "1500 provisions"},
                   {"miner2", "Master Miner", "3000 provisions"},
                   {"dynamite", "Dynamite", "1000 tokens"}};
    for (int i = 0; i < 3; ++i) {
        // The three options stand side by side at x = -310, 0 and 310.
        engine::GameObject* node = build::Node(mine, options[i].name, {-310.0f + 310.0f * i, 10, 280, 220});
        auto* option = node->AddComponent<MinerButton>();
        option->minerName = options[i].name;
        build::Label(node, "Caption", {0, -80, 260, 40}, options[i].caption, 28);
        option->crystalsYield = build::Label(node, "Yield", {0, -35, 260, 40}, "", 26);
        option->crystalsYield->color = pal::kGold;
        build::Label(node, "Price", {0, 5, 260, 36}, options[i].price, 22)->color = pal::kMuted;
        option->button = build::TextButton(node, "BtnMine", {0, 70, 240, 60}, "Mine", pal::kAccent, 26);
        option->button->onClick.AddListener([picked = option->RefAs(option)] {
            if (picked) picked->Click();
        });
        // Added last and as large as the whole option, so it shades the caption, the price and the
        // button together. SetData shows it when the reserves are too low.
        option->clickBlocker = build::Panel(node, "ClickBlocker", {0, 0, 280, 220}, pal::kShade);
        option->clickBlocker->SetActive(false);
        minePanel->minerButtons.push_back(option);
    }
    build::TextButton(mine, "BtnCloseMine", {0, 150, 240, 56}, "Close", pal::kButton, 26)->onClick.AddListener(
        [m = minePanel->RefAs(minePanel)] {
            if (m) m->Hide();
        });
    // The links are set last, when both panels are complete; until then the raid has no preview
    // and the preview no mine panel.
    preview->minePanel = minePanel;
    raid->dungeonPreview = preview;
    return raid;
}
