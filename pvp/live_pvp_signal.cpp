// The signal table, and the codec that both writes a signal and reads the other device's.
#include "pvp/live_pvp_signal.h"

#include <array>
#include <cmath>
#include <limits>

#include "backend/collection_names.h"
#include "backend/firebase_manager.h"
#include "data/jutsu_manager.h"
#include "data/talent_manager.h"
#include "data/text_util.h"
#include "docdb/field_path.h"
#include "engine/debug_log.h"
#include "shell/game_utility.h"

namespace {

using Kind = LivePvpSignalKind;
using Rule = LivePvpIdentityRule;
using Field = LivePvpSignalField;
using Check = LivePvpSignalField::Check;
using Limits = LivePvpSignalLimits;

// Turns a battle signal into the fields of a room document and reads such a document back into a
// signal. One table drives both directions: it gives the signal's name, the payload's key, who is
// named in it, its typed fields, and whether it carries a random key or raises a flag. Five kinds
// with a layout of their own are handled apart in both switches, and the rest share one path.
// Writing checks nothing; reading treats the room as outside input and drops the signal, with a
// warning, when a needed part is missing, mistyped or out of range.
constexpr std::array<Field, 1> kTurnChangeFields{{{"is_skip", &LivePvpSignal::isSkip}}};
// A field's check is applied on reading only, by TextPasses or IntOf. A field listed without one,
// such as "is_crit", has only its type tested.
constexpr std::array<Field, 1> kCastJutsuFields{{{"jutsu_id", &LivePvpSignal::jutsuId, Check::JutsuId}}};
constexpr std::array<Field, 1> kCastTalentFields{
    {{"talent_skill_name", &LivePvpSignal::talentSkillName, Check::TalentSkill}}};
constexpr std::array<Field, 1> kSusanooFields{{{"susanoo_id", &LivePvpSignal::susanooId, Check::SusanooId}}};
constexpr std::array<Field, 2> kWeaponDamageFields{
    {{"damage", &LivePvpSignal::damage, Check::Damage}, {"is_crit", &LivePvpSignal::isCrit}}};
constexpr std::array<Field, 3> kJutsuDamageFields{{{"damage", &LivePvpSignal::damage, Check::Damage},
                                                   {"damage_info", &LivePvpSignal::damageInfo, Check::DamageInfo},
                                                   {"is_crit", &LivePvpSignal::isCrit}}};
constexpr std::array<Field, 1> kEffectResistFields{
    {{"effect_name", &LivePvpSignal::effectName, Check::EffectKindName}}};

// LivePvpSignalInfoOf uses the kind's number as an index, so the rows must stand in the order of
// the enumeration; a row out of place would give a signal another one's name and payload. The
// texts are, in turn, the signal's name, the payload's key, the field that names a player and,
// after the random key's mark, the stem of the side's flag. Name and payload key can differ:
// "weapon_attack_inflict_damage" keeps its payload under "weapon_attack_damage".
const std::array<LivePvpSignalInfo, 25> kTable{{
    {Kind::JoinRoom, "join_room", "", "", {}, false, "", Rule::CreatorOrJoiner},
    {Kind::CanvasVsFinish, "canvas_vs_finish", "canvas_vs_finish", "sender", {}, true, "canvas_vs_finish",
     Rule::Fighter},
    {Kind::AddFirstTurnImmunity, "add_first_turn_immunity", "add_first_turn_immunity", "receiver", {}, true,
     "add_first_turn_immunity", Rule::Fighter},
    {Kind::TurnChange, "turn_change", "turn_change", "", kTurnChangeFields, true, "turn_change", Rule::OwnerOnly},
    {Kind::TurnClear, "turn_clear", "", "", {}, false, "", Rule::OwnerOnly},
    {Kind::JutsuLoadFinish, "jutsu_load_finish", "jutsu_load_finish", "", {}, true, "jutsu_load_finish",
     Rule::Always},
    {Kind::CastJutsu, "cast_jutsu", "cast_jutsu", "caster", kCastJutsuFields, true, "", Rule::Fighter},
    {Kind::CastTalent, "cast_talent", "cast_talent", "caster", kCastTalentFields, true, "", Rule::Fighter},
    {Kind::SusanooActivate, "susanoo_activate", "susanoo_activate", "caster", kSusanooFields, true, "",
     Rule::Fighter},
    {Kind::RemoveOtherSusanoos, "remove_other_susanoos", "remove_other_susanoos", "caster", {}, true, "",
     Rule::Fighter},
    {Kind::Charge, "charge", "charge", "charger", {}, true, "", Rule::Fighter},
    {Kind::WeaponAttackAnim, "weapon_attack_anim", "weapon_attack_anim", "attacker", {}, true, "", Rule::Fighter},
    {Kind::WeaponAttackInflictDamage, "weapon_attack_inflict_damage", "weapon_attack_damage", "attacker",
     kWeaponDamageFields, true, "", Rule::Fighter},
    {Kind::JutsuInflictDamage, "jutsu_inflict_damage", "jutsu_inflict_damage", "caster", kJutsuDamageFields, true,
     "", Rule::Fighter},
    {Kind::Dodge, "dodge", "dodge", "dodger", {}, true, "", Rule::Turn},
    {Kind::EffectResist, "effect_resist", "effect_resist", "receiver", kEffectResistFields, true, "",
     Rule::Fighter},
    {Kind::Purify, "purify", "purify", "receiver", {}, true, "", Rule::Fighter},
    {Kind::DebuffClear, "debuff_clear", "debuff_clear", "receiver", {}, true, "", Rule::Turn},
    {Kind::Disperse, "disperse", "disperse", "receiver", {}, true, "", Rule::Turn},
    {Kind::GenjutsuReboundTextPopUp, "genjutsu_rebound_text_pop_up", "genjutsu_rebound_text_pop_up", "receiver",
     {}, true, "", Rule::Turn},
    {Kind::AddEffects, "add_effects", "add_effects", "", {}, false, "", Rule::OwnerOnly},
    {Kind::ApplyEffects, "apply_effects", "apply_effects", "", {}, false, "", Rule::OwnerOnly},
    {Kind::Death, "death", "death", "who_died", {}, true, "", Rule::Fighter},
    {Kind::Run, "run", "run", "who_ran", {}, false, "", Rule::Fighter},
    {Kind::TotalDamageDone, "total_damage_done", "", "", {}, false, "", Rule::OwnerOnly},
}};

// "turn_clear" sets all four to 0, whichever side sends it. PvpRoomSignal lets the other side's
// two through only because its own list names them as well, so the two lists must agree.
constexpr std::array<std::string_view, 4> kBarrierFlags{"turn_change_host", "turn_change_guest",
                                                        "jutsu_load_finish_host", "jutsu_load_finish_guest"};
constexpr std::string_view kHostTotal = "host_total_damage_done";
constexpr std::string_view kGuestTotal = "guest_total_damage_done";
// The largest total taken from a room: 1,000,000,000 passes, and 1,000,000,001 drops the signal.
constexpr int kMaxTotalDamage = 1'000'000'000;
constexpr std::size_t kMaxRandomKey = 64;
constexpr std::size_t kMaxRoomNameBytes = 64;
constexpr int kRoomSuffixLength = 4;

// "turn_change" becomes "turn_change_host" for the host and "turn_change_guest" for the guest, the
// endings by which PvpRoomSignal tells whose flag it is.
std::string Side(std::string_view prefix, bool isHost) {
    return std::string(prefix) + (isHost ? "_host" : "_guest");
}

// The keys must match those DecodeEffect asks for, since it leaves out an entry that lacks one.
// "name_str" is the exception: it is written beside the number but not read back.
docdb::Map EncodeEffect(const LivePvpEffectEntry& entry) {
    const Effect& e = entry.effect;
    return {{"name", docdb::Value(static_cast<int>(e.name))},
            {"name_str", docdb::Value(EffectKindName(e.name))},
            {"percentage", docdb::Value(e.percentage)},
            {"target", docdb::Value(static_cast<int>(e.target))},
            {"constant", docdb::Value(e.constantValue)},
            {"chance", docdb::Value(e.chance)},
            {"is_buff", docdb::Value(e.isBuff)},
            {"is_ailment", docdb::Value(e.isAilment)},
            {"apply_immediately", docdb::Value(e.applyImmediately)},
            {"undispersable", docdb::Value(e.undispersable)},
            {"id", docdb::Value(e.id)},
            {"turns", docdb::Value(e.turns)},
            {"turns_left", docdb::Value(e.turnsLeft)},
            {"is_resisted", docdb::Value(e.isResisted)},
            {"receiver", docdb::Value(e.receiver)},
            {"reduce_turn", docdb::Value(entry.reduceTurn)},
            {"random_key", docdb::Value(entry.randomKey)}};
}

// Reading outside input: every getter says none for a missing, mistyped or unbounded value.
class Reader {
public:
    // Keeps a reference and no copy, so the map must outlive the reader.
    explicit Reader(const docdb::Map& map) : map_(map) {}

