// The talent screen's trees, skill details, upgrades, TP offers and the extreme talent's delete.
#include "economy/shop_operations.h"
#include "progression/canvas_talent.h"
#include "progression/tp_mission_slot.h"

#include <tuple>

#include "backend/firebase_manager.h"
#include "data/ninja_rank.h"
#include "data/save_manager.h"
#include "data/talent_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "progression/progression_commands.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// Shows a character's extreme and secret talent trees, sells skill levels for TP and TP for
// tokens, and deletes the extreme talent for tokens. Toggle opens the first tree; SwitchTalentSet
// checks its gate and BuildSkillTree fills it, then a click on a skill leads through ShowSkillInfo
// and Upgrade to the prompt. selectedType and secretSlot say which tree the lookups use, so they
// are set before anything is built. Purchases go through a question and user_charge::Run, and the
// talents held in memory change in its success callback. Callbacks hold references and test them,
// since the screen may be gone by the time an answer comes.
void Ask(const std::string& question, std::function<void()> onYes) {
    if (GameManager::Instance && GameManager::Instance->overlayManager) {
        GameManager::Instance->overlayManager->ShowConfirmation(question, std::move(onYes), {}, false);
    }
}

void Loading() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// Without a character the level is 0, which fails every tree's gate.
int CharacterLevel() {
    PlayerData* played = Played();
    return played ? played->level : 0;
}

NinjaRank CharacterRank() {
    PlayerData* played = Played();
    // A missing character or an unreadable rank counts as Genin, below the ranks the gates ask
    // for.
    return played ? ParseNinjaRank(played->rank).value_or(NinjaRank::Genin) : NinjaRank::Genin;
}

PlayerTalent* Talents() {
    // The talent manager's own object, not a copy: changes made through it show at once in later
    // lookups. It can be null, so callers test it.
    return TalentManager::Instance ? TalentManager::Instance->mainPlayerTalent : nullptr;
}

// The user document field of a tree: the extreme talent's, or the secret slot's.
std::string TalentField(TalentType type, int slot) {
    // The range test keeps the slot inside kSecretFields. Slots count from 0, so the tree
    // captioned "Secret 1" uses the first field.
    if (type == TalentType::Secret && slot >= 0 && slot < kSecretTalentSlots) return PlayerTalent::kSecretFields[slot];
    return PlayerTalent::kExtremeField;
}

// What a tree asks of the character, and the notice shown when the level, the rank or the talent
// itself is missing.
struct TreeGate {
    int level;
    NinjaRank rank;
    const char* refusal;
};

// Indexed by tree number, with the extreme tree at 0, so the order must match the buttons. Tree 2,
// the second secret talent, needs level 60 and the rank of SpecialJounin.
constexpr std::array<TreeGate, CanvasTalent::kTrees> kTreeGates = {{
    {40, NinjaRank::Jounin, "You don't have an extreme talent"},
    {50, NinjaRank::Jounin, "You don't have first secret talent"},
    {60, NinjaRank::SpecialJounin, "You don't have second secret talent"},
    {70, NinjaRank::SpecialJounin, "You don't have third secret talent"},
}};

}  // namespace

// ---- The upgrade prompt ------------------------------------------------------------------------

TalentSkillUpgradePrompt* TalentSkillUpgradePrompt::Create(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Fill(parent, "UpgradePrompt");
    root->AddComponent<Image>()->color = pal::kShade;
    auto* frame = build::Panel(root, "Frame", {0, 0, 1200, 760}, pal::kPanel);
    auto* prompt = root->AddComponent<TalentSkillUpgradePrompt>();
    prompt->icon = build::Panel(frame, "Icon", {-480, -270, 140, 140}, pal::kButton)->GetComponent<Image>();
    prompt->tp = build::Label(frame, "Tp", {300, -300, 500, 60}, "", 32);
    prompt->curDesc = build::Label(frame, "CurDesc", {-280, 20, 560, 420}, "", 24, TextAlign::UpperLeft);
    prompt->nextLevelDesc = build::Label(frame, "NextLevelDesc", {300, 20, 560, 420}, "", 24, TextAlign::UpperLeft);
    auto* upgrade = build::TextButton(frame, "BtnUpgrade", {-180, 300, 420, 90}, "", pal::kAccent, 30);
    // The caption is looked up once and kept, because SetData rewrites it with the TP cost for
    // each skill.
    prompt->btnUpgradeText = upgrade->gameObject()->GetComponentInChildren<Text>();
    auto* close = build::TextButton(frame, "BtnClose", {300, 300, 260, 90}, "Close", pal::kButton, 30);
    engine::Ref<TalentSkillUpgradePrompt> self = prompt->RefAs(prompt);
    upgrade->onClick.AddListener([self] {
        if (auto* open = self.get()) open->Upgrade();
    });
    close->onClick.AddListener([self] {
        if (auto* open = self.get()) open->Hide();
    });
    // The prompt stays hidden until SetData has filled it.
    root->SetActive(false);
    return prompt;
}

