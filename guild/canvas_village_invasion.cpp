// The village invasion window: its layout, its loading, the fight and the reward claims.
#include "guild/canvas_village_invasion.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "battle/battle_generator.h"
#include "battle/to_battle.h"
#include "content/template.h"
#include "data/ninja_rank.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "engine/debug_log.h"
#include "engine/random.h"
#include "guild/guild_store_names.h"
#include "guild/village_invasion_commands.h"
#include "hub/hub_navigation.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "shell/reward_code.h"
#include "ui/builder.h"

namespace {

using Rules = VillageInvasionRules;

// The GameManager's own reference wins. The CanvasFunds singleton is the fallback, and it may be
// null too, so callers test the result.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

void ShowLoading() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// A refusal: the overlay hidden and the text with its one button.
void Tell(const std::string& text) {
    // The overlay goes first, so a caller that has shown it can return Tell(...) as its last step
    // without hiding it itself.
    HideLoading();
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(text, [] {}, {}, true);
}

// Null stands both for no manager and for a manager without its store, so callers need one test
// before a read.
FirebaseManager* Access() {
    FirebaseManager* access = FirebaseManager::Instance;
    return access && access->HasStore() ? access : nullptr;
}

// Pads to at least two digits: 7 gives "07", while 123 stays "123". The buffer holds the longest
// long long with its sign and terminator.
std::string TwoDigits(long long n) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", n);
    return text;
}

// A catalogue entry as the caption and the message name it: a material with its count.
std::string EntryName(const std::string& code, std::int64_t quantity) {
    // A code that doesn't resolve to an entry is returned as it stands, so the caption and the
    // message still show something.
    const RewardCode::Resolved found = RewardCode::Resolve(code);
    if (!found || !found.reward->entry) return code;
    const RewardEntry& entry = *found.reward->entry;
    if (const SOPet* pet = entry.As<SOPet>()) return pet->petName;
    if (const SOJutsu* jutsu = entry.As<SOJutsu>()) return jutsu->name;
    if (const SOMaterial* material = entry.As<SOMaterial>()) return TextFormat::Format("{0}x {1}", quantity, material->name);
    const SOItemBase* item = entry.Item();
    return item ? item->name : code;
}

// Currency slots have an empty item and are named by their kind, catalogue slots by their entry.
// For example kind "Gold", quantity 500, cost 20 and top set gives "500x Gold", "20 kills" and
// "Top 25" on three lines.
std::string Caption(const InvasionRewardSlot& slot) {
    const std::string quantity = std::to_string(slot.quantity);
    std::string what = slot.kind == "Tp" ? quantity + "x TP" : quantity + "x " + slot.kind;
    if (!slot.item.empty()) what = EntryName(slot.item, slot.quantity);
    return what + "\n" + std::to_string(slot.cost) + " kills" + (slot.top ? "\nTop 25" : "");
}

// The played character's consumable storage has no room for the slot's piece; the claim's
// commit checks the stored list again.
bool StorageFullFor(const InvasionRewardSlot& slot) {
    const SaveManager* save = SaveManager::Instance;
    // Other kinds take no consumable storage. Without a loaded save the answer is also false,
    // which leaves the decision to the commit.
    if (slot.kind != CatalogueKindName(CatalogueKind::Consumable) || !save || !save->data) return false;
    const PlayerData& player = *save->data;
    // A stored capacity of zero or less counts as not set, and the default takes its place. It
    // also keeps a negative number out of the cast to size_t below.
    const int capacity = player.itemsStorageCapacity > 0 ? player.itemsStorageCapacity : Rules::kDefaultItemCapacity;
    return player.StoredItemCount() >= static_cast<std::size_t>(capacity);
}

// One key per battle: "b" and the random bits as sixteen hex digits with leading zeros, 17
// characters plus the terminator.
std::string NewBattleKey() {
    char key[24];
    std::snprintf(key, sizeof key, "b%016llx", static_cast<unsigned long long>(engine::Random().NextBits()));
    return key;
}

}  // namespace

