// The promotion exam screens as the village opens them.
#include "exams/promotion_exam.h"

#include "content/template.h"
#include "hub/hub_navigation.h"
#include "ui/builder.h"
#include "world/village_screen.h"

void PromotionExam::Close() {
    if (HubNavigation* manager = HubNavigation::Instance; manager && manager->villageScreen) {
        if (manager->villageScreen->promotionExam == this) manager->villageScreen->promotionExam = nullptr;
        manager->villageScreen->RefreshRankProgress();
    }
    engine::Destroy(gameObject());
}

void PromotionExam::RegisterTemplates() {
    struct Exam {
        const char* reference;
        const char* title;
        NinjaRank rank;
    };
    static constexpr Exam kExams[] = {{"ChuninExam", "Chunin Exam", NinjaRank::Chunin},
                                      {"JouninExam", "Jounin Exam", NinjaRank::Jounin},
                                      {"SpecialJouninExam", "Special Jounin Exam", NinjaRank::SpecialJounin},
                                      {"NinjaTutorExam", "Ninja Tutor Exam", NinjaRank::NinjaTutor}};
    for (const Exam& exam : kExams) {
        content::Templates::Register(exam.reference, [exam](engine::GameObject& root) {
            using namespace ui;
            namespace pal = build::palette;
            root.AddComponent<RectTransform>()->Stretch();
            build::Fill(&root, "Background")->AddComponent<Image>()->color = pal::kInk;
            auto* screen = root.AddComponent<PromotionExam>();
            screen->rank = exam.rank;
            build::Label(&root, "Title", {0, 120, 1200, 110}, exam.title, 72, TextAlign::MiddleCenter, {0.5f, 0})
                ->color = pal::kGold;
            build::Label(&root, "WillHold", {0, 0, 1400, 200},
                         "The exam's trials are held here: pass them to rise to the next rank.", 40)
                ->color = pal::kMuted;
            auto* close = build::TextButton(&root, "BtnClose", {-170, -90, 280, 90}, "Close", pal::kButton, 36, {1, 1});
            engine::Ref<PromotionExam> self = screen->RefAs(screen);
            close->onClick.AddListener([self] {
                if (PromotionExam* open = self.get()) open->Close();
            });
        });
    }
}
