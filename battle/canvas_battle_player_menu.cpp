// The battle command menu: commands, the two slot sets and their cycling, cooldowns, the layout.
#include "battle/canvas_battle_player_menu.h"

#include <algorithm>
#include <set>
#include <utility>

#include "battle/atb_system.h"
#include "battle/battle_command_rules.h"
#include "battle/battle_questions.h"
#include "battle/battle_system.h"
#include "battle/canvas_battle_item_select.h"
#include "battle/canvas_battle_speed.h"
#include "battle/canvas_effects.h"
#include "battle/player.h"
#include "battle/skill_info.h"
#include "battle/skill_slot.h"
#include "battle/target_system.h"
#include "data/division_type.h"
#include "data/jutsu_manager.h"
#include "data/player_data.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/talent_manager.h"
#include "engine/debug_log.h"
#include "engine/routine.h"
#include "engine/tween.h"
#include "pvp/live_pvp_system.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"

namespace {
// In a live match a command goes to the room; it acts on both devices when its signal comes back.
// Without the controller the command is dropped rather than played on one device only.
template <typename Send>
bool SentToRoom(Send send) {
    // The result tells the caller whether to stop: false outside a live match, where the command
    // is played locally, and true inside one even when nothing could be sent.
    if (!BattleQuestions::IsOnlinePvp()) return false;
    if (LivePvpSystem::Instance) send(*LivePvpSystem::Instance);
    return true;
}
const PlayerTalent* MainTalents() {
    return TalentManager::Instance ? TalentManager::Instance->mainPlayerTalent : nullptr;
}

// Points into the save's own data, so the result is for use at once and not for keeping. Null
// means there is no save; an empty text means no division, and callers test for both.
const std::string* DivisionText() {
    const SaveManager* saves = SaveManager::Instance;
    return saves && saves->data ? &saves->data->division : nullptr;
}

// Collects the slots in child order and skips children without the component. Hidden slots are
// included, which lets cooldowns run down on the set that is not on show.
template <class T>
std::vector<T*> SlotsUnder(engine::GameObject* container) {
    std::vector<T*> out;
    if (!container) return out;
    for (std::size_t i = 0; i < container->childCount(); ++i) {
        if (auto* s = container->child(i)->GetComponent<T>()) out.push_back(s);
    }
    return out;
}
}  // namespace

// ---- Set --------------------------------------------------------------------------------------

void Set::SetVisible(bool visible) {
    if (icon) icon->SetActive(visible);
    if (skillSet) skillSet->SetActive(visible);
}

// The icon alone decides. OnDisable hides the slot containers but leaves the icons, so the set in
// use can still be told after the menu was closed.
bool Set::IsVisible() const { return icon && icon->activeSelf(); }

// ---- Life -------------------------------------------------------------------------------------

void CanvasBattlePlayerMenu::Awake() {
    // A second menu leaves the first one's callbacks alone, and OnDestroy likewise clears them
    // only for the registered menu.
    if (Instance) return;
    Instance = this;
    // The player's fighter drives the menu through these entries; see PlayerBattleScreens.
    auto self = RefAs(this);
    // These callbacks are static and can outlive the menu, so they hold a weak reference and do
    // nothing once it is gone.
    Player::screens.toggleMenu = [self](bool show) {
        if (self) self->Toggle(show);
    };
    Player::screens.decreaseCooldown = [self](int turns, bool includeTalents) {
        if (self) self->DecreseCooldown(turns, includeTalents);
    };
    Player::screens.removeAllCooldowns = [self] {
        if (self) self->RemoveAllCooldown();
    };
    // The effect preview stands in for the menu while it is open. It gives back only a menu
    // it put away: a preview opened between turns must not open the menu out of turn.
    CanvasEffects::ToggleCommandMenu = [self](bool show) {
        if (!self) return;
        if (!show) {
            self->hiddenByPreview_ = self->IsOpen();
            // Switches the object directly, because Toggle would clear hiddenByPreview_ and the
            // preview could not give the menu back. The target system is left as it is.
            if (self->hiddenByPreview_) self->gameObject()->SetActive(false);
        } else if (std::exchange(self->hiddenByPreview_, false)) {
            self->gameObject()->SetActive(true);
        }
    };
}

void CanvasBattlePlayerMenu::OnDestroy() {
    if (Instance != this) return;
    Instance = nullptr;
    Player::screens.toggleMenu = nullptr;
    Player::screens.decreaseCooldown = nullptr;
    Player::screens.removeAllCooldowns = nullptr;
    CanvasEffects::ToggleCommandMenu = nullptr;
}

