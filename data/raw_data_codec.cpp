// The save record of one character: its field list, its JSON text, and its copies to and from the model.
#include "data/raw_data_codec.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "data/json_record.h"
#include "data/player_data.h"
#include "docdb/value.h"

namespace {

// The one field list of the save: each member's JSON name, the record's field and the
// model's, and where the user document carries it. The JSON text, the copies between record
// and model both ways, and the user document's writer and reader walk it, so a new save
// field is one line here beside its declarations.
struct List {
    // These lists are reached through a getter and setter, so there is no data member to point at.
    // The getter returns its own vector and the setter takes one by value.
    std::vector<int> (PlayerData::*get)() const;
    void (PlayerData::*set)(std::vector<int>);
};
// Like List, but the getter may answer none. Being a type of its own lets the visitors choose the
// matching branch at compile time.
struct OptionalList {
    std::optional<std::vector<int>> (PlayerData::*get)() const;
    void (PlayerData::*set)(std::optional<std::vector<int>>);
};
using ModelField = std::variant<int PlayerData::*, std::int64_t PlayerData::*, bool PlayerData::*,
                                std::string PlayerData::*, std::vector<std::string> PlayerData::*,
                                std::vector<int> PlayerData::*, List, OptionalList>;

// Where the user document mirrors a field: its field path there ("stats.ptsHp": a member
// of the map "stats"), when the mirror writes it and whether the reader needs it; an empty
// path is a field the document does not carry.
enum class Mirror { Always, WhenPresent, WhenNotZero, Never };
using Need = RawDataCodec::MirrorReader::Need;
// A row of the field list that gives no mirror part gets the empty path and is skipped by both
// ReadMirror and Mirror. The rule governs writing only and the need governs reading only.
struct MirrorAs {
    std::string_view path;
    Mirror rule = Mirror::Always;
    Need need = Need::Required;
};

// `record` and `model` are variants of member pointers. Visiting both together hands a visitor the
// concrete pair of types, which is how one loop can serve ints, texts and lists alike.
struct F {
    std::string_view name;
    JsonRecord::Field<RawData> record;
    ModelField model;
    MirrorAs mirror{};
};

// Row order is the member order handed to the JSON reader and writer. "name" has a path with
// Mirror::Never: it is read from the user document but not written by Mirror. Rows without a path,
// such as "recruits", live in the JSON text alone. The array is constexpr so that the pairing
// check below can run during the build.
constexpr std::array kFields{
    F{"id", &RawData::id, &PlayerData::id},
    F{"name", &RawData::name, &PlayerData::name, {"name", Mirror::Never}},
    F{"level", &RawData::level, &PlayerData::level, {"level", Mirror::Always}},
    F{"xp", &RawData::xp, &PlayerData::xp, {"xp", Mirror::Always}},
    F{"element", &RawData::element, &PlayerData::element, {"element", Mirror::Always}},
    F{"rank", &RawData::rank, &PlayerData::rank, {"rank", Mirror::Always}},
    F{"weaponId", &RawData::weaponId, &PlayerData::weaponId, {"gear.weapon_id", Mirror::Always}},
    F{"clothingId", &RawData::clothingId, &PlayerData::clothingId, {"gear.clothing_id", Mirror::Always}},
    F{"hairId", &RawData::hairId, &PlayerData::hairId, {"gear.hair_id", Mirror::Always}},
    F{"backId", &RawData::backId, &PlayerData::backId, {"gear.back_id", Mirror::Always}},
    F{"accId", &RawData::accId, &PlayerData::accId, {"gear.accessory_id", Mirror::Always, Need::Optional}},
    F{"hairColor", &RawData::hairColor, &PlayerData::hairColor, {"gear.hair_color", Mirror::Always}},
    F{"statPts", &RawData::statPts, &PlayerData::statPts, {"stats.statPts", Mirror::Always}},
    F{"ptsHp", &RawData::ptsHp, &PlayerData::ptsHp, {"stats.ptsHp", Mirror::Always}},
    F{"ptsCp", &RawData::ptsCp, &PlayerData::ptsCp, {"stats.ptsCp", Mirror::Always}},
    F{"ptsStr", &RawData::ptsStr, &PlayerData::ptsStr, {"stats.ptsStr", Mirror::Always}},
    F{"ptsFlex", &RawData::ptsFlex, &PlayerData::ptsFlex, {"stats.ptsFlex", Mirror::Always}},
    F{"ptsCon", &RawData::ptsCon, &PlayerData::ptsCon, {"stats.ptsCon", Mirror::Always}},
    F{"ptsPur", &RawData::ptsPur, &PlayerData::ptsPur, {"stats.ptsPur", Mirror::Always}},
    F{"ptsRes", &RawData::ptsRes, &PlayerData::ptsRes, {"stats.ptsRes", Mirror::Always}},
    F{"ptsAgi", &RawData::ptsAgi, &PlayerData::ptsAgi, {"stats.ptsAgi", Mirror::Always}},
    F{"equippedJutsus", &RawData::equippedJutsus, &PlayerData::equippedJutsus, {"jutsus", Mirror::Always}},
    F{"equippedItems", &RawData::equippedItems, List{&PlayerData::GetEquippedItems, &PlayerData::SetEquippedItems}, {"equipped_items", Mirror::Always}},
    F{"allJutsus", &RawData::allJutsus, &PlayerData::allJutsus, {"all_jutsus", Mirror::Always}},
    F{"allWeapons", &RawData::allWeapons, List{&PlayerData::GetAllWeapons, &PlayerData::SetAllWeapons}, {"all_weapons", Mirror::Always}},
    F{"allClothing", &RawData::allClothing, List{&PlayerData::GetAllClothing, &PlayerData::SetAllClothing}, {"all_clothing", Mirror::Always}},
    F{"allBackItems", &RawData::allBackItems, OptionalList{&PlayerData::GetAllBackItems, &PlayerData::SetAllBackItems}, {"all_backs", Mirror::WhenPresent, Need::Optional}},
    F{"allAccs", &RawData::allAccs, OptionalList{&PlayerData::GetAllAccs, &PlayerData::SetAllAccs}, {"all_accessories", Mirror::Always, Need::Optional}},
    F{"allItems", &RawData::allItems, List{&PlayerData::GetAllItems, &PlayerData::SetAllItems}, {"all_items", Mirror::Always}},
    F{"allhairs", &RawData::allhairs, List{&PlayerData::GetAllHairs, &PlayerData::SetAllHairs}, {"all_hairs", Mirror::Always}},
    F{"itemsStorageCapacity", &RawData::itemsStorageCapacity, &PlayerData::itemsStorageCapacity, {"item_storage_capacity", Mirror::WhenNotZero, Need::Optional}},
    F{"jsonMaterials", &RawData::jsonMaterials, &PlayerData::jsonMaterials, {"materials", Mirror::Always}},
    F{"jsonMissionStars", &RawData::jsonMissionStars, &PlayerData::jsonMissionStars, {"mission_stars", Mirror::Always}},
    F{"jsonMissionRewards", &RawData::jsonMissionRewards, &PlayerData::jsonMissionRewards, {"mission_rewards", Mirror::Always}},
    F{"chuninExamStage", &RawData::chuninExamStage, &PlayerData::chuninExamStage, {"exam_chunin_stage", Mirror::Always}},
    F{"joninExamStage", &RawData::joninExamStage, &PlayerData::joninExamStage, {"exam_jounin_stage", Mirror::Always}},
    F{"specialJoninExamStage", &RawData::specialJoninExamStage, &PlayerData::specialJoninExamStage, {"exam_special_jounin_stage", Mirror::Always}},
    F{"specialJoninExamSubChapter", &RawData::specialJoninExamSubChapter, &PlayerData::specialJoninExamSubChapter, {"exam_special_jounin_sub_chapter", Mirror::Always, Need::Optional}},
    F{"ninjaTutorExamStage", &RawData::ninjaTutorExamStage, &PlayerData::ninjaTutorExamStage, {"exam_ninja_tutor", Mirror::Always}},
    F{"ninjaTutorExamSubChapter", &RawData::ninjaTutorExamSubChapter, &PlayerData::ninjaTutorExamSubChapter, {"exam_ninja_tutor_sub_chapter", Mirror::Always, Need::Optional}},
    F{"recruits", &RawData::recruits, &PlayerData::recruits},
    F{"recruited", &RawData::recruited, &PlayerData::recruited},
    F{"bossRaidTokenAttack", &RawData::bossRaidTokenAttack, &PlayerData::bossRaidTokenAttack},
    F{"jsonPets", &RawData::jsonPets, &PlayerData::jsonPets, {"pets", Mirror::Always, Need::Nullable}},
    F{"activePet", &RawData::activePet, &PlayerData::activePet},
    F{"completedChallengeIds", &RawData::completedChallengeIds, &PlayerData::completedChallengeIds},
    F{"completedOfflineBossIds", &RawData::completedOfflineBossIds, &PlayerData::completedOfflineBossIds},
    F{"isDailyRewardClaimed", &RawData::isDailyRewardClaimed, &PlayerData::isDailyRewardClaimed},
    F{"curDailyRewardDay", &RawData::curDailyRewardDay, &PlayerData::curDailyRewardDay},
    F{"tokenSavingsDailyLimit", &RawData::tokenSavingsDailyLimit, &PlayerData::tokenSavingsDailyLimit},
    F{"jutsuSlotsUpgradeTimeLimit", &RawData::jutsuSlotsUpgradeTimeLimit, &PlayerData::jutsuSlotsUpgradeTimeLimit, {"jutsu_slots_upgrade_time_limit", Mirror::Always, Need::Optional}},
    F{"jutsuPresets", &RawData::jutsuPresets, &PlayerData::jutsuPresets},
    F{"activePreset", &RawData::activePreset, &PlayerData::activePreset},
    F{"adWatchCountForTeammateReset", &RawData::adWatchCountForTeammateReset, &PlayerData::adWatchCountForTeammateReset},
    F{"division", &RawData::division, &PlayerData::division, {"division", Mirror::Always, Need::Optional}},
};

// Expands the indices 0 to size - 1 into one JSON member per row, keeping just the name and the
// record pointer. The result has the size and order of kFields, so no second list has to be kept
// in step.
template <std::size_t... I>
constexpr auto MembersOf(std::index_sequence<I...>) {
    return std::array<JsonRecord::Member<RawData>, sizeof...(I)>{
        JsonRecord::Member<RawData>{kFields[I].name, kFields[I].record}...};
}
// Write and Read share this table, so a renamed row changes both directions at once, and texts
// saved under the old name no longer match it.
const auto kMembers = MembersOf(std::make_index_sequence<kFields.size()>());

// Gives a copy of the held value, or a default-constructed T: the empty text or the empty list.
template <class T>
T OrEmpty(const std::optional<T>& value) {
    return value ? *value : T();
}

// Record to model: absent texts and lists become empty ones.
struct ToModel {
    const RawData& record;
    PlayerData& model;
    template <class R, class M>
    void operator()(R RawData::*from, M to) const {
        const R& value = record.*from;
        // std::visit instantiates this operator for every combination of record and model types,
        // including ones no row uses. The inner type tests let those combinations compile as empty
        // bodies; without them the setter call would fail to build for, say, an int record field.
        if constexpr (std::is_same_v<M, List>) {
            if constexpr (std::is_same_v<R, RawData::Ints>) (model.*to.set)(OrEmpty(value));
        } else if constexpr (std::is_same_v<M, OptionalList>) {
            // The setter receives an optional that holds a vector, never none, so a list that was
            // null in the record reaches the model as present and empty.
            if constexpr (std::is_same_v<R, RawData::Ints>) (model.*to.set)(OrEmpty(value));
        } else {
            using Target = std::remove_reference_t<decltype(model.*to)>;
            // Same type on both sides, such as int to int: a plain copy.
            if constexpr (std::is_same_v<Target, R>) {
                model.*to = value;
            } else if constexpr (std::is_same_v<std::optional<Target>, R>) {
                // The record side is optional and the model side is not, as with Text and
                // std::string; null becomes the empty value.
                model.*to = OrEmpty(value);
            }
        }
    }
};

// Model to record: every text and list is present, an absent optional list an empty one.
struct ToRecord {
    const PlayerData& model;
    RawData& record;
    template <class R, class M>
    void operator()(R RawData::*to, M from) const {
        R& target = record.*to;
        if constexpr (std::is_same_v<M, List>) {
            if constexpr (std::is_same_v<R, RawData::Ints>) target = (model.*from.get)();
        } else if constexpr (std::is_same_v<M, OptionalList>) {
            // None from the getter is stored as a present empty list, so a record made from a
            // model does not write null for it.
            if constexpr (std::is_same_v<R, RawData::Ints>) target = (model.*from.get)().value_or(std::vector<int>());
        } else {
            using Source = std::remove_cvref_t<decltype(model.*from)>;
            // Assigning a plain value to an optional makes it present, even when the text or list
            // is empty. A combination that fits neither test does nothing, as in ToModel.
            if constexpr (std::is_same_v<Source, R> || std::is_same_v<std::optional<Source>, R>) target = model.*from;
        }
    }
};

// Every record field pairs with a model field of its own kind.
template <class R, class M>
constexpr bool Pairs() {
    if constexpr (std::is_same_v<M, List> || std::is_same_v<M, OptionalList>) {
        return std::is_same_v<R, RawData::Ints>;
    } else {
        using Target = std::remove_reference_t<decltype(std::declval<PlayerData&>().*std::declval<M>())>;
        // Has to accept exactly what ToModel and ToRecord can copy. An int record field against a
        // std::int64_t model field is refused, although the language would convert it; a
        // conversion added to the visitors has to be allowed here too.
        return std::is_same_v<Target, R> || std::is_same_v<std::optional<Target>, R>;
    }
}

// Visits each row at compile time. The lambda names R and M as template parameters so that the
// member pointer types are deduced from the row's two variants.
constexpr bool EveryFieldPairs() {
    for (const F& field : kFields) {
        const bool ok = std::visit([]<class R, class M>(R RawData::*, M) { return Pairs<R, M>(); }, field.record,
                                   field.model);
        if (!ok) return false;
    }
    return true;
}
// A mismatched row would otherwise compile and silently copy nothing, because the visitors have an
// empty body for such pairs.
static_assert(EveryFieldPairs(), "a save field's record and model members are of different kinds");

// A record field as the user document holds it: texts absent as the empty text, lists absent
// as empty lists.
docdb::Value MirrorValue(int value) { return value; }
// The record member's type picks the overload, so a new kind of record field needs one here before
// Mirror compiles.
docdb::Value MirrorValue(std::int64_t value) { return value; }
docdb::Value MirrorValue(bool value) { return value; }
// In the document a null text and an empty one look the same, so the difference does not survive
// the mirror.
docdb::Value MirrorValue(const RawData::Text& text) { return text.value_or(std::string()); }
docdb::Value MirrorValue(const RawData::Texts& list) {
    // Built from the iterator range, so each element becomes one document value and the order is
    // kept.
    return list ? docdb::List(list->begin(), list->end()) : docdb::List();
}
docdb::Value MirrorValue(const RawData::Ints& list) {
    return list ? docdb::List(list->begin(), list->end()) : docdb::List();
}

// Decides whether a value goes into the document under its row's rule. A rule that makes no sense
// for the type, such as WhenPresent on an int, falls through to true and the field is written.
template <class T>
bool Mirrored(const T& value, Mirror rule) {
    if (rule == Mirror::Never) return false;
    if (rule == Mirror::WhenPresent) {
        // Presence is what counts, not content: a present empty list is written, a null one is
        // left out.
        if constexpr (requires { value.has_value(); }) return value.has_value();
    }
    if (rule == Mirror::WhenNotZero) {
        // With WhenNotZero, an item storage capacity of 0 writes no key, while 12 is written as
        // 12.
        if constexpr (std::is_arithmetic_v<T>) return value != 0;
    }
    return true;
}

// Document to model, through the user document's reader; the lists the model keeps behind
// setters are read whole and then set.
struct FromMirror {
    // References only: the visitor is built for a single std::visit call and must not outlive the
    // reader, the row or the model.
    RawDataCodec::MirrorReader& reader;
    const MirrorAs& as;
    PlayerData& model;
    template <class M>
    void operator()(M field) const {
        if constexpr (std::is_same_v<M, List>) {
            std::vector<int> list;
            // The setter runs only if the reader reports a value; otherwise the model keeps the
            // list it had.
            if (reader.Take(as.path, as.need, list)) (model.*field.set)(std::move(list));
        } else if constexpr (std::is_same_v<M, OptionalList>) {
            std::vector<int> list;
            // The vector becomes a present optional here, so a list taken from the document is
            // never stored as none.
            if (reader.Take(as.path, as.need, list)) (model.*field.set)(std::move(list));
        } else {
            // The reader gets the member itself to write into, so its result is not needed here.
            reader.Take(as.path, as.need, model.*field);
        }
    }
};

}  // namespace

