// The battle set-up routine, the stage change and the enemy scaling hand-off.
#include "battle/battle_starter.h"

#include <algorithm>
#include <deque>

#include "backend/collection_names.h"
#include "backend/firebase_manager.h"
#include "battle/battle_back.h"
#include "battle/battle_mode_hooks.h"
#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "battle/canvas_health_meter.h"
#include "battle/enemy_npc.h"
#include "battle/enemy_npc_raid_boss.h"
#include "battle/enemy_stat_scaler.h"
#include "battle/fighter_catalogue.h"
#include "battle/pet.h"
#include "battle/pet_catalogue.h"
#include "battle/player.h"
#include "battle/player_ai.h"
#include "battle/spawn_system.h"
#include "battle/stats_override_library.h"
#include "content/template.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "engine/debug_log.h"
#include "engine/time.h"
#include "hub/hub_navigation.h"
#include "hub/hub_screen.h"
#include "pvp/live_pvp_system.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "social/chat_text.h"

namespace {
double Now() { return engine::Time::realtimeSinceStartup(); }

// A wait with a real-time bound, so nothing of the set-up waits for ever.
struct Deadline {
    double until;
    // Each wait gets its own clock. A deadline made at 12.0 with the usual 10 seconds passes after
    // 22.0, so a stage with several slow loads can take much longer than 10 seconds in all.
    explicit Deadline(double seconds) : until(Now() + seconds) {}
    bool passed() const { return Now() > until; }
};
}  // namespace

// Copies the starter's run number at this moment. Any later change of the starter's run_ makes
// this set-up report that it is no longer running.
BattleSetup::BattleSetup(BattleStarter& starter, int stage) : starter_(starter), stage_(stage), run_(starter.run_) {}

// Dereferences the optional without a test, so a record must exist. SetupCharacters checks that,
// and the stage's range, before it builds a BattleSetup.
BattleData& BattleSetup::record() const { return *starter_.starterBattleData; }

bool BattleSetup::running() const { return starter_.run_ == run_; }

// The returned test holds a reference to the starter and the run number by value, and nothing of
// this BattleSetup, which is gone when the routine ends. It answers false when the starter no
// longer exists or has moved on to another run.
std::function<bool()> BattleSetup::RunningGuard() const {
    auto starter = starter_.RefAs(&starter_);
    const std::uint64_t run = run_;
    return [starter, run] { return starter && starter->run_ == run; };
}

engine::Routine BattleSetup::LoadTemplate(const AssetRef& ref, content::DownloadHandle& handle, std::string& error) {
    return starter_.LoadTemplate(ref, handle, error);
}

void BattleSetup::Fail(const std::string& line) { starter_.Fail(line); }

const std::vector<AssetRef>& BattleSetup::playerEnemyTemplates() const { return starter_.assetRefPlayerEnemyNpcs; }

// The entry goes at the end of the stage's list, so the creation loop of SetupCharacters reaches
// it after what was already there. Keeping the handle in loaded_ is what makes that loop skip a
// second load of the same template.
void BattleSetup::AddLoaded(const AssetRef& ref, int position, content::DownloadHandle handle, std::string userId) {
    record().stages[static_cast<std::size_t>(stage_)].characters.push_back(Characters(ref, position));
    userIds_.push_back(std::move(userId));
    loaded_.push_back({ref, std::move(handle)});
}

void BattleStarter::Awake() {
    auto self = RefAs(this);
    // The pointer is static while the starter is an object that can go away, so the closure checks
    // its reference and answers false, meaning no next stage, once the starter is gone.
    ShowNextStagePointer = [self] { return self ? self->CheckNextStage() : false; };
}

// Recruits join once per showing of the screen. GoToNextStage calls SetData again without passing
// through here, so the flag is still true for the following stage and the recruit step is skipped.
void BattleStarter::OnEnable() { recruitsAdded = false; }

void BattleStarter::OnDisable() {
    // Must happen even when the set-up is complete: routines and callbacks that compare their run
    // number with this one then drop their work.
    ++run_;
    // A finished set-up has already released the transition in Finish. Only an unfinished one
    // still has to do it here, because its own onFinish will now see a different run and return
    // early.
    if (setupDone_) return;
    setupDone_ = true;
    if (GameManager::Instance && GameManager::Instance->canvasTransition)
        GameManager::Instance->canvasTransition->isEventDone = true;
}

void BattleStarter::OnDestroy() { ShowNextStagePointer = nullptr; }

