// Item details popup.
#include "shell/item_details_popup.h"

#include "content/template.h"
#include "shell/window_pop_in.h"
#include "ui/builder.h"

namespace {
// Fills the item popup, fits its description and builds its template. SetData stores the content
// and the two actions while the caller still has to activate the object; activation then runs
// OnEnable, which animates the panel and starts the text fitting, and deactivation drops the
// actions. The buttons and the closing tap look up their targets at the moment of the click,
// through the action members and the static OnClick.
void SetCaption(ui::Button* button, const std::string& caption) {
    engine::GameObject* owner = button->gameObject();
    if (owner->childCount() == 0) return;
    if (auto* label = owner->child(0)->GetComponent<ui::Text>()) label->text = caption;
}
}  // namespace

void ItemDetailsPopup::SetData(const ItemDetails& details) {
    if (icon) icon->sprite = details.icon;
    if (itemName) itemName->text = details.name;
    if (itemDesc) itemDesc->text = details.desc;
    action1 = details.action1;
    action2 = details.action2;
    btnAction1->gameObject()->SetActive(static_cast<bool>(action1));
    btnAction2->gameObject()->SetActive(static_cast<bool>(action2));
    // The buttons call through the remembered actions, so forgetting them on close releases
    // whatever they hold.
    btnAction1->onClick.RemoveAllListeners();
    // The popup object is reused for one item after another, so without this clearing a single tap
    // would run the action once for each earlier SetData.
    btnAction2->onClick.RemoveAllListeners();
    // The action is copied before the call because it may close the popup: OnDisable then empties
    // the member, which would destroy the function while it is still running.
    btnAction1->onClick.AddListener([this] {
        if (auto act = action1) act();
    });
    btnAction2->onClick.AddListener([this] {
        if (auto act = action2) act();
    });
    SetCaption(btnAction1, details.btnAction1Name);
    SetCaption(btnAction2, details.btnAction2Name);
}

// Goes back to the fixed full size on each opening, since the previous item's long text may have
// left autoSize on. FitDescription has to measure at this size to decide again.
void ItemDetailsPopup::OnEnable() {
    PopInWindow(mainPanel);
    if (itemDesc) {
        itemDesc->autoSize = false;
        itemDesc->fontSize = kDescFontSize;
    }
    StartRoutine(FitDescription());
}

void ItemDetailsPopup::OnDisable() {
    action1 = nullptr;
    action2 = nullptr;
}

engine::Routine ItemDetailsPopup::FitDescription() {
    // Waiting for the end of the frame lets the new text and font size settle before the overflow
    // test.
    co_await engine::EndOfFrame{};
    // Shrinking only a text that does not fit keeps short descriptions at full size.
    if (itemDesc) itemDesc->autoSize = itemDesc->IsOverflowing();
}

void ItemDetailsPopup::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        // A transparent catcher over the layer: a tap anywhere outside the buttons closes.
        root.AddComponent<Image>()->color = {0, 0, 0, 0};
        auto* tap = root.AddComponent<Button>();
        // OnClick is read at tap time, so the overlay manager can bind it after the template is
        // built, and a tap while it is unbound does nothing.
        tap->onClick.AddListener([] {
            if (OnClick) OnClick();
        });

        auto* main = build::Panel(&root, "MainPanel", {0, 0, 1000, 640}, pal::kPanel);
        main->GetComponent<Image>()->cornerRadius = 24;
        build::Panel(main, "Accent", {0, 6, 1000, 12}, pal::kGold, {0.5f, 0});
        // A tap outside closes too; this one says so.
        build::TextButton(main, "BtnClose", {-50, 50, 64, 64}, "X", pal::kButton, 30, {1, 0})->onClick.AddListener([] {
            if (OnClick) OnClick();
        });

        auto* frame = build::Panel(main, "IconFrame", {170, 170, 220, 220}, pal::kPanelLight, {0, 0});
        frame->GetComponent<Image>()->cornerRadius = 18;
        auto* picture = build::Node(frame, "Icon", {0, 0, 190, 190})->AddComponent<Image>();
        picture->preserveAspect = true;

        auto* nameLabel = build::Label(main, "ItemName", {-290, 110, 520, 90}, "", 46, TextAlign::MiddleLeft, {1, 0});
        nameLabel->bold = true;
        nameLabel->color = pal::kGold;
        nameLabel->autoSize = true;
        build::Panel(main, "Rule", {-290, 165, 520, 4}, pal::kAccent, {1, 0});
        auto* descLabel = build::Label(main, "ItemDesc", {0, 85, 920, 210}, "", kDescFontSize, TextAlign::UpperLeft);
        descLabel->color = pal::kText;

        // The centres are 420 apart and each button is 360 wide, which leaves a gap of 60 between
        // them.
        auto* first = build::TextButton(main, "BtnAction1", {-210, -70, 360, 96}, "", pal::kAccent, 34, {0.5f, 1});
        auto* second = build::TextButton(main, "BtnAction2", {210, -70, 360, 96}, "", pal::kButton, 34, {0.5f, 1});
        // Both stay hidden until SetData finds an action for them.
        first->gameObject()->SetActive(false);
        second->gameObject()->SetActive(false);

        auto* popup = root.AddComponent<ItemDetailsPopup>();
        popup->mainPanel = main;
        popup->icon = picture;
        popup->itemName = nameLabel;
        popup->itemDesc = descLabel;
        popup->btnAction1 = first;
        popup->btnAction2 = second;
        // The root is left inactive so that the popup stays out of sight until the overlay manager
        // activates it, after SetData has run.
        root.SetActive(false);
    });
}