// The span is server time minus the start, so it is negative before the event. A span of -93784
// seconds leaves 93784: 1 day, then 7384 seconds for 2 hours, then 184 for 3 minutes, written "01d
// 02h 03m". Leftover seconds are dropped, and a running event gives all zeros.
std::string CanvasVillageInvasion::CountdownText(std::chrono::microseconds span) {
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(span).count();
    long long days = 0, hours = 0, minutes = 0;
    // The same test as notStarted in ShowEvent. The cast cuts towards zero, so the first fraction
    // of a second after the start still counts as before it, and the two must change together.
    if (seconds < 1) {
        const long long left = -seconds;
        days = left / 86400;
        hours = left % 86400 / 3600;
        minutes = left % 3600 / 60;
    }
    return TwoDigits(days) + "d " + TwoDigits(hours) + "h " + TwoDigits(minutes) + "m";
}

void CanvasVillageInvasion::RegisterTemplate() {
    // The layout below instantiates the leaderboard's template, so that one has to be registered
    // by then. The lookup avoids registering it twice.
    if (!content::Templates::Find(Leaderboard::kTemplate)) Leaderboard::RegisterTemplate();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        build::Fill(&root, "Shade")->AddComponent<Image>()->color = pal::kShade;
        auto* screen = root.AddComponent<CanvasVillageInvasion>();
        // The button listeners hold this reference instead of the raw pointer and test it on each
        // click, since the window may be gone by then.
        engine::Ref<CanvasVillageInvasion> self = screen->RefAs(screen);
        // Below the player's status bar, which stays over the village's windows.
        auto* window = build::Panel(&root, "Window", {0, 140, 1600, 780}, pal::kPanel);
        window->GetComponent<Image>()->cornerRadius = 28;
        screen->title = build::Label(window, "Title", {0, 60, 1000, 70}, "Village Invasion", 54, TextAlign::MiddleCenter, {0.5f, 0});
        screen->title->color = pal::kGold;
        auto* close = build::TextButton(window, "BtnClose", {-70, 66, 90, 90}, "X", pal::kAccent, 44, {1, 0});
        close->onClick.AddListener([self] {
            if (CanvasVillageInvasion* open = self.get()) open->Close();
        });
        auto* help = build::TextButton(window, "BtnHelp", {-180, 66, 90, 90}, "?", pal::kButton, 44, {1, 0});
        help->onClick.AddListener([self] {
            if (CanvasVillageInvasion* open = self.get()) open->ShowHelp();
        });

        build::Label(window, "EnemiesCaption", {-400, 160, 600, 50}, "Invaders left", 34, TextAlign::MiddleCenter, {0.5f, 0})
            ->color = pal::kText;
        screen->enemiesRemaining = build::Label(window, "EnemiesRemaining", {-400, 220, 600, 70}, "0", 56,
                                                TextAlign::MiddleCenter, {0.5f, 0});
        screen->enemiesRemaining->color = pal::kGold;
        screen->playerKills = build::Label(window, "PlayerKills", {-400, 300, 600, 50}, "", 34, TextAlign::MiddleCenter, {0.5f, 0});
        screen->playerKills->color = pal::kText;
        screen->energy = build::Label(window, "Energy", {-400, 360, 600, 50}, "", 34, TextAlign::MiddleCenter, {0.5f, 0});
        screen->energy->color = pal::kText;

        screen->clock = build::Panel(window, "Clock", {380, 200, 560, 150}, pal::kPanelLight, {0.5f, 0});
        build::Label(screen->clock, "Caption", {0, -30, 520, 50}, "Begins in", 32)->color = pal::kText;
        screen->timeLeft = build::Label(screen->clock, "TimeLeft", {0, 25, 520, 60}, "00d 00h 00m", 44);
        screen->timeLeft->color = pal::kGold;
        // Hidden until ShowEvent knows the event hasn't begun. Load hides it again at the start of
        // each pass.
        screen->clock->SetActive(false);

        screen->btnFight = build::TextButton(window, "BtnFight", {380, 330, 360, 90}, "Fight", pal::kButton, 40, {0.5f, 0});
        screen->btnFight->onClick.AddListener([self] {
            if (CanvasVillageInvasion* open = self.get()) open->Fight();
        });
        // Stays off until ShowEvent has found enemies left and the event begun.
        screen->btnFight->interactable = false;
        screen->btnLeaderboard =
            build::TextButton(window, "BtnLeaderboard", {380, 430, 360, 80}, "Leaderboard", pal::kButton, 34, {0.5f, 0});
        screen->btnLeaderboard->onClick.AddListener([self] {
            if (CanvasVillageInvasion* open = self.get()) open->ShowLeaderboard();
        });

        build::Label(window, "RewardsTitle", {0, 520, 1000, 50}, "Rewards", 36, TextAlign::MiddleCenter, {0.5f, 0})->color =
            pal::kText;
        screen->rewardRow = build::Node(window, "Rewards", {0, 640, 1500, 180}, {0.5f, 0});

        if (engine::GameObject* board = content::Instantiate(Leaderboard::kTemplate, &root)) {
            // Shorter and lower than its own layout, below the player's status bar.
            if (engine::GameObject* frame = board->FindChild("Window")) {
                if (auto* rect = frame->GetComponent<RectTransform>()) {
                    // Changes the copy inside this window only. The shared leaderboard template
                    // keeps its own layout for other users.
                    rect->position.y += 150;
                    rect->size.y = 760;
                }
                if (engine::GameObject* list = frame->FindChild("List"))
                    if (auto* rect = list->GetComponent<RectTransform>()) {
                        rect->position.y = 90;
                        rect->size.y = 540;
                    }
            }
            // The board stays hidden until ShowLeaderboard has lines for it. If the instantiation
            // fails, the leaderboard member isn't set here, and ShowLeaderboard tests for that.
            board->SetActive(false);
            screen->leaderboard = board->GetComponent<Leaderboard>();
        }
    });
}