// Fills the prompt for one skill and shows it. The type, name and slot are kept because Upgrade
// works from them later, after the caller's skill object may have changed.
void TalentSkillUpgradePrompt::SetData(const TalentSkill& skill, int currentLevel, int tpBalance, int slot) {
    talentManager = TalentManager::Instance;
    skillType = skill.talentType;
    skillName = skill.name;
    secretSlot = slot;
    const int level = CharacterLevel();
    // The cost is that of the level being bought: a skill at level 2 asks for the price of level
    // 3.
    const std::optional<int> cost = talentManager ? talentManager->GetTpCost(currentLevel + 1) : std::nullopt;
    if (icon) icon->sprite = skill.icon.reference;
    // The 0 for an unknown cost is display only; Upgrade looks the cost up again and refuses when
    // there is none.
    if (btnUpgradeText) btnUpgradeText->text = TextFormat::Format("Upgrade ({0}) TP", cost.value_or(0));
    // The balance is shown as it was read and is not compared with the cost here.
    if (tp) tp->text = std::to_string(tpBalance);
    // Level 0 means the skill is not learned yet, so there is no current effect to describe.
    if (curDesc) curDesc->text = currentLevel == 0 ? "INACTIVE" : skill.GetTooltip(currentLevel, level);
    if (nextLevelDesc) {
        nextLevelDesc->text = skill.GetTooltip(currentLevel + 1, level) +
                              "\n<color=yellow>(Damage and CP cost are relative to <u>talent and character "
                              "level</u>)</color>";
    }
    gameObject()->SetActive(true);
}

// Read from the held talents on every call instead of kept from SetData, so the question names the
// level the character has at that moment.
int TalentSkillUpgradePrompt::CurrentLevel() const {
    const PlayerTalent* talents = Talents();
    if (!talents) return 0;
    return skillType == TalentType::Secret ? talents->GetSecretTalentSkillLevel(skillName)
                                           : talents->GetExtremeTalentSkillLevel(skillName);
}

void TalentSkillUpgradePrompt::Hide() { gameObject()->SetActive(false); }

