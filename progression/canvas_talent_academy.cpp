// The talent academy's lists, previews and purchase.
#include "progression/canvas_talent_academy.h"

#include <array>

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/ninja_rank.h"
#include "data/save_manager.h"
#include "data/talent_manager.h"
#include "data/text_format.h"
#include "progression/canvas_secret_kinjutsu_ritual.h"
#include "progression/canvas_talent.h"
#include "progression/canvas_talent_ritual.h"
#include "progression/progression_commands.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// The TP offers of the talent screen: (offer id, TP, token cost); the store's "tp_shop"
// documents of these ids hold what is charged and granted.
const std::vector<std::tuple<std::string, int, int>> kTpOffers = {
    {"tp1", 100, 50}, {"tp2", 500, 200}, {"tp3", 1200, 400}};

// Indexed by how many secret talents the player already holds, not by slot number: with one held,
// the next asks for level 60. BuyTalent refuses a full set before it reads this table.
constexpr std::array<int, kSecretTalentSlots> kSecretLevels = {50, 60, 90};
constexpr int kExtremeLevel = 40;

// Null while there is no manager or no player talent is set, so callers test the result. It is
// looked up afresh at each use because a purchase finishes in a callback that runs later.
PlayerTalent* Talents() { return TalentManager::Instance ? TalentManager::Instance->mainPlayerTalent : nullptr; }

}  // namespace

// BuyTalent passes ranks as the integer values of NinjaRank, so the table has to follow that
// enum's order. A number outside 0 to 4 gives an empty string.
std::string CanvasTalentAcademy::RankName(int rank) {
    static const char* kNames[] = {"Genin", "Chunin", "Jounin", "SpecialJounin", "NinjaTutor"};
    if (rank < 0 || rank > 4) return "";
    std::string spaced;
    for (char c : std::string(kNames[rank])) {
        // A space goes before each capital except the first letter, so "SpecialJounin" becomes
        // "Special Jounin" and "Genin" stays as it is.
        if (!spaced.empty() && c >= 'A' && c <= 'Z') spaced += ' ';
        spaced += c;
    }
    return spaced;
}

void CanvasTalentAcademy::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) { BuildLayout(root); });
}