// Offers the reader every row that has a path, in list order and without an early exit. The write
// rule is not looked at, which is how a Mirror::Never field still gets read.
void RawDataCodec::ReadMirror(MirrorReader& reader, PlayerData& model) {
    for (const F& field : kFields) {
        if (!field.mirror.path.empty()) std::visit(FromMirror{reader, field.mirror, model}, field.model);
    }
}

// Builds the user document's copy of the record, row by row. Rows that share a prefix, such as
// "gear.", end up in one nested map.
docdb::Document RawDataCodec::Mirror(const RawData& record) {
    docdb::Document mirror;
    for (const F& field : kFields) {
        if (field.mirror.path.empty()) continue;
        std::visit(
            [&](auto member) {
                const auto& value = record.*member;
                if (!Mirrored(value, field.mirror.rule)) return;
                const std::string_view path = field.mirror.path;
                // Splits at the first dot: "stats.ptsHp" becomes key "ptsHp" in the map "stats".
                // One level is all this handles; "a.b.c" would store a key "b.c" inside "a".
                const std::size_t dot = path.find('.');
                if (dot == std::string_view::npos) {
                    mirror.insert_or_assign(std::string(path), MirrorValue(value));
                    return;
                }
                // The index operator creates the entry for the first field of a group. Later
                // fields of that group find the map already there.
                docdb::Value& parent = mirror[std::string(path.substr(0, dot))];
                // A newly created entry is not yet a map, and the dereference on the next line
                // needs one.
                if (!parent.if_map()) parent = docdb::Map{};
                // Works on a copy that already holds the group's earlier keys: when
                // "gear.clothing_id" is added, "weapon_id" is still in it.
                docdb::Map map = *parent.if_map();
                map.insert_or_assign(std::string(path.substr(dot + 1)), MirrorValue(value));
                // The extended copy has to be put back, or the key just added would be lost with
                // the local map.
                parent = std::move(map);
            },
            field.record);
    }
    return mirror;
}

