// One TP training of the training hall: a mission whose reward is TP, once a server day.
#pragma once

#include <functional>
#include <string>

#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/mission_data.h"

// The entry shows the mission's name and TP; beginning it asks, then covers the screen,
// closes the village and starts the mission's battle. The mission result pays the TP in its
// one write, and only when the user document has not recorded this training for the server
// day the hall read (another session of the account may have run it): the same write
// records it, so a day pays once however the results race. Main thread only.
class TpMissionSlot : public engine::Behaviour {
public:
    static constexpr const char* kCompleted = "You have completed this training.\nCome back again tomorrow.";
    static constexpr const char* kBeginFormat = "Begin TP training {0}?";
    // The user document's record: training id to the server day ("YYYY-MM-DD") it was paid.
    static constexpr const char* kDoneField = "tp_trainings";
    static constexpr double kTweenSeconds = 0.75;
    static constexpr double kHoldSeconds = 2;

    // Receives the TP balance after a training's reward is paid; the talent screen sets it.
    static inline std::function<void(int)> OnTpTrainingComplete;

    MissionData msnData;
    std::string trainingId;
    ui::Text* tpValue = nullptr;
    ui::Text* msnName = nullptr;
    engine::GameObject* checkMark = nullptr;
    ui::Button* button = nullptr;

    void SetData(const MissionData& mission, const std::string& id);
    // The server day the hall read, and whether the document records the training for it.
    void SetDay(const std::string& day, bool completed);
    bool ready() const { return !day_.empty(); }
    void Begin();
    void StartTraining();

    // Whether the stored document records the training as paid on that day.
    static bool CompletedOn(const docdb::Document& user, const std::string& id, const std::string& day);
    // The mission with the once-a-day rule in its result's write.
    static MissionData Limited(MissionData mission, const std::string& id, const std::string& day);

    // A row under the parent at the index's place.
    static TpMissionSlot* Create(engine::GameObject* parent, int index);

protected:
    void OnEnable() override;

private:
    std::string day_;
};
