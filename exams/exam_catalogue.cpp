// Reading the authored exams.
#include "exams/exam_catalogue.h"

#include "data/content_file.h"
#include "data/battle_data_codec.h"

namespace {

// Turns the authored exam text into ExamDefinition values and keeps the parsed list for later
// lookups. Parse reads an exam's stages before its chapters and windows, because their stage
// numbers are checked against the stage count. The small readers report a bad field by returning
// false, and the caller then writes the message; the first bad entry rejects the whole catalogue.
// Get hands the storage and Parse to LoadContentOnce, Find searches what Get returns, and Reset
// empties the storage.
std::optional<std::vector<ExamDefinition>>& Cached() {
    static std::optional<std::vector<ExamDefinition>> data;
    return data;
}

// An absent key is fine unless required, and leaves out as it was; a value that is not a string
// fails either way. A required text also has to be non-empty, so an empty "name" is refused while
// an empty "desc" passes.
bool Text(const Json& o, const char* key, std::string& out, bool required = false) {
    if (!o.contains(key)) return !required;
    if (!o[key].is_string()) return false;
    out = o[key].get<std::string>();
    return !required || !out.empty();
}

// Without the key the result is true and out keeps its earlier value, unchecked against the range,
// so a caller that must have the number has to test for it. A value written as 2.0 is refused,
// since it is not stored as an integer.
bool Int(const Json& o, const char* key, int& out, int low, int high) {
    if (!o.contains(key)) return true;
    if (!o[key].is_number_integer()) return false;
    out = o[key].get<int>();
    return out >= low && out <= high;
}

bool Summary(const Json& o, ExamSummary& out) {
    return Text(o, "name", out.name, true) && Text(o, "desc", out.desc) && Text(o, "poster", out.poster);
}

std::optional<MissionData> Mission(const Json& e, const std::string& at, std::string& error) {
    MissionData mission;
    int gold = 0, xp = 0, tp = 0;
    if (!e.is_object() || !Text(e, "name", mission.name, true) || !Int(e, "level", mission.level, 1, 1000) ||
        !Int(e, "gold", gold, 0, 1 << 30) || !Int(e, "xp", xp, 0, 1 << 30) || !Int(e, "tp", tp, 0, 1 << 30) ||
        !Text(e, "description", mission.description) || !e.contains("battleData")) {
        error = at + " needs a name, a level from 1, rewards that are not negative and a battle";
        return std::nullopt;
    }
    mission.grade = "Exam";
    mission.SetGoldReward(gold);
    mission.SetXpReward(xp);
    mission.SetTpReward(tp);
    auto battle = BattleDataCodec::Read(e["battleData"], at + ".battleData");
    if (!battle || battle.value.stages.empty()) {
        // A battle that cannot be read passes on the reader's message; one that reads but has no
        // stages gets its own.
        error = battle ? at + ": a battle needs a stage" : battle.message;
        return std::nullopt;
    }
    mission.battleData = std::move(battle.value);
    return mission;
}

}  // namespace