// Restarts the set-up for whatever stage the battle state holds, so a caller changing stage must
// do that first. GoToNextStage passes the starter's own record back in, so the assignment may be
// of the record to itself.
void BattleStarter::SetData(const BattleData& data) {
    starterBattleData = data;
    if (battleSystem) battleSystem->state().record = data;
    setupDone_ = false;
    failures_.clear();
    created_.clear();
    ++run_;
    FighterCatalogue::EnsureLoaded();
    PetCatalogue::EnsureLoaded();
    // A hidden screen gets no routine. Finish is still called, with no fighters and no background,
    // so that the transition is released and the failure clears the loading overlay.
    if (!IsActiveAndEnabled()) {
        Fail("battle set-up started on a hidden battle screen");
        return Finish(kNoBackground);
    }
    StartRoutine(SetupCharacters(Stage()));
}

int BattleStarter::Stage() const { return battleSystem ? battleSystem->state().stage : 0; }

void BattleStarter::ForceHideGoButton() {
    if (canvasNextStagePointer) canvasNextStagePointer->SetActive(false);
}

void BattleStarter::Fail(const std::string& line) {
    failures_.push_back(line);
    engine::DebugLog::Error(line);
}

// The error text is written only on failure. Callers pass in an empty string and read an empty one
// afterwards as success.
engine::Routine BattleStarter::LoadTemplate(const AssetRef& ref, content::DownloadHandle& handle, std::string& error) {
    handle = HubScreen::LoadTemplate(ref.reference);
    const Deadline deadline(kLoadTimeoutSeconds);
    while (!handle.IsDone() && !deadline.passed()) co_await engine::NextFrame{};
    // Tests the handle and not the clock, so a load that completes on the very frame the deadline
    // passes still counts.
    if (!handle.IsDone()) {
        error = "timed out loading " + ref.reference;
    } else if (handle.Status() != content::OpStatus::Succeeded) {
        error = handle.Error();
    }
}

// Takes over the handle: on success the fighter keeps it in Handler, on failure it is released
// here together with the destroyed object. Null means the template could not be made or carries no
// Character.
Character* BattleStarter::Create(const AssetRef& ref, content::DownloadHandle handle) {
    engine::GameObject* made = content::Instantiate(ref.reference, field ? field : gameObject());
    Character* fighter = made ? made->GetComponent<Character>() : nullptr;
    if (!fighter) {
        if (made) engine::Destroy(made);
        handle.Release();
        return nullptr;
    }
    fighter->Handler = std::move(handle);
    return fighter;
}

