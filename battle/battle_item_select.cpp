// A battle item entry: the consumable's icon, name and description, and its use.
#include "battle/battle_item_select.h"

#include "battle/battle_system.h"
#include "battle/item.h"
#include "battle/player.h"
#include "battle/target_system.h"
#include "ui/builder.h"

namespace {
constexpr float kEmptyIconAlpha = 20.0f / 255.0f;
}

void BattleItemSelect::OnEnable() { StartRoutine(ShowWhenFilled()); }

engine::Routine BattleItemSelect::ShowWhenFilled() {
    // The picker fills its entries in the same frame it shows them.
    co_await engine::EndOfFrame();
    if (mainPanel) mainPanel->SetActive(consumable.has_value());
}

void BattleItemSelect::SetData(const SOConsumable& item) {
    consumable = item;
    if (name) name->text = item.name;
    if (desc) desc->text = item.desc;
    if (icon) {
        icon->sprite = item.icon.reference;
        icon->preserveAspect = true;
        icon->color = {1, 1, 1, 1};
    }
}

void BattleItemSelect::ClearData() {
    if (name) name->text = "-";
    if (desc) desc->text = "-";
    if (icon) {
        icon->sprite.clear();
        icon->color = {1, 1, 1, kEmptyIconAlpha};
    }
    consumable.reset();
}

void BattleItemSelect::Select() {
    if (!consumable) return;
    selectedItem = Item::TemplateFor(*consumable);
    if (Player::Instance) Player::Instance->UseItem();
    // The item stays in the equipped list and the save until its effect applies: taking it
    // here would lose it to a battle left during the animation.
    ClearData();
    if (onSelect) onSelect();
    if (BattleSystem::Instance && BattleSystem::Instance->targetSystem)
        BattleSystem::Instance->targetSystem->ShowAllBtnEffectsPreview(false);
}

void BattleItemSelect::Build(engine::GameObject& root) {
    using namespace ui;
    namespace pal = build::palette;
    if (!root.GetComponent<RectTransform>()) root.AddComponent<RectTransform>()->At(0, 0, 560, 120);
    auto* entry = root.AddComponent<BattleItemSelect>();
    auto* panel = build::Panel(&root, "MainPanel", {0, 0, 560, 120}, pal::kPanelLight);
    panel->GetComponent<Image>()->cornerRadius = 14;
    auto* iconObject = build::Node(panel, "Icon", {60, 0, 96, 96}, {0, 0.5f});
    entry->icon = iconObject->AddComponent<Image>();
    entry->icon->raycastTarget = false;
    entry->name = build::Label(panel, "Name", {330, 30, 420, 40}, "-", 30, TextAlign::MiddleLeft, {0, 0});
    entry->name->color = pal::kGold;
    entry->desc = build::Label(panel, "Desc", {330, 80, 420, 56}, "-", 22, TextAlign::UpperLeft, {0, 0});
    entry->desc->color = pal::kMuted;
    panel->AddComponent<Button>()->onClick.AddListener([entry] { entry->Select(); });
    panel->SetActive(false);
    entry->mainPanel = panel;
}