// Overwrites every model field named in kFields, with empty texts and lists where the record has
// null. Anything else in the model keeps its value.
void RawDataCodec::CopyToModel(const RawData& record, PlayerData& model) {
    for (const F& field : kFields) std::visit(ToModel{record, model}, field.record, field.model);
}

// The RawData constructor runs this on a new record. Since each text and list is assigned,
// MissingModelList finds nothing absent afterwards.
void RawDataCodec::CopyToRecord(const PlayerData& model, RawData& record) {
    for (const F& field : kFields) std::visit(ToRecord{model, record}, field.record, field.model);
}

std::string RawDataCodec::Write(const RawData& record) {
    return JsonRecord::Write(record, kMembers);
}

// Does not ask for the lists a model needs; use ReadCharacter where the record has to become a
// character.
CodecResult<RawData> RawDataCodec::Read(std::string_view json) {
    return JsonRecord::Read(json, kMembers);
}

// Adds the list check on top of Read. A text that fails to read returns that failure unchanged,
// and the check runs only on a record that was read.
CodecResult<RawData> RawDataCodec::ReadCharacter(std::string_view json) {
    CodecResult<RawData> result = Read(json);
    if (!result) return result;
    // Names just the first gap in the order MissingModelList tests: with equippedItems and
    // allItems both null, the message speaks of "equippedItems". Back items and accessories are
    // not tested, so a record without them passes.
    std::string_view missing = result.value.MissingModelList();
    if (!missing.empty()) {
        return CodecResult<RawData>::Failure(
            CodecStatus::MissingField,
            "member \"" + std::string(missing) + "\" is missing or null; the character needs it");
    }
    return result;
}
