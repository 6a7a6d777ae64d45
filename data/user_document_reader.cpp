// The user document reader: field by field, in the mirror's order of steps.
#include "data/user_document_reader.h"

#include <optional>
#include <string_view>
#include <vector>

namespace {

// Collects the first failure; every later take is skipped once one has failed.
class Reader {
public:
    explicit Reader(const docdb::Map& map, std::string prefix = {}) : map_(map), prefix_(std::move(prefix)) {}

    CodecStatus status = CodecStatus::Ok;
    std::string message;

    // The value of a field that must be there; null counts as missing.
    const docdb::Value* Required(std::string_view name) {
        if (status != CodecStatus::Ok) return nullptr;
        const docdb::Value* value = docdb::FindField(map_, name);
        if (!value || value->is_null()) {
            Fail(CodecStatus::MissingField, name, "is missing");
            return nullptr;
        }
        return value;
    }
    // The value of an optional field; nullptr when missing or null.
    const docdb::Value* Optional(std::string_view name) {
        if (status != CodecStatus::Ok) return nullptr;
        const docdb::Value* value = docdb::FindField(map_, name);
        return value && !value->is_null() ? value : nullptr;
    }

    void Int(std::string_view name, int& out) { TakeInt(Required(name), name, out); }
    void OptionalInt(std::string_view name, int& out) { TakeInt(Optional(name), name, out); }
    void OptionalLong(std::string_view name, std::int64_t& out) {
        const docdb::Value* value = Optional(name);
        if (!value) return;
        if (!ConvertsToInt(*value)) return Fail(CodecStatus::WrongType, name, "is not a number");
        out = value->ToInt64();
    }
    void Text(std::string_view name, std::string& out) { TakeText(Required(name), name, out); }
    void OptionalText(std::string_view name, std::string& out) { TakeText(Optional(name), name, out); }
    void Texts(std::string_view name, std::vector<std::string>& out) {
        const docdb::List* list = List(Required(name), name);
        if (!list) return;
        std::vector<std::string> texts;
        for (const docdb::Value& element : *list) {
            if (!IsScalar(element)) return Fail(CodecStatus::WrongType, name, "holds an element that is not a text");
            texts.push_back(element.ToText());
        }
        out = std::move(texts);
    }
    std::optional<std::vector<int>> Ints(const docdb::Value* value, std::string_view name) {
        const docdb::List* list = List(value, name);
        if (!list) return std::nullopt;
        std::vector<int> ints;
        for (const docdb::Value& element : *list) {
            if (!ConvertsToInt(element)) {
                Fail(CodecStatus::WrongType, name, "holds an element that is not a number");
                return std::nullopt;
            }
            ints.push_back(element.ToInt32());
        }
        return ints;
    }
    const docdb::Map* Map(std::string_view name) {
        const docdb::Value* value = Required(name);
        if (!value) return nullptr;
        if (!value->if_map()) Fail(CodecStatus::WrongType, name, "is not a map");
        return value->if_map();
    }
    // A nested reader's failure becomes this one's.
    void Adopt(const Reader& inner) {
        if (status == CodecStatus::Ok && inner.status != CodecStatus::Ok) {
            status = inner.status;
            message = inner.message;
        }
    }

private:
    static bool IsScalar(const docdb::Value& v) {
        return v.if_text() || v.is_number() || v.if_bool();
    }
    // The general conversion gives its fallback only for a value it cannot convert, so two
    // different fallbacks tell the two apart.
    static bool ConvertsToInt(const docdb::Value& v) { return v.ToInt64(0) == v.ToInt64(1); }

    void TakeInt(const docdb::Value* value, std::string_view name, int& out) {
        if (!value) return;
        if (!ConvertsToInt(*value)) return Fail(CodecStatus::WrongType, name, "is not a number");
        out = value->ToInt32();
    }
    void TakeText(const docdb::Value* value, std::string_view name, std::string& out) {
        if (!value) return;
        if (!IsScalar(*value)) return Fail(CodecStatus::WrongType, name, "is not a text");
        out = value->ToText();
    }
    const docdb::List* List(const docdb::Value* value, std::string_view name) {
        if (!value) return nullptr;
        if (!value->if_list()) Fail(CodecStatus::WrongType, name, "is not a list");
        return value->if_list();
    }
    void Fail(CodecStatus failure, std::string_view name, std::string_view what) {
        if (status != CodecStatus::Ok) return;
        status = failure;
        message = "field \"" + prefix_ + std::string(name) + "\" " + std::string(what);
    }

