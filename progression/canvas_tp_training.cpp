// The TP training hall.
#include "progression/canvas_tp_training.h"

#include <chrono>
#include <cstdio>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "content/template.h"
#include "progression/tp_mission_slot.h"
#include "progression/tp_training_catalogue.h"
#include "ui/builder.h"

// Lists the day's trainings and marks which of them the player has already completed. Opening the
// hall builds the slots first and then runs two requests in a row, the server time and the user
// document, whose results are passed to each slot. Both answers carry the generation they were
// asked under and are ignored once generation_ has moved on.
std::string CanvasTpTraining::DayOf(GameUtility::DateTime when) {
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(when)};
    char text[16];
    // Zero padding keeps the width fixed, so month 3 is written as 03.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}

void CanvasTpTraining::OnEnable() {
    CanvasVillageInterior::OnEnable();
    // The slots must exist before ReadDay, whose answer walks them to set the day.
    BuildSlots();
    ReadDay();
}

void CanvasTpTraining::OnDisable() {
    // Closing also moves the generation: opened as 1, closed as 2, reopened as 3, so an answer
    // asked for under 1 finds 3 and is dropped.
    ++generation_;
    for (TpMissionSlot* slot : slots) engine::Destroy(slot->gameObject());
    slots.clear();
}

void CanvasTpTraining::BuildSlots() {
    for (TpMissionSlot* slot : slots) engine::Destroy(slot->gameObject());
    // The vector holds plain pointers, so it is emptied together with the objects it points to.
    slots.clear();
    const std::vector<TpTraining>* trainings = TpTrainingCatalogue::Get();
    // A missing catalogue and an empty one read the same to the player.
    if (hint) hint->text = trainings && !trainings->empty() ? kHint : kNoTrainings;
    if (!trainings || !list) return;
    int index = 0;
    for (const TpTraining& training : *trainings) {
        TpMissionSlot* slot = TpMissionSlot::Create(list, index++);
        slot->SetData(training.mission, training.id);
        slots.push_back(slot);
    }
}

void CanvasTpTraining::ReadDay() {
    const int generation = ++generation_;
    auto self = RefAs(this);
    ServerTime::Get([self, generation](GameUtility::DateTime now) {
        if (!self || self->generation_ != generation || !FirebaseManager::Instance) return;
        const std::string day = DayOf(now);
        FirebaseManager::Instance->LoadUserDocument([self, generation, day](std::optional<docdb::Document> user) {
            // Checked again because the hall may have closed during the second request. Without a
            // document the slots get no day at all.
            if (!self || self->generation_ != generation || !user) return;
            for (TpMissionSlot* slot : self->slots) slot->SetDay(day, TpMissionSlot::CompletedOn(*user, slot->trainingId, day));
        });
    });
}

void CanvasTpTraining::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* hall = Build<CanvasTpTraining>(root, kTitle);
        hall->hint = build::Label(hall->body, "Hint", {330, 40, 900, 50}, kHint, 30, TextAlign::MiddleCenter, {0.5f, 0});
        hall->hint->color = pal::kMuted;
        hall->list = build::Node(hall->body, "Trainings", {0, 510, 1200, 720}, {0.5f, 0});
    });
}
