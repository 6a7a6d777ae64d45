// The authored exams: each exam's stages, chapters and the windows that hold their tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ninja_rank.h"
#include "exams/canvas_exam_summary.h"
#include "world/mission_data.h"

// One window of an exam screen: a stage's first chapter, or chapter 2 or 3 of a stage. What it
// runs follows from its name (see PromotionExam); the catalogue gives what it carries.
struct ExamWindowDef {
    std::string name;
    // From 1.
    int stage = 1;
    int chapter = 1;
    // Template of the test or minigame the window carries as its first child; empty for none.
    std::string component;
    // The battle of a battle chapter.
    std::optional<MissionData> mission;
    // Dialogue ids of catalogues/dialogues.json for the minigames' intro and results.
    std::string intro, passed, failed;
    // The clip shown before the battle, when the chapter has one.
    struct Video {
        std::string clip;
        std::string still;
        double seconds = 5;
    };
    std::optional<Video> video;
};

// A stage control: its summary and what its overlay says while it is locked.
struct ExamStageDef {
    ExamSummary summary;
    std::string overlay = "Locked";
};

struct ExamDefinition {
    NinjaRank rank = NinjaRank::Chunin;
    // The template the village opens.
    std::string reference;
    std::string title;
    std::vector<ExamStageDef> stages;
    // How many chapter controls the panel has: 0 for exams without chapters.
    int chapterControls = 0;
    std::vector<SubChapter> chapters;
    std::vector<ExamWindowDef> windows;
};

// catalogues/exams.json: {"exams": [{"rank", "reference", "title", "chapterControls",
// "stages": [{"name", "desc", "poster", "overlay"}], "chapters": [{"stage", "chapter", "name",
// "desc", "poster"}], "windows": [{"name", "stage", "chapter", "component", "intro", "passed",
// "failed", "video": {"clip", "still", "seconds"}, "mission": a mission record as the mission
// boards hold them}]}]}. Read whole or not at all: a malformed entry fails the read with its
// reason (logged), and the next use tries again. Main thread only.
class ExamCatalogue {
public:
    static constexpr const char* kReference = "catalogues/exams.json";

    static std::optional<std::vector<ExamDefinition>> Parse(const std::string& text, std::string& error);
    // The catalogue, read on first use; none when it cannot be read.
    static const std::vector<ExamDefinition>* Get();
    static const ExamDefinition* Find(NinjaRank rank);
    static void Reset();
};
