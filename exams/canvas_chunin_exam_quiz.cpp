// The Chunin exam's written quiz.
#include "exams/canvas_chunin_exam_quiz.h"

#include "content/template.h"
#include "ui/builder.h"

void CanvasChuninExamQuiz::RegisterTemplate() {
    content::Templates::Register("CanvasChuninExamQuiz", [](engine::GameObject& root) {
        root.AddComponent<ui::RectTransform>()->Stretch();
        root.AddComponent<CanvasChuninExamQuiz>();
    });
}