void TalentSkillUpgradePrompt::Upgrade() {
    const int level = CurrentLevel();
    engine::Ref<TalentSkillUpgradePrompt> self = RefAs(this);
    // The level is captured with the question, so the cost, the command and the final notice all
    // refer to the level the player agreed to.
    Ask(TextFormat::Format("Upgrade {0} to level {1}?", skillName, level + 1), [self, level] {
        TalentSkillUpgradePrompt* prompt = self.get();
        PlayerTalent* talents = Talents();
        // Checked again on the yes, since the prompt or the talents may have gone while the
        // question was open.
        if (!prompt || !talents || !prompt->talentManager) return;
        // A missing cost table must not make the level free.
        const std::optional<int> cost = prompt->talentManager->GetTpCost(level + 1);
        // A skill already at the highest level is refused as well, whatever the cost table says.
        if (!cost || level >= SkillTreeTalent::kMaxLevel) return user_charge::Notice("Not possible.");
        const bool secret = prompt->skillType == TalentType::Secret;
        const std::optional<std::string> name =
            secret ? talents->GetSecretTalentName(prompt->secretSlot) : talents->GetExtremeTalentName();
        const TalentSkillsData skills = secret ? talents->GetSecretTalentSkillsData(prompt->secretSlot).value_or(TalentSkillsData{})
                                               : talents->GetExtremeTalentSkillsData();
        if (!name) return user_charge::Notice("Not possible.");
        docdb::Map skillMap;
        // Copies every skill of the talent and raises just the chosen one, because the whole map
        // is written. With A at 2 and B at 1, upgrading B gives A 2 and B 2; leaving A out would
        // lose its level.
        for (const auto& [skill, at] : skills) skillMap[skill] = at + (skill == prompt->skillName ? 1 : 0);
        // One talent name mapped to its skill levels, the form the held talents take in the
        // callback.
        TalentData talentData{{*name, skillMap}};
        // The extreme talent and each secret slot live in separate fields of the user document, so
        // the prompt's type and slot choose where the level is written.
        const std::string field = TalentField(prompt->skillType, prompt->secretSlot);
        Loading();
        // The level paid for is the stored one: a level raised meanwhile by another session
        // is not bought twice.
        user_charge::Run(
            std::make_shared<const TalentSkillUpgrade>(FirebaseManager::OwnUserId(), field, *name, prompt->skillName, level,
                                                       *cost, skillMap),
            [self, talentData, level](const docdb::Document&) {
                TalentSkillUpgradePrompt* done = self.get();
                PlayerTalent* held = Talents();
                // The charge has gone through by now, so with the prompt or the talents gone there
                // is nothing left to update and only the overlay has to be removed.
                if (!done || !held) return HideLoading();
                // The held talents must change before OnUpgradeSuccess, because the screen
                // rebuilds its tree and skill details from them.
                if (done->skillType == TalentType::Secret) held->SetSecretTalent(done->secretSlot, talentData);
                else held->SetExtremeTalent(talentData);
                user_charge::Done(TextFormat::Format("{0} has been upgraded to level {1}", done->skillName, level + 1));
                if (done->OnUpgradeSuccess) done->OnUpgradeSuccess();
                done->Hide();
            },
            user_charge::Notice);
    });
}

// ---- The screen --------------------------------------------------------------------------------

