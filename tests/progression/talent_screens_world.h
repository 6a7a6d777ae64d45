// What the talent screens' tests share on top of the game world: a small catalogue, a
// character allowed every tree, and the academy with the screens it opens.
#pragma once

#include "content/template.h"
#include "data/talent_manager.h"
#include "game_world.h"
#include "progression/canvas_talent.h"
#include "progression/canvas_talent_academy.h"
#include "progression/canvas_talent_ritual.h"

namespace testing_support {

class TalentScreensWorld : public GameWorld {
public:
    TalentScreensWorld() : GameWorld(kServices | kWallet) {
        Play();
        SeedUserDocument();
        Played()->level = 90;
        Played()->rank = "NinjaTutor";
        manager = engine::GameObject::Create("Talents")->AddComponent<TalentManager>();
        Talent storm;
        storm.name = "Storm";
        storm.isPriceToken = true;
        storm.price = 300;
        TalentSkill spark;
        spark.name = "Spark";
        TalentSkill twin;
        twin.name = "Twin";
        twin.metadata = R"({"pre-requisite": ["Spark"], "level": 3})";
        storm.talentSkills = {spark, twin};
        Talent ember;
        ember.name = "Ember";
        ember.price = 25000;
        TalentSkill flare;
        flare.name = "Flare";
        flare.talentType = TalentType::Secret;
        ember.talentSkills = {flare};
        manager->SetTalents({storm, ember});
        EXPECT_TRUE(Until([&] { return manager->xpCurves != nullptr; }));
        CanvasTalentAcademy::RegisterTemplate();
        academy = content::Instantiate(CanvasTalentAcademy::kTemplate, nullptr)->GetComponent<CanvasTalentAcademy>();
        academy->Toggle();
        Frames(2);
    }

    // Stores the talent in the document and gives it to the played character.
    void Hold(const std::string& field, const std::string& talent, docdb::Map skills) {
        ASSERT_TRUE(store->Merge(UserPath(), {{field, docdb::Map{{talent, std::move(skills)}}}}).ok());
        Talents()->SetFromUserDocument(UserDoc());
    }
    PlayerTalent* Talents() { return manager->mainPlayerTalent; }
    docdb::Value Field(const std::string& field) { return docdb::FieldOrNull(UserDoc(), field); }

    TalentManager* manager = nullptr;
    CanvasTalentAcademy* academy = nullptr;
};

}  // namespace testing_support