// Runs the steps in a fixed order: recruits and the mode's hook extend the stage's list, then
// every entry is created, checked, scaled and collected in created_, and Finish hands that list to
// the controller. A failed entry is logged and skipped, so one bad asset does not stop the others.
engine::Routine BattleStarter::SetupCharacters(int stage) {
    // Compared with run_ after the template, hook, stats and override waits. A mismatch means the
    // screen hid or a new set-up began, and the routine leaves without calling Finish, since
    // created_ and the transition now belong to someone else.
    const std::uint64_t run = run_;
    {
        // Running out of time here is not a failure. The set-up goes on with whatever the
        // catalogue holds.
        const Deadline deadline(kLoadTimeoutSeconds);
        while (!FighterCatalogue::Settled() && !deadline.passed()) co_await engine::NextFrame{};
    }
    // With three stages the valid numbers are 0 to 2; stage 3 is logged and ends without a
    // background.
    if (!starterBattleData || stage < 0 || stage >= static_cast<int>(starterBattleData->stages.size())) {
        Fail("failed to load character asset: the battle has no stage " + std::to_string(stage));
        co_return Finish(kNoBackground);
    }
    const bool onlinePvp = starterBattleData->Is(BattleMode::OnlinePvp);

    // 1-2. Recruits of the player's team, inserted after the player.
    std::vector<std::string> recruits;
    if (SaveManager::Instance && SaveManager::Instance->data) recruits = SaveManager::Instance->data->recruits;
    std::vector<LoadedTemplate> recruitCache;
    BattleSetup setup(*this, stage);
    if (!recruits.empty() && !recruitsAdded && !onlinePvp) {
        for (std::size_t i = 0; i < recruits.size(); ++i) {
            const std::string& id = recruits[i];
            std::optional<AssetRef> ref;
            // An id containing this text anywhere is looked up by the id itself. Any other id
            // takes the ally template at its own index, so the id at index 1 uses
            // assetRefPlayerAllyNpcs[1], and an index past the end has no template.
            if (id.find("ene_") != std::string::npos) {
                ref = ResourceManager::Instance ? ResourceManager::Instance->GetNpcAlly(id) : std::nullopt;
            } else if (i < assetRefPlayerAllyNpcs.size()) {
                ref = assetRefPlayerAllyNpcs[i];
            }
            setup.userIds_.push_back(id);
            if (!ref) {
                Fail("character asset load failed: no template for team member " + id);
                continue;
            }
            content::DownloadHandle handle;
            std::string error;
            co_await LoadTemplate(*ref, handle, error);
            if (run != run_) co_return;
            if (!error.empty()) {
                Fail("character asset load failed: " + error);
                continue;
            }
            Characters entry(*ref, i == 0 ? WestTop : WestBot);
            auto& list = starterBattleData->stages[static_cast<std::size_t>(stage)].characters;
            // The offset is 1, or 0 when the list is empty, so the insert never points past the
            // end.
            list.insert(list.begin() + std::min<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(list.size())), entry);
            recruitCache.push_back({*ref, std::move(handle)});
        }
        recruitsAdded = true;
    }

    // 3. What the battle's kind adds to the stage (the defenders of an attacked guild).
    const BattleModeHooks hooks = BattleModeHooks::For(starterBattleData->mode);
    // Awaited before the creation loop starts, so that fighters added through AddLoaded are part
    // of the list it walks.
    if (hooks.addFighters) {
        co_await hooks.addFighters(setup);
        if (run != run_) co_return;
    }

    // 4. Every entry of the stage, in list order.
    const int playerLevel = Player::Instance ? Player::Instance->level
                            : SaveManager::Instance && SaveManager::Instance->data ? SaveManager::Instance->data->level
                                                                                   : 1;
    // Taken only after the steps above, which may insert and move the list's storage. A new
    // SetData would also replace the list, which is why each wait in the loop checks the run
    // before using it again.
    auto& entries = starterBattleData->stages[static_cast<std::size_t>(stage)].characters;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A copy for reading across the waits. Changes meant for the record go through entries[i],
        // as the loaded override does.
        const Characters entry = entries[i];
        content::DownloadHandle handle;
        // Finds templates loaded for recruits or by the hook. Their handles stay in those lists
        // and the local handle stays empty. Templates loaded by this loop are not added, so two
        // entries sharing one are each loaded with a handle of their own.
        auto cached = [&](std::vector<LoadedTemplate>& cache) {
            for (auto& t : cache) {
                if (t.assetRef == entry.assetRef) return true;
            }
            return false;
        };
        if (!cached(recruitCache) && !cached(setup.loaded_)) {
            std::string error;
            co_await LoadTemplate(entry.assetRef, handle, error);
            if (run != run_) co_return;
            if (!error.empty()) {
                Fail("failed to load character asset: " + error);
                continue;
            }
        }
        Character* fighter = Create(entry.assetRef, std::move(handle));
        if (!fighter) {
            Fail("failed to load character asset: " + entry.assetRef.reference + " is not a fighter");
            continue;
        }
        // A team member and a guild war's defender are both a stored character fighting on its own.
        if (auto* ai = dynamic_cast<PlayerAi*>(fighter);
            ai && (fighter->tag == "PlayerAllyNPC" || fighter->tag == "PlayerEnemyNPC") && !setup.userIds_.empty()) {
            ai->userId = setup.userIds_.front();
            setup.userIds_.pop_front();
        }
        // Runs before the position is assigned, so a position the hook sets on the fighter is
        // overwritten by the entry's.
        if (hooks.placeFighter) hooks.placeFighter(setup, *fighter);
        fighter->position = entry.position;
        fighter->DetectRaidBoss();
        if (auto* boss = dynamic_cast<EnemyNPCRaidBoss*>(fighter)) LoadRaidBoss(boss);
        if (fighter->isFlipped && fighter->tag == "EnemyNPC" && IsWestPosition(entry.position)) fighter->tag = "EnemyAllyNPC";
        // The fighter may be destroyed during the waits below. This reference then turns null,
        // which the raw pointer cannot show.
        engine::Ref<engine::Behaviour> alive = fighter->RefAs<engine::Behaviour>(fighter);
        {
            const Deadline deadline(kLoadTimeoutSeconds);
            while (alive && fighter->MaxHp() <= 0 && !deadline.passed()) co_await engine::NextFrame{};
            if (run != run_) co_return;
        }
        // A positive maximum HP is the sign that the stats are built. A fighter without it is
        // destroyed, so none stays on the field that the controller was not given.
        if (!alive || fighter->MaxHp() <= 0) {
            Fail("failed to load character asset: " + entry.assetRef.reference + " built no stats");
            if (alive) engine::Destroy(fighter->gameObject());
            continue;
        }
        std::optional<SOStatsOverride> loaded;
        if (entry.statsOverrideRef.RuntimeKeyIsValid()) {
            bool answered = false;
            std::string error;
            auto self = RefAs(this);
            StatsOverrideLibrary::Load(entry.statsOverrideRef.key,
                                       [&loaded, &answered, &error, self, run](std::optional<SOStatsOverride> v, std::string e) {
                                           if (!self || self->run_ != run) return;
                                           loaded = v;
                                           error = std::move(e);
                                           answered = true;
                                       });
            const Deadline deadline(kLoadTimeoutSeconds);
            while (!answered && !deadline.passed()) co_await engine::NextFrame{};
            if (run != run_) co_return;
            if (!answered) error = "timed out reading " + entry.statsOverrideRef.key;
            if (loaded) {
                entries[i].statsOverride = *loaded;
            } else {
                // Only logged: the fighter stays, and is scaled without a loaded override.
                Fail("failed to load stats override " + error);
            }
        }
        if (auto* enemy = dynamic_cast<EnemyNPC*>(fighter)) {
            EnemyScalingContext context;
            context.loadedOverride = loaded;
            context.playerLevel = playerLevel;
            context.isExpedition = starterBattleData->Is(BattleMode::Expedition);
            if (GameManager::Instance) {
                context.globalOverride = GameManager::Instance->globalEnemyStatsOverride;
                context.expeditionOverride = GameManager::Instance->expeditionEnemyStatsOverride;
            }
            // Called last, so the mode can change anything gathered above before the scaler reads
            // it.
            if (hooks.scaleEnemies) hooks.scaleEnemies(context);
            EnemyStatScaler::Scale(*enemy, entries[i], context);
        }
        fighter->ReloadMeterData();
        created_.push_back(fighter);
    }

    // 5. Background, the controller, and the release of the covering transition.
    int index = onlinePvp ? LivePvpSystem::battleBackId : starterBattleData->battleBackId;
    const int stageBack = starterBattleData->stages[static_cast<std::size_t>(stage)].overrideBattleBackId;
    // A stage's own background wins when it is zero or more. With a battle background of 3, an
    // override of 5 gives 5 and an override of -1 leaves 3.
    if (stageBack >= 0) index = stageBack;
    if (LivePvpSystem::Instance && LivePvpSystem::Instance->canvasTurnOrder)
        LivePvpSystem::Instance->canvasTurnOrder->SetActive(onlinePvp);
    Finish(index);
}

