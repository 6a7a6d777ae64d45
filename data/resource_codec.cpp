// The members of the authored resource lists.
#include "data/resource_codec.h"

#include <functional>
#include <map>

#include "data/division_type.h"
#include "data/effect_codec.h"
#include "data/jutsu_codec.h"
#include "data/ninja_rank.h"

namespace {

// Any text passes, even an empty one: whether an asset exists under the reference is not looked at
// here. `where` serves only the error message, to name the element that failed.
CodecResult<AssetRef> ReadRef(const Json& value, const std::string& where) {
    if (!value.is_string()) return CodecResult<AssetRef>::Failure(CodecStatus::WrongType, "member \"" + where + "\" must be a content reference (a text)");
    CodecResult<AssetRef> result;
    result.value.reference = value.get<std::string>();
    return result;
}

// Content is not judged, so an empty or repeated text in a list such as `callouts` is accepted;
// only the JSON type can fail here.
CodecResult<std::string> ReadText(const Json& value, const std::string& where) {
    if (!value.is_string()) return CodecResult<std::string>::Failure(CodecStatus::WrongType, "member \"" + where + "\" must be a text");
    CodecResult<std::string> result;
    result.value = value.get<std::string>();
    return result;
}

// A value that is not a text never reaches FromHex; it becomes nullopt, the same as a text FromHex
// cannot parse, so both cases end in the one failure below and a bad colour never becomes a
// default one.
CodecResult<ui::Color> ReadColour(const Json& value, const std::string& where) {
    std::optional<ui::Color> colour = value.is_string() ? ui::Color::FromHex(value.get<std::string>()) : std::nullopt;
    if (!colour) return CodecResult<ui::Color>::Failure(CodecStatus::WrongType, "member \"" + where + "\" must be a colour text \"#RRGGBB\" or \"#RRGGBBAA\"");
    CodecResult<ui::Color> result;
    result.value = *colour;
    return result;
}

CodecResult<VillageUi> ReadUi(const Json& value, const std::string& where) {
    VillageUi ui;
    EntryReader reader(value, where);
    reader.Required("name", ui.name).Field("assetRef", ui.assetRef);
    return reader.Result(std::move(ui));
}

// The level and the two costs are private in AllyNpcEntry, so the reader cannot be given
// references to them. It fills locals instead, which start at 0 like the entry's own fields: an
// ally without "tokenCost" ends with a token cost of 0.
CodecResult<AllyNpcEntry> ReadAlly(const Json& value, const std::string& where) {
    AllyNpcEntry ally;
    int level = 0, gold = 0, token = 0;
    EntryReader reader(value, where);
    reader.Field("allyRef", ally.allyRef)
        .Required("id", ally.id)
        .Field("icon", ally.icon)
        .Field("element", ally.element)
        .Field("name", ally.name)
        .Field("level", level)
        .Field("goldCost", gold)
        .Field("tokenCost", token);
    // The copies come after the whole chain, because the locals hold the JSON's numbers only once
    // the reader has passed their members.
    ally.SetLevel(level);
    ally.SetGold(gold);
    ally.SetToken(token);
    return reader.Result(std::move(ally));
}

CodecResult<ClothingSet> ReadClothingSet(const Json& value, const std::string& where) {
    ClothingSet set;
    EntryReader reader(value, where);
    reader.Field("spriteLibraryAsset", set.spriteLibraryAsset).Required("minId", set.minId).Required("maxId", set.maxId);
    // The bounds are compared only when both were read. After a failed "maxId" the field would
    // still be 0, and a "minId" of 10 would then look like a reversed range. Equal bounds are
    // accepted and cover one id. A reversed range must fail, because the test in
    // GetClothingLibrary could never match it.
    if (reader.ok() && set.maxId < set.minId) reader.Fail(CodecStatus::WrongType, reader.Member("maxId") + " must not be below \"minId\"");
    return reader.Result(std::move(set));
}

// One element is seen at a time, so a rank that appears twice is not noticed here; GetEnemyList
// then returns the earlier entry.
CodecResult<EnemyList> ReadEnemyList(const Json& value, const std::string& where) {
    EnemyList list;
    EntryReader reader(value, where);
    reader.Enum("rank", list.rank, 5, ParseNinjaRank, true).Field("enemies", list.enemies);
    return reader.Result(std::move(list));
}

// The order of the ranks is not checked here, so code that indexes `ranks` by position relies on
// the order in the authored file.
CodecResult<RankList> ReadRank(const Json& value, const std::string& where) {
    RankList rank;
    EntryReader reader(value, where);
    reader.Enum("rank", rank.rank, 5, ParseNinjaRank, true).Field("badge", rank.badge);
    return reader.Result(std::move(rank));
}

CodecResult<ElementIcon> ReadElement(const Json& value, const std::string& where) {
    ElementIcon element;
    EntryReader reader(value, where);
    reader.Required("name", element.name).Field("icon", element.icon);
    return reader.Result(std::move(element));
}

// The jutsu is a nested object that JutsuCodec reads, so a change to that codec's format also
// changes what a division entry may contain.
CodecResult<Division> ReadDivision(const Json& value, const std::string& where) {
    Division division;
    EntryReader reader(value, where);
    reader.Enum("division", division.division, 5, ParseDivisionType, true)
        .Object("jutsu", division.jutsu, JutsuCodec::ReadJutsu, true);
    return reader.Result(std::move(division));
}

CodecResult<EffectIconInfo> ReadEffectIcon(const Json& value, const std::string& where) {
    EffectIconInfo info;
    EntryReader reader(value, where);
    reader.Enum("effectName", info.effectName, kEffectKindCount, ParseEffectKind, true).Field("icon", info.icon);
    return reader.Result(std::move(info));
}

// Reads "values" into one list of a scratch copy; the caller keeps the copy only on success.
template <class T, class Read>
std::function<void(EntryReader&, ResourceLists&)> ListOf(std::vector<T> ResourceLists::*list, Read read) {
    // The member pointer names a field without naming an object, so one stored function works on
    // whichever ResourceLists Read passes in, which is its scratch copy. Both captures are by
    // value because the function outlives the parameters of ListOf.
    return [list, read](EntryReader& reader, ResourceLists& lists) { reader.List("values", lists.*list, read, true); };
}

// Maps an entry's "id" to the function that reads the rest of it. A new list needs a field in
// ResourceLists and a row here; without the row Read refuses its entries. Each key must match the
// id written in the authored files. "mainPlayer" is the one row not built by ListOf, since it
// takes a single reference from "value" instead of a list.
const std::map<std::string, std::function<void(EntryReader&, ResourceLists&)>, std::less<>>& Readers() {
    // Built on the first call and then kept unchanged, so the iterator that Read holds stays valid
    // and the end() of a second call belongs to the same map.
    static const std::map<std::string, std::function<void(EntryReader&, ResourceLists&)>, std::less<>> readers = {
        {"mainPlayer", [](EntryReader& reader, ResourceLists& lists) { reader.Field("value", lists.mainPlayer); }},
        {"battleBacks", ListOf(&ResourceLists::battleBacks, ReadRef)},
        {"specialBosses", ListOf(&ResourceLists::specialBosses, ReadRef)},
        {"uis", ListOf(&ResourceLists::uis, ReadUi)},
        {"allyList", ListOf(&ResourceLists::allyList, ReadAlly)},
        {"clothingSets", ListOf(&ResourceLists::clothingSets, ReadClothingSet)},
        {"enemyLists", ListOf(&ResourceLists::enemyLists, ReadEnemyList)},
        {"ranks", ListOf(&ResourceLists::ranks, ReadRank)},
        {"elements", ListOf(&ResourceLists::elements, ReadElement)},
        {"divisions", ListOf(&ResourceLists::divisions, ReadDivision)},
        {"guildIcons", ListOf(&ResourceLists::guildIcons, ReadRef)},
        {"effectIcons", ListOf(&ResourceLists::effectIcons, ReadEffectIcon)},
        {"miscSprites", ListOf(&ResourceLists::miscSprites, ReadRef)},
        {"elementalPerkEffects", ListOf(&ResourceLists::elementalPerkEffects, EffectCodec::Read)},
        {"guildVillageNames", ListOf(&ResourceLists::guildVillageNames, ReadText)},
        {"whiteListNames", ListOf(&ResourceLists::whiteListNames, ReadText)},
        {"callouts", ListOf(&ResourceLists::callouts, ReadText)},
        {"nameColors", ListOf(&ResourceLists::nameColors, ReadColour)},
        {"blackListEmails", ListOf(&ResourceLists::blackListEmails, ReadText)},
        {"whiteListCharacterIds", ListOf(&ResourceLists::whiteListCharacterIds, ReadText)},
    };
    return readers;
}

}  // namespace

// An entry passes through in three steps: its "id" selects a row of Readers(), that row fills a
// scratch copy, and the copy replaces `lists` if nothing failed. With "id" set to "ranks",
// ReadRank handles the elements, scratch.ranks receives them and the result carries "ranks".
CodecResult<std::string> ResourceCodec::Read(const Json& entry, ResourceLists& lists) {
    EntryReader reader(entry, "");
    std::string name;
    reader.Required("id", name);
    // Stopping here keeps the error about the "id" itself. Going on would look up an empty name
    // and report an unknown list instead.
    if (!reader.ok()) return reader.Result(std::move(name));
    auto found = Readers().find(name);
    if (found == Readers().end()) {
        reader.Fail(CodecStatus::WrongType, "member \"id\" names no resource list: \"" + name + "\"");
        return reader.Result(std::move(name));
    }
    // Starts from the present lists and not from an empty object, because the whole struct is
    // moved back below: lists set by earlier entries would otherwise be wiped.
    ResourceLists scratch = lists;
    found->second(reader, scratch);
    // The only place where `lists` changes. A failure at the third of five elements leaves just
    // the scratch copy half filled, and that is dropped.
    if (reader.ok()) lists = std::move(scratch);
    return reader.Result(std::move(name));
}