// Builds the widgets once and wires their presses. The handlers hold a Ref instead of a raw
// pointer, so a press that arrives after the screen is gone finds null and does nothing.
void CanvasTalentAcademy::BuildLayout(engine::GameObject& root) {
    using namespace ui;
    namespace pal = build::palette;
    auto* academy = Build<CanvasTalentAcademy>(root, "Talent Academy");
    engine::Ref<CanvasTalentAcademy> self = academy->RefAs(academy);
    engine::GameObject* body = academy->body;
    static const char* kLists[] = {"Extreme", "Secret"};
    // Index 0 is Extreme and 1 is Secret. The buttons, the panels and FillLists share this
    // numbering, so the order here cannot change on its own.
    for (int i = 0; i < 2; ++i) {
        auto* button = build::TextButton(body, std::string("BtnList") + kLists[i], {-760.0f + i * 220, -270, 200, 80},
                                         kLists[i], pal::kButton, 30);
        // The mark has to be the button's second child, because ShowButtonCheck finds it as
        // child(1). Adding another child before it would make the wrong object switch on and off.
        build::Panel(button->gameObject(), "Check", {80, -28, 20, 20}, pal::kGold)->SetActive(false);
        button->onClick.AddListener([self, i] {
            if (CanvasTalentAcademy* open = self.get()) {
                open->SwitchTalentSet(i);
                open->ShowButtonCheck(i);
            }
        });
        academy->talentSelectionButtons.push_back(button);
        auto* panel = build::Node(body, std::string("List") + kLists[i], {-650, 140, 440, 580});
        panel->SetActive(false);
        academy->talentSelectionPanels.push_back(panel);
    }
    // Centred between the talent list and the detail panel, so the tree's outer columns clear both.
    academy->skillTree = build::Node(body, "SkillTree", {10, 80, 900, 600});
    academy->talentInfo = build::Panel(body, "TalentInfo", {680, 20, 460, 640}, pal::kPanel);
    academy->previewTalentIcon =
        build::Panel(academy->talentInfo, "Icon", {0, -250, 110, 110}, pal::kButton)->GetComponent<Image>();
    academy->previewTalentName = build::Label(academy->talentInfo, "Name", {0, -165, 440, 60}, "", 32);
    academy->previewTalentDesc =
        build::Label(academy->talentInfo, "Desc", {0, 40, 420, 320}, "", 22, TextAlign::UpperLeft);
    // Both buy buttons sit in the same rectangle. ShowTalentInfo switches on the one that matches
    // the talent's currency and hides the other.
    academy->btnGoldBuy = build::TextButton(academy->talentInfo, "BtnGoldBuy", {0, 250, 360, 80}, "", pal::kAccent, 28);
    academy->goldCost = academy->btnGoldBuy->gameObject()->GetComponentInChildren<Text>();
    academy->btnTokenBuy = build::TextButton(academy->talentInfo, "BtnTokenBuy", {0, 250, 360, 80}, "", pal::kAccent, 28);
    academy->tokenCost = academy->btnTokenBuy->gameObject()->GetComponentInChildren<Text>();
    // One handler serves both buttons: the currency comes from the selected talent, not from the
    // button that was pressed.
    for (Button* buy : {academy->btnGoldBuy, academy->btnTokenBuy}) {
        buy->onClick.AddListener([self] {
            if (CanvasTalentAcademy* open = self.get()) open->BuyTalent();
        });
    }
    academy->talentInfo->SetActive(false);

    // The doors to the screens that work on the talents held.
    auto* talents = build::TextButton(body, "BtnTalents", {-120, -270, 260, 80}, "My Talents", pal::kButton, 28);
    auto* ritual = build::TextButton(body, "BtnTalentRitual", {170, -270, 280, 80}, "Talent Ritual", pal::kButton, 28);
    auto* kinjutsu = build::TextButton(body, "BtnSecretKinjutsu", {380, -270, 130, 80}, "Kinjutsu", pal::kButton, 26);
    // The help after a purchase is a modal: its shade takes every press until it closes.
    academy->tutorial = build::Fill(&root, "Tutorial");
    academy->tutorial->AddComponent<Image>()->color = pal::kShade;
    auto* tutorialFrame = build::Panel(academy->tutorial, "Frame", {0, 0, 1000, 400}, pal::kPanel);
    build::Label(tutorialFrame, "Text", {0, -40, 900, 200},
                 "Raise the skills of your new talent with TP on the talent screen (My Talents).", 30);
    auto* closeTutorial = build::TextButton(tutorialFrame, "BtnClose", {0, 130, 240, 80}, "Close", pal::kButton, 28);
    engine::Ref<engine::GameObject> tutorialRef = academy->tutorial->ref();
    closeTutorial->onClick.AddListener([tutorialRef] {
        if (engine::GameObject* panel = tutorialRef.get()) panel->SetActive(false);
    });
    academy->tutorial->SetActive(false);

    // The handlers of the three door buttons reach these screens through the academy's fields, so
    // the pointers are set here, before any press can arrive.
    academy->talentScreen = CanvasTalent::Create(&root, kTpOffers);
    academy->talentRitual = CanvasTalentRitual::Create(&root);
    academy->secretKinjutsuRitual = CanvasSecretKinjutsuRitual::Create(&root);
    kinjutsu->onClick.AddListener([self] {
        if (CanvasTalentAcademy* open = self.get()) open->secretKinjutsuRitual->Open();
    });
    talents->onClick.AddListener([self] {
        if (CanvasTalentAcademy* open = self.get()) open->talentScreen->Toggle(true);
    });
    ritual->onClick.AddListener([self] {
        if (CanvasTalentAcademy* open = self.get()) open->talentRitual->Open();
    });
}