    // Null means that the key is absent; a value of the wrong type is still returned, which lets a
    // caller tell "no guest" from "a bad guest".
    const docdb::Value* Find(std::string_view key) const {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }
    std::optional<bool> Bool(std::string_view key) const {
        const docdb::Value* v = Find(key);
        if (!v || !v->if_bool()) return std::nullopt;
        return *v->if_bool();
    }
    // Takes an integer or a whole double within [low, high]: with 0 to 10, both 7 and 7.0 give 7,
    // while 7.5, 11 and the text "7" give none. The bounds must themselves fit an int, as the
    // result is narrowed to one.
    std::optional<int> Int(std::string_view key, std::int64_t low, std::int64_t high) const {
        const docdb::Value* v = Find(key);
        if (!v) return std::nullopt;
        std::int64_t n = 0;
        if (const auto* i = v->if_int()) {
            n = *i;
        } else if (const auto* d = v->if_double()) {
            // Some clients store every number as a double; only a whole one in range counts.
            if (!std::isfinite(*d) || *d < static_cast<double>(low) || *d > static_cast<double>(high) ||
                std::trunc(*d) != *d)
                return std::nullopt;
            // The range was tested on the double first, because converting one that does not fit
            // the integer type is undefined.
            n = static_cast<std::int64_t>(*d);
        } else {
            return std::nullopt;
        }
        if (n < low || n > high) return std::nullopt;
        return static_cast<int>(n);
    }
    std::optional<float> Float(std::string_view key, double low, double high) const {
        const docdb::Value* v = Find(key);
        if (!v || !v->is_number()) return std::nullopt;
        const double d = v->ToDouble();
        // NaN compares false with both bounds and would slip through them, so finiteness is tested
        // first.
        if (!std::isfinite(d) || d < low || d > high) return std::nullopt;
        return static_cast<float>(d);
    }
    // The limit counts bytes, not characters, and an empty text passes; callers that need more
    // test for it themselves.
    std::optional<std::string> Text(std::string_view key) const {
        const docdb::Value* v = Find(key);
        if (!v || !v->if_text() || v->if_text()->size() > Limits::kMaxTextBytes) return std::nullopt;
        return *v->if_text();
    }

private:
    const docdb::Map& map_;
};

// One to 64 characters, each from the identifier alphabet. The empty key is refused because it
// could not tell one signal from another.
bool IsRandomKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxRandomKey) return false;
    for (char c : key)
        if (TextUtil::IdentifierAlphabet.find(c) == std::string_view::npos) return false;
    return true;
}