CanvasTalent* CanvasTalent::Create(engine::GameObject* parent,
                                   const std::vector<std::tuple<std::string, int, int>>& offers) {
    using namespace ui;
    namespace pal = build::palette;
    // Builds the screen hidden, with one container and one button per tree, the skill details, the
    // TP offers and the upgrade prompt. An offer is an id, a TP amount and a token cost.
    auto* root = build::Fill(parent, "CanvasTalent");
    root->AddComponent<Image>()->color = pal::kInk;
    auto* screen = root->AddComponent<CanvasTalent>();
    engine::Ref<CanvasTalent> self = screen->RefAs(screen);
    build::Label(root, "Title", {0, -470, 900, 80}, "Talents", 56)->color = pal::kGold;
    screen->talentName = build::Label(root, "TalentName", {-300, -380, 900, 60}, "", 40);
    screen->tp = build::Label(root, "Tp", {620, -470, 400, 60}, "0", 36);
    build::Label(root, "TpCaption", {420, -470, 120, 60}, "TP", 36)->color = pal::kMuted;

    screen->selectTalentButtonsContainer = build::Node(root, "TreeButtons", {-760, 80, 300, 600});
    static const char* kCaptions[kTrees] = {"Extreme", "Secret 1", "Secret 2", "Secret 3"};
    for (int i = 0; i < kTrees; ++i) {
        auto* button = build::TextButton(screen->selectTalentButtonsContainer, "BtnTree" + std::to_string(i),
                                         {0, -210.0f + i * 140, 280, 110}, kCaptions[i], pal::kButton, 30);
        // The check mark is the button's second child.
        build::Panel(button->gameObject(), "Check", {120, -35, 24, 24}, pal::kGold)->SetActive(false);
        // The index is captured by value, so each button keeps its own tree after the loop has
        // moved on.
        button->onClick.AddListener([self, i] {
            if (CanvasTalent* open = self.get()) {
                open->SwitchTalentSet(i);
                open->ShowButtonCheck(i);
            }
        });
        screen->selectTalentButtons.push_back(button);
        // Each tree has its own container; SwitchTalentSet shows one and hides the others.
        screen->secretTalentSkillTreeContainers[i] = build::Node(root, "Tree" + std::to_string(i), {-150, 20, 900, 640});
        screen->secretTalentSkillTreeContainers[i]->SetActive(false);
    }

    screen->talentInfo = build::Panel(root, "TalentInfo", {640, 40, 560, 700}, pal::kPanel);
    screen->previewTalentIcon =
        build::Panel(screen->talentInfo, "Icon", {0, -270, 120, 120}, pal::kButton)->GetComponent<Image>();
    screen->previewTalentName = build::Label(screen->talentInfo, "Name", {0, -160, 520, 90}, "", 30);
    screen->previewTalentDesc =
        build::Label(screen->talentInfo, "Desc", {0, 60, 520, 340}, "", 22, TextAlign::UpperLeft);
    screen->btnUpgrade = build::TextButton(screen->talentInfo, "BtnUpgrade", {0, 290, 300, 80}, "Upgrade",
                                           pal::kAccent, 30);
    screen->btnUpgrade->onClick.AddListener([self] {
        if (CanvasTalent* open = self.get()) open->Upgrade();
    });
    screen->talentInfo->SetActive(false);

    auto* buyTp = build::TextButton(root, "BtnBuyTp", {-500, 450, 260, 80}, "Buy TP", pal::kButton, 30);
    auto* del = build::TextButton(root, "BtnDeleteTalent", {-200, 450, 320, 80}, "Delete Talent", pal::kButton, 30);
    auto* close = build::TextButton(root, "BtnClose", {760, 450, 260, 80}, "Close", pal::kButton, 30);
    buyTp->onClick.AddListener([self] {
        if (CanvasTalent* open = self.get()) open->ToggleBuyTpPanel(true);
    });
    del->onClick.AddListener([self] {
        if (CanvasTalent* open = self.get()) open->DeleteTalent();
    });
    close->onClick.AddListener([self] {
        if (CanvasTalent* open = self.get()) open->Toggle(false);
    });

    screen->buyTpPanel = build::Panel(root, "BuyTpPanel", {0, 0, 1000, 700}, pal::kPanel);
    build::Label(screen->buyTpPanel, "Title", {0, -280, 800, 70}, "Buy TP", 44)->color = pal::kGold;
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const auto& [id, amount, cost] = offers[i];
        // The button's name carries the whole offer, and PromptTpPurchase takes it apart again, so
        // the order and the underscores must match there. An id of "tp_small" with 50 TP for 100
        // tokens becomes "tp_small_50_100".
        const std::string name = id + "_" + std::to_string(amount) + "_" + std::to_string(cost);
        auto* offer = build::TextButton(screen->buyTpPanel, name, {0, -150.0f + static_cast<float>(i) * 120, 640, 100},
                                        std::to_string(amount) + " TP - " + std::to_string(cost) + " tokens",
                                        pal::kButton, 30);
        screen->btnTpBuys.push_back(offer);
    }
    for (ui::Button* offer : screen->btnTpBuys) {
        // The name is copied into the listener, so a click does not have to reach back to the
        // button.
        const std::string name = offer->gameObject()->name();
        offer->onClick.AddListener([self, name] {
            if (CanvasTalent* open = self.get()) open->PromptTpPurchase(name);
        });
    }
    auto* closeShop = build::TextButton(screen->buyTpPanel, "BtnClose", {0, 280, 260, 80}, "Close", pal::kButton, 30);
    closeShop->onClick.AddListener([self] {
        if (CanvasTalent* open = self.get()) open->ToggleBuyTpPanel(false);
    });
    screen->buyTpPanel->SetActive(false);

    screen->upgradePrompt = TalentSkillUpgradePrompt::Create(root);
    // The prompt knows nothing of the screen; this callback is how a bought level reaches the tree
    // and the balance.
    screen->upgradePrompt->OnUpgradeSuccess = [self] {
        if (CanvasTalent* open = self.get()) open->RefreshAfterUpgrade();
    };
    root->SetActive(false);
    return screen;
}

// Every activation reads the balance from the user document again.
void CanvasTalent::OnEnable() {
    RefreshTp();
    // A training won while the screen is open reports the balance it wrote.
    auto self = RefAs(this);
    // A single shared handler, replaced at each activation. It stays set after the screen closes,
    // and the reference test covers a screen that has been destroyed.
    TpMissionSlot::OnTpTrainingComplete = [self](int balance) {
        if (self && self->tp) self->tp->text = std::to_string(balance);
    };
}

// The tree is dropped whenever the screen is hidden; Toggle builds it again from the talents held
// at the next opening.
void CanvasTalent::OnDisable() {
    DestroyTrees();
    if (talentInfo) talentInfo->SetActive(false);
}

