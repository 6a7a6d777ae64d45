// Where the window's font files are: a setting with the DejaVu Sans files as its default.
#pragma once

#include <string>

namespace sdl {

struct FontPaths {
    std::string regular;
    std::string bold;
};

// KV_FONT and KV_FONT_BOLD when set, else DejaVu Sans from fonts-dejavu-core.
FontPaths DefaultFontPaths();

}  // namespace sdl
