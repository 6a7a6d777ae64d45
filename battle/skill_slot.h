// The command menu's skill slots: one jutsu or talent skill each, with cooldown and refusal marks.
#pragma once

#include <functional>
#include <optional>

#include "data/so_jutsu.h"
#include "data/talent_skill.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

class Character;

// A button with overlays. The cooldown counts the player's turns: a skill with cooldown c
// used on turn t is ready again at the start of turn t + c + 1. The counter stays within
// 0..99. Main thread only.
class SkillSlot : public engine::Behaviour {
public:
    static constexpr double rotateTime = 0.2;
    static constexpr int kMaxCooldown = 99;

    ui::Image* icon = nullptr;
    engine::GameObject* cooldownPanel = nullptr;
    ui::Text* cooldownText = nullptr;
    engine::GameObject* notEnoughCp = nullptr;
    engine::GameObject* restricted = nullptr;
    engine::GameObject* locked = nullptr;
    ui::Button* button = nullptr;
    // A short caption under the icon (the skill's name); empty for an empty slot.
    ui::Text* caption = nullptr;

    int CurCooldown() const { return curCooldown_; }

    virtual void Refresh() {}
    virtual void Select() {}
    virtual void ShowCoolDown() {}
    // Lowers the counter by n (held within 0..99); at 0 the slot is ready again.
    void DecreaseCooldown(int n);
    void RemoveCooldown();
    // Horizontal scale to 0, and back to 1, each over rotateTime.
    void RotateIn();
    void RotateOut();

protected:
    void Awake() override;
    void OnEnable() override { Refresh(); }
    // Starts a cooldown of `turns` as the used skill's definition gives it.
    void StartCooldown(int turns);
    static void Show(engine::GameObject* o, bool show) {
        if (o) o->SetActive(show);
    }

private:
    int curCooldown_ = 0;
};

// A jutsu slot of the "Ninjutsu" set (and the division's special class jutsu).
class NinjutsuSlot : public SkillSlot {
public:
    std::function<void(const SOJutsu&, NinjutsuSlot*)> OnSelect;
    std::optional<SOJutsu> jutsu;

    void SetJutsu(const SOJutsu& j);
    void Refresh() override;
    // Ignored for an empty, locked or cooling slot; a taijutsu the fighter's HP cannot pay
    // for says so and goes no further.
    void Select() override;
    void ShowCoolDown() override;
    // Whether the jutsu is a placeholder ("EMPTY" or "LOCKED") or missing.
    bool IsEmpty() const;
};

// A slot of the talent set: an active skill of the player's extreme or secret talents.
class TalentSlot : public SkillSlot {
public:
    std::function<void(const TalentSkill&, TalentSlot*)> OnSelect;
    std::optional<TalentSkill> talentSkill;

    void SetTalentSkill(const TalentSkill& s);
    void Clear();
    void Refresh() override;
    void Select() override;
    void ShowCoolDown() override;
};