void CanvasTalent::Toggle(bool open) {
    if (!open) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    // Opening always starts at the extreme tree. A character who fails its gate gets the refusal
    // notice at once, with the other trees still a click away.
    SwitchTalentSet(0);
    ShowButtonCheck(0);
}

// The balance comes from the user document, not from the played character, so it reflects what the
// server holds.
void CanvasTalent::RefreshTp() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    Loading();
    engine::Ref<CanvasTalent> self = RefAs(this);
    access->LoadUserDocument([self](std::optional<docdb::Document> document) {
        if (CanvasTalent* screen = self.get(); screen && screen->tp && document) {
            screen->tp->text = std::to_string(docdb::FieldOrNull(*document, "tp").ToInt32());
        }
        // Outside the test, so that the overlay also goes when the read failed or the screen no
        // longer exists.
        HideLoading();
    });
}

void CanvasTalent::ShowButtonCheck(int tree) {
    for (std::size_t i = 0; i < selectTalentButtons.size(); ++i) {
        engine::GameObject* button = selectTalentButtons[i]->gameObject();
        // Child 0 is the caption and child 1 the check mark added in Create. The mark is on for
        // the matching index and off for the rest, so one call also clears the previous choice.
        if (button->childCount() > 1) button->child(1)->SetActive(static_cast<int>(i) == tree);
    }
}

void CanvasTalent::DestroyTrees() {
    for (engine::GameObject* container : secretTalentSkillTreeContainers) {
        // A container that has left the world is passed over, because this also runs from
        // OnDisable.
        if (!container || !container->inWorld()) continue;
        for (std::size_t i = 0; i < container->childCount(); ++i) engine::Destroy(container->child(i));
    }
    // The pointer refers to a tree under one of the containers just emptied, so it must not
    // outlive them.
    tree_ = nullptr;
}

// Makes one tree current and either builds it or explains why it is closed. Numbers outside the
// known trees are ignored.
void CanvasTalent::SwitchTalentSet(int tree) {
    if (tree < 0 || tree >= kTrees) return;
    for (engine::GameObject* container : secretTalentSkillTreeContainers) container->SetActive(false);
    talentInfo->SetActive(false);
    currentTree = secretTalentSkillTreeContainers[tree];
    currentTree->SetActive(true);
    selectedType = tree == 0 ? TalentType::Extreme : TalentType::Secret;
    // Tree 0 gives -1, which no secret lookup uses because the type is Extreme; trees 1 to 3 give
    // slots 0 to 2.
    secretSlot = tree - 1;
    const TreeGate& gate = kTreeGates[tree];
    const PlayerTalent* talents = Talents();
    // Ownership is checked along with level and rank: a high enough character without the talent
    // gets the same refusal.
    const bool held = talents && (tree == 0 ? talents->HasActiveExtremeTalent() : talents->HasSecretTalent(secretSlot));
    if (CharacterLevel() >= gate.level && CharacterRank() >= gate.rank && held) {
        BuildSkillTree();
        return;
    }
    // Removes the tree built for the previous choice, as this path does not reach BuildSkillTree.
    DestroyTrees();
    user_charge::Notice(gate.refusal);
    talentName->text = "<color=white>?\?\?</color>";
}

// Follows selectedType, so the answer belongs to the tree on screen and SwitchTalentSet must have
// set the type first.
int CanvasTalent::SkillLevel(const std::string& skillName) const {
    const PlayerTalent* talents = Talents();
    if (!talents) return 0;
    return selectedType == TalentType::Secret ? talents->GetSecretTalentSkillLevel(skillName)
                                              : talents->GetExtremeTalentSkillLevel(skillName);
}

void CanvasTalent::BuildSkillTree() {
    // The old tree goes before the checks, so an early return leaves an empty container and not
    // outdated skills.
    DestroyTrees();
    const PlayerTalent* talents = Talents();
    if (!talents || !currentTree) return;
    const std::optional<Talent> talent =
        selectedType == TalentType::Secret ? talents->GetSecretTalentInfo(secretSlot) : talents->GetExtremeTalentInfo();
    if (!talent) return;
    talentName->text = talent->name;
    // The tree is created under the current container, which is where DestroyTrees finds and
    // removes it.
    tree_ = SkillTreeTalent::Create(currentTree, *talent);
    engine::Ref<CanvasTalent> self = RefAs(this);
    tree_->OnSlotClick = [self](const std::string& skill) {
        if (CanvasTalent* screen = self.get()) screen->ShowSkillInfo(skill);
    };
    // A new tree does not know the character's progress, so each skill's level is set after
    // creation.
    for (const TalentSkill& skill : talent->talentSkills) tree_->SetLevel(skill.name, SkillLevel(skill.name));
}