    const docdb::Map& map_;
    std::string prefix_;
};

}  // namespace

CodecResult<PlayerData> UserDocumentReader::Read(const docdb::Document& document) {
    Reader r(document);
    PlayerData d;

    r.Text("name", d.name);
    r.Text("rank", d.rank);
    r.Text("element", d.element);
    r.Int("level", d.level);
    r.Int("xp", d.xp);

    r.Texts("all_jutsus", d.allJutsus);
    if (auto ids = r.Ints(r.Required("all_weapons"), "all_weapons")) d.SetAllWeapons(std::move(*ids));
    if (auto ids = r.Ints(r.Required("all_clothing"), "all_clothing")) d.SetAllClothing(std::move(*ids));
    if (auto ids = r.Ints(r.Required("all_hairs"), "all_hairs")) d.SetAllHairs(std::move(*ids));
    if (auto ids = r.Ints(r.Required("all_items"), "all_items")) d.SetAllItems(std::move(*ids));
    r.Texts("jutsus", d.equippedJutsus);
    if (auto ids = r.Ints(r.Required("equipped_items"), "equipped_items")) d.SetEquippedItems(std::move(*ids));

    r.Text("materials", d.jsonMaterials);
    // "pets" must be there, but a null one reads as the empty text.
    if (!docdb::FindField(document, "pets")) r.Required("pets");
    r.OptionalText("pets", d.jsonPets);
    r.Text("mission_rewards", d.jsonMissionRewards);
    r.Text("mission_stars", d.jsonMissionStars);

    r.Int("exam_chunin_stage", d.chuninExamStage);
    r.Int("exam_jounin_stage", d.joninExamStage);
    r.Int("exam_special_jounin_stage", d.specialJoninExamStage);
    r.Int("exam_ninja_tutor", d.ninjaTutorExamStage);

    if (const docdb::Map* stats = r.Map("stats")) {
        Reader s(*stats, "stats.");
        s.Int("statPts", d.statPts);
        s.Int("ptsHp", d.ptsHp);
        s.Int("ptsCp", d.ptsCp);
        s.Int("ptsStr", d.ptsStr);
        s.Int("ptsFlex", d.ptsFlex);
        s.Int("ptsCon", d.ptsCon);
        s.Int("ptsPur", d.ptsPur);
        s.Int("ptsRes", d.ptsRes);
        s.Int("ptsAgi", d.ptsAgi);
        r.Adopt(s);
    }
    const docdb::Map* gear = r.Map("gear");
    if (gear) {
        Reader g(*gear, "gear.");
        g.Int("back_id", d.backId);
        g.Int("clothing_id", d.clothingId);
        g.Text("hair_color", d.hairColor);
        g.Int("hair_id", d.hairId);
        g.Int("weapon_id", d.weaponId);
        r.Adopt(g);
    }

    if (const docdb::Value* backs = r.Optional("all_backs")) d.SetAllBackItems(r.Ints(backs, "all_backs"));
    if (const docdb::Value* accs = r.Optional("all_accessories")) d.SetAllAccs(r.Ints(accs, "all_accessories"));
    r.OptionalInt("exam_special_jounin_sub_chapter", d.specialJoninExamSubChapter);
    r.OptionalInt("exam_ninja_tutor_sub_chapter", d.ninjaTutorExamSubChapter);
    r.OptionalText("division", d.division);
    r.OptionalLong("jutsu_slots_upgrade_time_limit", d.jutsuSlotsUpgradeTimeLimit);
    if (gear && r.status == CodecStatus::Ok) {
        Reader g(*gear, "gear.");
        g.OptionalInt("accessory_id", d.accId);
        r.Adopt(g);
    }
    r.OptionalInt("item_storage_capacity", d.itemsStorageCapacity);

    if (r.status != CodecStatus::Ok) return CodecResult<PlayerData>::Failure(r.status, r.message);
    CodecResult<PlayerData> result;
    result.value = std::move(d);
    return result;
}

UserDocumentReader::UserDocumentReader(const docdb::Document& document) {
    CodecResult<PlayerData> result = Read(document);
    data = std::move(result.value);
    status = result.status;
    message = std::move(result.message);
}
