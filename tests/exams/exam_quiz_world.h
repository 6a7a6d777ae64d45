// What the quiz tests share: a played character with a user document, the sample
// catalogues, and a player's hands on the dialogue box and the quizzes' controls.
#pragma once

#include <string>

#include "content/template.h"
#include "exams/quiz_catalogue.h"
#include "game_world.h"
#include "world/canvas_dialogue.h"

namespace testing_support {

class ExamQuizWorld : public GameWorld {
public:
    ExamQuizWorld() : GameWorld(kServices | kWallet) {
        Play();
        SeedUserDocument();
        InstallCatalogues();
        holder = engine::GameObject::Create("ExamWindow");
    }

    // Taps through whatever conversation the dialogue box is playing.
    void TapThroughDialogue() {
        for (int i = 0; i < 200 && CanvasDialogue::Instance && CanvasDialogue::Instance->Running(); ++i) {
            ButtonAt(CanvasDialogue::Instance->gameObject(), "Bg")->Click();
            Frames(2);
        }
        ASSERT_FALSE(CanvasDialogue::Instance && CanvasDialogue::Instance->Running());
    }
    static ui::Text* TextAt(engine::GameObject* root, const std::string& path) {
        engine::GameObject* object = root->FindChild(path);
        EXPECT_NE(object, nullptr) << path;
        return object ? object->GetComponent<ui::Text>() : nullptr;
    }
    static std::string Caption(engine::GameObject* root, const std::string& path) {
        ui::Text* text = TextAt(root, path);
        return text ? text->text : "";
    }
    static const QuizCatalogue::Lists& Authored() {
        const QuizCatalogue::Lists* lists = QuizCatalogue::Get();
        EXPECT_NE(lists, nullptr);
        static const QuizCatalogue::Lists none;
        return lists ? *lists : none;
    }

    engine::GameObject* holder = nullptr;
};

}  // namespace testing_support
