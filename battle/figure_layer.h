// One layer of a battle figure drawn frame by frame: the picture set its frames come from.
#pragma once

#include <string>
#include <string_view>

#include "engine/game_object.h"

// Sits beside the layer's sprite renderer. A layer's pictures are "<figure>_<frame>.png" for
// the frames idle, attack, cast, hit and fall, so the figure it joins can show it in the frame
// its own layers show. Main thread only.
class FigureLayer : public engine::Behaviour {
public:
    std::string figure;

    // The frame a layer picture shows ("idle" of ".../body/0_idle.png"); empty for a picture
    // of another shape.
    static std::string FrameOf(std::string_view picture);
    std::string Picture(std::string_view frame) const;
};