// The funds bar's sort order is raised to 3 while the window is enabled, and OnDisable puts it
// back to 1. Loading here means each opening reads the event afresh.
void CanvasVillageInvasion::OnEnable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(3);
    Load();
}

void CanvasVillageInvasion::OnDisable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

// Two chains start here. The user document fills the energy on its own. The event read leads to
// the server time, then ShowEvent, then the player's kills and logs, and after the logs the
// rewards. The loading overlay belongs to the second chain, so each of its early exits that ends
// the chain must hide it.
void CanvasVillageInvasion::Load() {
    // Energy counts as 0 until the user document arrives, and stays so if there is none. Without
    // store access the method returns before the overlay is shown, so nothing has to be undone.
    currentEnergy = 0;
    if (clock) clock->SetActive(false);
    FirebaseManager* access = Access();
    if (!access) return;
    engine::Ref<CanvasVillageInvasion> self = RefAs(this);
    access->LoadUserDocument([self](std::optional<docdb::Document> user) {
        CanvasVillageInvasion* open = self.get();
        if (!open || !user) return;
        // A player the daily reset never reached has its allowance; the first fight stores it.
        open->currentEnergy = std::clamp(Rules::EnergyOf(*user), 0, kMostShownEnergy);
        if (open->energy)
            open->energy->text = TextFormat::Format(kEnergyFormat, std::to_string(open->currentEnergy),
                                                    std::to_string(Rules::kDailyEnergy));
    });
    ShowLoading();
    access->ReadDocument(Rules::EventPath(), ErrorCode::FBFS_CantGetBattleEventData, [self](const docdb::Snapshot& s) {
        CanvasVillageInvasion* open = self.get();
        if (!open) return HideLoading();
        // A missing event becomes an empty document, so the chain still runs to its end and hides
        // the overlay. A start time that can't be read falls back to the default DateTime.
        const docdb::Document event = s.exists() ? *s.data : docdb::Document{};
        const auto begin = docdb::FieldOrNull(event, "time_begin").ToDateTime();
        ServerTime::Since(begin.value_or(ServerTime::DateTime{}), [self, event](ServerTime::TimeSpan span) {
            CanvasVillageInvasion* shown = self.get();
            FirebaseManager* db = Access();
            if (!shown || !db) return HideLoading();
            // Must run before the two reads below: it sets eventName, which picks out the kill
            // count and names the log field with the claims.
            shown->ShowEvent(event, span);
            // The kill count loads beside the reward chain, and the overlay doesn't wait for it.
            // That is why this callback returns without hiding anything when the window is gone.
            db->ReadDocument(Rules::EntryPath(FirebaseManager::OwnUserId()), FirebaseManager::NoFailureCheck,
                             [self](const docdb::Snapshot& entry) {
                                 CanvasVillageInvasion* open = self.get();
                                 if (!open) return;
                                 open->totalKills = Rules::KillsOf(entry, open->eventName);
                                 if (open->playerKills)
                                     open->playerKills->text = TextFormat::Format(kKillsFormat, std::to_string(open->totalKills));
                             });
            db->LoadUserLogsOrEmpty([self](std::optional<docdb::Document> logs) {
                CanvasVillageInvasion* open = self.get();
                FirebaseManager* store = Access();
                if (!open || !store) return HideLoading();
                // Cleared before refilling, so codes from an earlier load or another event don't
                // stay marked. No log field for this event means no claims.
                open->claimedRewards.clear();
                const docdb::List* entries =
                    logs ? docdb::FieldOrNull(*logs, Rules::kLogPrefix + open->eventName).if_list() : nullptr;
                if (entries)
                    for (const docdb::Value& entry : *entries)
                        if (const docdb::Map* map = entry.if_map())
                            open->claimedRewards.push_back(docdb::FieldOrNull(*map, "item_id").ToText());
                // The rewards are read last because ShowRewards sets the checkmarks from
                // claimedRewards. The order by cost becomes the order of the buttons from left to
                // right.
                docdb::Query query(Rules::EventPath() + "/" + Rules::kRewardsCollection);
                query.OrderBy("cost");
                store->ReadQuery(std::move(query), ErrorCode::FBFS_CantGetBattleEventData,
                                 [self](const std::vector<docdb::Snapshot>& found) {
                                     if (CanvasVillageInvasion* shown = self.get()) shown->ShowRewards(found);
                                     // The end of the overlay's chain. It stands outside the
                                     // window test, so the overlay is lifted even when the window
                                     // has closed meanwhile.
                                     HideLoading();
                                 });
            });
        });
    });
}