void CanvasBattlePlayerMenu::OnEnable() {
    // Runs at the first opening rather than in Awake; the refresh after it decides at each opening
    // whether the slot shows.
    if (!divisionSetUp_) SetUpDivisionSlot();
    RefreshDivisionSlot();
    if (skillInfo) skillInfo->gameObject()->SetActive(false);
    // Brings back the slots that OnDisable hid, on the set the player last used.
    if (currentSet) currentSet->SetVisible(true);
}

void CanvasBattlePlayerMenu::OnDisable() {
    // Hides the slot containers of both sets. currentSet and the icons keep their values, and
    // OnEnable relies on them.
    for (engine::GameObject* container : {ninjutsuSet, talentSet}) {
        if (container) container->SetActive(false);
    }
    // A set cycle cut short leaves no blocker over the next turn's menu.
    if (clickBlocker) clickBlocker->gameObject()->SetActive(false);
}

TargetSystem* CanvasBattlePlayerMenu::targetSystem() const {
    return BattleSystem::Instance ? BattleSystem::Instance->targetSystem : nullptr;
}

void CanvasBattlePlayerMenu::Toggle(bool show) {
    // An explicit opening or closing overrides the preview's claim: once a turn has closed the
    // menu, a preview that ends later does not open it again.
    hiddenByPreview_ = false;
    gameObject()->SetActive(show);
    // The target choice and the effect previews come and go with the menu, so targets are not
    // offered between turns.
    if (TargetSystem* targets = targetSystem()) {
        targets->Toggle(show);
        targets->ShowAllBtnEffectsPreview(show);
    }
}

void CanvasBattlePlayerMenu::Refuse(const std::string& text) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(text, {}, {}, true, NoticeTone::Error);
}

// ---- Commands ---------------------------------------------------------------------------------

void CanvasBattlePlayerMenu::Attack() {
    Player* fighter = Player::Instance;
    if (!fighter) return;
    // The rules are asked before anything is sent or played. A refusal leaves the menu open, so
    // the player can pick another command in the same turn.
    if (auto refusal = BattleCommandRules::Attack(*fighter)) return Refuse(*refusal);
    // The weapon's hit reads the target system's choice, so the menu closes after the swing starts.
    if (!SentToRoom([fighter](LivePvpSystem& live) { live.SendWeaponAttackSignal(fighter); })) fighter->WeaponAttack();
    Toggle(false);
}

void CanvasBattlePlayerMenu::Charge() {
    Player* fighter = Player::Instance;
    if (!fighter) return;
    if (auto refusal = BattleCommandRules::Charge(*fighter)) return Refuse(*refusal);
    if (!SentToRoom([fighter](LivePvpSystem& live) { live.SendChargeSignal(fighter); })) fighter->Charge();
    Toggle(false);
}

void CanvasBattlePlayerMenu::Items() {
    if (auto refusal = BattleCommandRules::Items(BattleQuestions::IsOnlinePvp())) return Refuse(*refusal);
    CanvasBattleItemSelect* picker = BattleSystem::Instance ? BattleSystem::Instance->canvasBattleItemSelect : nullptr;
    // Without a picker the menu stays open, as closing it would leave the player with nothing to
    // press.
    if (!picker) return;
    // Opening the picker sends nothing to the room and does not spend the turn; Back in the picker
    // returns here.
    picker->Toggle();
    Toggle(false);
}

void CanvasBattlePlayerMenu::Run() {
    // With no overlay to ask the question, the retreat goes ahead unasked.
    if (!OverlayManager::Instance) return ConfirmRun();
    auto self = RefAs(this);
    OverlayManager::Instance->ShowConfirmation(BattleCommandRules::kRetreatQuestion, [self] {
        if (self) self->ConfirmRun();
    });
}

void CanvasBattlePlayerMenu::ConfirmRun() {
    // Loops over a copy, so a handler that adds or removes handlers does not disturb the loop.
    for (auto runs = Player::OnRun; auto& run : runs) {
        if (run) run();
    }
    Toggle(false);
    if (BattleSystem::Instance && BattleSystem::Instance->canvasBattleSpeed)
        BattleSystem::Instance->canvasBattleSpeed->Show(false);
    // The match ends for both devices when the run comes back from the room.
    if (SentToRoom([](LivePvpSystem& live) { live.SendRunSignal(Player::Instance); })) return;
    // The meters stand still while the curtain closes: no turn begins behind it.
    if (BattleSystem::Instance && BattleSystem::Instance->atbSystem) BattleSystem::Instance->atbSystem->Cancel();
    CanvasTransition* transition = GameManager::Instance ? GameManager::Instance->canvasTransition : nullptr;
    auto self = RefAs(this);
    // Leaving is put in a callback that the transition runs in its own time, when the menu may be
    // gone, so it too holds a weak reference.
    auto leave = [self] {
        if (self) self->LeaveBattle();
    };
    // Without a transition the battle is left at once.
    if (!transition) return leave();
    transition->ShowAndWaitForEvent(leave, {}, {}, 0.75, 2);
}

