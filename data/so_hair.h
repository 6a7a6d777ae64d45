// Hair style entries and where their picture sits on the status portrait.
#pragma once

#include "data/so_item_base.h"
#include "ui/geometry.h"

struct Vector3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

// Position and size of the hair picture on the player status portrait.
struct CanvasPlayerStatusHairTransform {
    Vector3 pos;
    ui::Vec2 size;
    friend bool operator==(const CanvasPlayerStatusHairTransform&, const CanvasPlayerStatusHairTransform&) = default;
};

class SOHair : public SOItemBase {
public:
    // The picture of the status portrait.
    AssetRef hair;
    // The hair's visual object.
    AssetRef assetRef;
    CanvasPlayerStatusHairTransform canvasPlayerStatusHairTransform;

    bool operator==(const SOHair&) const = default;
};
