// The live match's signals in the room document: their form, and what a receiver refuses.
#include "pvp/live_pvp_signal.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "data/jutsu_manager.h"
#include "data/talent_manager.h"
#include "data/text_util.h"
#include "shell/game_utility.h"
#include "test_world.h"

namespace {

using docdb::List;
using docdb::Map;
using docdb::Value;

// The two ids a signal may name in these tests. Another id, such as "user_x", has to be refused
// wherever an identity is read.
constexpr const char* kMe = "user_me";
constexpr const char* kRival = "user_rival";
constexpr const char* kKey = "abcDEF123xyz";

// The catalogues hold one known entry of each sort: the jutsu "fire-0", the talent skill "Spark"
// and the susanoo 2. A signal that names anything else refers to unknown content and must be
// dropped.
class LivePvpSignalTest : public testing::Test {
protected:
    LivePvpSignalTest() {
        auto* catalogue = engine::GameObject::Create("Catalogues");
        auto* jutsus = catalogue->AddComponent<JutsuManager>();
        SOJutsu fire;
        fire.id = "fire-0";
        jutsus->fireJutsus = {fire};
        jutsus->susanoos = {{2, SOJutsu{}}};
        auto* talents = catalogue->AddComponent<TalentManager>();
        Talent storm;
        storm.name = "Storm";
        TalentSkill spark;
        // The skill and its talent have different names, so a test can send "Storm" and show that
        // the name of a talent is not accepted as a skill.
        spark.name = "Spark";
        storm.talentSkills = {spark};
        talents->SetTalents({storm});
        // The context carries what a receiver judges a room by: the two players and pointers to
        // the catalogues.
        context = {kMe, kRival, jutsus, talents};
    }

    // Members are built before the constructor's body runs, so the world is in place when the body
    // creates its game object.
    testing_support::TestWorld world;
    LivePvpSignalContext context;
};

// Sets an identity and a random key only for the kinds whose table entry has them. A value on
// another kind would not be written to the room, and the sent signal would then differ from the
// one read back.
LivePvpSignal Make(LivePvpSignalKind kind) {
    LivePvpSignal s;
    s.kind = kind;
    if (!LivePvpSignalInfoOf(kind).identityField.empty()) s.who = kRival;
    if (LivePvpSignalInfoOf(kind).randomKey) s.randomKey = kKey;
    return s;
}

// Differs from plain zeros in many fields, so a field lost on the way shows up. 12.5 and 0.75 are
// exact in binary, so they survive the step from float to double and back and can be compared with
// ==.
LivePvpEffectEntry SampleEffect() {
    LivePvpEffectEntry entry;
    entry.effect.name = EffectKind::Burn;
    entry.effect.target = EffectTarget::EnemyAll;
    entry.effect.percentage = 12.5f;
    entry.effect.constantValue = 40;
    entry.effect.chance = 0.75f;
    entry.effect.isAilment = true;
    entry.effect.id = "eff1";
    entry.effect.turns = 3;
    entry.effect.turnsLeft = 2;
    entry.effect.receiver = kMe;
    entry.reduceTurn = true;
    entry.randomKey = kKey;
    return entry;
}

// One sound signal of every kind, with its typed fields set.
std::vector<LivePvpSignal> OneOfEach() {
    // Walks the table and not a list of its own, so a kind added to the table is covered by the
    // tests below; if it has typed fields, it needs a case here to give them values.
    std::vector<LivePvpSignal> out;
    for (const LivePvpSignalInfo& info : LivePvpSignalTable()) {
        LivePvpSignal s = Make(info.kind);
        switch (info.kind) {
            case LivePvpSignalKind::JoinRoom: s.host = kMe, s.guest = kRival; break;
            case LivePvpSignalKind::TurnChange: s.isSkip = true; break;
            case LivePvpSignalKind::CastJutsu: s.jutsuId = "fire-0"; break;
            case LivePvpSignalKind::CastTalent: s.talentSkillName = "Spark"; break;
            case LivePvpSignalKind::SusanooActivate: s.susanooId = 2; break;
            case LivePvpSignalKind::WeaponAttackInflictDamage: s.damage = 321, s.isCrit = true; break;
            case LivePvpSignalKind::JutsuInflictDamage: s.damage = 99, s.damageInfo = 2, s.isCrit = true; break;
            case LivePvpSignalKind::EffectResist: s.effectName = "Stun"; break;
            // Two entries each, so a test can spoil one and see whether the other survives.
            case LivePvpSignalKind::AddEffects: s.effects = {SampleEffect(), SampleEffect()}; break;
            case LivePvpSignalKind::ApplyEffects: s.applies = {{kMe, kKey, true}, {kRival, "Q1", false}}; break;
            // Only the host's total is set because these samples are encoded as the host's writes,
            // and a side writes its own total.
            case LivePvpSignalKind::TotalDamageDone: s.hostTotalDamageDone = 1234; break;
            // The remaining kinds have no more than the identity and key that Make has already
            // set.
            default: break;
        }
        out.push_back(s);
    }
    return out;
}

TEST_F(LivePvpSignalTest, TheTableHoldsEveryKindOnceInOrder) {
    const auto table = LivePvpSignalTable();
    // Relies on TotalDamageDone being the last enumerator: a kind added after it makes the table
    // longer than this count.
    ASSERT_EQ(table.size(), static_cast<std::size_t>(LivePvpSignalKind::TotalDamageDone) + 1);
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Position and enum value must agree, which catches two entries swapped as well as one
        // missing.
        EXPECT_EQ(static_cast<std::size_t>(table[i].kind), i);
        // The addresses are compared, so the lookup must return this very entry. Two entries with
        // the same name would fail for one of them.
        EXPECT_EQ(FindLivePvpSignal(table[i].name), &table[i]);
    }
    EXPECT_EQ(FindLivePvpSignal("weapon_attack_damage"), nullptr) << "a payload key is not a signal name";
}