void CanvasBattlePlayerMenu::LeaveBattle() {
    BattleSystem* system = BattleSystem::Instance;
    if (!system) return;
    const BattleState& state = system->state();
    // Raids on a village and guild dungeons return to the guild map, other kinds to the village.
    // Both ways test the controller's left flag first, so a battle already left is not left twice.
    if (state.Is(BattleMode::VillageRaid) || state.Is(BattleMode::GuildDungeon)) system->BackToExploration();
    else system->BackToVillage();
}

void CanvasBattlePlayerMenu::Skip() {
    Player* fighter = Player::Instance;
    // Closed before the fighter is checked, so the menu goes away even when there is no fighter.
    Toggle(false);
    if (!fighter) return;
    // Cleared ahead of both paths, so the flag is down whether the skip is played here or sent to
    // the room.
    fighter->spawnSusanoo = false;
    if (SentToRoom([fighter](LivePvpSystem& live) { live.SendTurnChangeSignal(fighter, true); })) return;
    fighter->SkipTurn();
}

void CanvasBattlePlayerMenu::ToggleVisibility() {
    if (!elementsPanel) return;
    const bool wasShown = elementsPanel->activeSelf();
    // The button is fully opaque while the panel is hidden and fades to a quarter while it is
    // shown. The state is read before the switch, so wasShown means the panel is about to hide.
    if (btnToggleVisibility) btnToggleVisibility->color = wasShown ? ui::Color{1, 1, 1, 1} : ui::Color{1, 1, 1, 0.25f};
    elementsPanel->SetActive(!wasShown);
}

// ---- Filling the sets -------------------------------------------------------------------------

void CanvasBattlePlayerMenu::SetUpForBattle() {
    // Called by the battle controller at stage 0 only, so cooldowns carry over into later stages.
    // The skills are loaded before the cooldowns are removed, so the reset reaches the slots with
    // their new contents.
    ShowSet(kNinjutsuSet);
    LoadNinjutsus();
    LoadTalentSkills();
    RemoveAllCooldown();
}

std::vector<NinjutsuSlot*> CanvasBattlePlayerMenu::NinjutsuSlots() const { return SlotsUnder<NinjutsuSlot>(ninjutsuSet); }

std::vector<TalentSlot*> CanvasBattlePlayerMenu::TalentSlots() const { return SlotsUnder<TalentSlot>(talentSet); }

void CanvasBattlePlayerMenu::LoadNinjutsus() {
    const Player* fighter = Player::Instance;
    if (!fighter) return;
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const std::string& id : fighter->equippedJutsus) {
        const bool placeholder = id == PlayerData::kEmptySlot || id == PlayerData::kLockedSlot;
        // Repeated jutsu are dropped but placeholders are kept, and later entries move up. With
        // jutsu A and B, the list A, empty, A, empty, B becomes A, empty, empty, B.
        if (placeholder || seen.insert(id).second) ids.push_back(id);
    }
    std::vector<NinjutsuSlot*> slots = NinjutsuSlots();
    if (ids.size() > slots.size()) {
        engine::DebugLog::Error("battle menu: " + std::to_string(ids.size()) + " jutsu for " +
                                std::to_string(slots.size()) + " slots; the rest are left out");
        // Cut to the number of slots, so the index below stays within both lists.
        ids.resize(slots.size());
    }
    const JutsuManager* jutsus = JutsuManager::Instance;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        NinjutsuSlot* slot = slots[i];
        auto self = RefAs(this);
        slot->OnSelect = [self](const SOJutsu& j, NinjutsuSlot* s) {
            if (self) self->OnJutsuSlotSelected(j, s);
        };
        std::optional<SOJutsu> jutsu = jutsus ? jutsus->GetJutsuById(ids[i]) : std::nullopt;
        if (!jutsu) {
            // A save naming a jutsu the catalogue lacks (an old or altered save) gets an empty
            // slot rather than a battle that cannot start.
            engine::DebugLog::Error("battle menu: no jutsu \"" + ids[i] + "\" in the catalogue");
            // The id is set to the empty-slot marker whatever the record holds, so the slot counts
            // as empty. With no jutsu manager, every id ends up here.
            SOJutsu empty = jutsus ? jutsus->GetEmpty() : SOJutsu{};
            empty.id = std::string(PlayerData::kEmptySlot);
            jutsu = empty;
        }
        slot->SetJutsu(*jutsu);
    }
}

