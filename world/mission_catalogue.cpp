// Reading the story missions and their drop tables.
#include "world/mission_catalogue.h"

#include <nlohmann/json.hpp>

#include "content/delivery.h"
#include "data/battle_data_codec.h"
#include "data/catalogue_loader.h"
#include "data/json_record.h"
#include "data/ninja_rank.h"
#include "engine/debug_log.h"
#include "engine/paths.h"

namespace {

// The one slot shared by Get and Reset. Empty means not read yet, reset, or failed to read; Get
// treats all three alike and reads the files.
std::optional<MissionCatalogue::Data>& Cached() {
    static std::optional<MissionCatalogue::Data> data;
    return data;
}

}  // namespace

// Builds the whole catalogue or returns none, with `error` naming the first bad entry by its
// position, such as groups[0].missions[2]. Grades and missions keep the order of the file, which
// decides what Find returns for a repeated name.
std::optional<MissionCatalogue::Data> MissionCatalogue::Parse(const std::string& text,
                                                              const std::vector<SODialogue>& dialogues,
                                                              std::string& error) {
    // Exceptions are turned off for this parse, so malformed text comes back as a discarded value,
    // and the check below has to test for that first.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("groups") || !doc["groups"].is_array()) {
        error = std::string(kReference) + ": expected an object with a \"groups\" list";
        return std::nullopt;
    }
    Data data;
    for (std::size_t g = 0; g < doc["groups"].size(); ++g) {
        const Json& o = doc["groups"][g];
        const std::string where = std::string(kReference) + ": groups[" + std::to_string(g) + "]";
        MissionGrade grade;
        std::string rank = "Genin";
        if (!o.is_object() || !JsonRecord::ReadMember(o, "grade", grade.grade) || grade.grade.empty() || !JsonRecord::ReadMember(o, "rank", rank) ||
            !JsonRecord::ReadMember(o, "starRewards", grade.starRewards) || !o.contains("missions") || !o["missions"].is_array()) {
            error = where + " needs a grade, a rank name and a missions list";
            return std::nullopt;
        }
        const auto parsed = ParseNinjaRank(rank);
        if (!parsed) {
            error = where + ": unknown rank " + rank;
            return std::nullopt;
        }
        grade.rank = *parsed;
        for (std::size_t i = 0; i < o["missions"].size(); ++i) {
            const Json& e = o["missions"][i];
            const std::string at = where + ".missions[" + std::to_string(i) + "]";
            MissionData mission;
            mission.grade = grade.grade;
            // The rewards are read into plain ints so that their range can be checked before the
            // setters receive them.
            int gold = 0, xp = 0, tp = 0;
            std::string dialogue;
            if (!e.is_object() || !JsonRecord::ReadMember(e, "name", mission.name) || mission.name.empty() ||
                !JsonRecord::ReadMember(e, "level", mission.level) || !JsonRecord::ReadMember(e, "gold", gold) || !JsonRecord::ReadMember(e, "xp", xp) ||
                !JsonRecord::ReadMember(e, "tp", tp) || !JsonRecord::ReadMember(e, "description", mission.description) ||
                !JsonRecord::ReadMember(e, "dialogue", dialogue) || !e.contains("battleData")) {
                error = at + " needs a name, its rewards and a battle";
                return std::nullopt;
            }
            if (gold < 0 || xp < 0 || tp < 0 || mission.level < 1) {
                error = at + ": rewards must not be negative and the level at least 1";
                return std::nullopt;
            }
            mission.SetGoldReward(gold);
            mission.SetXpReward(xp);
            mission.SetTpReward(tp);
            auto battle = BattleDataCodec::Read(e["battleData"], at + ".battleData");
            if (!battle || battle.value.stages.empty()) {
                error = battle ? at + ": a battle needs a stage" : battle.message;
                return std::nullopt;
            }
            mission.battleData = std::move(battle.value);
            // An empty id means the mission has no dialogue. A named one must be found, or the
            // whole read fails. The loop runs to the end of the list, so of two dialogues with the
            // same id the later one is kept.
            if (!dialogue.empty()) {
                for (const SODialogue& d : dialogues) {
                    if (d.id == dialogue) mission.dialogue = d;
                }
                if (!mission.dialogue) {
                    error = at + ": no dialogue " + dialogue;
                    return std::nullopt;
                }
            }
            grade.missions.push_back(std::move(mission));
        }
        data.grades.push_back(std::move(grade));
    }
    return data;
}

// Returns a pointer into the cached catalogue, which stays valid until Reset; callers should not
// hold it beyond that.
const MissionCatalogue::Data* MissionCatalogue::Get() {
    auto& cached = Cached();
    if (cached) return &*cached;
    // Read here rather than on a worker: both files are small and local, and the board needs
    // them when it opens.
    auto read = [](const char* reference) -> std::optional<std::string> {
        const auto path = content::Delivery::Resolve(reference);
        return path ? engine::ReadFile(*path) : std::nullopt;
    };
    const auto text = read(kReference);
    if (!text) {
        engine::DebugLog::Error(std::string("failed to load missions: content not found: ") + kReference);
        return nullptr;
    }
    CatalogueData dialogues;
    // A missing dialogues file does not fail the read by itself. The list stays empty, so missions
    // without a dialogue still load, while the first one that names a dialogue makes Parse fail.
    if (const auto dialogueText = read(kDialogues)) CatalogueLoader::ReadCatalogueText(kDialogues, *dialogueText, dialogues);
    std::string error;
    // A failed parse leaves the slot empty, so the next call reads both files again and logs the
    // reason again.
    cached = Parse(*text, dialogues.content.dialogues, error);
    if (!cached) engine::DebugLog::Error("failed to load missions: " + error);
    return cached ? &*cached : nullptr;
}

// Returns a copy, which outlives a Reset. None stands for an unknown name as well as for a
// catalogue that could not be read; just the second case is logged, by Get.
std::optional<MissionData> MissionCatalogue::Find(std::string_view name) {
    const Data* data = Get();
    if (!data) return std::nullopt;
    for (const MissionGrade& grade : data->grades) {
        for (const MissionData& mission : grade.missions) {
            if (mission.name == name) return mission;
        }
    }
    return std::nullopt;
}

// Drops the catalogue and with it everything that pointers from Get refer to; the next Get reads
// the files anew.
void MissionCatalogue::Reset() { Cached().reset(); }
