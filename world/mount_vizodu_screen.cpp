// The Mt. Vizodu screen: energy, the free and the bought search, the spots and the fight.
#include "world/mount_vizodu_screen.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "backend/firebase_manager.h"
#include "backend/notification_manager.h"
#include "backend/server_time.h"
#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "battle/to_battle.h"
#include "content/delivery.h"
#include "content/template.h"
#include "data/battle_data_codec.h"
#include "data/json_record.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "engine/paths.h"
#include "hub/hub_navigation.h"
#include "progression/user_charge.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "world/canvas_mission_complete.h"
#include "world/mission_details.h"
#include "world/world_commands.h"

namespace {


// Runs one visit to the mountain as a chain of prompts and callbacks that ends with spots full of
// monsters or with a battle. Enabling the screen resets it and reads the stored refresh time,
// which decides whether a press on search leads to the free claim or to the token purchase. Both
// paths hold searching_ while they run and meet in SpawnMonsters, whose spot listeners lead
// through FightPrompt to StartFight. Callbacks keep a Ref to the screen and test it before
// touching the screen, which may be destroyed before an answer arrives.
void Ask(const std::string& message, std::function<void()> onYes, bool hideNo = false) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(message, std::move(onYes), {}, hideNo);
}

}  // namespace

// A missing field gives none, which Energy turns into a full energy; a user who never searched
// therefore needs no record of it.
std::optional<GameUtility::DateTime> MountVizoduScreen::StoredRefresh(const docdb::Document& user) {
    const docdb::Value* stored = docdb::FindPath(user, "metadata." + std::string(GameUtility::MountVizoduHuntField));
    if (!stored) return std::nullopt;
    return stored->ToDateTime();
}

// ---- Energy ---------------------------------------------------------------------------------

MountVizoduScreen::EnergyView MountVizoduScreen::Energy(std::optional<GameUtility::DateTime> stored,
                                                        GameUtility::DateTime now) {
    EnergyView view;
    // With no stored time the defaults stand: energy available, clock hidden, refresh text empty.
    if (!stored) return view;
    const auto span = now - *stored;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span).count();
    // duration_cast cuts fractions toward zero, so energy returns at the first whole second past
    // the refresh time. At 0.5 s past it seconds is 0, energy is false and the clock stays up; at
    // 1 s both flip. The two tests are exact opposites, so the view shows either energy or the
    // clock.
    view.energy = seconds > 0;
    view.clockShown = seconds < 1;
    // While waiting the span is negative and hours and minutes both carry the sign, so each is
    // made positive on its own. With the refresh 2 h 30 min ahead, hours is -2, minutes is -150 %
    // 60 = -30, and the text reads "2h 30m".
    const auto hours = std::chrono::duration_cast<std::chrono::hours>(span).count();
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(span).count() % 60;
    view.refresh = TextFormat::Format(kRefreshFormat, static_cast<int>(std::llabs(hours)), static_cast<int>(std::llabs(minutes)));
    return view;
}

// Also runs when the screen is reactivated after a fight, so it undoes what StartFight and the
// search left behind: fighting_ set and the search panel hidden. The clock stays hidden until the
// energy read answers.
void MountVizoduScreen::OnEnable() {
    if (clock) clock->SetActive(false);
    queue_.clear();
    fighting_ = false;
    if (monsterPointParent) {
        for (std::size_t i = 0; i < monsterPointParent->childCount(); ++i) monsterPointParent->child(i)->SetActive(false);
    }
    if (searchPanel) searchPanel->SetActive(true);
    LoadEnergy();
}

void MountVizoduScreen::OnDestroy() {
    // The hub's pointer is cleared only while it still names this object, so a screen that has
    // since taken its place is not dropped with this one.
    if (HubNavigation::Instance && HubNavigation::Instance->mtVizoduScreen == gameObject()) {
        HubNavigation::Instance->mtVizoduScreen = nullptr;
    }
    HubScreen::OnDestroy();
}

void MountVizoduScreen::LoadEnergy() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    // Each read takes the next number and both callbacks compare it with the latest. If read 4 is
    // answered after read 5 has started, 4 no longer matches and its result is dropped.
    const std::uint64_t read = ++energyRead_;
    auto self = RefAs(this);
    access->LoadUserDocument([self, read](std::optional<docdb::Document> user) {
        MountVizoduScreen* screen = self.get();
        if (!screen || read != screen->energyRead_ || !user) return;
        const std::optional<GameUtility::DateTime> stored = StoredRefresh(*user);
        if (!stored) return screen->ShowEnergy(Energy(std::nullopt, {}));
        // Adding the span back to the stored time rebuilds the server's present moment, so the
        // device clock plays no part in whether energy is shown.
        ServerTime::Since(*stored, [self, read, stored](GameUtility::TimeSpan span) {
            MountVizoduScreen* shown = self.get();
            if (!shown || read != shown->energyRead_) return;
            shown->ShowEnergy(Energy(stored, *stored + span));
        });
    });
}