void CanvasBattlePlayerMenu::LoadTalentSkills() {
    std::vector<TalentSlot*> slots = TalentSlots();
    // Emptied before the early returns, so an online raid or a player without talents shows no
    // skills from an earlier battle.
    for (TalentSlot* slot : slots) slot->Clear();
    if (BattleSystem::Instance && BattleSystem::Instance->state().Is(BattleMode::OnlineRaid)) return;
    const PlayerTalent* talents = MainTalents();
    if (!talents) return;
    std::vector<TalentSkill> skills;
    if (talents->HasActiveExtremeTalent()) {
        for (const std::optional<TalentSkill>& skill : talents->GetExtremeTalentSkills()) {
            // Passive skills have nothing to press, and a level below 1 means the skill is not
            // learned; neither gets a slot.
            if (skill && !skill->isPassive && talents->GetExtremeTalentSkillLevel(skill->name) >= 1) skills.push_back(*skill);
        }
    }
    if (talents->HasAnySecretTalent()) {
        // The player can hold two secret talents, and an empty place among them is passed over.
        for (int slot = 0; slot < 2; ++slot) {
            auto secret = talents->GetSecretTalentSkills(slot);
            if (!secret) continue;
            for (const std::optional<TalentSkill>& skill : *secret) {
                if (skill && !skill->isPassive && talents->GetSecretTalentSkillLevel(skill->name) >= 1)
                    skills.push_back(*skill);
            }
        }
    }
    if (skills.size() > slots.size()) {
        engine::DebugLog::Error("battle menu: " + std::to_string(skills.size()) + " talent skills for " +
                                std::to_string(slots.size()) + " slots; the rest are left out");
        // Extreme skills were added first, so when there are too many it is the secret ones at the
        // end that go.
        skills.resize(slots.size());
    }
    for (std::size_t i = 0; i < skills.size(); ++i) {
        auto self = RefAs(this);
        slots[i]->OnSelect = [self](const TalentSkill& s, TalentSlot* slot) {
            if (self) self->OnTalentSlotSelected(s, slot);
        };
        slots[i]->SetTalentSkill(skills[i]);
    }
}

void CanvasBattlePlayerMenu::SetUpDivisionSlot() {
    // Raised before the checks, so the lookup is tried once per menu, whatever comes of it.
    divisionSetUp_ = true;
    const std::string* text = DivisionText();
    if (!division || !text || text->empty()) return;
    // A division text that names no known type leaves the slot without a jutsu, and
    // RefreshDivisionSlot then keeps it hidden.
    std::optional<DivisionType> kind = ParseDivisionType(*text);
    const ResourceManager* resources = ResourceManager::Instance;
    if (!kind || !resources) return;
    auto record = std::find_if(resources->divisions.begin(), resources->divisions.end(),
                               [&](const Division& d) { return d.division == *kind; });
    if (record == resources->divisions.end()) {
        engine::DebugLog::Error("battle menu: no division record for \"" + *text + "\"");
        return;
    }
    division->SetJutsu(record->jutsu);
    auto self = RefAs(this);
    division->OnSelect = [self](const SOJutsu& j, NinjutsuSlot* s) {
        if (self) self->OnJutsuSlotSelected(j, s);
    };
    // Not the last word: OnEnable calls RefreshDivisionSlot next, which hides the slot again if
    // the jutsu has been used.
    division->gameObject()->SetActive(true);
}

void CanvasBattlePlayerMenu::RefreshDivisionSlot() {
    if (!division) return;
    const std::string* text = DivisionText();
    // The flag sits on the fighter and is read at each opening, so the slot disappears from the
    // turn after the cast. With no fighter the jutsu counts as unused.
    const bool used = Player::Instance && Player::Instance->isSpecialClassJutsuUsed;
    // Without a division record the slot holds nothing to cast and stays hidden.
    division->gameObject()->SetActive(text && !text->empty() && !used && division->jutsu.has_value());
}

// ---- Selection and cooldowns ------------------------------------------------------------------