void BattleStarter::Finish(int backgroundIndex) {
    // Copied a second time because the set-up may have extended the record with recruits,
    // defenders and overrides since SetData.
    if (starterBattleData && battleSystem) battleSystem->state().record = starterBattleData;
    if (battleSystem) {
        battleSystem->CheckBattleBackEffect();
        battleSystem->Enable(created_);
    }
    const std::uint64_t run = run_;
    auto self = RefAs(this);
    // May run later, when the background answers. If the run has changed by then it does nothing,
    // leaving the transition to the newer set-up or to OnDisable.
    auto onFinish = [self, run] {
        if (!self || self->run_ != run) return;
        if (SpawnSystem::Instance) SpawnSystem::Instance->ChangeCharactersBodySortingOrder();
        if (GameManager::Instance && GameManager::Instance->canvasTransition)
            GameManager::Instance->canvasTransition->isEventDone = true;
        const bool backFailed = self->battleBack && self->battleBack->lastLoadFailed;
        if ((backFailed || !self->failures_.empty()) && GameManager::Instance) GameManager::Instance->HideLoading();
        self->setupDone_ = true;
    };
    if (battleBack && backgroundIndex != kNoBackground) {
        battleBack->SetBackground(backgroundIndex, onFinish);
    } else {
        onFinish();
    }
}