TEST_F(LivePvpSignalTest, EverySignalReadsBackAsWritten) {
    // Writes each sample as the host and reads it back with the same context. The comparison takes
    // in the whole signal, so a field that is encoded but not decoded, or the reverse, fails here.
    for (const LivePvpSignal& sent : OneOfEach()) {
        const auto name = LivePvpSignalInfoOf(sent.kind).name;
        Map room = EncodeLivePvpSignal(sent, true);
        EXPECT_EQ(room.at("signal"), Value(name));
        auto got = DecodeLivePvpSignal(room, context);
        ASSERT_TRUE(got.has_value()) << name;
        EXPECT_EQ(*got, sent) << name;
    }
}

// The round trip would still pass if both directions changed together, so the stored form is
// spelled out here as literal maps.
TEST_F(LivePvpSignalTest, UpdatesHaveTheRoomsForm) {
    LivePvpSignal damage = Make(LivePvpSignalKind::WeaponAttackInflictDamage);
    damage.damage = 50;
    LivePvpSignal turn = Make(LivePvpSignalKind::TurnChange);
    LivePvpSignal total = Make(LivePvpSignalKind::TotalDamageDone);
    total.guestTotalDamageDone = 77;
    LivePvpSignal load = Make(LivePvpSignalKind::JutsuLoadFinish);
    // `update` is the complete map expected: one field too many fails just as a missing one does.
    struct Case {
        LivePvpSignal signal;
        bool isHost;
        Map update;
    } cases[] = {
        {damage, true,
         {{"signal", "weapon_attack_inflict_damage"},
          {"weapon_attack_damage", Map{{"attacker", kRival}, {"damage", 50}, {"is_crit", false}, {"random_key", kKey}}}}},
        {turn, false,
         {{"signal", "turn_change"},
          {"turn_change", Map{{"is_skip", false}, {"random_key", kKey}}},
          {"turn_change_guest", 1}}},
        {load, true, {{"signal", "jutsu_load_finish"}, {"jutsu_load_finish", Map{{"random_key", kKey}}}, {"jutsu_load_finish_host", 1}}},
        {Make(LivePvpSignalKind::TurnClear), false,
         {{"signal", "turn_clear"},
          {"turn_change_host", 0},
          {"turn_change_guest", 0},
          {"jutsu_load_finish_host", 0},
          {"jutsu_load_finish_guest", 0}}},
        {total, false, {{"signal", "total_damage_done"}, {"guest_total_damage_done", 77}}},
        {Make(LivePvpSignalKind::Run), true, {{"signal", "run"}, {"run", Map{{"who_ran", kRival}}}}},
        {Make(LivePvpSignalKind::Dodge), true, {{"signal", "dodge"}, {"dodge", Map{{"dodger", kRival}, {"random_key", kKey}}}}},
    };
    // What the cases show: weapon damage is stored under "weapon_attack_damage" and not under the
    // signal's name; a guest's turn_change raises the guest's flag alone; a turn_clear sets the
    // flags of both sides to 0, whoever writes it.
    for (const Case& c : cases) EXPECT_EQ(EncodeLivePvpSignal(c.signal, c.isHost), c.update) << c.update.at("signal").ToText();

    LivePvpSignal batch = Make(LivePvpSignalKind::AddEffects);
    batch.effects = {SampleEffect()};
    // The entry is copied, since the encoded map is a temporary that is gone after this statement.
    const Map entry = *EncodeLivePvpSignal(batch, true).at("add_effects").if_list()->at(0).if_map();
    // The kind is stored twice, as its number under "name" and as text under "name_str". The
    // number is the one read back: a wrong "name_str" is ignored in the batch test further down.
    // The target is stored as its number, 2 for EnemyAll.
    const Map expected{{"name", static_cast<int>(EffectKind::Burn)}, {"name_str", "Burn"}, {"percentage", 12.5},
                       {"target", 2}, {"constant", 40}, {"chance", 0.75}, {"is_buff", false}, {"is_ailment", true},
                       {"apply_immediately", false}, {"undispersable", false}, {"id", "eff1"}, {"turns", 3},
                       {"turns_left", 2}, {"is_resisted", false}, {"receiver", kMe}, {"reduce_turn", true},
                       {"random_key", kKey}};
    EXPECT_EQ(entry, expected);
}

