// The pet command panel: slots, the attack card, and the hand-over of the chosen attack.
#include "battle/canvas_pet_command.h"

#include <algorithm>

#include "battle/pet.h"
#include "data/resource_manager.h"
#include "ui/builder.h"

// Draws the pet's attacks into a row of slots and turns two taps on one slot, or the card's Use
// button, into a chosen attack. Build creates each slot's children in the order by which
// ResetSlots and SetSkillData later find them. A tap goes to SelectSkill, which opens the card
// through ShowSkillInfo or, for the index already selected, goes on to PerformSkill, which hands
// that index to the pet's OnSelectAttack. These steps share selectedIndex: -1 means nothing is
// chosen, and HideSkillInfo returns it to that.
void CanvasPetCommand::Awake() { engine::RegisterInstance(Instance, this); }

void CanvasPetCommand::OnDestroy() { engine::UnregisterInstance(Instance, this); }

void CanvasPetCommand::Show(bool show) {
    // Hiding also drops the selection, so the first tap after the next showing opens the card
    // instead of performing an attack picked earlier.
    if (!show) HideSkillInfo();
    gameObject()->SetActive(show);
}

void CanvasPetCommand::ResetSlots() {
    if (!container) return;
    const ResourceManager* resources = ResourceManager::Instance;
    // Index 3 needs at least four pictures; with fewer, or with no catalogue, the icon gets an
    // empty reference.
    const std::string placeholder = resources && resources->miscSprites.size() > kPlaceholderSprite
                                        ? resources->miscSprites[kPlaceholderSprite].reference
                                        : std::string();
    for (std::size_t i = 0; i < container->childCount(); ++i) {
        engine::GameObject* slot = container->child(i);
        // Children 1 to 3 are used below, so a slot with fewer than four children is left as it
        // is.
        if (slot->childCount() < 4) continue;
        if (auto* icon = slot->child(1)->GetComponent<ui::Image>()) icon->sprite = placeholder;
        // An emptied slot shows as locked. SetSkillData lifts the lock only on slots that receive
        // an unlocked attack, so with two attacks slots 2 and 3 stay locked.
        slot->child(3)->SetActive(true);
        engine::GameObject* cooldown = slot->child(2);
        cooldown->SetActive(false);
        if (cooldown->childCount() > 0) {
            if (auto* text = cooldown->child(0)->GetComponent<ui::Text>()) text->text.clear();
        }
    }
}

void CanvasPetCommand::SetSkillData(const std::vector<PetAttackInfo>& attacks) {
    ResetSlots();
    if (!container) return;
    // The shorter of the two lists ends the loop: a fifth attack gets no slot.
    for (std::size_t i = 0; i < attacks.size() && i < container->childCount(); ++i) {
        engine::GameObject* slot = container->child(i);
        if (slot->childCount() < 4) continue;
        const PetAttackInfo& a = attacks[i];
        if (auto* icon = slot->child(1)->GetComponent<ui::Image>()) icon->sprite = a.icon.reference;
        slot->child(3)->SetActive(a.isLocked);
        engine::GameObject* cooldown = slot->child(2);
        cooldown->SetActive(a.curCooldown > 0);
        if (cooldown->childCount() > 0) {
            if (auto* text = cooldown->child(0)->GetComponent<ui::Text>())
                text->text = a.curCooldown > 0 ? std::to_string(a.curCooldown) : std::string();
        }
    }
}

void CanvasPetCommand::SelectSkill(int index) {
    // With nothing selected, a tap on slot 2 stores 2 and opens the card; a second tap on 2
    // performs it, while a tap on 1 only moves the card to attack 1.
    if (index == selectedIndex) return PerformSkill();
    // A tap on a slot beyond the pet's attacks changes neither the card nor the selection.
    if (!pet || index < 0 || index >= static_cast<int>(pet->attackInfos.size())) return;
    selectedIndex = index;
    ShowSkillInfo();
}

void CanvasPetCommand::ShowSkillInfo() {
    if (!pet || selectedIndex < 0 || selectedIndex >= static_cast<int>(pet->attackInfos.size())) return;
    const PetAttackInfo& a = pet->attackInfos[static_cast<std::size_t>(selectedIndex)];
    if (skillIcon) skillIcon->sprite = a.icon.reference;
    if (skillName) skillName->text = a.name;
    if (skillDesc) skillDesc->text = a.desc;
    // The card shows one less than the stored cooldown, held to 0..99: 3 shows as 2, while 1 and 0
    // both show as 0.
    if (skillCooldown) skillCooldown->text = std::to_string(std::clamp(a.cooldown - 1, 0, 99));
    if (skillInfo) skillInfo->SetActive(true);
}