void CanvasTalent::ShowSkillInfo(const std::string& skillName) {
    const PlayerTalent* talents = Talents();
    if (!talents) return;
    // Assigned before it is tested: a skill that cannot be found clears the selection, and Upgrade
    // then does nothing.
    selectedSkill = selectedType == TalentType::Secret ? talents->GetSecretTalentSkill(secretSlot, skillName)
                                                       : talents->GetExtremeTalentSkill(skillName);
    if (!selectedSkill) return;
    const int level = SkillLevel(skillName);
    // At the highest level there is nothing left to buy, so the button goes dead while the details
    // stay readable.
    btnUpgrade->interactable = level < SkillTreeTalent::kMaxLevel;
    previewTalentIcon->sprite = selectedSkill->icon.reference;
    previewTalentName->text = "<color=yellow>" + selectedSkill->name + "</color>" + TextFormat::Format("\nLevel: {0}", level);
    previewTalentDesc->text = level == 0 ? "INACTIVE" : selectedSkill->GetTooltip(level, CharacterLevel());
    talentInfo->SetActive(true);
}

// Buys nothing itself: it checks the prerequisites, reads the balance and opens the prompt, which
// does the buying.
void CanvasTalent::Upgrade() {
    if (!selectedSkill) return;
    if (!selectedSkill->MeetsPrerequisites(selectedType)) {
        std::string message = "Not possible.\n Required ";
        // Lists every prerequisite with its level, including those already met. A skill without a
        // list gives an empty loop.
        for (const auto& [name, level] : selectedSkill->GetPrerequisites().value_or(std::vector<std::pair<std::string, int>>{})) {
            message += TextFormat::Format("{0} Level: {1} ", name, level);
        }
        return user_charge::Notice(message);
    }
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    Loading();
    engine::Ref<CanvasTalent> self = RefAs(this);
    access->LoadUserDocument([self](std::optional<docdb::Document> document) {
        CanvasTalent* screen = self.get();
        // The selection is tested again after the read, because SetData dereferences it.
        if (!screen || !document || !screen->selectedSkill) return HideLoading();
        // Read at this moment, so the prompt shows the stored balance and not the text on the
        // screen, which may be older.
        const int tpBalance = docdb::FieldOrNull(*document, "tp").ToInt32();
        screen->upgradePrompt->SetData(*screen->selectedSkill, screen->SkillLevel(screen->selectedSkill->name), tpBalance,
                                       screen->secretSlot);
        screen->selectTalentButtonsContainer->SetActive(false);
        HideLoading();
    });
}

// Runs after the prompt has updated the held talents, so the rebuilt tree and the details show the
// new level, and the upgrade button turns off if that was the last one.
void CanvasTalent::RefreshAfterUpgrade() {
    RefreshTp();
    BuildSkillTree();
    if (selectedSkill) ShowSkillInfo(selectedSkill->name);
    selectTalentButtonsContainer->SetActive(true);
}

void CanvasTalent::ToggleBuyTpPanel(bool show) {
    buyTpPanel->SetActive(show);
    // The funds canvas is raised while the offers are shown and set back to 0 when they close.
    if (CanvasFunds::Instance) CanvasFunds::Instance->ChangeSortOrder(show ? 3 : 0);
}