std::optional<std::vector<ExamDefinition>> ExamCatalogue::Parse(const std::string& text, std::string& error) {
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next
    // check turns into an error text.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("exams") || !doc["exams"].is_array()) {
        error = std::string(kReference) + ": expected an object with an \"exams\" list";
        return std::nullopt;
    }
    std::vector<ExamDefinition> exams;
    for (std::size_t x = 0; x < doc["exams"].size(); ++x) {
        const Json& o = doc["exams"][x];
        const std::string where = std::string(kReference) + ": exams[" + std::to_string(x) + "]";
        ExamDefinition exam;
        std::string rank;
        if (!o.is_object() || !Text(o, "rank", rank, true) || !Text(o, "reference", exam.reference, true) ||
            !Text(o, "title", exam.title, true) || !Int(o, "chapterControls", exam.chapterControls, 0, 3) ||
            !o.contains("stages") || !o["stages"].is_array() || !o.contains("windows") || !o["windows"].is_array()) {
            error = where + " needs a rank, a reference, a title, stages and windows (at most 3 chapter controls)";
            return std::nullopt;
        }
        const auto parsed = ParseNinjaRank(rank);
        if (!parsed || *parsed == NinjaRank::Genin) {
            error = where + ": no exam leads to rank " + rank;
            return std::nullopt;
        }
        exam.rank = *parsed;
        for (const Json& s : o["stages"]) {
            ExamStageDef stage;
            if (!s.is_object() || !Summary(s, stage.summary) || !Text(s, "overlay", stage.overlay)) {
                error = where + ": a stage needs a name, and texts for its description, poster and overlay";
                return std::nullopt;
            }
            exam.stages.push_back(std::move(stage));
        }
        const int stageCount = static_cast<int>(exam.stages.size());
        if (o.contains("chapters")) {
            for (const Json& c : o["chapters"]) {
                SubChapter chapter;
                int stage = 0;
                // Int lets a missing stage through with the starting 0, so the test for 0 is what
                // makes the key required.
                if (!c.is_object() || !Int(c, "stage", stage, 1, stageCount) || stage == 0 ||
                    !Int(c, "chapter", chapter.chapterIndex, 1, 3) || !Summary(c, chapter.summary)) {
                    error = where + ": a chapter needs a stage of the exam, a chapter from 1 to 3 and a name";
                    return std::nullopt;
                }
                // Stages are numbered from 1 in the text and examIndex from 0: stage 2 becomes
                // index 1, its place in exam.stages. A window's stage keeps its number from 1.
                chapter.examIndex = stage - 1;
                exam.chapters.push_back(std::move(chapter));
            }
        }
        for (std::size_t w = 0; w < o["windows"].size(); ++w) {
            const Json& e = o["windows"][w];
            const std::string at = where + ".windows[" + std::to_string(w) + "]";
            ExamWindowDef window;
            if (!e.is_object() || !Text(e, "name", window.name, true) || !Int(e, "stage", window.stage, 1, stageCount) ||
                !Int(e, "chapter", window.chapter, 1, 3) || !Text(e, "component", window.component) ||
                !Text(e, "intro", window.intro) || !Text(e, "passed", window.passed) || !Text(e, "failed", window.failed)) {
                error = at + " needs a name, a stage of the exam and a chapter from 1 to 3";
                return std::nullopt;
            }
            if (e.contains("mission")) {
                window.mission = Mission(e["mission"], at + ".mission", error);
                // Mission has already written the error, so it is passed on as it stands.
                if (!window.mission) return std::nullopt;
            }
            if (e.contains("video")) {
                const Json& v = e["video"];
                ExamWindowDef::Video video;
                // Whole and fractional seconds both pass; 600 is still accepted, 0 is not.
                if (!v.is_object() || !Text(v, "clip", video.clip, true) || !Text(v, "still", video.still) ||
                    !v.contains("seconds") || !v["seconds"].is_number() || v["seconds"].get<double>() <= 0 ||
                    v["seconds"].get<double>() > 600) {
                    error = at + ".video needs a clip and a length of up to 600 seconds";
                    return std::nullopt;
                }
                video.seconds = v["seconds"].get<double>();
                window.video = std::move(video);
            }
            exam.windows.push_back(std::move(window));
        }
        exams.push_back(std::move(exam));
    }
    return exams;
}

const std::vector<ExamDefinition>* ExamCatalogue::Get() {
    return LoadContentOnce(Cached(), kReference, "exams", &ExamCatalogue::Parse);
}

// Returns a pointer into the list from Get, or null when there is no list or no such rank in it.
// Parse accepts two exams of one rank; the first one is found.
const ExamDefinition* ExamCatalogue::Find(NinjaRank rank) {
    const auto* exams = Get();
    if (!exams) return nullptr;
    for (const ExamDefinition& exam : *exams) {
        if (exam.rank == rank) return &exam;
    }
    return nullptr;
}

// Destroys the stored list, so pointers into it must not be kept past this call.
void ExamCatalogue::Reset() { Cached().reset(); }
