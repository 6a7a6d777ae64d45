// The talent ritual's view of a held talent and its reset and removal.
#include "progression/canvas_talent_ritual.h"

#include <memory>
#include <optional>

#include "backend/firebase_manager.h"
#include "data/ninja_rank.h"
#include "data/save_manager.h"
#include "data/talent_manager.h"
#include "data/text_format.h"
#include "progression/progression_commands.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// Lets the player look at one held talent and pay to reset or remove it. A slot button calls
// LoadTalentData, which keeps the slot, fetches the user document and hands it to ShowTalentData;
// that fills the labels and totalTpSpent, which both prompts quote. A confirmed prompt builds a
// TalentRitual, runs it through user_charge and, in the completion callback, changes the local
// PlayerTalent and arranges for the slot to be loaded again. Slot -1 stands for the extreme
// talent, and callbacks test their Ref before using the screen.
PlayerTalent* Talents() { return TalentManager::Instance ? TalentManager::Instance->mainPlayerTalent : nullptr; }

// Yields nothing when there is no player talent data, so one test on the result covers both that
// case and a slot without a talent.
std::optional<std::string> HeldName(int slot) {
    const PlayerTalent* talents = Talents();
    if (!talents) return std::nullopt;
    return slot < 0 ? talents->GetExtremeTalentName() : talents->GetSecretTalentName(slot);
}

// Without a game manager or overlay the question is dropped and onYes never runs, so no charge
// starts unasked.
void Ask(const std::string& question, std::function<void()> onYes) {
    if (GameManager::Instance && GameManager::Instance->overlayManager) {
        GameManager::Instance->overlayManager->ShowConfirmation(question, std::move(onYes), {}, false);
    }
}

}  // namespace

std::string CanvasTalentRitual::TalentField(int slot) {
    // The range test comes before the lookup because slot is used directly as the index into
    // kSecretFields, and -1 is a regular value here.
    if (slot >= 0 && slot < kSecretTalentSlots) return PlayerTalent::kSecretFields[slot];
    return PlayerTalent::kExtremeField;
}

std::vector<int> CanvasTalentRitual::TpCosts() {
    std::vector<int> costs;
    const TalentManager* manager = TalentManager::Instance;
    // Without a manager the list stays empty; every spent total is then 0, and ShowTalentData
    // leaves the reset button disabled.
    for (int level = 1; manager && level <= 10; ++level) {
        std::optional<int> cost = manager->GetTpCost(level);
        // Stops at the first gap instead of skipping it, because position carries the level: if
        // level 4 were skipped, level 5's cost would land in costs[3] and be charged as level 4's.
        if (!cost) break;
        costs.push_back(*cost);
    }
    return costs;
}

// Walks field, then talent, then skill to level in the document; a missing or non-map step on the
// way means nothing was spent. With costs {1, 2, 3} and stored levels 2 and 5, the first skill
// adds 1 + 2 and the second 1 + 2 + 3, giving 9.
int CanvasTalentRitual::TotalTpSpent(const docdb::Document& userData, const std::string& field,
                                     const std::string& talent, const std::vector<int>& costs) {
    const docdb::Map* slot = docdb::FieldOrNull(userData, field).if_map();
    if (!slot) return 0;
    const docdb::Map* skills = docdb::FieldOrNull(*slot, talent).if_map();
    if (!skills) return 0;
    std::int64_t total = 0;
    for (const auto& [skill, value] : *skills) {
        // A stored level outside 0..10 is pulled into that range, so a negative one adds nothing
        // and a huge one cannot stretch the loop.
        const std::int64_t level = std::clamp<std::int64_t>(value.ToInt64(), 0, 10);
        for (std::int64_t i = 0; i < level && i < static_cast<std::int64_t>(costs.size()); ++i) total += costs[i];
    }
    // The sum is kept in 64 bits and capped here, so a large cost table cannot wrap the int
    // result.
    return static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<int>::max()));
}

