// The talent ritual: a held talent's skills back to level 0 with all their TP refunded, or
// the talent removed with half of them refunded.
#pragma once

#include <string>
#include <vector>

#include "docdb/value.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Both operations are paid in tokens; the price, the refund and the talent's change are one
// store write, and the refund is counted from the document that write reads. Main thread only.
class CanvasTalentRitual : public engine::Behaviour {
public:
    static constexpr int kResetCost = 500;
    static constexpr int kRemoveCost = 1000;
    static constexpr const char* kNoTalent = "You don't have an active talent for this type.";

    ui::Text* unspentTp = nullptr;
    ui::Text* spentTp = nullptr;
    ui::Text* talentName = nullptr;
    ui::Image* talentIcon = nullptr;
    ui::Button* btnReset = nullptr;
    ui::Button* btnRemove = nullptr;
    std::vector<ui::Button*> selectTalentButtons;
    int totalTpSpent = 0;
    int selectedSlot = -1;

    static CanvasTalentRitual* Create(engine::GameObject* parent);

    // The user document field of a slot: -1 the extreme talent, 0..2 a secret slot, any other
    // value the extreme talent.
    static std::string TalentField(int slot);
    // The TP the stored levels of the talent cost: for a skill at level n, the costs of levels
    // 1..n (`costs[i]` is level i + 1's). A level the table does not cover counts nothing.
    static int TotalTpSpent(const docdb::Document& userData, const std::string& field, const std::string& talent,
                            const std::vector<int>& costs);
    // The TP cost of levels 1..10 from the talent manager; short when the table is.
    static std::vector<int> TpCosts();

    void Open();
    void LoadTalentData(int slot);
    void ShowButtonCheck(int button);
    void ShowTalentData(const docdb::Document& userData);
    void PromptReset();
    void PromptRemoveTalent();
};