std::optional<std::string> RandomKeyOf(const Reader& reader) {
    auto key = reader.Text("random_key");
    if (!key || !IsRandomKey(*key)) return std::nullopt;
    return key;
}

// The empty id is refused outright, since an enemyId not yet known may be empty and would match
// it.
bool IsPlayer(const std::string& id, const LivePvpSignalContext& context) {
    return !id.empty() && (id == context.myUserId || id == context.enemyId);
}

std::optional<std::string> PlayerOf(const Reader& reader, std::string_view key, const LivePvpSignalContext& context) {
    auto id = reader.Text(key);
    if (!id || !IsPlayer(*id, context)) return std::nullopt;
    return id;
}

// An enumeration stored by number or by member name, as another client may store it.
template <class E>
std::optional<E> EnumOf(const docdb::Value* value, int count, std::optional<E> (*parse)(std::string_view)) {
    // Works out one number from whatever form the value has and tests it against `count` at the
    // end, so a cast never yields an unknown enumerator. A member name returns early, as the
    // parser has already matched it.
    if (!value) return std::nullopt;
    std::optional<std::int64_t> number;
    if (const auto* i = value->if_int()) number = *i;
    // The bound of 1e9 keeps the conversion to an integer defined; the real range is tested below.
    if (const auto* d = value->if_double(); d && std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) < 1e9)
        number = static_cast<std::int64_t>(*d);
    if (const auto* text = value->if_text()) {
        if (text->size() > Limits::kMaxTextBytes) return std::nullopt;
        if (auto named = parse(*text)) return named;
        // The number must spell the whole text again: "3" is taken, while "3x" and "03" are not,
        // because 3 prints as "3".
        if (auto n = GameUtility::ParseFirstNumber(*text); n && std::to_string(*n) == *text) number = *n;
    }
    if (!number || *number < 0 || *number >= count) return std::nullopt;
    return static_cast<E>(*number);
}

