// Box hit areas of world objects and the point hit test over them.
#pragma once

#include <vector>

#include "engine/transform2d.h"

namespace engine {

// An axis-aligned box in its object's local space (so it turns and scales with the object).
class BoxHitArea : public Behaviour {
public:
    Vec2 size{1, 1};
    Vec2 offset;

    bool Contains(Vec2 world) const;

    // Every live area under the given roots (all world roots when empty) that holds the
    // point, topmost first: by the sprite sorting of the area's object (an object without a
    // sprite counts as Default layer, order 0), later in the hierarchy above earlier.
    static std::vector<BoxHitArea*> HitTest(Vec2 world);
    static BoxHitArea* HitTestFirst(Vec2 world);
};

}  // namespace engine
