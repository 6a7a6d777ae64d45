// The promotion exam screens the village's rank road opens, one per rank above Genin.
#pragma once

#include "data/ninja_rank.h"
#include "hub/hub_screen.h"

// Created by the village from its template with the handle of that load, which it releases
// when it closes, so the exam's asset goes with it. Until the exams are held, each screen is
// the titled frame of its exam with its way out. Main thread only.
class PromotionExam : public HubScreen {
public:
    NinjaRank rank = NinjaRank::Chunin;

    // Closes the exam screen (its load with it) and refreshes the village's rank road.
    void Close();

    // "ChuninExam", "JouninExam", "SpecialJouninExam" and "NinjaTutorExam".
    static void RegisterTemplates();
};