// All or nothing: one missing or unsound field rejects the entry, and no default is filled in. The
// receiver must be one of the two players, and the numbers are bounded here because the battle
// calculates with them.
std::optional<LivePvpEffectEntry> DecodeEffect(const docdb::Value& value, const LivePvpSignalContext& context) {
    const docdb::Map* map = value.if_map();
    if (!map) return std::nullopt;
    Reader r(*map);
    auto name = EnumOf<EffectKind>(r.Find("name"), kEffectKindCount, &ParseEffectKind);
    auto target = EnumOf<EffectTarget>(r.Find("target"), kEffectTargetCount, &ParseEffectTarget);
    auto percentage = r.Float("percentage", -Limits::kMaxPercentage, Limits::kMaxPercentage);
    auto constant = r.Int("constant", -Limits::kMaxConstant, Limits::kMaxConstant);
    auto chance = r.Float("chance", 0, Limits::kMaxChance);
    auto isBuff = r.Bool("is_buff");
    auto isAilment = r.Bool("is_ailment");
    auto applyImmediately = r.Bool("apply_immediately");
    auto undispersable = r.Bool("undispersable");
    auto id = r.Text("id");
    auto turns = r.Int("turns", 0, Limits::kMaxTurns);
    auto turnsLeft = r.Int("turns_left", 0, Limits::kMaxTurns);
    auto isResisted = r.Bool("is_resisted");
    auto receiver = PlayerOf(r, "receiver", context);
    auto reduceTurn = r.Bool("reduce_turn");
    auto randomKey = RandomKeyOf(r);
    // The optionals are tested together before any is read, so each dereference below has a value.
    if (!name || !target || !percentage || !constant || !chance || !isBuff || !isAilment || !applyImmediately ||
        !undispersable || !id || !turns || !turnsLeft || !isResisted || !receiver || !reduceTurn || !randomKey)
        return std::nullopt;
    LivePvpEffectEntry entry;
    Effect& e = entry.effect;
    e.name = *name;
    e.target = *target;
    e.percentage = *percentage;
    e.constantValue = *constant;
    e.chance = *chance;
    e.isBuff = *isBuff;
    e.isAilment = *isAilment;
    e.applyImmediately = *applyImmediately;
    e.undispersable = *undispersable;
    e.id = *id;
    e.turns = *turns;
    e.turnsLeft = *turnsLeft;
    e.isResisted = *isResisted;
    e.receiver = *receiver;
    entry.reduceTurn = *reduceTurn;
    entry.randomKey = *randomKey;
    return entry;
}

// Names an effect by its receiver and random key rather than carrying it again, so both must be
// sound for the entry to be of use.
std::optional<LivePvpApplyEntry> DecodeApply(const docdb::Value& value, const LivePvpSignalContext& context) {
    const docdb::Map* map = value.if_map();
    if (!map) return std::nullopt;
    Reader r(*map);
    auto receiver = PlayerOf(r, "receiver", context);
    auto randomKey = RandomKeyOf(r);
    auto reduceTurn = r.Bool("reduce_turn");
    if (!receiver || !randomKey || !reduceTurn) return std::nullopt;
    return LivePvpApplyEntry{*receiver, *randomKey, *reduceTurn};
}

// Asks the game's own data whether the text names something that exists. Without the manager a
// jutsu or talent cannot be confirmed and is refused; a field with no check of its own passes.
bool TextPasses(Check check, const std::string& text, const LivePvpSignalContext& context) {
    switch (check) {
        case Check::JutsuId:
            // The placeholders name no jutsu one can cast.
            return context.jutsus && text != PlayerData::kEmptySlot && text != PlayerData::kLockedSlot &&
                   context.jutsus->GetJutsuById(text).has_value();
        case Check::TalentSkill:
            return context.talents && context.talents->GetTalentSkillInfo(text).has_value();
        case Check::EffectKindName:
            return ParseEffectKind(text).has_value();
        default:
            return true;
    }
}

