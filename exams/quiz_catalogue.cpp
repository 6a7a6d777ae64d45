// Reading the exams' quiz questions.
#include "exams/quiz_catalogue.h"

#include <nlohmann/json.hpp>

#include "data/content_file.h"

namespace {

using Json = nlohmann::json;

// Turns the quiz JSON into two question lists and keeps them in one function-local slot shared by
// Get and Reset. Get hands that slot and Parse to the content loader; Parse runs ReadList once per
// list, which checks the common fields with ReadItem and the list's own fields with a callback.
// The first fault ends the parse, and its reason travels back as text. Reset destroys the stored
// lists, so pointers into them must not be kept across it.
std::optional<QuizCatalogue::Lists>& Cached() {
    static std::optional<QuizCatalogue::Lists> data;
    return data;
}

// The shared fields of one item; the reason when they do not make an answerable question.
std::optional<std::string> ReadItem(const Json& e, SOQuizItem& item) {
    // An empty result means success. Each key is tested before it is read, because operator[] on a
    // const Json must not be given a missing key, and get throws on a value of another type.
    if (!e.is_object()) return "is not an object";
    const Json* question = e.contains("question") ? &e["question"] : nullptr;
    const Json* choices = e.contains("choices") ? &e["choices"] : nullptr;
    const Json* correct = e.contains("correctAnswerIndex") ? &e["correctAnswerIndex"] : nullptr;
    if (!question || !question->is_string() || question->get<std::string>().empty()) return "needs a question text";
    if (!choices || !choices->is_array() || choices->size() < 2 || choices->size() > QuizCatalogue::kMaxChoices) {
        // The message spells out the limit, so it has to change together with kMaxChoices.
        return "needs two to four choices";
    }
    item.question = question->get<std::string>();
    // Drops the four placeholders of a new item; otherwise two choices would become six and a
    // right answer of 4 would pass the range check.
    item.choices.clear();
    for (const Json& c : *choices) {
        if (!c.is_string() || c.get<std::string>().empty()) return "has a choice that is not a text";
        item.choices.push_back(c.get<std::string>());
    }
    if (!correct || !correct->is_number_integer()) return "needs a correctAnswerIndex";
    // Checked as long long before narrowing: 4294967296 cast to int first would typically become 0
    // and pass. With three choices, 0 to 2 are accepted.
    const auto index = correct->get<long long>();
    if (index < 0 || index >= static_cast<long long>(item.choices.size())) return "has its right answer outside its choices";
    item.correctAnswerIndex = static_cast<int>(index);
    return std::nullopt;
}

template <class Item, class Extra>
bool ReadList(const Json& doc, const char* key, std::vector<Item>& out, std::string& error, Extra extra) {
    if (!doc.contains(key) || !doc[key].is_array()) {
        error = std::string(QuizCatalogue::kReference) + ": expected a \"" + key + "\" list";
        return false;
    }
    for (std::size_t i = 0; i < doc[key].size(); ++i) {
        const Json& e = doc[key][i];
        Item item;
        std::optional<std::string> wrong = ReadItem(e, item);
        // The callback runs only on an item whose shared fields passed, so the first reason found
        // is the one reported, as in "chunin[2] needs a question text", counting from 0.
        if (!wrong) wrong = extra(e, item);
        if (wrong) {
            error = std::string(QuizCatalogue::kReference) + ": " + key + "[" + std::to_string(i) + "] " + *wrong;
            return false;
        }
        out.push_back(std::move(item));
    }
    return true;
}

}  // namespace

std::optional<QuizCatalogue::Lists> QuizCatalogue::Parse(const std::string& text, std::string& error) {
    // The false turns exceptions off, so malformed text comes back as a discarded value.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = std::string(kReference) + ": expected an object";
        return std::nullopt;
    }
    Lists lists;
    auto nothing = [](const Json&, SOQuizItem&) -> std::optional<std::string> { return std::nullopt; };
    auto jutsu = [](const Json& e, SOQuizItemSkill& item) -> std::optional<std::string> {
        if (!e.contains("jutsu") || !e["jutsu"].is_string() || e["jutsu"].get<std::string>().empty()) {
            return "needs the id of its jutsu";
        }
        item.jutsu.id = e["jutsu"].get<std::string>();
        return std::nullopt;
    };
    if (!ReadList(doc, "chunin", lists.chunin, error, nothing)) return std::nullopt;
    if (!ReadList(doc, "jutsu", lists.jutsu, error, jutsu)) return std::nullopt;
    return lists;
}

const QuizCatalogue::Lists* QuizCatalogue::Get() {
    return LoadContentOnce(Cached(), kReference, "the exam quizzes", &QuizCatalogue::Parse);
}

void QuizCatalogue::Reset() { Cached().reset(); }