void BattleStarter::LoadRaidBoss(EnemyNPCRaidBoss* boss) {
    GameManager* manager = GameManager::Instance;
    FirebaseManager* db = FirebaseManager::Instance && FirebaseManager::Instance->HasStore() ? FirebaseManager::Instance : nullptr;
    // Leaves before the overlay is shown, so each ShowLoading here is matched by the HideLoading
    // in the answer.
    if (!db || boss->documentName.empty()) return;
    if (manager) manager->ShowLoading("");
    engine::Ref<Character> ref = boss->RefAs<Character>(boss);
    db->GetAsync(std::string(CollectionNames::Raids) + "/" + boss->documentName,
                 [ref](const docdb::Result<docdb::Snapshot>& read) {
                     GameManager* m = GameManager::Instance;
                     auto* b = dynamic_cast<EnemyNPCRaidBoss*>(ref.get());
                     if (!read.ok() || !read.value.exists()) {
                         if (m) m->ShowError(ErrorCode::FBFS_CantGetBossRaidData, "", "");
                     } else if (b) {
                         const docdb::Document& doc = *read.value.data;
                         // The shared document's name is shown as typed, never as tags.
                         b->name = ChatText::SafeTypedText(docdb::FieldOrNull(doc, "name").ToText(), 60);
                         // Values from the shared document are held to what a fighter can take.
                         const int maxHp = std::max(1, docdb::FieldOrNull(doc, "maxHp").ToInt32());
                         b->SetMaxHp(maxHp);
                         // A document with maxHp 500 and hp 800 gives 500, and an hp of -5 gives
                         // 0. A maxHp of 0 has already been raised to 1, so the clamp's range is
                         // valid.
                         b->SetHp(std::clamp(docdb::FieldOrNull(doc, "hp").ToInt32(), 0, maxHp));
                         b->initialHp = b->Hp();
                         // The read may finish after the meters were filled from the template.
                         b->ReloadMeterData();
                         // The player's fall settles the battle's damage before the defeat shows.
                         Player::OnPlayerDeath = [ref](std::function<void()> onDone) {
                             auto* boss = dynamic_cast<EnemyNPCRaidBoss*>(ref.get());
                             if (!onDone) return;  // an AI fighter's fall ends nothing
                             // The defeat waits for onDone, so it is called at once when the boss
                             // no longer exists.
                             if (!boss) return onDone();
                             boss->ReduceEnemyHp(std::move(onDone));
                         };
                     }
                     if (m) m->HideLoading();
                 });
}

// Does more than answer: it may restore the allies, binds the button and shows or hides the
// pointer. With three stages it is true on stages 0 and 1 and false on 2.
bool BattleStarter::CheckNextStage() {
    const bool next = starterBattleData && Stage() < static_cast<int>(starterBattleData->stages.size()) - 1;
    if (next && starterBattleData->restorePlayerStatsEveryStage) {
        for (Character* c : BattleSystem::Instance ? BattleSystem::Instance->fighters : std::vector<Character*>{}) {
            // Dead allies are passed over, so the restore between stages does not bring them back.
            if (!c || !c->isAlly || c->isDead) continue;
            if (c->healthMeter && c->tag == "Player") c->healthMeter->Restore();
            c->RestoreHpAndCpInBattle();
            c->RemoveAllEffects();
            if (auto* ai = dynamic_cast<PlayerAi*>(c)) ai->ReduceCooldown(999, true);
        }
        // Pets start the next stage with every attack ready, as their masters do.
        for (Character* proxy : SpawnSystem::Instance ? SpawnSystem::Instance->pets : std::vector<Character*>{}) {
            if (Pet* pet = proxy ? proxy->GetComponent<Pet>() : nullptr) pet->RemoveAllCooldown();
        }
    }
    if (next && canvasNextStagePointer && canvasNextStagePointer->childCount() > 0) {
        if (auto* button = canvasNextStagePointer->child(0)->GetComponent<ui::Button>()) {
            auto self = RefAs(this);
            // This method can run more than once for a stage. Without the removal two listeners
            // would pile up and one click would advance two stages.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([self] {
                if (self) self->GoToNextStage();
            });
        }
    }
    if (canvasNextStagePointer) canvasNextStagePointer->SetActive(next);
    return next;
}

void BattleStarter::GoToNextStage() {
    ForceHideGoButton();
    if (!starterBattleData || !battleSystem || Stage() >= static_cast<int>(starterBattleData->stages.size()) - 1) return;
    // Must come before SetData, which reads the stage number from the battle state.
    ++battleSystem->state().stage;
    auto self = RefAs(this);
    auto covered = [self] {
        if (self && self->starterBattleData) self->SetData(*self->starterBattleData);
    };
    auto finished = [] {
        if (HubNavigation::Instance && HubNavigation::Instance->battleScreen)
            HubNavigation::Instance->battleScreen->ShowCanvasVs();
    };
    if (GameManager::Instance && GameManager::Instance->canvasTransition) {
        GameManager::Instance->canvasTransition->Show(covered, {}, finished, 0.75, 2);
    } else {
        // Without a transition both steps run at once in the same order. SetData only starts the
        // routine, so the versus panel may open while fighters are still loading.
        covered();
        finished();
    }
}