void CanvasBattlePlayerMenu::OnJutsuSlotSelected(const SOJutsu& jutsu, NinjutsuSlot* slot) {
    // Choosing a slot casts nothing. It is remembered and the card is filled; the card's Use then
    // calls StartSelectedCooldown, which acts on the slot remembered here. Talents take the same
    // path.
    selectedSlot = slot;
    if (skillInfo) skillInfo->SetData(jutsu);
}

void CanvasBattlePlayerMenu::OnTalentSlotSelected(const TalentSkill& skill, TalentSlot* slot) {
    selectedSlot = slot;
    if (skillInfo) skillInfo->SetData(skill);
}

void CanvasBattlePlayerMenu::StartSelectedCooldown() {
    // Works for jutsu and talents alike, since both slot types are held through their common base.
    if (selectedSlot) selectedSlot->ShowCoolDown();
}

void CanvasBattlePlayerMenu::DecreseCooldown(int turns, bool includeTalents) {
    // The division's slot sits outside both containers and is not counted down here.
    for (NinjutsuSlot* slot : NinjutsuSlots()) slot->DecreaseCooldown(turns);
    if (!includeTalents) return;
    for (TalentSlot* slot : TalentSlots()) slot->DecreaseCooldown(turns);
}

void CanvasBattlePlayerMenu::RemoveAllCooldown() {
    for (NinjutsuSlot* slot : NinjutsuSlots()) slot->RemoveCooldown();
    for (TalentSlot* slot : TalentSlots()) slot->RemoveCooldown();
    const std::string* text = DivisionText();
    // The division's slot is not found by the two loops, so it needs its own reset.
    if (division && text && !text->empty()) division->RemoveCooldown();
}

// ---- Set cycling ------------------------------------------------------------------------------

void CanvasBattlePlayerMenu::ShowSet(const std::string& name) {
    // Cleared first, so a name that matches no set hides them all and leaves no current set
    // behind.
    currentSet = nullptr;
    for (Set& s : sets) {
        const bool match = s.name == name;
        s.SetVisible(match);
        // This points into the sets vector, so sets must not be added or removed while it is in
        // use; growth could move the elements.
        if (match) currentSet = &s;
    }
}

void CanvasBattlePlayerMenu::CycleSet() {
    const PlayerTalent* talents = MainTalents();
    // Without an extreme or a secret talent there is no second set worth turning to.
    if (!talents || (!talents->HasActiveExtremeTalent() && !talents->HasAnySecretTalent())) return;
    // A visible blocker means a cycle is still running. The blocker does not cover the switch
    // button, so the press has to be refused here; otherwise two rotations would overlap and each
    // would advance the set.
    if (clickBlocker && clickBlocker->gameObject()->activeSelf()) return;
    // The starting point is read from the icons rather than from the last index, because ShowSet
    // changes the set without touching activeIndex_. With no icon shown, the first set is taken.
    activeIndex_ = 0;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        if (sets[i].IsVisible()) {
            activeIndex_ = static_cast<int>(i);
            break;
        }
    }
    ShowClickBlocker();
    RotateSlots();
}

void CanvasBattlePlayerMenu::ShowClickBlocker() {
    if (!clickBlocker) return;
    // Seconds, shared by the number and the shrinking fill so that both end together.
    const int countdown = 1;
    clickBlocker->gameObject()->SetActive(true);
    clickBlocker->SetFill(1);
    StartRoutine(ClickBlockerCountdown(countdown));
    auto self = RefAs(this);
    engine::Tweens::To(
        clickBlocker->gameObject(), 1, 0, countdown,
        [self](float v) {
            if (self && self->clickBlocker) self->clickBlocker->SetFill(v);
        },
        engine::Ease::Linear,
        [self] {
            // The end of the tween is what lifts the blocker; if the menu closes earlier,
            // OnDisable does it.
            if (self && self->clickBlocker) self->clickBlocker->gameObject()->SetActive(false);
        });
}

engine::Routine CanvasBattlePlayerMenu::ClickBlockerCountdown(int countdown) {
    // A countdown of 1 shows "1" for one second and ends; a countdown of 3 would show 3, 2 and 1.
    while (countdown >= 1) {
        if (clickBlockerTime) clickBlockerTime->text = std::to_string(countdown);
        co_await engine::Seconds{1};
        --countdown;
    }
}

void CanvasBattlePlayerMenu::RotateSlots() {
    std::vector<SkillSlot*> slots;
    for (engine::GameObject* container : {ninjutsuSet, talentSet}) {
        // Slots out of sight are left out, so the set that is hidden now does not turn in.
        if (!container || !container->activeInHierarchy()) continue;
        for (std::size_t i = 0; i < container->childCount(); ++i) {
            engine::GameObject* child = container->child(i);
            if (auto* slot = child->GetComponent<SkillSlot>(); slot && child->activeInHierarchy()) slots.push_back(slot);
        }
    }
    for (SkillSlot* slot : slots) slot->RotateIn();
    // The list is moved into the routine, which needs it after this method has returned; it must
    // not be read here afterwards.
    StartRoutine(RotateRoutine(std::move(slots)));
}