// Builds the whole screen under the parent and leaves it inactive; Open shows it after the rank
// test. The listeners capture a Ref, not the raw pointer, and do nothing once it yields null.
CanvasTalentRitual* CanvasTalentRitual::Create(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Fill(parent, "CanvasTalentRitual");
    root->AddComponent<Image>()->color = pal::kInk;
    auto* screen = root->AddComponent<CanvasTalentRitual>();
    engine::Ref<CanvasTalentRitual> self = screen->RefAs(screen);
    build::Label(root, "Title", {0, -470, 900, 80}, "Talent Ritual", 56)->color = pal::kGold;
    static const char* kCaptions[] = {"Extreme", "Secret 1", "Secret 2", "Secret 3"};
    // Button i selects slot i - 1: button 0 loads slot -1, the extreme talent, and button 3 loads
    // secret slot 2. The captions must stay in this order.
    for (int i = 0; i < 4; ++i) {
        auto* button = build::TextButton(root, "BtnSlot" + std::to_string(i), {-760, -130.0f + i * 140, 280, 110},
                                         kCaptions[i], pal::kButton, 30);
        build::Panel(button->gameObject(), "Check", {120, -35, 24, 24}, pal::kGold)->SetActive(false);
        button->onClick.AddListener([self, i] {
            if (CanvasTalentRitual* open = self.get()) {
                open->LoadTalentData(i - 1);
                open->ShowButtonCheck(i);
            }
        });
        screen->selectTalentButtons.push_back(button);
    }
    screen->talentIcon = build::Panel(root, "TalentIcon", {0, -260, 160, 160}, pal::kButton)->GetComponent<Image>();
    screen->talentName = build::Label(root, "TalentName", {0, -130, 900, 70}, "N/A", 44);
    build::Label(root, "SpentCaption", {-200, -20, 360, 60}, "TP spent", 32)->color = pal::kMuted;
    screen->spentTp = build::Label(root, "SpentTp", {200, -20, 360, 60}, "N/A", 36);
    build::Label(root, "UnspentCaption", {-200, 60, 360, 60}, "TP unspent", 32)->color = pal::kMuted;
    screen->unspentTp = build::Label(root, "UnspentTp", {200, 60, 360, 60}, "N/A", 36);
    screen->btnReset = build::TextButton(root, "BtnReset", {-200, 220, 340, 90}, "Reset (500)", pal::kAccent, 30);
    screen->btnRemove = build::TextButton(root, "BtnRemove", {200, 220, 340, 90}, "Remove (1000)", pal::kAccent, 30);
    screen->btnReset->onClick.AddListener([self] {
        if (CanvasTalentRitual* open = self.get()) open->PromptReset();
    });
    screen->btnRemove->onClick.AddListener([self] {
        if (CanvasTalentRitual* open = self.get()) open->PromptRemoveTalent();
    });
    auto* close = build::TextButton(root, "BtnClose", {760, 450, 260, 80}, "Close", pal::kButton, 30);
    close->onClick.AddListener([self] {
        if (CanvasTalentRitual* open = self.get()) open->gameObject()->SetActive(false);
    });
    root->SetActive(false);
    return screen;
}