// The stored form of the sample of one kind, written as the host. It is a new map on each call, so
// a test may change it freely.
Map Room(LivePvpSignalKind kind) {
    for (const LivePvpSignal& s : OneOfEach())
        if (s.kind == kind) return EncodeLivePvpSignal(s, true);
    return {};
}

// The map that holds the payload is not const, only the accessor's view of it is, so casting that
// away to change a field is allowed. The field must exist and hold a map, because the pointer is
// not checked.
Map& Payload(Map& room, const char* key) { return const_cast<Map&>(*room.at(key).if_map()); }

// The same for a payload that is a list, such as "add_effects".
List& Entries(Map& room, const char* key) { return const_cast<List&>(*room.at(key).if_list()); }

// Each case spoils one thing in a sound room, and the decoder must refuse the signal as a whole,
// not repair or clamp it: a damage of -5 does not become 0, and 2.5 does not become 2.
TEST_F(LivePvpSignalTest, HostileRoomsAreDropped) {
    using Mutate = std::function<void(Map&)>;
    struct Case {
        const char* what;
        // The kind of sample room to start from; `mutate` then changes it in place.
        LivePvpSignalKind kind;
        Mutate mutate;
    } cases[] = {
        {"no signal name", LivePvpSignalKind::Charge, [](Map& r) { r.erase("signal"); }},
        {"signal name not text", LivePvpSignalKind::Charge, [](Map& r) { r["signal"] = 5; }},
        {"unknown signal", LivePvpSignalKind::Charge, [](Map& r) { r["signal"] = "explode"; }},
        {"payload missing", LivePvpSignalKind::Charge, [](Map& r) { r.erase("charge"); }},
        {"payload a list", LivePvpSignalKind::Charge, [](Map& r) { r["charge"] = List{}; }},
        {"a third user", LivePvpSignalKind::Charge, [](Map& r) { Payload(r, "charge")["charger"] = "user_x"; }},
        {"an empty user", LivePvpSignalKind::Death, [](Map& r) { Payload(r, "death")["who_died"] = ""; }},
        {"user not text", LivePvpSignalKind::Run, [](Map& r) { Payload(r, "run")["who_ran"] = 1; }},
        {"no random key", LivePvpSignalKind::Charge, [](Map& r) { Payload(r, "charge").erase("random_key"); }},
        {"random key of path characters", LivePvpSignalKind::Charge,
         [](Map& r) { Payload(r, "charge")["random_key"] = "../x"; }},
        {"damage under the name, not the key", LivePvpSignalKind::WeaponAttackInflictDamage,
         [](Map& r) { r["weapon_attack_inflict_damage"] = r.at("weapon_attack_damage"); r.erase("weapon_attack_damage"); }},
        {"negative damage", LivePvpSignalKind::WeaponAttackInflictDamage,
         [](Map& r) { Payload(r, "weapon_attack_damage")["damage"] = -5; }},
        {"huge damage", LivePvpSignalKind::JutsuInflictDamage,
         [](Map& r) { Payload(r, "jutsu_inflict_damage")["damage"] = std::numeric_limits<std::int64_t>::max(); }},
        {"damage as huge double", LivePvpSignalKind::JutsuInflictDamage,
         [](Map& r) { Payload(r, "jutsu_inflict_damage")["damage"] = 1e300; }},
        {"damage as fraction", LivePvpSignalKind::JutsuInflictDamage,
         [](Map& r) { Payload(r, "jutsu_inflict_damage")["damage"] = 2.5; }},
        {"damage as text", LivePvpSignalKind::JutsuInflictDamage,
         [](Map& r) { Payload(r, "jutsu_inflict_damage")["damage"] = "10"; }},
        {"unknown damage info", LivePvpSignalKind::JutsuInflictDamage,
         [](Map& r) { Payload(r, "jutsu_inflict_damage")["damage_info"] = 4; }},
        {"crit as number", LivePvpSignalKind::JutsuInflictDamage,
         [](Map& r) { Payload(r, "jutsu_inflict_damage")["is_crit"] = 1; }},
        {"unknown jutsu", LivePvpSignalKind::CastJutsu, [](Map& r) { Payload(r, "cast_jutsu")["jutsu_id"] = "fire-9"; }},
        {"placeholder jutsu", LivePvpSignalKind::CastJutsu, [](Map& r) { Payload(r, "cast_jutsu")["jutsu_id"] = "EMPTY"; }},
        {"unknown talent skill", LivePvpSignalKind::CastTalent,
         [](Map& r) { Payload(r, "cast_talent")["talent_skill_name"] = "Storm"; }},
        {"unknown susanoo", LivePvpSignalKind::SusanooActivate,
         [](Map& r) { Payload(r, "susanoo_activate")["susanoo_id"] = 7; }},
        {"unknown effect name", LivePvpSignalKind::EffectResist,
         [](Map& r) { Payload(r, "effect_resist")["effect_name"] = "Doom"; }},
        {"huge text", LivePvpSignalKind::CastTalent,
         [](Map& r) { Payload(r, "cast_talent")["talent_skill_name"] = std::string(1 << 20, 'a'); }},
        {"skip flag missing", LivePvpSignalKind::TurnChange, [](Map& r) { Payload(r, "turn_change").erase("is_skip"); }},
        {"batch not a list", LivePvpSignalKind::AddEffects, [](Map& r) { r["add_effects"] = Map{}; }},
        {"batch too long", LivePvpSignalKind::ApplyEffects,
         [](Map& r) { r["apply_effects"] = List(100'000, Entries(r, "apply_effects")[0]); }},
        {"negative total", LivePvpSignalKind::TotalDamageDone, [](Map& r) { r["host_total_damage_done"] = -1; }},
        {"huge total", LivePvpSignalKind::TotalDamageDone, [](Map& r) { r["guest_total_damage_done"] = 1e12; }},
        {"join without host", LivePvpSignalKind::JoinRoom, [](Map& r) { r.erase("host"); }},
        {"join with a path for a guest", LivePvpSignalKind::JoinRoom, [](Map& r) { r["guest"] = "users/x"; }},
        {"join by the host itself", LivePvpSignalKind::JoinRoom, [](Map& r) { r["guest"] = kMe; }},
    };
    for (const Case& c : cases) {
        Map room = Room(c.kind);
        // The untouched room must decode first. Otherwise a sample that was refused for some other
        // reason would let its case pass without testing the change.
        ASSERT_TRUE(DecodeLivePvpSignal(room, context).has_value()) << c.what << ": the sound room";
        c.mutate(room);
        EXPECT_FALSE(DecodeLivePvpSignal(room, context).has_value()) << c.what;
    }
}

// A bad entry costs only itself here: the batch is still accepted and the sound entries stay. This
// differs from a batch that is too long or not a list, which is refused whole.
TEST_F(LivePvpSignalTest, UnsoundBatchEntriesAreLeftOut) {
    using Mutate = std::function<void(Map&)>;
    struct Case {
        const char* what;
        // Changes the second entry of the batch and leaves the first one sound.
        Mutate mutate;
        // Whether the changed entry survives. A kind may come as a number, a name or number text,
        // so 9, "Stun" and "9" are kept, while "09" is not, as it is not the plain form of the
        // number.
        bool kept;
    } cases[] = {
        {"kind by number", [](Map& e) { e["name"] = 9; }, true},
        {"kind by name", [](Map& e) { e["name"] = "Stun"; }, true},
        {"kind by number text", [](Map& e) { e["name"] = "9"; }, true},
        {"target by name", [](Map& e) { e["target"] = "PetOwner"; }, true},
        {"kind past the last", [](Map& e) { e["name"] = kEffectKindCount; }, false},
        {"negative kind", [](Map& e) { e["name"] = -1; }, false},
        {"unknown kind name", [](Map& e) { e["name"] = "Doom"; }, false},
        {"kind as padded number text", [](Map& e) { e["name"] = "09"; }, false},
        {"target past the last", [](Map& e) { e["target"] = 6; }, false},
        {"kind as a map", [](Map& e) { e["name"] = Map{}; }, false},
        {"a third receiver", [](Map& e) { e["receiver"] = "user_x"; }, false},
        {"turns beyond bound", [](Map& e) { e["turns"] = 1'000'000; }, false},
        {"negative turns left", [](Map& e) { e["turns_left"] = -1; }, false},
        {"percentage not finite", [](Map& e) { e["percentage"] = std::numeric_limits<double>::infinity(); }, false},
        {"percentage huge", [](Map& e) { e["percentage"] = 1e30; }, false},
        {"chance negative", [](Map& e) { e["chance"] = -0.5; }, false},
        {"constant huge", [](Map& e) { e["constant"] = std::int64_t{1} << 40; }, false},
        {"flag as text", [](Map& e) { e["is_resisted"] = "true"; }, false},
        {"no random key", [](Map& e) { e.erase("random_key"); }, false},
        {"name_str wrong is ignored", [](Map& e) { e["name_str"] = 5; }, true},
    };
    for (const Case& c : cases) {
        Map room = Room(LivePvpSignalKind::AddEffects);
        // The cast follows the same reasoning as in Payload: the map belongs to `room`, which is a
        // local, non-const object.
        c.mutate(*const_cast<Map*>(Entries(room, "add_effects")[1].if_map()));
        auto got = DecodeLivePvpSignal(room, context);
        ASSERT_TRUE(got.has_value()) << c.what;
        // Two entries go in. The first always stays, so the count is 2 if the changed one was
        // accepted and 1 if it was left out.
        EXPECT_EQ(got->effects.size(), c.kept ? 2u : 1u) << c.what;
    }
    Map room = Room(LivePvpSignalKind::ApplyEffects);
    // Added to the two sound entries: one that is not a map and one for a third user. Both must
    // go, which leaves 2 again.
    Entries(room, "apply_effects").push_back(Value("not a map"));
    Entries(room, "apply_effects").push_back(Map{{"receiver", "user_x"}, {"random_key", kKey}, {"reduce_turn", true}});
    auto got = DecodeLivePvpSignal(room, context);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->applies.size(), 2u);
}

// Every field of every signal replaced by each hostile value: the receiver answers, and what
// it accepts stays within bounds.
TEST_F(LivePvpSignalTest, NoFieldValueBreaksTheReceiver) {
    // One value for each way a field can go wrong: no value, extreme or non-finite numbers, long
    // text, bytes that are not UTF-8, a long list, nested maps and a timestamp. For most fields
    // several of these are simply the wrong type.
    const Value hostile[] = {Value(nullptr), Value(std::numeric_limits<std::int64_t>::min()),
                             Value(std::numeric_limits<double>::quiet_NaN()), Value(-1e308), Value(std::string(5000, 'z')),
                             Value("\xff\xfe"), Value(List(70, Value(1))), Value(Map{{"x", Map{{"y", 1}}}}),
                             Value(docdb::Timestamp::FromEpochMillis(0))};
    for (const LivePvpSignal& s : OneOfEach()) {
        const Map sound = EncodeLivePvpSignal(s, true);
        for (const auto& [key, value] : sound) {
            // For each top-level field the room is built once with the whole field replaced and,
            // if the field is a map, once more for each field inside it. A "dodge" payload has two
            // inner fields, so the nine hostile values give 27 rooms for that key.
            std::vector<std::pair<Map, std::string>> rooms;
            for (const Value& bad : hostile) {
                Map room = sound;
                room[key] = bad;
                rooms.emplace_back(room, key);
                if (const Map* payload = value.if_map()) {
                    for (const auto& [inner, unused] : *payload) {
                        // A new copy for each inner field, so one room never carries more than one
                        // bad value.
                        Map changed = *payload;
                        changed[inner] = bad;
                        Map nested = sound;
                        nested[key] = changed;
                        rooms.emplace_back(nested, key + "." + inner);
                    }
                }
            }
            for (const auto& [room, where] : rooms) {
                auto got = DecodeLivePvpSignal(room, context);
                // Refusing is a valid answer. The checks below concern rooms that were accepted,
                // for example because the replaced field is not one the signal reads.
                if (!got) continue;
                EXPECT_LE(got->damage, LivePvpSignalLimits::kMaxDamage) << where;
                EXPECT_GE(got->damage, 0) << where;
                EXPECT_LE(got->effects.size(), LivePvpSignalLimits::kMaxBatch) << where;
                // Kinds without an identity leave `who` empty; where it is set, it has to be one
                // of the two players.
                if (!got->who.empty()) {
                    EXPECT_TRUE(got->who == kMe || got->who == kRival) << where;
                }
            }
        }
    }
}

TEST_F(LivePvpSignalTest, WithoutCataloguesNamedContentIsRefused) {
    // Both players are known but there are no catalogues. The sample rooms are sound otherwise, so
    // the refusals come from names that cannot be looked up, and a null catalogue must lead to a
    // refusal and not to a crash.
    const LivePvpSignalContext bare{kMe, kRival, nullptr, nullptr};
    for (auto kind : {LivePvpSignalKind::CastJutsu, LivePvpSignalKind::CastTalent, LivePvpSignalKind::SusanooActivate})
        EXPECT_FALSE(DecodeLivePvpSignal(Room(kind), bare).has_value()) << LivePvpSignalInfoOf(kind).name;
    // A charge names no jutsu, talent skill or susanoo, so it needs no catalogue.
    EXPECT_TRUE(DecodeLivePvpSignal(Room(LivePvpSignalKind::Charge), bare).has_value());
}

// A usable name gives "name's room " followed by four random characters. A name that cannot be
// part of a document id is dropped, and the id is then the four characters alone.
TEST(LivePvpRoomId, TheNameIsSplicedOnlyWhenItMakesADocumentId) {
    struct Case {
        std::string name;
        // The bound lies between 64 characters, which are kept, and 65, which are not. Empty
        // names, slashes, control characters and bytes that are not valid text are dropped as
        // well.
        bool kept;
    } cases[] = {
        {"Naruko", true},
        {"dash-and_under", true},
        {std::string(64, 'n'), true},
        {std::string(65, 'n'), false},
        {"", false},
        {"a/b", false},
        {"../users", false},
        {"tab\there", false},
        {"bad\xff", false},
    };
    for (const Case& c : cases) {
        const std::string id = LivePvpRoomId(c.name);
        // For a kept name the suffix is cut from the end. For a dropped one the whole id is taken,
        // so the size check below also proves that nothing of the name is left in it.
        const std::string suffix = c.kept ? id.substr(id.size() - 4) : id;
        if (c.kept) {
            EXPECT_EQ(id, c.name + "'s room " + suffix) << c.name;
        }
        ASSERT_EQ(suffix.size(), 4u) << c.name;
        // The suffix must come from the identifier alphabet, so it cannot bring in a character
        // that the name was checked for.
        for (char ch : suffix) EXPECT_NE(TextUtil::IdentifierAlphabet.find(ch), std::string_view::npos) << c.name;
    }
    // The same name must give two ids, so two rooms opened under one name do not share a document.
    EXPECT_NE(LivePvpRoomId("Naruko"), LivePvpRoomId("Naruko"));
}

}  // namespace
