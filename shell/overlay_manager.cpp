// Overlay manager.
#include "shell/overlay_manager.h"

#include "content/template.h"
#include "engine/engine.h"
#include "ui/builder.h"

// Shows the confirmation and item details popups on one shared layer and closes them in stack
// order. A Show call fills a popup and makes it CurrentWindow at once, while ShowRoutine raises
// the layer and pushes the popup at the end of the frame. Hide undoes one step, and both the
// popups' own closing controls and the back key lead to it. Awake binds those controls only for
// the instance that registers successfully.
void OverlayManager::Awake() {
    if (!engine::RegisterInstance(Instance, this)) return;
    auto self = RefAs(this);
    auto hide = [self] {
        if (auto* manager = self.get()) manager->Hide();
    };
    if (confirmationPanel) confirmationPanel->ClosePopUp = hide;
    ItemDetailsPopup::OnClick = hide;
}

void OverlayManager::OnDestroy() {
    // This test must come before unregistering, while Instance can still tell whether this object
    // owns the hook. A rejected duplicate thus leaves the live manager's binding alone.
    if (Instance == this) ItemDetailsPopup::OnClick = nullptr;
    engine::UnregisterInstance(Instance, this);
}

void OverlayManager::ShowConfirmation(const std::string& message, std::function<void()> onYes,
                                      std::function<void()> onNo, bool hideNo, NoticeTone tone) {
    confirmationPanel->SetData(message, std::move(onYes), std::move(onNo), hideNo, tone);
    CurrentWindow = confirmationPanel->gameObject();
    StartRoutine(ShowRoutine());
}

void OverlayManager::ShowItemDetails(const ItemDetails& details) {
    if (details.name.empty()) return;
    itemDetailsPopup->SetData(details);
    CurrentWindow = itemDetailsPopup->gameObject();
    StartRoutine(ShowRoutine());
}

engine::Routine OverlayManager::ShowRoutine() {
    co_await engine::EndOfFrame{};
    if (!CurrentWindow) co_return;
    canvasOverlay->SetActive(true);
    OpenWindows.push_back(CurrentWindow);
    // The popup is moved above its siblings before it becomes visible, so one opened over another
    // is drawn on top.
    CurrentWindow->SetSiblingIndex(kTopSiblingIndex);
    CurrentWindow->SetActive(true);
}

// With item details open under a question, the first call closes the question and makes the
// details current again; the second empties the stack and takes the layer down.
void OverlayManager::Hide() {
    if (!CurrentWindow) return;
    CurrentWindow->SetActive(false);
    if (!OpenWindows.empty()) OpenWindows.pop_back();
    if (!OpenWindows.empty()) {
        CurrentWindow = OpenWindows.back();
    } else {
        // CurrentWindow keeps its value here. A follow-up requested during this close is waiting
        // in ShowRoutine, which gives up when the pointer is null.
        canvasOverlay->SetActive(false);
    }
}

void OverlayManager::ForceHideAllWindows() {
    while (!OpenWindows.empty()) Hide();
}

void OverlayManager::ForceHideItemDetailsPopUp() { itemDetailsPopup->gameObject()->SetActive(false); }

bool OverlayManager::Back() {
    // CurrentWindow stays set after the last popup closes, so the pointer alone doesn't prove that
    // something is showing.
    if (!CurrentWindow || !CurrentWindow->activeInHierarchy()) return false;
    if (CurrentWindow == confirmationPanel->gameObject()) {
        ui::Button* no = confirmationPanel->no;
        // A visible No is the dismissing answer; when it is hidden, Yes is the only button and
        // takes its place.
        ui::Button* dismiss = no && no->gameObject()->activeSelf() ? no : confirmationPanel->yes;
        // Clicking the button runs its action as a tap would; Hide steps in only when the click is
        // not taken.
        if (!dismiss->Click()) Hide();
        return true;
    }
    if (CurrentWindow == itemDetailsPopup->gameObject()) {
        if (ItemDetailsPopup::OnClick) ItemDetailsPopup::OnClick();
        else Hide();
        return true;
    }
    Hide();
    return true;
}

void OverlayManager::BackgroundTap() {
    bool popupUp = confirmationPanel->gameObject()->activeSelf() || itemDetailsPopup->gameObject()->activeSelf();
    if (!popupUp) canvasOverlay->SetActive(false);
}

OverlayManager* OverlayManager::Create(engine::GameObject* parent) {
    auto* manager = content::InstantiateAs<OverlayManager>(kTemplate, parent, &RegisterTemplate);
    if (manager && !parent) engine::DontDestroyOnLoad(manager->gameObject());
    return manager;
}

void OverlayManager::RegisterTemplate() {
    // The builder below instantiates both popups, so their templates have to be registered first.
    ConfirmationPanel::RegisterTemplate();
    ItemDetailsPopup::RegisterTemplate();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        root.AddComponent<RectTransform>()->Stretch();
        auto* layer = build::Fill(&root, "CanvasOverlay");
        auto* shade = build::Fill(layer, "Background");
        shade->AddComponent<Image>()->color = build::palette::kShade;
        auto* tap = shade->AddComponent<Button>();
        auto* panel = content::Instantiate(ConfirmationPanel::kTemplate, layer);
        auto* popup = content::Instantiate(ItemDetailsPopup::kTemplate, layer);
        layer->SetActive(false);

        auto* manager = root.AddComponent<OverlayManager>();
        manager->canvasOverlay = layer;
        manager->confirmationPanel = panel->GetComponent<ConfirmationPanel>();
        manager->itemDetailsPopup = popup->GetComponent<ItemDetailsPopup>();
        tap->onClick.AddListener([manager] { manager->BackgroundTap(); });
    });
}

void Notice(const std::string& text, NoticeTone tone) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(text, {}, {}, false, tone);
}