void CanvasVillageInvasion::ShowEvent(const docdb::Document& event, std::chrono::microseconds span) {
    // Clamped while still 64 bits wide, so a huge count can't wrap when narrowed to int, and a
    // negative one becomes 0.
    enemiesLeft = static_cast<int>(std::clamp<std::int64_t>(docdb::FieldOrNull(event, "enemies").ToInt64(), 0, kMostShownEnemies));
    if (title) title->text = docdb::FieldOrNull(event, "name").ToText();
    eventName = docdb::FieldOrNull(event, "event_name").ToText();
    if (enemiesRemaining) enemiesRemaining->text = std::to_string(enemiesLeft);
    notStarted = std::chrono::duration_cast<std::chrono::seconds>(span).count() < 1;
    if (timeLeft) timeLeft->text = CountdownText(span);
    // Needs both enemies left and a begun event. Fight tests the enemies again but not the start,
    // so this line is what keeps the button shut before the event.
    if (btnFight) btnFight->interactable = enemiesLeft > 0 && !notStarted;
    if (clock) clock->SetActive(notStarted);
}

void CanvasVillageInvasion::ShowRewards(const std::vector<docdb::Snapshot>& found) {
    if (!rewardRow) return;
    // The buttons go before the slots that point to them. Each checkmark is built under its
    // button's object, so it needs no call of its own.
    for (InvasionRewardSlot& slot : rewards)
        if (slot.button) engine::Destroy(slot.button->gameObject());
    rewards.clear();
    for (const docdb::Snapshot& s : found) {
        if (!s.exists()) continue;
        InvasionRewardSlot slot;
        // The document's id is the reward's code. The claim sends it, and the logs' "item_id"
        // values are compared with it.
        slot.code = s.id;
        slot.kind = docdb::FieldOrNull(*s.data, "kind").ToText();
        slot.quantity = docdb::FieldOrNull(*s.data, "quantity").ToInt32();
        slot.cost = docdb::FieldOrNull(*s.data, "cost").ToInt32();
        slot.top = docdb::FieldOrNull(*s.data, "top").ToBool();
        // A kind outside the catalogue leaves slot.item empty, and Caption then uses the kind
        // itself as the name.
        if (const std::optional<CatalogueKind> kind = ParseCatalogueKind(slot.kind)) {
            const docdb::Value& id = docdb::FieldOrNull(*s.data, "item");
            // Item kinds are keyed by a number and the other catalogue kinds by a text id, so just
            // one of the two fields is filled.
            CatalogueRef ref{*kind, IsItemKind(*kind) ? id.ToInt32() : 0, IsItemKind(*kind) ? std::string() : id.ToText()};
            slot.item = ref.RewardCode();
        }
        rewards.push_back(std::move(slot));
    }
    namespace pal = ui::build::palette;
    const float width = 240, gap = 20;
    // Centres the row around 0. With three rewards the row is 3 * 260 - 20 = 760 wide, so the
    // first centre is -380 + 120 = -260 and the others follow at 0 and 260.
    const float left = -(static_cast<float>(rewards.size()) * (width + gap) - gap) / 2 + width / 2;
    engine::Ref<CanvasVillageInvasion> self = RefAs(this);
    // A second pass, once the vector has stopped growing, so the slot references hold. The
    // listener keeps the index, not a pointer, because a later load rebuilds the slots.
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        InvasionRewardSlot& slot = rewards[i];
        slot.button = ui::build::TextButton(rewardRow, "Reward_" + slot.code, {left + static_cast<float>(i) * (width + gap), 0, width, 170},
                                            Caption(slot), slot.top ? pal::kAccent : pal::kButton, 28);
        slot.button->onClick.AddListener([self, i] {
            if (CanvasVillageInvasion* open = self.get()) open->AcquireItem(i);
        });
        slot.checkmark = ui::build::Label(slot.button->gameObject(), "Checkmark", {90, -60, 50, 50}, "V", 40)->gameObject();
        slot.checkmark->SetActive(std::find(claimedRewards.begin(), claimedRewards.end(), slot.code) != claimedRewards.end());
    }
}

