// The redraw mark.
#include "engine/redraw.h"

namespace engine {

bool Redraw::Take() {
    const bool was = marked_;
    marked_ = false;
    return was;
}

}  // namespace engine