// energy_ is only the cached answer that SearchMonsters branches on. The claim tests the stored
// time again, so an outdated true here leads to a refused claim and not to a second free search.
void MountVizoduScreen::ShowEnergy(const EnergyView& view) {
    energy_ = view.energy;
    if (timeForNextRefresh) timeForNextRefresh->text = view.refresh;
    if (clock) clock->SetActive(view.clockShown);
    if (lblEnergy) lblEnergy->text = view.energy ? kEnergyFull : kEnergyEmpty;
}

// ---- Searching ------------------------------------------------------------------------------

void MountVizoduScreen::SearchMonsters() {
    // A hidden search panel means that a search is under way or its monsters are already out, so
    // the press is ignored.
    if (searching_ || (searchPanel && !searchPanel->activeSelf())) return;
    auto self = RefAs(this);
    if (energy_) {
        return Ask(kAskFree, [self] {
            if (self) self->FreeSearch();
        });
    }
    // The trailing true hides the No button, as this first window is just a notice. Confirming it
    // opens the price question, and no tokens are spent before that second yes.
    Ask(kNoEnergy, [self] {
        Ask(kAskPaid, [self] {
            if (self) self->BuySearch();
        });
    }, true);
}

// Takes back the early changes of FreeSearch when its claim does not go through. energy_ was
// cleared in advance, so its real state is read again instead of being assumed.
void MountVizoduScreen::ReopenSearch() {
    searching_ = false;
    if (searchPanel) searchPanel->SetActive(true);
    LoadEnergy();
}

void MountVizoduScreen::FreeSearch() {
    FirebaseManager* access = FirebaseManager::Instance;
    // Tested again because the prompt is answered later than the check in SearchMonsters, and
    // another search may have started in between.
    if (searching_ || !access) return;
    searching_ = true;
    if (searchPanel) searchPanel->SetActive(false);
    energy_ = false;
    // A stale energy read must not hand the energy back while the claim is in flight.
    ++energyRead_;
    auto self = RefAs(this);
    access->VerifyDeviceId([self] {
        if (!self) return;
        if (GameManager::Instance) GameManager::Instance->ShowLoading(kSearching);
        ServerTime::Get([self](GameUtility::DateTime now) {
            if (!self) return;
            // The claim: the next refresh time is written only while the stored one has passed.
            user_charge::Commit(
                std::make_shared<const VizoduFreeSearch>(FirebaseManager::OwnUserId(), now),
                [self](const docdb::Document&) {
                    // The claim is already committed here, so the refresh time is stored even when
                    // the screen is gone; only the reminder and the monsters are skipped then.
                    MountVizoduScreen* screen = self.get();
                    if (!screen) return;
                    if (screen->lblEnergy) screen->lblEnergy->text = kEnergyEmpty;
                    if (NotificationManager::Instance) {
                        // The reminder is set by the device clock, unlike the energy itself. The
                        // cast is needed because kRefreshHours is a double and std::chrono::hours
                        // does not accept a floating-point count.
                        NotificationManager::Instance->CreateNotification(
                            NotificationManager::Kind::MtVizodu,
                            std::chrono::system_clock::now() + std::chrono::hours(static_cast<int>(kRefreshHours)));
                    }
                    screen->SpawnMonsters();
                    screen->searching_ = false;
                    if (GameManager::Instance) GameManager::Instance->HideLoading();
                },
                [self](const std::string& message) {
                    // The message is shown whether or not the screen still exists; only the
                    // reopening depends on it.
                    user_charge::Notice(message);
                    if (self) self->ReopenSearch();
                },
                "",
                [self] {
                    if (self) self->ReopenSearch();
                });
        });
    });
}

void MountVizoduScreen::BuySearch() {
    if (searching_) return;
    // Set before the spend starts, so a second confirmed prompt cannot pay twice. The panel and
    // the energy stay untouched until the spend succeeds, which is why the other two callbacks
    // have only this flag to release.
    searching_ = true;
    if (GameManager::Instance) GameManager::Instance->ShowLoading();
    if (OverlayManager::Instance) OverlayManager::Instance->ForceHideAllWindows();
    auto self = RefAs(this);
    user_charge::Run(
        std::make_shared<const FixedSpend>(FirebaseManager::OwnUserId(), kVizoduSearchSale, VizoduSearchSale()),
        [self](const docdb::Document&) {
            if (self) self->PaidSearch();
        },
        [self](const std::string& message) {
            user_charge::Notice(message);
            if (self) self->searching_ = false;
        },
        kTokenReason,
        [self] {
            if (self) self->searching_ = false;
        });
}

