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

namespace {

// The one field list of the save: each member's JSON name, the record's field and the
// model's. The JSON text, and the copies between record and model both ways, walk it, so a
// new save field is one line here beside its declarations.
struct List {
    std::vector<int> (PlayerData::*get)() const;
    void (PlayerData::*set)(std::vector<int>);
};
struct OptionalList {
    std::optional<std::vector<int>> (PlayerData::*get)() const;
    void (PlayerData::*set)(std::optional<std::vector<int>>);
};
using ModelField = std::variant<int PlayerData::*, std::int64_t PlayerData::*, bool PlayerData::*,
                                std::string PlayerData::*, std::vector<std::string> PlayerData::*,
                                std::vector<int> PlayerData::*, List, OptionalList>;

struct F {
    std::string_view name;
    JsonRecord::Field<RawData> record;
    ModelField model;
};

constexpr std::array kFields{
    F{"id", &RawData::id, &PlayerData::id},
    F{"name", &RawData::name, &PlayerData::name},
    F{"level", &RawData::level, &PlayerData::level},
    F{"xp", &RawData::xp, &PlayerData::xp},
    F{"element", &RawData::element, &PlayerData::element},
    F{"rank", &RawData::rank, &PlayerData::rank},
    F{"weaponId", &RawData::weaponId, &PlayerData::weaponId},
    F{"clothingId", &RawData::clothingId, &PlayerData::clothingId},
    F{"hairId", &RawData::hairId, &PlayerData::hairId},
    F{"backId", &RawData::backId, &PlayerData::backId},
    F{"accId", &RawData::accId, &PlayerData::accId},
    F{"hairColor", &RawData::hairColor, &PlayerData::hairColor},
    F{"statPts", &RawData::statPts, &PlayerData::statPts},
    F{"ptsHp", &RawData::ptsHp, &PlayerData::ptsHp},
    F{"ptsCp", &RawData::ptsCp, &PlayerData::ptsCp},
    F{"ptsStr", &RawData::ptsStr, &PlayerData::ptsStr},
    F{"ptsFlex", &RawData::ptsFlex, &PlayerData::ptsFlex},
    F{"ptsCon", &RawData::ptsCon, &PlayerData::ptsCon},
    F{"ptsPur", &RawData::ptsPur, &PlayerData::ptsPur},
    F{"ptsRes", &RawData::ptsRes, &PlayerData::ptsRes},
    F{"ptsAgi", &RawData::ptsAgi, &PlayerData::ptsAgi},
    F{"equippedJutsus", &RawData::equippedJutsus, &PlayerData::equippedJutsus},
    F{"equippedItems", &RawData::equippedItems, List{&PlayerData::GetEquippedItems, &PlayerData::SetEquippedItems}},
    F{"allJutsus", &RawData::allJutsus, &PlayerData::allJutsus},
    F{"allWeapons", &RawData::allWeapons, List{&PlayerData::GetAllWeapons, &PlayerData::SetAllWeapons}},
    F{"allClothing", &RawData::allClothing, List{&PlayerData::GetAllClothing, &PlayerData::SetAllClothing}},
    F{"allBackItems", &RawData::allBackItems, OptionalList{&PlayerData::GetAllBackItems, &PlayerData::SetAllBackItems}},
    F{"allAccs", &RawData::allAccs, OptionalList{&PlayerData::GetAllAccs, &PlayerData::SetAllAccs}},
    F{"allItems", &RawData::allItems, List{&PlayerData::GetAllItems, &PlayerData::SetAllItems}},
    F{"allhairs", &RawData::allhairs, List{&PlayerData::GetAllHairs, &PlayerData::SetAllHairs}},
    F{"itemsStorageCapacity", &RawData::itemsStorageCapacity, &PlayerData::itemsStorageCapacity},
    F{"jsonMaterials", &RawData::jsonMaterials, &PlayerData::jsonMaterials},
    F{"jsonMissionStars", &RawData::jsonMissionStars, &PlayerData::jsonMissionStars},
    F{"jsonMissionRewards", &RawData::jsonMissionRewards, &PlayerData::jsonMissionRewards},
    F{"chuninExamStage", &RawData::chuninExamStage, &PlayerData::chuninExamStage},
    F{"joninExamStage", &RawData::joninExamStage, &PlayerData::joninExamStage},
    F{"specialJoninExamStage", &RawData::specialJoninExamStage, &PlayerData::specialJoninExamStage},
    F{"specialJoninExamSubChapter", &RawData::specialJoninExamSubChapter, &PlayerData::specialJoninExamSubChapter},
    F{"ninjaTutorExamStage", &RawData::ninjaTutorExamStage, &PlayerData::ninjaTutorExamStage},
    F{"ninjaTutorExamSubChapter", &RawData::ninjaTutorExamSubChapter, &PlayerData::ninjaTutorExamSubChapter},
    F{"recruits", &RawData::recruits, &PlayerData::recruits},
    F{"recruited", &RawData::recruited, &PlayerData::recruited},
    F{"bossRaidTokenAttack", &RawData::bossRaidTokenAttack, &PlayerData::bossRaidTokenAttack},
    F{"jsonPets", &RawData::jsonPets, &PlayerData::jsonPets},
    F{"activePet", &RawData::activePet, &PlayerData::activePet},
    F{"completedChallengeIds", &RawData::completedChallengeIds, &PlayerData::completedChallengeIds},
    F{"completedOfflineBossIds", &RawData::completedOfflineBossIds, &PlayerData::completedOfflineBossIds},
    F{"isDailyRewardClaimed", &RawData::isDailyRewardClaimed, &PlayerData::isDailyRewardClaimed},
    F{"curDailyRewardDay", &RawData::curDailyRewardDay, &PlayerData::curDailyRewardDay},
    F{"tokenSavingsDailyLimit", &RawData::tokenSavingsDailyLimit, &PlayerData::tokenSavingsDailyLimit},
    F{"jutsuSlotsUpgradeTimeLimit", &RawData::jutsuSlotsUpgradeTimeLimit, &PlayerData::jutsuSlotsUpgradeTimeLimit},
    F{"jutsuPresets", &RawData::jutsuPresets, &PlayerData::jutsuPresets},
    F{"activePreset", &RawData::activePreset, &PlayerData::activePreset},
    F{"adWatchCountForTeammateReset", &RawData::adWatchCountForTeammateReset, &PlayerData::adWatchCountForTeammateReset},
    F{"division", &RawData::division, &PlayerData::division},
};

template <std::size_t... I>
constexpr auto MembersOf(std::index_sequence<I...>) {
    return std::array<JsonRecord::Member<RawData>, sizeof...(I)>{
        JsonRecord::Member<RawData>{kFields[I].name, kFields[I].record}...};
}
const auto kMembers = MembersOf(std::make_index_sequence<kFields.size()>());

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
        if constexpr (std::is_same_v<M, List>) {
            if constexpr (std::is_same_v<R, RawData::Ints>) (model.*to.set)(OrEmpty(value));
        } else if constexpr (std::is_same_v<M, OptionalList>) {
            if constexpr (std::is_same_v<R, RawData::Ints>) (model.*to.set)(OrEmpty(value));
        } else {
            using Target = std::remove_reference_t<decltype(model.*to)>;
            if constexpr (std::is_same_v<Target, R>) {
                model.*to = value;
            } else if constexpr (std::is_same_v<std::optional<Target>, R>) {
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
            if constexpr (std::is_same_v<R, RawData::Ints>) target = (model.*from.get)().value_or(std::vector<int>());
        } else {
            using Source = std::remove_cvref_t<decltype(model.*from)>;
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
        return std::is_same_v<Target, R> || std::is_same_v<std::optional<Target>, R>;
    }
}

constexpr bool EveryFieldPairs() {
    for (const F& field : kFields) {
        const bool ok = std::visit([]<class R, class M>(R RawData::*, M) { return Pairs<R, M>(); }, field.record,
                                   field.model);
        if (!ok) return false;
    }
    return true;
}
static_assert(EveryFieldPairs(), "a save field's record and model members are of different kinds");

}  // namespace

void RawDataCodec::CopyToModel(const RawData& record, PlayerData& model) {
    for (const F& field : kFields) std::visit(ToModel{record, model}, field.record, field.model);
}

void RawDataCodec::CopyToRecord(const PlayerData& model, RawData& record) {
    for (const F& field : kFields) std::visit(ToRecord{model, record}, field.record, field.model);
}

std::string RawDataCodec::Write(const RawData& record) {
    return JsonRecord::Write(record, kMembers);
}

CodecResult<RawData> RawDataCodec::Read(std::string_view json) {
    return JsonRecord::Read(json, kMembers);
}

CodecResult<RawData> RawDataCodec::ReadCharacter(std::string_view json) {
    CodecResult<RawData> result = Read(json);
    if (!result) return result;
    std::string_view missing = result.value.MissingModelList();
    if (!missing.empty()) {
        return CodecResult<RawData>::Failure(
            CodecStatus::MissingField,
            "member \"" + std::string(missing) + "\" is missing or null; the character needs it");
    }
    return result;
}