// Chooses the range by the field's check. The value is none when it lies outside or, for a
// susanoo, when the game's data has no such id.
std::optional<int> IntOf(const Reader& r, const Field& field, const LivePvpSignalContext& context) {
    switch (field.check) {
        case Check::Damage:
            return r.Int(field.key, 0, Limits::kMaxDamage);
        case Check::DamageInfo:
            // The battle's effectiveness: Effective, Weak, Critical, None.
            return r.Int(field.key, 0, 3);
        case Check::SusanooId: {
            auto id = r.Int(field.key, 0, Limits::kMaxSusanooId);
            // The range test alone is not enough: an id within bounds that the data does not know
            // is refused too, and so is any id while there is no jutsu manager.
            if (!id || !context.jutsus || !context.jutsus->GetSusanooData(*id)) return std::nullopt;
            return id;
        }
        default:
            // No check means the full range of int, so that only the type and the fit are tested.
            return r.Int(field.key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    }
}

// Fills the table's typed fields; false when one is missing or fails its check.
bool ReadFields(const LivePvpSignalInfo& info, const Reader& r, const LivePvpSignalContext& context,
                LivePvpSignal& out) {
    // Each entry holds a pointer to a member of LivePvpSignal, and std::visit picks the branch for
    // that member's type: int, bool or text. Reading stops at the first failure and may leave
    // `out` partly filled, so the caller must discard it on false.
    for (const Field& field : info.fields) {
        bool ok = std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(out.*member)>;
                if constexpr (std::is_same_v<T, int>) {
                    auto v = IntOf(r, field, context);
                    if (v) out.*member = *v;
                    return v.has_value();
                } else if constexpr (std::is_same_v<T, bool>) {
                    auto v = r.Bool(field.key);
                    if (v) out.*member = *v;
                    return v.has_value();
                } else {
                    auto v = r.Text(field.key);
                    // The value is stored only after it has passed its check.
                    if (!v || !TextPasses(field.check, *v, context)) return false;
                    out.*member = *v;
                    return true;
                }
            },
            field.member);
        if (!ok) return false;
    }
    return true;
}

// Returns none itself, so that a caller can log and leave in one statement. The name is cut to the
// text limit because it may come from the other device.
std::optional<LivePvpSignal> Drop(std::string_view name, std::string_view why) {
    engine::DebugLog::Warning("live pvp signal \"" + std::string(name.substr(0, Limits::kMaxTextBytes)) +
                              "\" dropped: " + std::string(why));
    return std::nullopt;
}

// A missing, mistyped or overlong list fails as a whole, but a bad entry costs only itself: of
// three entries with one unsound, two are returned in their order. The result may therefore be
// empty and still count as a sound batch.
template <class Entry, class DecodeEntry>
std::optional<std::vector<Entry>> ReadBatch(std::string_view name, const docdb::Value* value,
                                            const LivePvpSignalContext& context, DecodeEntry decode) {
    const docdb::List* list = value ? value->if_list() : nullptr;
    if (!list || list->size() > Limits::kMaxBatch) return std::nullopt;
    std::vector<Entry> entries;
    for (const docdb::Value& item : *list) {
        if (auto entry = decode(item, context)) {
            entries.push_back(std::move(*entry));
        } else {
            engine::DebugLog::Warning("live pvp signal \"" + std::string(name) + "\": an unsound entry left out");
        }
    }
    return entries;
}

// Tests the form of the id only, not whether such a user exists.
bool IsUserIdShape(const std::string& id) {
    return id.size() <= Limits::kMaxTextBytes && FirebaseManager::IsDocumentId(id);
}

}  // namespace

std::span<const LivePvpSignalInfo> LivePvpSignalTable() { return kTable; }

// There is no range check, so `kind` must be one of the table's enumerators.
const LivePvpSignalInfo& LivePvpSignalInfoOf(LivePvpSignalKind kind) { return kTable[static_cast<std::size_t>(kind)]; }

// Compares the whole name, with case, and gives null for an unknown one, as a signal name read
// from a room can be anything. The pointer stays valid because the table is static.
const LivePvpSignalInfo* FindLivePvpSignal(std::string_view name) {
    for (const auto& info : kTable)
        if (info.name == name) return &info;
    return nullptr;
}