void CanvasVillageInvasion::ShowHelp() {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(kHelp, [] {}, {}, true);
}

// ---- The fight ----------------------------------------------------------------------------

void CanvasVillageInvasion::Fight() {
    if (enemiesLeft < 1) return Tell(invasion_text::kNoEnemies);
    // With energy left the fight starts at once. Otherwise two dialogs follow each other: the
    // first says there is no energy, and its button opens the question whose confirmation calls
    // Spend with a refill.
    if (currentEnergy > 0) return Spend(false);
    engine::Ref<CanvasVillageInvasion> self = RefAs(this);
    HideLoading();
    if (!OverlayManager::Instance) return;
    OverlayManager::Instance->ShowConfirmation(invasion_text::kNoEnergy, [self] {
        if (!OverlayManager::Instance) return;
        OverlayManager::Instance->ShowConfirmation(kAskRefill, [self] {
            if (CanvasVillageInvasion* open = self.get()) open->Spend(true);
        });
    }, {}, true);
}

// Draws the battle, has the Begin command charge for it, and starts it only when the answer is
// Done. The overlay shown here stays up until a refusal, a failure or the transition's second
// callback hides it.
void CanvasVillageInvasion::Spend(bool refill) {
    ShowLoading();
    const SaveManager* save = SaveManager::Instance;
    // Without a loaded save, or with a rank that doesn't parse, the battle is drawn for Genin.
    const NinjaRank rank = save && save->data ? ParseNinjaRank(save->data->rank).value_or(NinjaRank::Genin) : NinjaRank::Genin;
    // The battle is drawn first: the command marks it with its own count of enemies.
    auto record = std::make_shared<BattleData>(BattleGenerator::GenerateBattleData(rank, Rules::kStages, false));
    record->mode = BattleMode::VillageInvasion;
    const std::string key = NewBattleKey();
    engine::Ref<CanvasVillageInvasion> self = RefAs(this);
    VillageInvasionWrites::Begin(key, record->CountEnemies(), refill, [self, record, key](const CommandResult& answer) {
        // A refusal carries a reason for the player. Any other status that isn't Done just lifts
        // the overlay.
        if (answer.status == CommandResult::Status::Refused) return Tell(answer.reason);
        if (answer.status != CommandResult::Status::Done) return HideLoading();
        if (CanvasFunds* funds = Funds()) funds->RefreshFunds();
        // Set before the window test, so the key of the begun battle is kept even if the window
        // has closed while the command ran.
        VillageInvasionWrites::openBattle = key;
        CanvasVillageInvasion* open = self.get();
        if (!open) return HideLoading();
        // The energy left comes from the command's answer and isn't counted down here, so a refill
        // needs no separate case.
        open->currentEnergy = docdb::FieldOrNull(answer.result, kInvasionEnergyField).ToInt32();
        auto covered = [self, record] {
            if (HubNavigation* navigation = HubNavigation::Instance) {
                if (navigation->villageScreen) navigation->ToggleVillageScreen();
                navigation->StartBattle(*record);
            }
            // The village opens the window afresh when the battle brings it back.
            if (CanvasVillageInvasion* shown = self.get()) shown->Close();
        };
        ToBattle::BehindTransition(std::move(covered), [] { HideLoading(); });
    });
}