// Sorts the manager's talents into the two panels; whatever is not Secret goes to the Extreme
// list. It runs at every enabling, and entries that already exist are left alone.
void CanvasTalentAcademy::FillLists() {
    using namespace ui;
    namespace pal = build::palette;
    const TalentManager* manager = TalentManager::Instance;
    if (!manager) return;
    engine::Ref<CanvasTalentAcademy> self = RefAs(this);
    // Counts the entries of each list separately, and the count gives both name and height. The
    // third talent of a list is "Talent2" at y = -290 + 2 * 110 = -70.
    std::array<int, 2> placed{};
    for (const Talent& talent : manager->talents) {
        const int list = talent.Type() == TalentType::Secret ? 1 : 0;
        engine::GameObject* panel = talentSelectionPanels[list];
        // Entries are named by their place in the list; a list is filled once.
        const std::string entryName = "Talent" + std::to_string(placed[list]);
        // The count must advance for an existing entry too; otherwise each later talent of this
        // list would look up the same name and be skipped. Matching is by place, so it relies on
        // the manager keeping its talents in the same order.
        if (panel->FindChild(entryName)) {
            ++placed[list];
            continue;
        }
        auto* entry = build::TextButton(panel, entryName, {0, -290.0f + placed[list]++ * 110, 420, 96}, talent.name,
                                        pal::kButton, 28);
        // The handler keeps its own copy of the name, since it outlives the loop, and the talent
        // is looked up again when the entry is pressed.
        const std::string name = talent.name;
        entry->onClick.AddListener([self, name] {
            if (CanvasTalentAcademy* open = self.get()) open->ShowTalentInfo(name);
        });
    }
}

// The lists are filled before one is shown, and each opening starts on the Extreme list, whichever
// was shown last.
void CanvasTalentAcademy::OnEnable() {
    CanvasVillageInterior::OnEnable();
    FillLists();
    if (!talentSelectionButtons.empty()) {
        SwitchTalentSet(0);
        ShowButtonCheck(0);
    }
}

// Closing also drops the selection, so a purchase confirmed after that finds no talent in
// PayForTalent and is turned down before any charge.
void CanvasTalentAcademy::OnDisable() {
    DestroyTree();
    if (talentInfo) talentInfo->SetActive(false);
}

// The tree and the selected talent are dropped together, so after this BuyTalent returns at once
// until another talent is picked.
void CanvasTalentAcademy::DestroyTree() {
    // A world being torn down takes the widget with it.
    if (treeWidget && treeWidget->gameObject()->inWorld()) engine::Destroy(treeWidget->gameObject());
    // Cleared even when Destroy was not called, so that no pointer to a widget taken down with its
    // world is left behind.
    treeWidget = nullptr;
    selectedTalent.reset();
}

// Everything is hidden first and then one list is shown. An index outside the panels therefore
// leaves no list visible.
void CanvasTalentAcademy::SwitchTalentSet(int panel) {
    for (engine::GameObject* list : talentSelectionPanels) list->SetActive(false);
    DestroyTree();
    talentInfo->SetActive(false);
    if (panel >= 0 && panel < static_cast<int>(talentSelectionPanels.size())) talentSelectionPanels[panel]->SetActive(true);
}

// Sets every mark on each call, so the previous button loses its check without being remembered.
// An index that matches no button clears them all.
void CanvasTalentAcademy::ShowButtonCheck(int button) {
    for (std::size_t i = 0; i < talentSelectionButtons.size(); ++i) {
        engine::GameObject* object = talentSelectionButtons[i]->gameObject();
        if (object->childCount() > 1) object->child(1)->SetActive(static_cast<int>(i) == button);
    }
}

void CanvasTalentAcademy::ShowComingSoon(const std::string& what) {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
    Notice(what + " coming soon!");
}