void CanvasTalentRitual::Open() {
    PlayerData* played = Played();
    // Missing player data or a rank text that does not parse counts as Genin, so access is refused
    // when the rank is unknown.
    const NinjaRank rank =
        played ? ParseNinjaRank(played->rank).value_or(NinjaRank::Genin) : NinjaRank::Genin;
    if (rank < NinjaRank::Jounin) {
        user_charge::Notice("You must be at-least Jonin rank to access this facility.");
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    // Slot -1 and button 0 are the same choice, so these two calls have to change together.
    LoadTalentData(-1);
    ShowButtonCheck(0);
}

void CanvasTalentRitual::ShowButtonCheck(int button) {
    for (std::size_t i = 0; i < selectTalentButtons.size(); ++i) {
        engine::GameObject* object = selectTalentButtons[i]->gameObject();
        // The mark is found by position: Create adds the Check panel after the button has been
        // built, so it must remain the second child. A button with fewer children is skipped.
        if (object->childCount() > 1) object->child(1)->SetActive(static_cast<int>(i) == button);
    }
}

void CanvasTalentRitual::LoadTalentData(int slot) {
    selectedSlot = slot;
    FirebaseManager* access = FirebaseManager::Instance;
    // Leaves before the loading overlay goes up, since no answer would arrive to take it down.
    if (!access) return;
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    engine::Ref<CanvasTalentRitual> self = RefAs(this);
    // The answer is drawn for selectedSlot as it stands on arrival, not as it was when asked. The
    // document holds the fields of all slots, so a late answer after a quick switch still shows
    // the current one. The overlay is hidden even when no document came or the screen is gone.
    access->LoadUserDocument([self](std::optional<docdb::Document> document) {
        if (CanvasTalentRitual* screen = self.get(); screen && document) screen->ShowTalentData(*document);
        if (GameManager::Instance) GameManager::Instance->HideLoading();
    });
}

void CanvasTalentRitual::ShowTalentData(const docdb::Document& userData) {
    const PlayerTalent* talents = Talents();
    // Which talent is held comes from the local player data, while its levels and the unspent TP
    // come from the document.
    const std::optional<Talent> talent = !talents ? std::nullopt
                                         : selectedSlot < 0 ? talents->GetExtremeTalentInfo()
                                                            : talents->GetSecretTalentInfo(selectedSlot);
    talentIcon->gameObject()->SetActive(talent.has_value());
    btnReset->interactable = talent.has_value();
    btnRemove->interactable = talent.has_value();
    if (!talent) {
        // Cleared so that the prompts cannot quote the total of the slot shown before.
        totalTpSpent = 0;
        user_charge::Notice(kNoTalent);
        talentName->text = "N/A";
        spentTp->text = "N/A";
        unspentTp->text = "N/A";
        return;
    }
    unspentTp->text = std::to_string(docdb::FieldOrNull(userData, "tp").ToInt32());
    totalTpSpent = TotalTpSpent(userData, TalentField(selectedSlot), talent->name, TpCosts());
    spentTp->text = std::to_string(totalTpSpent);
    // A talent whose skills are all at level 0 has nothing to refund, so it can be removed but not
    // reset.
    btnReset->interactable = totalTpSpent > 0;
    talentName->text = talent->name;
    talentIcon->sprite = talent->icon.reference;
}

// The question quotes the total from the last load. The closing message reads the shared refund
// instead, which is handed to the operation and may differ if the document changed in between.
void CanvasTalentRitual::PromptReset() {
    engine::Ref<CanvasTalentRitual> self = RefAs(this);
    Ask(TextFormat::Format("This operation costs 500 tokens. You will be refunded {0}TP and all your talent skill level "
                           "will reset to 0.\nProceed?",
                           totalTpSpent),
        [self] {
            CanvasTalentRitual* screen = self.get();
            PlayerTalent* talents = Talents();
            if (!screen || !talents) return;
            // Slot, talent and skills are read again at the moment of the yes, so the operation
            // works on what is held then and not on what was held when the box opened.
            const int slot = screen->selectedSlot;
            const std::optional<std::string> name = HeldName(slot);
            if (!name) return user_charge::Notice(kNoTalent);
            const TalentSkillsData skills = slot < 0 ? talents->GetExtremeTalentSkillsData()
                                                     : talents->GetSecretTalentSkillsData(slot).value_or(TalentSkillsData{});
            // Keeps every skill the talent has and changes only the level: {A: 3, B: 1} becomes
            // {A: 0, B: 0}. The same map goes into the charge and into the local copy, which keeps
            // the two alike.
            docdb::Map zero;
            for (const auto& entry : skills) zero[entry.first] = 0;
            const TalentData reset{{*name, zero}};
            const std::string field = TalentField(slot);
            const std::vector<int> costs = TpCosts();
            auto refund = std::make_shared<int>(0);
            if (GameManager::Instance) GameManager::Instance->ShowLoading("Resetting TP...");
            user_charge::Run(
                std::make_shared<const TalentRitual>(FirebaseManager::OwnUserId(), TalentRitual::Op::Reset, field, *name,
                                                     costs, zero, refund),
                [self, slot, reset, name = *name, refund](const docdb::Document&) {
                    // The local talent is changed only in the completion callback, and the player
                    // data is looked up afresh because it may have gone while the charge ran.
                    if (PlayerTalent* held = Talents()) {
                        if (slot < 0) held->SetExtremeTalent(reset);
                        else held->SetSecretTalent(slot, reset);
                    }
                    user_charge::Done(TextFormat::Format(
                        "Your talent skill levels for {0} have been reset to 0. You got {1} TP back.", name, *refund));
                    if (CanvasTalentRitual* done = self.get()) done->LoadTalentData(slot);
                },
                user_charge::Notice, "Reset TP points");
        });
}

// Works like PromptReset, but passes no skill map to the operation and quotes half the total. The
// halving is an integer division, so 7 spent TP is announced as 3.
void CanvasTalentRitual::PromptRemoveTalent() {
    engine::Ref<CanvasTalentRitual> self = RefAs(this);
    Ask(TextFormat::Format("This operation costs 1000 tokens. Your selected talent will be removed and you'll be "
                           "refunded with 50% ({0}TP) of the total spent TP.\nProceed?",
                           totalTpSpent / 2),
        [self] {
            CanvasTalentRitual* screen = self.get();
            if (!screen) return;
            const int slot = screen->selectedSlot;
            const std::optional<std::string> name = HeldName(slot);
            if (!name) return user_charge::Notice(kNoTalent);
            const std::string field = TalentField(slot);
            const std::vector<int> costs = TpCosts();
            auto refund = std::make_shared<int>(0);
            if (GameManager::Instance) GameManager::Instance->ShowLoading("Removing Talent...");
            user_charge::Run(
                std::make_shared<const TalentRitual>(FirebaseManager::OwnUserId(), TalentRitual::Op::Remove, field, *name,
                                                     costs, std::nullopt, refund),
                [self, slot, refund](const docdb::Document&) {
                    if (PlayerTalent* held = Talents()) {
                        // An empty value clears the slot locally, so the next ShowTalentData finds
                        // no talent there.
                        if (slot < 0) held->SetExtremeTalent(std::nullopt);
                        else held->SetSecretTalent(slot, std::nullopt);
                    }
                    if (GameManager::Instance) GameManager::Instance->HideLoading();
                    if (GameManager::Instance && GameManager::Instance->overlayManager) {
                        GameManager::Instance->overlayManager->ShowConfirmation(
                            TextFormat::Format("Your talent has been removed. You got {0} TP back.", *refund),
                            [self, slot] {
                                // The reload waits until the player answers the success box; run
                                // earlier, its notice about the now empty slot would compete with
                                // that box.
                                if (CanvasTalentRitual* done = self.get()) done->LoadTalentData(slot);
                            },
                            {}, true, NoticeTone::Success);
                    }
                },
                user_charge::Notice, "Talent removal: " + *name);
        });
}