void CanvasPetCommand::PerformSkill() {
    // HideSkillInfo sets selectedIndex to -1, so the index is copied first; otherwise the callback
    // would receive -1.
    const int chosen = selectedIndex;
    // The card stays up for an attack the pet cannot use now; the player picks another.
    if (!pet || !pet->CanPerform(chosen)) return;
    HideSkillInfo();
    if (pet->OnSelectAttack) pet->OnSelectAttack(chosen);
}

void CanvasPetCommand::HideSkillInfo() {
    if (skillInfo) skillInfo->SetActive(false);
    selectedIndex = -1;
}

CanvasPetCommand* CanvasPetCommand::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Panel(parent, "CanvasPetCommand", {40, -40, 560, 170}, pal::kPanel, {0, 1});
    root->GetComponent<RectTransform>()->pivot = {0, 1};
    auto* panel = root->AddComponent<CanvasPetCommand>();
    build::Label(root, "Title", {0, -62, 540, 36}, "Pet", 26, TextAlign::MiddleLeft)->color = pal::kGold;
    panel->container = build::Node(root, "Slots", {0, 20, 540, 110});
    for (int i = 0; i < kSlots; ++i) {
        // Slot centres are 132 apart, at -198, -66, 66 and 198, which centres four slots on the
        // row.
        auto* slot = build::Node(panel->container, "Slot" + std::to_string(i), {-198.0f + 132.0f * i, 0, 116, 110});
        auto* button = build::TextButton(slot, "Button", {0, 0, 116, 110}, "", pal::kPanelLight, 20);
        auto* icon = build::Node(slot, "Icon", {0, 0, 96, 96})->AddComponent<Image>();
        // The icon and both marks lie over the button. They take no raycasts, so a tap still
        // reaches the button and a locked attack can be read on the card.
        icon->raycastTarget = false;
        icon->preserveAspect = true;
        auto* cooldown = build::Panel(slot, "Cooldown", {0, 0, 116, 110}, {0.05f, 0.04f, 0.06f, 0.72f});
        cooldown->GetComponent<Image>()->raycastTarget = false;
        build::Label(cooldown, "Text", {0, 0, 116, 110}, "", 48)->color = pal::kText;
        auto* lock = build::Panel(slot, "Lock", {0, 0, 116, 110}, {0.05f, 0.04f, 0.06f, 0.85f});
        lock->GetComponent<Image>()->raycastTarget = false;
        build::Label(lock, "Text", {0, 0, 116, 110}, "Locked", 22)->color = pal::kMuted;
        cooldown->SetActive(false);
        // The listener copies i, so each button keeps its own slot number after the loop ends.
        button->onClick.AddListener([panel, i] { panel->SelectSkill(i); });
    }

    // The card opens above the slots.
    auto* card = build::Panel(root, "SkillInfo", {0, -190, 560, 200}, pal::kPanelLight);
    panel->skillInfo = card;
    panel->skillIcon = build::Node(card, "Icon", {-210, -20, 110, 110})->AddComponent<Image>();
    panel->skillIcon->preserveAspect = true;
    panel->skillName = build::Label(card, "Name", {60, -70, 400, 40}, "", 28, TextAlign::MiddleLeft);
    panel->skillName->color = pal::kGold;
    panel->skillDesc = build::Label(card, "Desc", {60, -18, 400, 60}, "", 20, TextAlign::UpperLeft);
    panel->skillDesc->autoSize = true;
    build::Label(card, "CooldownCaption", {-120, 70, 200, 36}, "Cooldown", 20, TextAlign::MiddleLeft)->color = pal::kMuted;
    panel->skillCooldown = build::Label(card, "CooldownValue", {-20, 70, 60, 36}, "", 22, TextAlign::MiddleLeft);
    build::TextButton(card, "BtnUse", {150, 62, 150, 56}, "Use", pal::kAccent, 26)->onClick.AddListener([panel] {
        panel->PerformSkill();
    });
    build::TextButton(card, "BtnClose", {250, -72, 50, 46}, "X", pal::kButton, 24)->onClick.AddListener([panel] {
        panel->HideSkillInfo();
    });
    card->SetActive(false);
    root->SetActive(false);
    return panel;
}
