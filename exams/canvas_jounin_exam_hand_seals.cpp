// The Jounin exam's hand-seal memory test.
#include "exams/canvas_jounin_exam_hand_seals.h"

#include "content/template.h"
#include "ui/builder.h"

void CanvasJouninExamHandSeals::RegisterTemplate() {
    content::Templates::Register("CanvasJouninExamHandSeals", [](engine::GameObject& root) {
        root.AddComponent<ui::RectTransform>()->Stretch();
        root.AddComponent<CanvasJouninExamHandSeals>();
    });
}