// Entered with searching_ still held from BuySearch; spawn releases it once the monsters are out.
// energy_ and energyRead_ are left alone, so a bought search does not use up the free one.
void MountVizoduScreen::PaidSearch() {
    if (searchPanel) searchPanel->SetActive(false);
    auto self = RefAs(this);
    auto spawn = [self] {
        if (!self) return;
        self->SpawnMonsters();
        self->searching_ = false;
    };
    // With a GameManager the spawn is handed to the loading screen as a callback; without one it
    // runs at once, so the paid search still yields its monsters.
    if (GameManager::Instance) {
        GameManager::Instance->ShowLoading(1.0, {}, spawn, kSearching);
    } else {
        spawn();
    }
}

void MountVizoduScreen::SpawnMonsters() {
    queue_.clear();
    std::vector<engine::GameObject*> spots;
    if (monsterPointParent) {
        for (std::size_t i = 0; i < monsterPointParent->childCount(); ++i) spots.push_back(monsterPointParent->child(i));
    }
    // Distinct records only: a short list must not leave the draw looping for ever.
    std::size_t distinct = 0;
    // Counts a record only at the first place its name occurs. For the names A, A, B and five
    // spots, distinct is 2 and count becomes min(4, 2, 5) = 2. An empty list gives 0, so neither
    // draw below ever asks for an index from an empty range.
    for (std::size_t i = 0; i < monsters.size(); ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < i && !seen; ++j) seen = monsters[j].missionData.name == monsters[i].missionData.name;
        if (!seen) ++distinct;
    }
    const std::size_t count = std::min({static_cast<std::size_t>(kMonstersPerSearch), distinct, spots.size()});
    while (queue_.size() < count) {
        // Draws at random and throws away names already queued. This ends because count never
        // exceeds the number of distinct names.
        const HuntingHouseEnemyRecord& drawn = monsters[random->Index(monsters.size())];
        const bool held = std::any_of(queue_.begin(), queue_.end(), [&](const HuntingHouseEnemyRecord& m) {
            return m.missionData.name == drawn.missionData.name;
        });
        if (!held) queue_.push_back(drawn);
    }
    // All spots are hidden first, so those filled by an earlier search and not chosen this time do
    // not stay on show.
    for (engine::GameObject* spot : spots) spot->SetActive(false);
    std::vector<bool> used(spots.size(), false);
    std::size_t placed = 0;
    auto self = RefAs(this);
    while (placed < count) {
        const std::size_t index = random->Index(spots.size());
        // A spot already taken is drawn again without raising placed, which keeps the monsters on
        // separate spots. As count is at most spots.size(), a free one is left whenever the loop
        // runs.
        if (used[index]) continue;
        used[index] = true;
        ++placed;
        // Copied before the pop, which destroys the queue's own element; the listener below then
        // keeps its own copy for as long as the spot offers this monster.
        HuntingHouseEnemyRecord record = queue_.front();
        queue_.pop_front();
        engine::GameObject* spot = spots[index];
        if (auto* button = spot->GetComponent<ui::Button>()) {
            // The spots are reused from search to search. Without this, a tap would also open the
            // prompt for the monster that stood here before.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([self, record] {
                if (self) self->FightPrompt(record);
            });
        }
        if (auto* picture = spot->GetComponent<ui::Image>()) picture->sprite = record.bossIcon;
        if (auto* label = spot->FindChild("Name")) {
            if (auto* text = label->GetComponent<ui::Text>()) text->text = record.missionData.name;
        }
        spot->SetActive(true);
    }
}

// ---- Fighting -------------------------------------------------------------------------------

void MountVizoduScreen::FightPrompt(const HuntingHouseEnemyRecord& monster) {
    auto self = RefAs(this);
    // The lambda stores a copy of the record, since the caller's reference need not outlive the
    // wait for an answer.
    Ask(kFightAsk, [self, monster] {
        if (self) self->StartFight(monster);
    });
}