void CanvasTalent::PromptTpPurchase(const std::string& buttonName) {
    // "{offer id}_{TP}_{token cost}": the id may hold underscores, the two numbers do not.
    const std::size_t costAt = buttonName.rfind('_');
    // Searches backwards from just before the last underscore. In "tp_small_50_100" costAt is 11
    // and amountAt 8, giving "tp_small", "50" and "100". A name whose only underscore comes first
    // is ruled out separately, as costAt - 1 would be -1, which wraps to npos and finds the same
    // underscore again.
    const std::size_t amountAt = costAt == std::string::npos || costAt == 0 ? std::string::npos
                                                                             : buttonName.rfind('_', costAt - 1);
    if (amountAt == std::string::npos) return;
    const std::string id = buttonName.substr(0, amountAt);
    const std::string amountText = buttonName.substr(amountAt + 1, costAt - amountAt - 1);
    const std::string costText = buttonName.substr(costAt + 1);
    int shownTp = 0;
    int shownCost = 0;
    // stoi throws on text that is not a number and on one too large for an int; either way the
    // click does nothing.
    try {
        shownTp = std::stoi(amountText);
        shownCost = std::stoi(costText);
    } catch (const std::exception&) {
        return;
    }
    engine::Ref<CanvasTalent> self = RefAs(this);
    // The question shows the amounts from the button, and the same numbers are captured to be
    // compared with the stored offer after the yes.
    Ask("Buy " + amountText + " TP for " + costText + " tokens?", [self, id, shownTp, shownCost] {
        FirebaseManager* access = FirebaseManager::Instance;
        if (!access) return;
        Loading();
        ShopOperations(*access).LoadTpShopDocument(id, [self, id, shownTp, shownCost](std::optional<docdb::Document> offer) {
            if (!self) return HideLoading();
            // A missing offer reads as 0 for both numbers and is refused below. With 50 TP for 100
            // tokens on the button and a stored cost of 120, the player gets the notice and is not
            // charged. A price of 0 may pass, a grant of 0 may not.
            const int grant = offer ? docdb::FieldOrNull(*offer, "tp").ToInt32() : 0;
            const int price = offer ? docdb::FieldOrNull(*offer, "token_cost").ToInt32() : 0;
            // The player agreed to the amounts on the button: an offer that has changed (or is
            // gone) since charges nothing rather than something else.
            if (!offer || grant != shownTp || price != shownCost || grant <= 0 || price < 0) {
                return user_charge::Notice("This offer has changed. Please try again later.");
            }
            // The command gets the amounts that were just compared, so the charge is the one the
            // player agreed to.
            user_charge::Run(
                std::make_shared<const TpShopBuy>(FirebaseManager::OwnUserId(), id, grant, price),
                [self, grant](const docdb::Document& balances) {
                    HideLoading();
                    if (CanvasTalent* screen = self.get(); screen && screen->tp) {
                        // The new balance comes from the document the charge returns, so it shows
                        // without another read; confirming the message reads it once more.
                        screen->tp->text = std::to_string(docdb::FieldOrNull(balances, "tp").ToInt32());
                    }
                    if (GameManager::Instance && GameManager::Instance->overlayManager) {
                        GameManager::Instance->overlayManager->ShowConfirmation(
                            TextFormat::Format("You got {0} TP!", grant),
                            [self] {
                                if (CanvasTalent* screen = self.get()) screen->RefreshTp();
                            },
                            {}, true, NoticeTone::Success);
                    }
                },
                user_charge::Notice, TextFormat::Format("{0} TP buy.", grant));
        });
    });
}

// The talent held in memory is removed after the tokens are paid, so a failed charge leaves it in
// place.
void CanvasTalent::DeleteTalent() {
    engine::Ref<CanvasTalent> self = RefAs(this);
    // The 500 in this text is written by hand while the charge comes from TalentDeleteSale(), so a
    // change of price has to be made in both.
    Ask("Delete your current talent? You'll be able to purchase new talent at the Talent Academy.\nCost: <color=" +
            std::string("#36D1FF") + ">500 Tokens</color>\n",
        [self] {
            // Checked on the yes and before the charge, so a character without an extreme talent
            // does not pay for a delete.
            const PlayerTalent* talents = Talents();
            if (!talents || !talents->HasActiveExtremeTalent()) {
                return user_charge::Notice("You don't have an extreme talent");
            }
            Loading();
            user_charge::Run(
                std::make_shared<const FixedSpend>(FirebaseManager::OwnUserId(), kTalentDeleteSale, TalentDeleteSale()),
                [self](const docdb::Document&) {
                    // Done before the screen is tested, because the delete is paid for whether or
                    // not the screen still exists.
                    if (PlayerTalent* held = Talents()) held->Delete();
                    HideLoading();
                    // Closing the screen also destroys the tree of the deleted talent through
                    // OnDisable.
                    if (CanvasTalent* screen = self.get()) screen->Toggle(false);
                    user_charge::Done("Extreme talent has been deleted");
                },
                user_charge::Notice, "delete extreme talent");
        });
}
