// The overlay layer above every screen and its two generic popups.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "shell/confirmation_panel.h"
#include "shell/item_details_popup.h"

// One instance (`Instance`), a child of the game manager's persistent object. It keeps the
// popups it has opened as a stack and closes them one at a time; the layer is up exactly
// while a popup is open or about to show. Main thread only.
class OverlayManager : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "OverlayManager";
    // Sibling index that puts a popup above the layer's other children.
    static constexpr int kTopSiblingIndex = 99;

    static inline OverlayManager* Instance = nullptr;

    engine::GameObject* canvasOverlay = nullptr;
    ConfirmationPanel* confirmationPanel = nullptr;
    ItemDetailsPopup* itemDetailsPopup = nullptr;
    // The popup shown last, the one Hide closes.
    engine::GameObject* CurrentWindow = nullptr;
    // Opened and not yet closed, most recent at the back.
    std::vector<engine::GameObject*> OpenWindows;

    // No actions: a plain notice. A Yes action: a question. A Yes action with hideNo: a
    // notice that runs an action when dismissed. The panel shows at the end of this frame,
    // so a follow-up opened from a Yes or No action appears after that tap's close.
    void ShowConfirmation(const std::string& message, std::function<void()> onYes = {},
                          std::function<void()> onNo = {}, bool hideNo = false, NoticeTone tone = NoticeTone::Info);
    // Does nothing for a record without a name.
    void ShowItemDetails(const ItemDetails& details);
    void Hide();
    void ForceHideAllWindows();
    // Hides the item details popup alone; the stack and the layer stay as they are.
    void ForceHideItemDetailsPopUp();
    // A tap on the layer's background: the layer goes when no popup is up.
    void BackgroundTap();
    // The back key over a shown popup: it closes the popup on top as its own dismissing
    // control does (No for a question, the one button of a notice, the close of the item
    // details) and reports true; false when no popup is up, so the key goes on to the rest.
    bool Back();

    // The layer under the parent (a persistent root of its own when parent is null).
    static OverlayManager* Create(engine::GameObject* parent = nullptr);
    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine ShowRoutine();
};

// A plain notice: the popup with the text and its one button; nothing without an overlay.
void Notice(const std::string& text, NoticeTone tone = NoticeTone::Info);