engine::Routine CanvasBattlePlayerMenu::RotateRoutine(std::vector<SkillSlot*> slots) {
    std::vector<engine::Ref<SkillSlot>> held;
    // Slots can be destroyed during the wait, so weak references replace the plain pointers before
    // it.
    for (SkillSlot* s : slots) held.push_back(s->RefAs(s));
    co_await engine::Seconds{SkillSlot::rotateTime};
    // The sets change places between the two halves of the turn, after the old slots have turned
    // in.
    AdvanceSet();
    for (auto& s : held) {
        // The old slots are hidden by now but still turn back, so they are not left turned when
        // their set comes up again.
        if (s) s->RotateOut();
    }
    // The slots of the set now shown turn in as well.
    for (engine::GameObject* container : {ninjutsuSet, talentSet}) {
        if (!container || !container->activeInHierarchy()) continue;
        for (std::size_t i = 0; i < container->childCount(); ++i) {
            auto* slot = container->child(i)->GetComponent<SkillSlot>();
            if (!slot) continue;
            // With a single set, AdvanceSet returns to the same slots, which have already been
            // turned back above; they are not turned twice.
            bool already = std::any_of(held.begin(), held.end(), [slot](const auto& h) { return h.get() == slot; });
            if (!already) slot->RotateOut();
        }
    }
}

void CanvasBattlePlayerMenu::AdvanceSet() {
    if (sets.empty()) return;
    // At most the first two sets take part. With two, index 0 goes to 1 and 1 goes back to 0; with
    // one, the index stays 0.
    const int maxIndex = std::min<int>(1, static_cast<int>(sets.size()) - 1);
    sets[static_cast<std::size_t>(activeIndex_)].SetVisible(false);
    activeIndex_ = activeIndex_ + 1 > maxIndex ? 0 : activeIndex_ + 1;
    currentSet = &sets[static_cast<std::size_t>(activeIndex_)];
    currentSet->SetVisible(true);
    // The card may describe a skill of the set just put away, so it closes.
    if (skillInfo) skillInfo->gameObject()->SetActive(false);
}

// ---- Layout -----------------------------------------------------------------------------------

namespace {
// Builds one slot of either kind: a button with an icon, a caption and four hidden overlays. The
// slot component sits on the button's own object, and its fields are filled here.
template <class T>
T* MakeSlot(engine::GameObject* parent, const std::string& name, ui::Rect r) {
    using namespace ui;
    namespace pal = build::palette;
    Button* button = build::TextButton(parent, name, r, "", pal::kPanelLight, 18);
    auto* slot = button->gameObject()->AddComponent<T>();
    slot->button = button;
    // The icon leaves a margin for the caption: a slot of 104 by 132 gets an icon of 80 by 88.
    auto* iconObject = build::Node(button->gameObject(), "Icon", {0, -10, r.w - 24, r.h - 44});
    slot->icon = iconObject->AddComponent<Image>();
    // Transparent at first, so a slot without a picture shows no white square.
    slot->icon->color = {0, 0, 0, 0};
    slot->icon->preserveAspect = true;
    slot->icon->raycastTarget = false;
    // Taken while the button's own label is the one text below it; the overlays add more texts
    // further down.
    slot->caption = button->gameObject()->GetComponentInChildren<Text>();
    if (auto* rect = slot->caption->gameObject()->template GetComponent<RectTransform>()) {
        rect->anchorMin = {0, 1};
        rect->anchorMax = {1, 1};
        rect->position = {0, -16};
        rect->size = {-6, 28};
    }
    slot->caption->autoSize = true;
    auto overlay = [&](const char* n, Color c, const std::string& text) {
        auto* o = build::Fill(button->gameObject(), n, 3);
        auto* img = o->AddComponent<Image>();
        img->color = c;
        // Overlays let taps through, so a covered slot still reaches Select, where the slot
        // decides what to do.
        img->raycastTarget = false;
        if (!text.empty()) build::Label(o, "Text", {0, 0, r.w, r.h}, text, 22)->color = pal::kText;
        o->SetActive(false);
        return o;
    };
    slot->notEnoughCp = overlay("NotEnoughCp", {0.1f, 0.2f, 0.6f, 0.45f}, "CP");
    slot->restricted = overlay("Restricted", {0.6f, 0.1f, 0.1f, 0.55f}, "X");
    slot->locked = overlay("Locked", {0, 0, 0, 0.75f}, "Locked");
    // Gets no fixed text, because its label carries the number of turns and is created separately
    // below.
    slot->cooldownPanel = overlay("Cooldown", {0, 0, 0, 0.7f}, "");
    slot->cooldownText = build::Label(slot->cooldownPanel, "Text", {0, 0, r.w, r.h}, "", 44);
    slot->cooldownText->color = pal::kGold;
    auto* ref = slot;
    button->onClick.AddListener([held = slot->RefAs(ref)] {
        if (held) held->Select();
    });
    return slot;
}
}  // namespace

