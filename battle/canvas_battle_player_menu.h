// The battle command menu: the human player's commands and skill sets while its fighter has the turn.
#pragma once

#include <string>
#include <vector>

#include "data/so_jutsu.h"
#include "data/talent_skill.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

class NinjutsuSlot;
class SkillInfo;
class SkillSlot;
class TalentSlot;
class TargetSystem;

// A slot set: its name, the mark shown while it is the set in use, and its slot container.
struct Set {
    std::string name;
    engine::GameObject* icon = nullptr;
    engine::GameObject* skillSet = nullptr;

    void SetVisible(bool visible);
    bool IsVisible() const;
};

// One per battle screen (`Instance`). The player's turn start opens it and lowers the
// cooldowns; every command and cast closes it. A command the fighter's effects, CP or HP
// forbid says why in the overlay's popup and changes nothing; the menu stays open.
// Main thread only.
class CanvasBattlePlayerMenu : public engine::Behaviour {
public:
    static constexpr const char* kName = "CanvasBattlePlayerMenu";
    static constexpr const char* kNinjutsuSet = "Ninjutsu";
    static constexpr const char* kTalentSet = "Talents";
    static constexpr int kSlotsPerSet = 10;
    static inline CanvasBattlePlayerMenu* Instance = nullptr;

    SkillInfo* skillInfo = nullptr;
    engine::GameObject* ninjutsuSet = nullptr;
    engine::GameObject* talentSet = nullptr;
    engine::GameObject* elementsPanel = nullptr;
    NinjutsuSlot* division = nullptr;
    ui::Image* btnToggleVisibility = nullptr;
    ui::Image* clickBlocker = nullptr;
    ui::Text* clickBlockerTime = nullptr;
    std::vector<Set> sets;
    SkillSlot* selectedSlot = nullptr;
    Set* currentSet = nullptr;

    // Shows or hides the menu with the target system and the effect-preview buttons.
    void Toggle(bool show);
    bool IsOpen() const { return gameObject()->activeSelf(); }

    void Attack();
    void Charge();
    void Items();
    void Run();
    void Skip();
    void ToggleVisibility();

    void CycleSet();
    void ShowSet(const std::string& name);
    void LoadNinjutsus();
    void LoadTalentSkills();
    void DecreseCooldown(int turns, bool includeTalents);
    void RemoveAllCooldown();
    // Battle start: the jutsu set shown, both sets filled, every cooldown gone.
    void SetUpForBattle();

    std::vector<NinjutsuSlot*> NinjutsuSlots() const;
    std::vector<TalentSlot*> TalentSlots() const;
    TargetSystem* targetSystem() const;

    // Builds the hidden menu under the parent.
    static CanvasBattlePlayerMenu* Build(engine::GameObject* parent);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnJutsuSlotSelected(const SOJutsu& jutsu, NinjutsuSlot* slot);
    void OnTalentSlotSelected(const TalentSkill& skill, TalentSlot* slot);
    void StartSelectedCooldown();
    void SetUpDivisionSlot();
    void RefreshDivisionSlot();
    void ConfirmRun();
    void LeaveBattle();
    void ShowClickBlocker();
    void RotateSlots();
    void AdvanceSet();
    void Refuse(const std::string& text);
    engine::Routine ClickBlockerCountdown(int countdown);
    engine::Routine RotateRoutine(std::vector<SkillSlot*> slots);

    int activeIndex_ = 0;
    bool divisionSetUp_ = false;
    // The effect preview put the open menu away and owes it back.
    bool hiddenByPreview_ = false;
};