void CanvasVillageInvasion::ShowLeaderboard() {
    FirebaseManager* access = Access();
    if (!access || !leaderboard) return;
    ShowLoading();
    // The callback depends on the board alone, so it holds a reference to the board and not to the
    // window.
    engine::Ref<Leaderboard> board = leaderboard->RefAs(leaderboard);
    // Uses the eventName set by ShowEvent. The lines keep the order in which the query returns
    // them.
    access->ReadQuery(InvasionBoardQuery(eventName, Rules::kBoardPlaces), ErrorCode::FBFS_CantGetBattleEventData,
                      [board](const std::vector<docdb::Snapshot>& found) {
                          std::vector<LeaderboardLine> lines;
                          for (const docdb::Snapshot& s : found) {
                              if (!s.exists()) continue;
                              LeaderboardLine line;
                              line.name = docdb::FieldOrNull(*s.data, "name").ToText();
                              line.score = docdb::FieldOrNull(*s.data, "kills").ToInt32();
                              line.nameColor = ui::Color::FromSixHexDigits(docdb::FieldOrNull(*s.data, "name_color").ToText());
                              lines.push_back(std::move(line));
                          }
                          HideLoading();
                          if (Leaderboard* shown = board.get()) {
                              shown->gameObject()->SetActive(true);
                              shown->ShowLines(lines);
                          }
                      });
}

// ---- The rewards --------------------------------------------------------------------------

void CanvasVillageInvasion::AcquireItem(std::size_t index) {
    if (index >= rewards.size()) return;
    const InvasionRewardSlot& slot = rewards[index];
    if (!slot.top) {
        if (totalKills < slot.cost) return Tell(invasion_text::kNotEnoughKills);
        if (slot.claimed()) return Tell(invasion_text::kAlreadyClaimed);
        if (StorageFullFor(slot)) return Tell(invasion_text::kStorageFull);
        ShowLoading();
        // Place 0 marks an ordinary reward. Top rewards send a place from 1 upwards.
        return Claim(index, 0);
    }
    // A top reward: the event's word and the place first, then the ordinary checks.
    FirebaseManager* access = Access();
    if (!access) return;
    ShowLoading();
    engine::Ref<CanvasVillageInvasion> self = RefAs(this);
    access->ReadDocument(Rules::EventPath(), ErrorCode::FBFS_CantGetBattleEventData, [self, index](const docdb::Snapshot& s) {
        FirebaseManager* db = Access();
        if (!self || !db) return HideLoading();
        // The flag is read anew at each try, so a window left open since before the flag was set
        // needs no reload.
        if (!s.exists() || !docdb::FieldOrNull(*s.data, "allow_top_reward_claim").ToBool()) return Tell(invasion_text::kTopNotOver);
        db->ReadQuery(InvasionBoardQuery(self->eventName, Rules::kTopPlaces), ErrorCode::FBFS_CantGetBattleEventData,
                      [self, index](const std::vector<docdb::Snapshot>& found) {
                          CanvasVillageInvasion* open = self.get();
                          if (!open) return HideLoading();
                          // The board's document ids are user ids, so the player's own entry is
                          // found by id and its position in the result is the place.
                          const auto it = std::find_if(found.begin(), found.end(), [](const docdb::Snapshot& e) {
                              return e.id == FirebaseManager::OwnUserId();
                          });
                          if (it == found.end()) return Tell(invasion_text::kNotTop);
                          const InvasionRewardSlot& slot = open->rewards[index];
                          if (open->totalKills < slot.cost) return Tell(invasion_text::kNotEnoughKills);
                          if (slot.claimed()) return Tell(invasion_text::kAlreadyClaimed);
                          if (StorageFullFor(slot)) return Tell(invasion_text::kStorageFull);
                          // Positions count from 0 and places from 1: an entry found third has an
                          // offset of 2 and gives place 3.
                          open->Claim(index, static_cast<int>(it - found.begin()) + 1);
                      });
    });
}