void MountVizoduScreen::StartFight(HuntingHouseEnemyRecord monster) {
    // fighting_ is not cleared here again but in OnEnable, so two confirmed prompts in one showing
    // start a single battle.
    if (fighting_) return;
    fighting_ = true;
    MissionData mission = std::move(monster.missionData);
    MissionDetails::missionDetailsValue = MissionDetailsValue(mission, 1);
    // Its presence keeps the result from awarding stars or offering the double reward.
    mission.OnOfflineHuntCompleted = [] {};
    CanvasMissionComplete::persistentScreen = gameObject()->ref();
    auto self = RefAs(this);
    auto covered = [self, mission] {
        // The battle is set up from the captured copy of the mission before the screen is tested,
        // so the fight goes ahead even if the screen was destroyed meanwhile.
        if (HubNavigation::Instance) HubNavigation::Instance->StartBattle(mission.battleData);
        BattleSystem::SetMission(mission);
        MountVizoduScreen* screen = self.get();
        if (!screen) return;
        if (screen->monsterPointParent) {
            engine::GameObject* spots = screen->monsterPointParent;
            for (std::size_t i = 0; i < spots->childCount(); ++i) spots->child(i)->SetActive(false);
        }
        // The screen is deactivated and not destroyed, so that it can be shown again after the
        // battle; OnEnable then brings back the search panel.
        screen->gameObject()->SetActive(false);
    };
    ToBattle::BehindTransition(std::move(covered));
}

void MountVizoduScreen::BackToVillage() {
    if (HubNavigation::Instance) HubNavigation::Instance->ToVillageScreen(gameObject());
}

// ---- Content --------------------------------------------------------------------------------

std::optional<MtVizoduContent> MountVizoduScreen::Parse(const std::string& text, std::string& error) {
    // The last argument turns exceptions off, so malformed text gives a discarded value to test
    // for. Each contains check must come before its doc[...], because operator[] on a const
    // nlohmann object is undefined for a missing key. Empty lists pass.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("monsters") || !doc["monsters"].is_array() ||
        !doc.contains("spots") || !doc["spots"].is_array()) {
        error = std::string(kReference) + ": expected an object with \"monsters\" and \"spots\" lists";
        return std::nullopt;
    }
    MtVizoduContent content;
    for (std::size_t i = 0; i < doc["monsters"].size(); ++i) {
        const Json& e = doc["monsters"][i];
        // Names the entry in messages, counting from zero: the third monster is reported as
        // monsters[2]. The first bad entry rejects the whole text.
        const std::string at = std::string(kReference) + ": monsters[" + std::to_string(i) + "]";
        HuntingHouseEnemyRecord monster;
        if (!e.is_object() || !JsonRecord::ReadMember(e, "bossIcon", monster.bossIcon) || !e.contains("missionData") ||
            !e["missionData"].is_object()) {
            error = at + " needs a bossIcon and a missionData";
            return std::nullopt;
        }
        const Json& m = e["missionData"];
        MissionData& mission = monster.missionData;
        // The rewards are read into plain ints so that their range can be checked before they go
        // through the setters.
        int gold = 0, xp = 0, tp = 0;
        if (!JsonRecord::ReadMember(m, "name", mission.name) || mission.name.empty() || !JsonRecord::ReadMember(m, "level", mission.level) ||
            !JsonRecord::ReadMember(m, "gold", gold) || !JsonRecord::ReadMember(m, "xp", xp) || !JsonRecord::ReadMember(m, "tp", tp) ||
            !JsonRecord::ReadMember(m, "description", mission.description) || !m.contains("battleData")) {
            error = at + " needs a named mission with its rewards and a battle";
            return std::nullopt;
        }
        if (gold < 0 || xp < 0 || tp < 0 || mission.level < 1) {
            error = at + ": rewards must not be negative and the level at least 1";
            return std::nullopt;
        }
        auto battle = BattleDataCodec::Read(m["battleData"], at + ".battleData");
        if (!battle || battle.value.stages.empty()) {
            // Tells two failures apart: a battle that could not be read passes on the codec's own
            // message, while one that was read but has no stages gets the message written here.
            error = battle ? at + ": a battle needs a stage" : battle.message;
            return std::nullopt;
        }
        mission.battleData = std::move(battle.value);
        mission.SetGoldReward(gold);
        mission.SetXpReward(xp);
        mission.SetTpReward(tp);
        mission.grade = "Mt. Vizodu";
        // Names must be unique because SpawnMonsters tells monsters apart by name alone; two
        // records sharing one would count as a single monster.
        for (const HuntingHouseEnemyRecord& held : content.monsters) {
            if (held.missionData.name == mission.name) {
                error = at + ": a second monster named " + mission.name;
                return std::nullopt;
            }
        }
        // mission refers into monster, so the move has to come after its last use.
        content.monsters.push_back(std::move(monster));
    }
    for (std::size_t i = 0; i < doc["spots"].size(); ++i) {
        const Json& s = doc["spots"][i];
        ui::Vec2 spot;
        if (!s.is_object() || !JsonRecord::ReadMember(s, "x", spot.x) || !JsonRecord::ReadMember(s, "y", spot.y)) {
            error = std::string(kReference) + ": spots[" + std::to_string(i) + "] needs x and y";
            return std::nullopt;
        }
        content.spots.push_back(spot);
    }
    return content;
}

