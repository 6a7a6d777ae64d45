// The blacksmith interior.
#include "progression/canvas_blacksmith.h"

#include "content/template.h"
#include "progression/blacksmith_menu.h"

// Registers a builder that makes the interior first, since the forge menu is created inside the
// body it provides.
void CanvasBlacksmith::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        auto* blacksmith = Build<CanvasBlacksmith>(root, "Blacksmith");
        blacksmith->menu = BlacksmithMenu::Create(blacksmith->body);
    });
}