void CanvasVillageInvasion::Claim(std::size_t index, int place) {
    InvasionRewardSlot& slot = rewards[index];
    // The mark is shown before the answer arrives. The callback takes it back when the claim
    // fails, except when the reason is that the reward was already claimed, since the mark is then
    // right.
    if (slot.checkmark) slot.checkmark->SetActive(true);
    engine::Ref<CanvasVillageInvasion> self = RefAs(this);
    // A copy, because the slot may be rebuilt by a new load before the answer comes.
    const std::string code = slot.code;
    VillageInvasionWrites::Claim(code, place, [self, index, code](const CommandResult& answer) {
        CanvasVillageInvasion* open = self.get();
        if (answer.status == CommandResult::Status::Done) {
            if (open) open->claimedRewards.push_back(code);
            // Runs even when the window is gone: the reward has been granted, so the funds, the
            // local save and the message must still follow.
            return Granted(answer);
        }
        // The mark lasts only while the claim stands.
        if (open && index < open->rewards.size() && open->rewards[index].checkmark &&
            answer.reason != invasion_text::kAlreadyClaimed)
            open->rewards[index].checkmark->SetActive(false);
        if (answer.status == CommandResult::Status::Refused) return Tell(answer.reason);
        HideLoading();
    });
}

// The funds are refreshed first, then the grant goes into the local model. The overlay stays up
// until the message replaces it.
void CanvasVillageInvasion::Granted(const CommandResult& answer) {
    const std::string kind = docdb::FieldOrNull(answer.result, "kind").ToText();
    const std::string quantity = std::to_string(docdb::FieldOrNull(answer.result, "quantity").ToInt64());
    std::string what;
    if (kind == "Token") what = quantity + "x Token";
    else if (kind == "Gold") what = quantity + "x Gold";
    else if (kind == "Tp") what = quantity + "x TP";
    else what = EntryName(docdb::FieldOrNull(answer.result, "item").ToText(), docdb::FieldOrNull(answer.result, "quantity").ToInt64());
    if (CanvasFunds* funds = Funds()) funds->RefreshFunds();
    // Holds the finished text by value, since it may run after this method has returned.
    // Confirming the message closes all open windows.
    auto tell = [what] {
        HideLoading();
        if (OverlayManager::Instance)
            OverlayManager::Instance->ShowConfirmation("You got " + what + "!", [] {
                if (OverlayManager::Instance) OverlayManager::Instance->ForceHideAllWindows();
            }, {}, true);
    };
    // The document holds the item already: the model follows, and its save says so.
    SaveManager* save = SaveManager::Instance;
    // When the grant changes the local data, the message waits for the save. Otherwise it is told
    // directly below, and the return here keeps it from being told twice.
    if (save && save->data && ApplyInvasionGrant(*save->data, answer.result)) return save->SaveGame(tell);
    tell();
}