const MtVizoduContent& MountVizoduScreen::Content() {
    // The function-local static is filled once, on the first call. A failed read is kept as well:
    // later calls return the same empty content without trying the file again.
    static const MtVizoduContent content = [] {
        const auto path = content::Delivery::Resolve(kReference);
        const auto text = path ? engine::ReadFile(*path) : std::nullopt;
        if (!text) {
            engine::DebugLog::Error(std::string("failed to load Mt. Vizodu: content not found: ") + kReference);
            return MtVizoduContent{};
        }
        std::string error;
        auto parsed = Parse(*text, error);
        if (!parsed) engine::DebugLog::Error("failed to load Mt. Vizodu: " + error);
        return parsed.value_or(MtVizoduContent{});
    }();
    return content;
}

// ---- Layout ---------------------------------------------------------------------------------

void MountVizoduScreen::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* background = build::Fill(&root, "Background");
        auto* picture = background->AddComponent<Image>();
        picture->sprite = "pictures/battle/backgrounds/forest.png";
        auto* screen = root.AddComponent<MountVizoduScreen>();
        build::Label(&root, "Title", {0, 60, 1000, 80}, "Mt. Vizodu", 56, TextAlign::MiddleCenter, {0.5f, 0})->color =
            pal::kGold;
        auto* energyPanel = build::Panel(&root, "EnergyPanel", {-240, 60, 380, 90}, pal::kPanel, {1, 0});
        energyPanel->GetComponent<Image>()->cornerRadius = 14;
        screen->lblEnergy = build::Label(energyPanel, "LblEnergy", {0, -18, 360, 44}, kEnergyFull, 32);
        screen->clock = build::Node(energyPanel, "Clock", {0, 22, 360, 36});
        screen->timeForNextRefresh = build::Label(screen->clock, "TimeForNextRefresh", {0, 0, 360, 36}, "0h 0m", 26);
        screen->timeForNextRefresh->color = pal::kMuted;
        screen->clock->SetActive(false);

        // The spots are created here from the content, one child per entry, and SpawnMonsters
        // later works on those children and not on the content list.
        const MtVizoduContent& content = Content();
        screen->monsters = content.monsters;
        screen->monsterPointParent = build::Node(&root, "MonsterPoints", {0, 60, 1700, 700});
        for (std::size_t i = 0; i < content.spots.size(); ++i) {
            auto* spot = build::Node(screen->monsterPointParent, "Spot" + std::to_string(i),
                                     {content.spots[i].x, content.spots[i].y, 180, 180});
            auto* icon = spot->AddComponent<Image>();
            icon->preserveAspect = true;
            spot->AddComponent<Button>();
            // SpawnMonsters finds this label by the child name "Name", so renaming it here would
            // leave the monsters without captions.
            build::Label(spot, "Name", {0, 110, 280, 40}, "", 26)->color = pal::kText;
            spot->SetActive(false);
        }

        screen->searchPanel = build::Panel(&root, "SearchPanel", {0, 40, 760, 360}, pal::kPanel);
        screen->searchPanel->GetComponent<Image>()->cornerRadius = 18;
        // The 6 hours and 75 tokens are plain text here and do not follow kRefreshHours or
        // kTokenPrice; a change to those needs this hint edited too.
        build::Label(screen->searchPanel, "Hint", {0, -90, 700, 120},
                     "Search the mountain for monsters. A free search every 6 hours, or 75 tokens.", 30)
            ->color = pal::kMuted;
        screen->btnSearch = build::TextButton(screen->searchPanel, "BtnSearch", {0, 70, 380, 110}, "Search", pal::kAccent, 40);
        engine::Ref<MountVizoduScreen> self = screen->RefAs(screen);
        screen->btnSearch->onClick.AddListener([self] {
            if (self) self->SearchMonsters();
        });
        screen->btnBack = build::TextButton(&root, "BtnBack", {170, -90, 280, 90}, "Back", pal::kButton, 36, {0, 1});
        screen->btnBack->onClick.AddListener([self] {
            if (self) self->BackToVillage();
        });
    });
}
