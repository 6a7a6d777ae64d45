// Reading the TP trainings.
#include "progression/tp_training_catalogue.h"

#include <set>

#include <nlohmann/json.hpp>

#include "data/content_file.h"
#include "data/battle_data_codec.h"

namespace {

// Turns the training list's JSON into checked missions and keeps one parsed copy for the process.
// Get hands this cache and Parse to LoadContentOnce, and Reset empties the cache so the list can
// be read anew. Parse works on locals and returns the list only after its last entry passes, so a
// bad entry never leaves half a list behind.
std::optional<std::vector<TpTraining>>& Cached() {
    static std::optional<std::vector<TpTraining>> data;
    return data;
}

// A plain id: it becomes a field name of the user document.
bool PlainId(const std::string& id) {
    // Besides the length limit, the character test shuts out dots, which would split a document
    // field path: "speed_1" passes, "speed.1" does not.
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<TpTraining>> TpTrainingCatalogue::Parse(const std::string& text, std::string& error) {
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
    // reports like a wrong shape.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("trainings") || !doc["trainings"].is_array()) {
        error = std::string(kReference) + ": expected an object with a \"trainings\" list";
        return std::nullopt;
    }
    std::vector<TpTraining> trainings;
    std::set<std::string> ids;
    for (std::size_t i = 0; i < doc["trainings"].size(); ++i) {
        const auto& e = doc["trainings"][i];
        const std::string at = std::string(kReference) + ": trainings[" + std::to_string(i) + "]";
        TpTraining training;
        MissionData& mission = training.mission;
        int tp = 0;
        try {
            // Checked here because indexing a const JSON object by an absent key, as the battle
            // read below does, is undefined.
            if (!e.is_object() || !e.contains("battleData")) throw std::runtime_error("no battle");
            training.id = e.at("id").get<std::string>();
            mission.name = e.at("name").get<std::string>();
            mission.level = e.value("level", 1);
            mission.description = e.value("description", std::string());
            tp = e.at("tp").get<int>();
        } catch (const std::exception&) {
            error = at + " needs an id, a name, its TP and a battle";
            return std::nullopt;
        }
        // The id is tested before it is inserted; a second entry with the same id makes insert
        // report false and fails the whole read.
        if (!PlainId(training.id) || !ids.insert(training.id).second) {
            error = at + ": the id must be plain (letters, digits, '_', '-') and unique";
            return std::nullopt;
        }
        if (mission.name.empty() || tp < 0 || mission.level < 1) {
            error = at + ": a name, TP not negative and a level of at least 1";
            return std::nullopt;
        }
        mission.battleType = BattleType::Misc;
        mission.SetTpReward(tp);
        auto battle = BattleDataCodec::Read(e["battleData"], at + ".battleData");
        if (!battle || battle.value.stages.empty()) {
            error = battle ? at + ": a battle needs a stage" : battle.message;
            return std::nullopt;
        }
        mission.battleData = std::move(battle.value);
        trainings.push_back(std::move(training));
    }
    return trainings;
}

const std::vector<TpTraining>* TpTrainingCatalogue::Get() {
    return LoadContentOnce(Cached(), kReference, "TP trainings", &TpTrainingCatalogue::Parse);
}

// Destroys the vector held in the cache, so no pointer into it may be used afterwards.
void TpTrainingCatalogue::Reset() { Cached().reset(); }
