// The Jounin exam's barrier code-breaking puzzle.
#include "exams/canvas_kekkai_puzzle.h"

#include "content/template.h"
#include "ui/builder.h"

void CanvasKekkaiPuzzle::RegisterTemplate() {
    content::Templates::Register("CanvasKekkaiPuzzle", [](engine::GameObject& root) {
        root.AddComponent<ui::RectTransform>()->Stretch();
        root.AddComponent<CanvasKekkaiPuzzle>();
    });
}