// Builds the update to merge into the room. `isHost` matters only for a side's flag and its damage
// total. A guest's turn change gives "signal" = "turn_change", a map "turn_change" with "is_skip"
// and "random_key", and "turn_change_guest" = 1. The values are written as they are, so an unsound
// one is noticed only when the other device drops the signal.
docdb::Map EncodeLivePvpSignal(const LivePvpSignal& signal, bool isHost) {
    const LivePvpSignalInfo& info = LivePvpSignalInfoOf(signal.kind);
    docdb::Map update{{"signal", docdb::Value(info.name)}};
    switch (signal.kind) {
        case Kind::JoinRoom:
            // An empty id is left out: a "guest" stored as empty text would make PvpRoomJoin find
            // the place taken.
            if (!signal.host.empty()) update["host"] = docdb::Value(signal.host);
            if (!signal.guest.empty()) update["guest"] = docdb::Value(signal.guest);
            return update;
        case Kind::TurnClear:
            for (std::string_view flag : kBarrierFlags) update[std::string(flag)] = docdb::Value(0);
            return update;
        case Kind::TotalDamageDone:
            // Only the sender's own total is written, since PvpRoomSignal refuses a field that
            // names the other side. A total not set goes out as 0.
            update[std::string(isHost ? kHostTotal : kGuestTotal)] =
                docdb::Value((isHost ? signal.hostTotalDamageDone : signal.guestTotalDamageDone).value_or(0));
            return update;
        case Kind::AddEffects: {
            docdb::List list;
            // Each entry carries a random key of its own, so the list needs none beside it.
            for (const auto& entry : signal.effects) list.emplace_back(EncodeEffect(entry));
            update[std::string(info.payloadKey)] = docdb::Value(std::move(list));
            return update;
        }
        case Kind::ApplyEffects: {
            docdb::List list;
            for (const auto& entry : signal.applies)
                list.emplace_back(docdb::Map{{"receiver", docdb::Value(entry.receiver)},
                                             {"random_key", docdb::Value(entry.randomKey)},
                                             {"reduce_turn", docdb::Value(entry.reduceTurn)}});
            update[std::string(info.payloadKey)] = docdb::Value(std::move(list));
            return update;
        }
        default:
            break;
    }
    // The kinds that reach this point share one shape: a map under the payload key that holds the
    // named player, the table's fields and the random key.
    docdb::Map payload;
    if (!info.identityField.empty()) payload[std::string(info.identityField)] = docdb::Value(signal.who);
    // Uses the same member pointers as ReadFields, so a field added to the table is both written
    // and read without further code here.
    for (const Field& field : info.fields)
        std::visit([&](auto member) { payload[std::string(field.key)] = docdb::Value(signal.*member); },
                   field.member);
    if (info.randomKey) payload["random_key"] = docdb::Value(signal.randomKey);
    update[std::string(info.payloadKey)] = docdb::Value(std::move(payload));
    // Raises the sender's flag in the same update as the payload, so a reader never sees one
    // without the other. "turn_clear" lowers it again.
    if (!info.ownFlag.empty()) update[Side(info.ownFlag, isHost)] = docdb::Value(1);
    return update;
}

