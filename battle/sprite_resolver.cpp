// Body part pictures by library, category and label.
#include "battle/sprite_resolver.h"

#include "engine/sprite_renderer.h"

// Joins library, category and label into a picture path and hands the idle one to the renderer.
std::string SpriteResolver::Figure() const {
    if (library.empty()) return {};
    return library + "/" + category + "/" + label;
}

std::string SpriteResolver::Picture() const {
    if (library.empty()) return {};
    return Figure() + "_idle.png";
}

void SpriteResolver::Resolve() {
    // Without a library the renderer keeps its present picture.
    if (library.empty()) return;
    if (auto* renderer = GetComponent<engine::SpriteRenderer>()) renderer->sprite = Picture();
}