CanvasBattlePlayerMenu* CanvasBattlePlayerMenu::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    // The strip along the bottom: commands on the left, the slot set in the middle, the set
    // switch on the right; the card rises above the strip's left end.
    auto* root = build::Node(parent, kName, {0, -88, 1880, 160}, {0.5f, 1});
    auto* menu = root->AddComponent<CanvasBattlePlayerMenu>();
    build::Fill(root, "Frame")->AddComponent<Image>()->color = {0.08f, 0.07f, 0.1f, 0.88f};

    auto* commands = build::Node(root, "Commands", {-700, 0, 460, 150});
    struct Command {
        const char* name;
        const char* caption;
        float x, y;
        // A pointer to the method lets one loop wire the five buttons. A new command needs a row
        // in the list and a method without parameters.
        void (CanvasBattlePlayerMenu::*action)();
    };
    const Command list[] = {{"BtnAttack", "Attack", -150, -36, &CanvasBattlePlayerMenu::Attack},
                            {"BtnCharge", "Charge", 0, -36, &CanvasBattlePlayerMenu::Charge},
                            {"BtnItems", "Items", 150, -36, &CanvasBattlePlayerMenu::Items},
                            {"BtnRun", "Retreat", -75, 36, &CanvasBattlePlayerMenu::Run},
                            {"BtnSkip", "Skip", 75, 36, &CanvasBattlePlayerMenu::Skip}};
    // The button listeners share this weak reference, so a press after the menu is destroyed does
    // nothing.
    auto self = menu->RefAs(menu);
    for (const Command& c : list) {
        // Compared as a string, since comparing the two char pointers would compare addresses.
        Color colour = std::string(c.name) == "BtnAttack" ? pal::kAccent : pal::kButton;
        build::TextButton(commands, c.name, {c.x, c.y, 140, 64}, c.caption, colour, 28)
            ->onClick.AddListener([self, action = c.action] {
                if (self) (self.get()->*action)();
            });
    }

    auto* setHolder = build::Node(root, "Sets", {100, 0, 1120, 160});
    const float slotW = 104, slotH = 132, step = 110;
    auto makeSet = [&](const char* name) {
        auto* container = build::Node(setHolder, name, {0, 0, 1100, 160});
        return container;
    };
    menu->ninjutsuSet = makeSet("NinjutsuSet");
    menu->talentSet = makeSet("TalentSet");
    for (int i = 0; i < kSlotsPerSet; ++i) {
        // Centres the row on 0. Eight slots, for example, would run from -385 to 385 in steps of
        // 110; dividing by 2.0f keeps the half step that an even count needs.
        const float x = (static_cast<float>(i) - (kSlotsPerSet - 1) / 2.0f) * step;
        MakeSlot<NinjutsuSlot>(menu->ninjutsuSet, "Slot" + std::to_string(i), {x, 0, slotW, slotH});
        // Both kinds use the same places, so a talent appears exactly where a jutsu was.
        MakeSlot<TalentSlot>(menu->talentSet, "Slot" + std::to_string(i), {x, 0, slotW, slotH});
    }
    // The division's special class jutsu sits above the strip's right end.
    menu->division = MakeSlot<NinjutsuSlot>(setHolder, "Division", {4.5f * step, -165, slotW, slotH});
    menu->division->gameObject()->SetActive(false);

    // The set switch with the mark of the set in use.
    auto* cycle = build::TextButton(root, "BtnCycleSet", {810, 0, 200, 136}, "", pal::kPanelLight, 24);
    cycle->onClick.AddListener([self] {
        if (self) self->CycleSet();
    });
    // The two marks take the place of the button's own caption, which is hidden before they are
    // added.
    if (auto* t = cycle->gameObject()->GetComponentInChildren<Text>()) t->gameObject()->SetActive(false);
    auto mark = [&](const char* name, const char* text) {
        auto* label = build::Label(cycle->gameObject(), name, {0, 0, 190, 140}, text, 26);
        label->color = pal::kGold;
        return label->gameObject();
    };
    // The order matters: AdvanceSet works by index, with the jutsu at 0 and the talents at 1. Both
    // are added before ShowSet below keeps a pointer to one of them.
    menu->sets.push_back({kNinjutsuSet, mark("NinjutsuMark", "Ninjutsu\n(switch)"), menu->ninjutsuSet});
    menu->sets.push_back({kTalentSet, mark("TalentMark", "Talents\n(switch)"), menu->talentSet});

    // Created after the slots so that it lies over them and catches taps while the sets turn.
    auto* blocker = build::Node(setHolder, "ClickBlocker", {0, 0, 1120, 160});
    menu->clickBlocker = blocker->AddComponent<Image>();
    menu->clickBlocker->color = {0, 0, 0, 0.55f};
    menu->clickBlocker->fillMethod = Image::Fill::Horizontal;
    menu->clickBlockerTime = build::Label(blocker, "Time", {0, 0, 200, 100}, "", 64);
    menu->clickBlockerTime->color = pal::kGold;
    blocker->SetActive(false);

    // The element chart, shown and hidden by its button.
    auto* toggle = build::TextButton(root, "BtnToggleVisibility", {-810, -110, 200, 50}, "Elements", pal::kPanelLight, 22);
    menu->btnToggleVisibility = toggle->gameObject()->GetComponent<Image>();
    toggle->onClick.AddListener([self] {
        if (self) self->ToggleVisibility();
    });
    auto* chart = build::Panel(root, "ElementsPanel", {-440, -110, 520, 50}, pal::kPanel);
    build::Label(chart, "Text", {0, 0, 510, 44}, "Fire > Wind > Lightning > Earth > Water > Fire", 20)->color = pal::kText;
    chart->SetActive(false);
    menu->elementsPanel = chart;

    // The card, in the sky above the player's side, clear of the fighters and their panels.
    auto* card = build::Panel(root, "SkillInfo", {-640, -690, 560, 360}, {0.12f, 0.10f, 0.15f, 0.97f});
    auto* info = card->AddComponent<SkillInfo>();
    auto* iconObject = build::Node(card, "Icon", {-210, -110, 100, 100});
    info->icon = iconObject->AddComponent<Image>();
    info->icon->preserveAspect = true;
    info->name = build::Label(card, "Name", {70, -135, 400, 44}, "", 32, TextAlign::MiddleLeft);
    info->name->color = pal::kGold;
    info->type = build::Label(card, "Type", {70, -95, 400, 34}, "", 24, TextAlign::MiddleLeft);
    info->desc = build::Label(card, "Desc", {0, -20, 520, 100}, "", 22, TextAlign::UpperLeft);
    info->desc->color = pal::kText;
    auto stat = [&](const char* name, const char* caption, float x) {
        build::Label(card, std::string(name) + "Caption", {x, 60, 170, 30}, caption, 20)->color = pal::kMuted;
        return build::Label(card, name, {x, 92, 170, 36}, "", 28);
    };
    info->damage = stat("Damage", "Damage", -190);
    info->cpCost = stat("CpCost", "CP", 0);
    info->coolDown = stat("CoolDown", "Cooldown", 190);
    auto* notEnough = build::Label(card, "NotEnoughChakra", {-100, 140, 320, 40}, "Not enough chakra", 24);
    notEnough->color = pal::kAccent;
    info->notEnoughChakraLabel = notEnough->gameObject();
    info->btnUse = build::TextButton(card, "BtnUse", {170, 140, 180, 60}, "Use", pal::kAccent, 30);
    info->btnUse->onClick.AddListener([held = info->RefAs(info)] {
        if (held) held->Use();
    });
    // Tapping beside the card puts it away without casting.
    auto* close = build::TextButton(card, "BtnClose", {250, -150, 44, 44}, "x", pal::kButton, 24);
    close->onClick.AddListener([card] { card->SetActive(false); });
    // Pressing Use on the card leads back to the slot chosen last and starts its cooldown.
    info->OnUse = [self] {
        if (self) self->StartSelectedCooldown();
    };
    card->SetActive(false);
    menu->skillInfo = info;

    // Gives currentSet its first value, so the first OnEnable has a set to show.
    menu->ShowSet(kNinjutsuSet);
    // Handed back hidden; the menu appears when Toggle(true) is called for the player's turn.
    root->SetActive(false);
    return menu;
}