// Finds the table's row by the stored name, then reads only the parts that row calls for. A room
// keeps the payloads of earlier signals, as writes are merged, and those are ignored. A returned
// signal is sound in form and names only the two players; whether it is allowed at this moment is
// not judged here.
std::optional<LivePvpSignal> DecodeLivePvpSignal(const docdb::Document& room, const LivePvpSignalContext& context) {
    Reader top(room);
    const auto name = top.Text("signal");
    if (!name) return Drop("", "no signal name");
    // The name decides everything that follows, so an unknown one ends the reading before any
    // other field is looked at.
    const LivePvpSignalInfo* info = FindLivePvpSignal(*name);
    if (!info) return Drop(*name, "unknown signal");
    LivePvpSignal out;
    out.kind = info->kind;
    switch (info->kind) {
        case Kind::JoinRoom: {
            auto host = top.Text("host");
            if (!host || !IsUserIdShape(*host)) return Drop(*name, "no sound host");
            // A room without a guest is sound, as its creator also writes "join_room". A guest
            // that is present must have a proper id and differ from the host.
            if (top.Find("guest")) {
                auto guest = top.Text("guest");
                if (!guest || !IsUserIdShape(*guest) || *guest == *host) return Drop(*name, "no sound guest");
            }
            return DecodeLivePvpSides(room);
        }
        case Kind::TurnClear:
            return out;
        case Kind::TotalDamageDone: {
            // Goes over both totals because the room may hold either or both, whichever side wrote
            // last.
            for (auto [key, total] : {std::pair{kHostTotal, &out.hostTotalDamageDone},
                                      std::pair{kGuestTotal, &out.guestTotalDamageDone}}) {
                // An absent total stays empty and is no error, so the caller can tell it from a
                // total of 0.
                if (!top.Find(key)) continue;
                *total = top.Int(key, 0, kMaxTotalDamage);
                if (!*total) return Drop(*name, "an unbounded total");
            }
            return out;
        }
        case Kind::AddEffects: {
            auto entries = ReadBatch<LivePvpEffectEntry>(*name, top.Find(info->payloadKey), context, DecodeEffect);
            // Only a list that cannot be read at all drops the signal; single bad entries were
            // left out by ReadBatch.
            if (!entries) return Drop(*name, "no list of at most 64 entries");
            out.effects = std::move(*entries);
            return out;
        }
        case Kind::ApplyEffects: {
            auto entries = ReadBatch<LivePvpApplyEntry>(*name, top.Find(info->payloadKey), context, DecodeApply);
            if (!entries) return Drop(*name, "no list of at most 64 entries");
            out.applies = std::move(*entries);
            return out;
        }
        default:
            break;
    }
    const docdb::Value* payloadValue = top.Find(info->payloadKey);
    // A payload of another type is treated like a missing one.
    const docdb::Map* payload = payloadValue ? payloadValue->if_map() : nullptr;
    if (!payload) return Drop(*name, "no payload map");
    Reader r(*payload);
    // Turn changes and finished jutsu loading name no player in their payload, so `who` keeps its
    // initial value for them.
    if (!info->identityField.empty()) {
        auto who = PlayerOf(r, info->identityField, context);
        if (!who) return Drop(*name, "names neither player");
        out.who = *who;
    }
    if (!ReadFields(*info, r, context, out)) return Drop(*name, "a missing or unsound field");
    // Checked last, but just as binding: a row marked for a random key gives no signal without a
    // sound one, even if all its fields were good.
    if (info->randomKey) {
        auto key = RandomKeyOf(r);
        if (!key) return Drop(*name, "no sound random key");
        out.randomKey = *key;
    }
    return out;
}

// Reads who plays from a room whatever its current signal is. It is more lenient than the
// "join_room" case above: an unsound guest, or one equal to the host, leaves `guest` empty and
// still returns the host, and nothing is logged. Only an unsound host gives none.
std::optional<LivePvpSignal> DecodeLivePvpSides(const docdb::Document& room) {
    Reader top(room);
    auto host = top.Text("host");
    if (!host || !IsUserIdShape(*host)) return std::nullopt;
    LivePvpSignal out;
    out.kind = Kind::JoinRoom;
    out.host = *host;
    if (top.Find("guest")) {
        auto guest = top.Text("guest");
        if (guest && IsUserIdShape(*guest) && *guest != *host) out.guest = *guest;
    }
    return out;
}

// Makes an id such as "Kai's room a1B2" from the name "Kai" and four random characters. When the
// name is empty, longer than 64 bytes or would make an invalid document id or path, the four
// characters alone are the id. Nothing here looks at the collection, so an id may be taken
// already; PvpRoomCreate is what refuses to overwrite a room.
std::string LivePvpRoomId(std::string_view characterName) {
    const std::string suffix = TextUtil::RandomAlphanumeric(kRoomSuffixLength);
    if (!characterName.empty() && characterName.size() <= kMaxRoomNameBytes) {
        std::string id = std::string(characterName) + "'s room " + suffix;
        // The name is free text and may hold a character such as a slash, which would split the
        // path, so the finished id is tested and not the name alone.
        if (FirebaseManager::IsDocumentId(id) &&
            docdb::ParseDocumentPath(std::string(CollectionNames::Pvp) + "/" + id).ok())
            return id;
    }
    // Four characters alone could spell a fixed document of the collection.
    std::string id = suffix;
    while (id == "test") id = TextUtil::RandomAlphanumeric(kRoomSuffixLength);
    return id;
}
