// An offline hunt window.
#include "world/offline_hunt.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "backend/firebase_manager.h"
#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "battle/fighter_catalogue.h"
#include "battle/to_battle.h"
#include "data/material_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "engine/debug_log.h"
#include "hub/hub_navigation.h"
#include "hub/hub_screen.h"
#include "progression/user_charge.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "shell/reward_preview.h"
#include "ui/builder.h"
#include "world/canvas_village_interior.h"
#include "world/mission_details.h"
#include "world/offline_boss_slot.h"
#include "world/world_commands.h"

namespace {

// Runs a hunt window from choosing a boss to entering its battle. Enabling the window selects the
// first boss, whose template loads asynchronously and unlocks the fight button once its drops are
// shown. Fight then takes one of two ways, a free hunt that is marked and saved or a rematch that
// is paid for, and both end in StartHunt. The flags starting_ and loading_ and the counter
// selection_ tie the callbacks to the window's current state, and OnDisable resets or advances
// them.
void ShowLoading(const std::string& text) {
    if (GameManager::Instance) GameManager::Instance->ShowLoading(text);
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// The manager's own bar is preferred and the static instance is the fallback; the result can still
// be null, so callers test it.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

// The interior the window opens over, when it is still open.
bool HouseOpen(const engine::GameObject* window) {
    // The walk begins at the parent and the nearest interior decides, even if one further up is
    // open. With no interior above the window the answer is false.
    for (const engine::GameObject* p = window->parent(); p; p = p->parent()) {
        if (auto* interior = p->GetComponent<CanvasVillageInterior>()) return interior->IsOpen();
    }
    return false;
}

}  // namespace

// The component and the shade sit on the root, while the content hangs under the child panel kept
// in window, which is the part that pops in. Opening and closing switch the root, so the shade
// comes and goes with it.
OfflineHunt* OfflineHunt::Create(engine::GameObject* parent, const std::string& name, const std::string& title,
                                 const std::vector<SOHuntingHouseOfflineBoss>& bosses) {
    using namespace ui;
    namespace pal = build::palette;
    engine::GameObject* root = build::Fill(parent, name);
    auto* hunt = root->AddComponent<OfflineHunt>();
    // The shade takes every press meant for the hunting house menu behind the window.
    root->AddComponent<Image>()->color = pal::kShade;
    // Below the player status bar, which stays drawn over the village and its buildings.
    hunt->window = build::Panel(root, "Window", {0, 140, 1700, 760}, pal::kPanel);
    hunt->window->GetComponent<Image>()->cornerRadius = 18;
    engine::GameObject* w = hunt->window;
    build::Label(w, "Title", {-200, -330, 900, 70}, title, 48)->color = pal::kGold;
    hunt->btnClose = build::TextButton(w, "BtnClose", {700, -330, 240, 80}, "Close", pal::kButton, 34);

    hunt->monsterSelectionGrid = build::Panel(w, "Bosses", {-610, 50, 400, 620}, pal::kInk);
    hunt->monsterSelectionGrid->GetComponent<Image>()->cornerRadius = 12;
    // The callbacks hold this reference rather than a bare pointer and ask it again at each call,
    // so a press or an answer that arrives after the window is gone does nothing.
    engine::Ref<OfflineHunt> self = hunt->RefAs(hunt);
    // Cells are added in list order because SelectMonster treats the index a cell hands back as a
    // position in Slots().
    for (std::size_t i = 0; i < bosses.size(); ++i) {
        OfflineBossSlot::Create(hunt->monsterSelectionGrid, bosses[i], static_cast<int>(i), [self](int index) {
            if (OfflineHunt* open = self.get()) open->SelectMonster(index);
        });
    }

    hunt->monsterFullbody = build::Panel(w, "FullBody", {-120, 50, 520, 600}, {1, 1, 1, 1})->GetComponent<Image>();
    hunt->monsterFullbody->preserveAspect = true;
    hunt->monsterFullbody->raycastTarget = false;
    hunt->monsterName = build::Label(w, "Name", {470, -240, 660, 70}, "", 46);
    hunt->monsterName->color = pal::kGold;
    hunt->monsterName->autoSize = true;
    build::Label(w, "LevelCaption", {390, -170, 500, 50}, "Level required", 30, TextAlign::MiddleRight)->color =
        pal::kMuted;
    hunt->levelReq = build::Label(w, "LevelReq", {720, -170, 140, 50}, "", 32, TextAlign::MiddleLeft);
    hunt->monsterDesc = build::Label(w, "Desc", {470, -50, 660, 170}, "", 30, TextAlign::UpperLeft);
    hunt->monsterDesc->color = pal::kText;
    hunt->monsterDesc->autoSize = true;
    build::Label(w, "DropsTitle", {470, 75, 660, 50}, "Possible drops", 32)->color = pal::kGold;
    hunt->dropsGrid = build::Node(w, "Drops", {470, 165, 660, 120});
    for (int i = 0; i < kDropCells; ++i) {
        // Five cells 130 apart centre on the grid: i = 0 lies at x = -260, i = 2 at 0 and i = 4 at
        // 260.
        auto* cell = build::Panel(hunt->dropsGrid, "Drop" + std::to_string(i), {-260.0f + 130.0f * i, 0, 110, 110},
                                  pal::kPanelLight);
        cell->GetComponent<Image>()->cornerRadius = 10;
        // Keep the picture as the cell's first child: ShowDrops reaches it through child(0), not
        // by name.
        auto* picture = build::Panel(cell, "Icon", {0, 0, 90, 90}, {1, 1, 1, 1})->GetComponent<Image>();
        picture->raycastTarget = false;
        picture->preserveAspect = true;
        cell->AddComponent<RewardPreview>();
        cell->SetActive(false);
    }
    hunt->btnFight = build::TextButton(w, "BtnFight", {470, 300, 380, 90}, "Fight", pal::kAccent, 40);
    // Stays unusable until SelectMonster has loaded a boss that is a known fighter.
    hunt->btnFight->interactable = false;

    hunt->btnClose->onClick.AddListener([self] {
        if (OfflineHunt* open = self.get()) open->Toggle();
    });
    hunt->btnFight->onClick.AddListener([self] {
        if (OfflineHunt* open = self.get()) open->Fight();
    });
    root->SetActive(false);
    return hunt;
}

// Children without a slot component are skipped, so positions in the result count slots, not
// children of the grid. The list is rebuilt on each call and is empty when there is no grid.
std::vector<OfflineBossSlot*> OfflineHunt::Slots() const {
    std::vector<OfflineBossSlot*> slots;
    if (!monsterSelectionGrid) return slots;
    for (std::size_t i = 0; i < monsterSelectionGrid->childCount(); ++i) {
        if (auto* slot = monsterSelectionGrid->child(i)->GetComponent<OfflineBossSlot>()) slots.push_back(slot);
    }
    return slots;
}

void OfflineHunt::OnEnable() {
    starting_ = false;
    // The close button is hidden until the pop-in reports its end, so the window can't be closed
    // with it halfway through the animation.
    if (btnClose) btnClose->gameObject()->SetActive(false);
    engine::Ref<OfflineHunt> self = RefAs(this);
    GameUtility::PopIn(window, [self] {
        if (OfflineHunt* open = self.get(); open && open->btnClose) open->btnClose->gameObject()->SetActive(true);
    });
    // Each opening starts again from the first boss. With no bosses SelectMonster returns before
    // it shows the loading overlay, so nothing is left waiting.
    SelectMonster(0);
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(CanvasVillageInterior::kFundsOrderOpen);
}

void OfflineHunt::OnDisable() {
    // Makes a load still under way stale: its callback finds another number, releases its own
    // handle and leaves the closed window alone.
    ++selection_;
    // Hides the overlay only if a load is still pending; a finished load has hidden it already.
    // The exchange clears the flag in the same step.
    if (std::exchange(loading_, false)) HideLoading();
    bossHandle_.Release();
    bossHandle_ = {};
    starting_ = false;
    // The hunting house behind the window still holds the bar above itself.
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(HouseOpen(gameObject()) ? CanvasVillageInterior::kFundsOrderOpen : 1);
}

void OfflineHunt::Toggle() { gameObject()->SetActive(!gameObject()->activeSelf()); }

void OfflineHunt::SelectMonster(int index) {
    const std::vector<OfflineBossSlot*> slots = Slots();
    // An index outside the grid leaves the present selection, its handle and the fight button as
    // they were.
    if (index < 0 || static_cast<std::size_t>(index) >= slots.size()) return;
    ShowLoading(kProcessing);
    // Locked before anything else changes, so the new boss can't be fought while its template is
    // still loading.
    if (btnFight) btnFight->interactable = false;
    for (OfflineBossSlot* slot : slots) slot->ShowCheckmark(false);
    bossHandle_.Release();
    bossHandle_ = {};

    OfflineBossSlot* slot = slots[static_cast<std::size_t>(index)];
    slot->ShowCheckmark(true);
    selectedSlot = slot;
    // A copy, so StartHunt reads the boss from here and not from the cell.
    selectedBoss = slot->bossData;
    if (monsterName) monsterName->SetText(selectedBoss->mName);
    if (monsterDesc) monsterDesc->SetText(selectedBoss->desc);
    if (monsterFullbody) monsterFullbody->sprite = selectedBoss->fullBody.reference;
    if (levelReq) levelReq->SetText(std::to_string(selectedBoss->levelRequirement));

    // Each selection takes a new number. If boss A is request 5 and boss B is pressed before A has
    // loaded, selection_ becomes 6 and A's completion, still carrying 5, is dropped.
    const std::uint64_t request = ++selection_;
    loading_ = true;
    const std::string reference = selectedBoss->assetRef.reference;
    // The fighters' templates are registered from their file, which is read on first use.
    FighterCatalogue::EnsureLoaded();
    content::DownloadHandle handle = HubScreen::LoadTemplate(reference);
    engine::Ref<OfflineHunt> self = RefAs(this);
    handle.OnCompleted([self, request, reference](content::DownloadHandle done) {
        OfflineHunt* hunt = self.get();
        // A stale completion releases only its own handle. It doesn't touch loading_ or the
        // overlay, which by then belong to the newer selection or were settled by OnDisable.
        if (!hunt || request != hunt->selection_) {
            done.Release();
            return;
        }
        hunt->loading_ = false;
        // A successful download isn't enough: the reference must also name a registered fighter.
        // Either failure leaves a null pointer here and differs only in the logged text.
        const FighterDefinition* fighter =
            done.Status() == content::OpStatus::Succeeded ? FighterCatalogue::Find(reference) : nullptr;
        if (!fighter) {
            const std::string error = done.Status() == content::OpStatus::Succeeded ? reference + " is not a fighter"
                                                                                      : done.Error();
            engine::DebugLog::Error(std::string(kLoadFailed) + error);
            done.Release();
            // The fight button stays unusable; the overlay goes so the player can pick another.
            HideLoading();
            return;
        }
        hunt->ShowDrops(*fighter);
        hunt->bossHandle_ = std::move(done);
        if (hunt->btnFight) hunt->btnFight->interactable = true;
        HideLoading();
    });
    bossHandle_ = std::move(handle);
}

void OfflineHunt::ShowDrops(const FighterDefinition& fighter) {
    if (!dropsGrid) return;
    // All cells go dark first, so a boss with two drops doesn't keep the third picture of the boss
    // shown before it.
    for (std::size_t i = 0; i < dropsGrid->childCount(); ++i) dropsGrid->child(i)->SetActive(false);
    // Drops beyond the cells are left out: with seven drops and the five cells of Create, the
    // first five are shown.
    const std::size_t shown = std::min(fighter.drops.size(), dropsGrid->childCount());
    for (std::size_t i = 0; i < shown; ++i) {
        // The fighter's own copy of the material is the fallback; the manager's record replaces it
        // when the id is found there.
        SOMaterial material = fighter.drops[i].material;
        if (MaterialManager::Instance) {
            if (auto full = MaterialManager::Instance->GetMaterial(material.id)) material = *full;
        }
        engine::GameObject* cell = dropsGrid->child(i);
        ItemDetails details;
        details.icon = material.icon.reference;
        details.name = material.name;
        details.desc = material.desc;
        if (auto* preview = cell->GetComponent<RewardPreview>()) preview->SetData(details);
        if (cell->childCount() > 0) {
            if (auto* picture = cell->child(0)->GetComponent<ui::Image>()) picture->sprite = material.icon.reference;
        }
        cell->SetActive(true);
    }
}

// Depends on nothing but its arguments, and the level counts only for a configured boss. Both
// branches set gold as well as XP.
MissionData OfflineHunt::HuntMission(const SOHuntingHouseOfflineBoss& boss, int level) {
    MissionData mission;
    mission.name = boss.mName + kHuntSuffix;
    if (boss.IsConfigured()) {
        mission.SetGoldReward(boss.GetGoldForLevel(level));
        mission.SetXpReward(boss.GetXpForLevel(level));
    } else {
        mission.SetGoldReward(0);
        mission.SetXpReward(boss.Xp());
    }
    mission.battleType = BattleType::Mission;
    mission.battleData = boss.battleData;
    // Marks the result as a hunt's: no stars and no double-reward offer.
    mission.OnOfflineHuntCompleted = [] {};
    return mission;
}

void OfflineHunt::Fight() {
    // starting_ covers the whole stretch from the press to the battle, so a second press can't
    // mark the boss twice or start two saves.
    if (!selectedSlot || !selectedBoss || starting_) return;
    // Must come before the marking below: a boss already hunted goes to the paid way and its id
    // isn't added again.
    if (selectedSlot->isDisabled) return OfferRematch();
    PlayerData* played = Played();
    // Without a played character the level is 0, so a boss with a requirement of 1 or more is
    // refused.
    const int level = played ? played->level : 0;
    if (level < selectedBoss->levelRequirement) {
        Notice(TextFormat::Format(kLevelRequired, selectedBoss->levelRequirement), NoticeTone::Error);
        return;
    }
    starting_ = true;
    // The id goes in before SaveGame so that the save carries it, and before Refresh so that the
    // overlay and isDisabled show the hunt at once.
    if (played) played->completedOfflineBossIds.push_back(selectedBoss->id);
    selectedSlot->Refresh();
    engine::Ref<OfflineHunt> self = RefAs(this);
    // With no save manager there is nothing to wait for and the hunt starts directly; otherwise
    // the battle waits for the save's callback.
    if (!SaveManager::Instance) return StartHunt();
    SaveManager::Instance->SaveGame([self] {
        if (OfflineHunt* hunt = self.get()) hunt->StartHunt();
    });
}

void OfflineHunt::OfferRematch() {
    OverlayManager* overlay = OverlayManager::Instance;
    if (!overlay) return;
    engine::Ref<OfflineHunt> self = RefAs(this);
    // The second callback is empty because nothing has been changed yet: declining leaves the boss
    // hunted and the window as it was.
    overlay->ShowConfirmation(kRematchQuestion, [self] {
        if (OfflineHunt* hunt = self.get()) hunt->BuyRematch();
    }, [] {});
}

void OfflineHunt::BuyRematch() {
    if (starting_) return;
    // Set before the spend is sent. The refused and failed callbacks clear it again so the player
    // can retry, while a successful write leaves it set on the way into StartHunt.
    starting_ = true;
    engine::Ref<OfflineHunt> self = RefAs(this);
    // The balance is tested inside the write that takes it, so two rematches bought together
    // never spend more than the stored tokens.
    auto written = [self](const docdb::Document&) {
        HideLoading();
        if (OfflineHunt* hunt = self.get(); hunt && hunt->starting_) hunt->StartHunt();
    };
    auto refused = [self](const std::string& message) {
        if (OfflineHunt* hunt = self.get()) hunt->starting_ = false;
        user_charge::Notice(message);
    };
    auto failed = [self] {
        if (OfflineHunt* hunt = self.get()) hunt->starting_ = false;
        HideLoading();
    };
    user_charge::Run(std::make_shared<const FixedSpend>(FirebaseManager::OwnUserId(), kRematchSale, RematchSale()),
                     std::move(written), std::move(refused), kRematchReason, std::move(failed));
}

void OfflineHunt::StartHunt() {
    if (!selectedBoss) return;
    const PlayerData* played = Played();
    // Without a played character the rewards are worked out for level 1, unlike the 0 that Fight
    // uses for its level test.
    const MissionData mission = HuntMission(*selectedBoss, played ? played->level : 1);
    MissionDetails::missionDetailsValue = MissionDetailsValue(mission, 1);
    engine::Ref<OfflineHunt> self = RefAs(this);
    // The mission is captured by value, so the callback can run after this method has returned.
    // Only the window is looked up again, and the battle starts even if it is gone.
    auto covered = [self, mission] {
        HubNavigation* navigation = HubNavigation::Instance;
        // The village (and the hunting house inside it) goes at the end of the frame.
        if (navigation) navigation->ToggleVillageScreen();
        // Switching the window off runs OnDisable, which releases the boss's handle and clears
        // starting_ before StartBattle is called.
        if (OfflineHunt* hunt = self.get()) hunt->gameObject()->SetActive(false);
        if (navigation) navigation->StartBattle(mission.battleData);
        BattleSystem::SetMission(mission);
    };
    ToBattle::BehindTransition(std::move(covered));
}