// Selects a talent and rebuilds the tree for it. The old widget goes before the lookup, so a name
// the manager does not know leaves neither a tree nor a selection.
void CanvasTalentAcademy::ShowTalentInfo(const std::string& talentName) {
    if (treeWidget && treeWidget->gameObject()->inWorld()) engine::Destroy(treeWidget->gameObject());
    treeWidget = nullptr;
    const TalentManager* manager = TalentManager::Instance;
    selectedTalent = manager ? manager->GetTalentInfo(talentName) : std::nullopt;
    if (!selectedTalent) return;
    talentInfo->SetActive(true);
    previewTalentIcon->sprite = selectedTalent->icon.reference;
    previewTalentName->text = selectedTalent->name;
    previewTalentDesc->text = selectedTalent->desc;
    btnGoldBuy->gameObject()->SetActive(!selectedTalent->isPriceToken);
    btnTokenBuy->gameObject()->SetActive(selectedTalent->isPriceToken);
    const std::string price = TextFormat::Format("{0:N0}", selectedTalent->Price());
    tokenCost->text = price;
    goldCost->text = price;
    // Kept beside the selection because BuyTalent and PayForTalent use it to choose between the
    // secret slots and the extreme field.
    selectedType = selectedTalent->Type();
    treeWidget = SkillTreeTalent::Create(skillTree, *selectedTalent);
    engine::Ref<CanvasTalentAcademy> self = RefAs(this);
    // A click on a skill in the tree changes only the preview; the talent stays selected.
    treeWidget->OnSlotClick = [self](const std::string& skill) {
        if (CanvasTalentAcademy* open = self.get()) open->ShowTalentSkillInfo(skill);
    };
    treeWidget->ShowMaxLevel();
}

// Reuses the talent's preview widgets for one of its skills. The buy buttons are hidden because
// only whole talents are sold here; picking the talent in the list again brings the right one
// back.
void CanvasTalentAcademy::ShowTalentSkillInfo(const std::string& skillName) {
    const TalentManager* manager = TalentManager::Instance;
    if (!manager || !selectedTalent) return;
    const std::optional<TalentSkill> skill = manager->GetTalentSkillInfo(selectedTalent->name, skillName);
    if (!skill) return;
    previewTalentIcon->sprite = skill->icon.reference;
    previewTalentName->text = skill->name;
    previewTalentDesc->text = skill->GetTooltip(10, 80);
    btnGoldBuy->gameObject()->SetActive(false);
    btnTokenBuy->gameObject()->SetActive(false);
}

// Checks the requirements and asks the question, but charges nothing; PayForTalent does that once
// the player confirms. Each refusal ends the method, so the player sees just the first requirement
// that fails.
void CanvasTalentAcademy::BuyTalent() {
    const PlayerTalent* talents = Talents();
    PlayerData* played = Played();
    if (!selectedTalent || !talents || !played) return;
    const bool secret = selectedType == TalentType::Secret;
    // These two values are the extreme talent's requirements; the secret branch replaces both.
    int level = kExtremeLevel;
    int rank = static_cast<int>(NinjaRank::Jounin);
    if (secret) {
        if (talents->IsSecretTalentAcquired(selectedTalent->name)) {
            return user_charge::Notice("You have already learned " + selectedTalent->name);
        }
        const int count = talents->GetSecretTalentCount();
        // Every slot filled: nothing to buy into, refused before anything is charged.
        if (count >= kSecretTalentSlots || talents->GetSecretTalentEmptySlot() < 0) {
            return user_charge::Notice("All your secret talent slots are filled.");
        }
        // The requirements rise with the number held: the first secret talent needs level 50 and
        // rank 2 (Jounin), the third level 90 and rank 4 (NinjaTutor). The check above keeps the
        // count inside the table.
        level = kSecretLevels[count];
        rank = count + 2;
    }
    if (played->level < level) {
        return user_charge::Notice(TextFormat::Format("Level requirement not met.\nLevel Required: {0}", level));
    }
    // A rank text that cannot be parsed counts as Genin, which is below every rank asked for here,
    // so the purchase is refused.
    const int held = static_cast<int>(ParseNinjaRank(played->rank).value_or(NinjaRank::Genin));
    if (held < rank) {
        return user_charge::Notice(std::string("You're not yet eligible to learn this ") + (secret ? "Secret" : "Extreme") +
                                   " Talent.\nRank Required: " + RankName(rank));
    }
    if (!secret && talents->HasActiveExtremeTalent()) return user_charge::Notice("You already have an active talent.");
    engine::Ref<CanvasTalentAcademy> self = RefAs(this);
    const std::string question = TextFormat::Format("Buy {0} for {1} {2}?", selectedTalent->name, selectedTalent->Price(),
                                                    selectedTalent->isPriceToken ? "tokens" : "gold");
    // Without an overlay the question cannot be asked, so nothing is bought.
    if (!GameManager::Instance || !GameManager::Instance->overlayManager) return;
    GameManager::Instance->overlayManager->ShowConfirmation(question, [self] {
        if (CanvasTalentAcademy* open = self.get()) {
            GameManager::Instance->ShowLoading("");
            open->PayForTalent();
        }
    });
}

