// Frame names of layer pictures.
#include "battle/figure_layer.h"

// Splits a frame name out of a picture path and joins one back, so FrameOf(Picture(f)) returns f
// while f holds no underscore or slash.
std::string FigureLayer::FrameOf(std::string_view picture) {
    constexpr std::string_view kExtension = ".png";
    if (!picture.ends_with(kExtension)) return {};
    picture.remove_suffix(kExtension.size());
    // Looking for either character stops an underscore in a folder name from counting: in
    // "my_set/idle.png" the last match is the slash.
    const std::size_t cut = picture.find_last_of("_/");
    if (cut == std::string_view::npos || picture[cut] != '_') return {};
    return std::string(picture.substr(cut + 1));
}

std::string FigureLayer::Picture(std::string_view frame) const { return figure + "_" + std::string(frame) + ".png"; }
