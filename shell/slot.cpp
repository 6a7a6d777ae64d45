// The shared layout of list cells.
#include "shell/slot.h"

#include "ui/builder.h"

// Lays out a list card on the given root and returns the controls that Slot::Bind takes. A
// RectTransform or Image already on the root is reused, but the children and the button are added
// by each call, so call it once per root.
SlotCellParts BuildSlotCell(engine::GameObject& root, ui::Vec2 size) {
    using namespace ui;
    namespace pal = build::palette;
    auto* rect = root.GetComponent<RectTransform>();
    if (!rect) rect = root.AddComponent<RectTransform>();
    rect->size = size;
    auto* frame = root.GetComponent<Image>();
    if (!frame) frame = root.AddComponent<Image>();
    frame->color = pal::kPanelLight;
    frame->cornerRadius = 16;

    SlotCellParts parts;
    // Leaves 12 above and below: a height of 120 gives a side of 96, centred 60 from the left
    // edge.
    float iconSide = size.y - 24;
    auto* iconFrame = build::Panel(&root, "IconFrame", {12 + iconSide / 2, 0, iconSide, iconSide}, pal::kInk, {0, 0.5f});
    iconFrame->GetComponent<Image>()->cornerRadius = 12;
    iconFrame->GetComponent<Image>()->raycastTarget = false;
    auto* iconObject = build::Node(iconFrame, "Icon", {0, 0, iconSide - 12, iconSide - 12});
    parts.icon = iconObject->AddComponent<Image>();
    parts.icon->preserveAspect = true;
    parts.icon->raycastTarget = false;

    // With that icon and a width of 400, the text starts at 120 and is 264 wide, leaving 16 at the
    // right.
    float textLeft = 24 + iconSide;
    float textWidth = size.x - textLeft - 16;
    parts.name = build::Label(&root, "Name", {textLeft + textWidth / 2, 14 + 22, textWidth, 44}, "", 30,
                              TextAlign::MiddleLeft, {0, 0});
    parts.name->color = pal::kGold;
    parts.name->bold = true;
    parts.name->wrap = false;
    parts.name->autoSize = true;
    // At height 120 this is 46, so the description runs from 62 to 108.
    float descHeight = size.y - 74;
    parts.desc = build::Label(&root, "Desc", {textLeft + textWidth / 2, 62 + descHeight / 2, textWidth, descHeight}, "",
                              24, TextAlign::UpperLeft, {0, 0});
    parts.desc->color = pal::kMuted;
    parts.desc->minSize = 14;
    parts.button = root.AddComponent<Button>();
    return parts;
}