// Runs after the confirmation, when the selection or the slots may have changed since BuyTalent
// looked, so both are read again here.
void CanvasTalentAcademy::PayForTalent() {
    const PlayerTalent* talents = Talents();
    if (!selectedTalent || !talents) return user_charge::Notice("Not possible.");
    const Talent talent = *selectedTalent;
    const bool secret = selectedType == TalentType::Secret;
    // The slot stays -1 for an extreme talent, and the success callback relies on that to choose
    // the setter. For a secret one, a negative slot must be refused before it indexes
    // kSecretFields.
    const int slot = secret ? talents->GetSecretTalentEmptySlot() : -1;
    if (secret && slot < 0) return user_charge::Notice("All your secret talent slots are filled.");
    const std::string field = secret ? PlayerTalent::kSecretFields[slot] : PlayerTalent::kExtremeField;
    const std::string currency = talent.isPriceToken ? "token" : "gold";
    docdb::Map skills;
    // Each skill starts at level 0. A talent with skills A and B is stored as its name mapped to
    // {A: 0, B: 0}.
    for (const TalentSkill& skill : talent.talentSkills) skills[skill.name] = 0;
    const TalentData inner{{talent.name, skills}};
    // The slot is looked at again as the write reads it: a talent stored there meanwhile (by
    // another session) is never overwritten, and nothing is charged.
    auto command = std::make_shared<const TalentBuy>(FirebaseManager::OwnUserId(), field, talent.name,
                                                     TalentBuy::Terms{currency, talent.Price(), skills});
    engine::Ref<CanvasTalentAcademy> self = RefAs(this);
    // The local talents change only in the success callback, so a failed charge leaves them as
    // they were and its message goes to Notice.
    user_charge::Run(
        command,
        [self, slot, inner, name = talent.name](const docdb::Document&) {
            // This update does not depend on the screen: a talent that was paid for is recorded
            // locally even if the academy has closed meanwhile.
            if (PlayerTalent* held = Talents()) {
                if (slot >= 0) held->SetSecretTalent(slot, inner);
                else held->SetExtremeTalent(inner);
            }
            if (GameManager::Instance) GameManager::Instance->HideLoading();
            if (GameManager::Instance && GameManager::Instance->overlayManager) {
                GameManager::Instance->overlayManager->ShowConfirmation(
                    "You learned " + name + "!",
                    [self] {
                        // The help opens from the notice's confirm handler, and only if the
                        // academy still exists by then.
                        if (CanvasTalentAcademy* open = self.get()) open->tutorial->SetActive(true);
                    },
                    {}, true, NoticeTone::Success);
            }
        },
        user_charge::Notice, "talent buy (" + talent.name + ")");
}
