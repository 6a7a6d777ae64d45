// The live match's signals as typed records, and their one form in the room document.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/effect.h"
#include "docdb/value.h"

class JutsuManager;
class TalentManager;

enum class LivePvpSignalKind : int {
    JoinRoom,
    CanvasVsFinish,
    AddFirstTurnImmunity,
    TurnChange,
    TurnClear,
    JutsuLoadFinish,
    CastJutsu,
    CastTalent,
    SusanooActivate,
    RemoveOtherSusanoos,
    Charge,
    WeaponAttackAnim,
    WeaponAttackInflictDamage,
    JutsuInflictDamage,
    Dodge,
    EffectResist,
    Purify,
    DebuffClear,
    Disperse,
    GenjutsuReboundTextPopUp,
    AddEffects,
    ApplyEffects,
    Death,
    Run,
    TotalDamageDone,
};

// Who writes a signal and whom its identity field names.
enum class LivePvpIdentityRule : int {
    // The room's creator or joiner, by the top-level "host" / "guest".
    CreatorOrJoiner,
    // The fighter's owner writes; the identity names that fighter.
    Fighter,
    // The side whose turn it is writes; the identity names the side that is not acting.
    Turn,
    // The fighter's owner writes; there is no identity field.
    OwnerOnly,
    // Both devices write, each for its own copy of the cast.
    Always,
};

struct LivePvpSignal;

// One typed payload field beside the identity and the random key. The check bounds what a
// receiver accepts, since the other device's writes are outside input.
struct LivePvpSignalField {
    enum class Check { None, Damage, DamageInfo, SusanooId, JutsuId, TalentSkill, EffectKindName };
    std::string_view key;
    std::variant<int LivePvpSignal::*, bool LivePvpSignal::*, std::string LivePvpSignal::*> member;
    Check check = Check::None;
};

struct LivePvpSignalInfo {
    LivePvpSignalKind kind;
    // The value of the room's "signal".
    std::string_view name;
    // The map that carries the payload; empty where the update has none.
    std::string_view payloadKey;
    // The payload field naming a user; empty where there is none.
    std::string_view identityField;
    std::span<const LivePvpSignalField> fields;
    bool randomKey;
    // The writer's own barrier flag: this prefix and "_host" or "_guest"; empty for none.
    std::string_view ownFlag;
    LivePvpIdentityRule rule;
};

std::span<const LivePvpSignalInfo> LivePvpSignalTable();
const LivePvpSignalInfo& LivePvpSignalInfoOf(LivePvpSignalKind kind);
const LivePvpSignalInfo* FindLivePvpSignal(std::string_view name);

// One effect of an "add_effects" batch.
struct LivePvpEffectEntry {
    Effect effect;
    bool reduceTurn = false;
    std::string randomKey;
    friend bool operator==(const LivePvpEffectEntry&, const LivePvpEffectEntry&) = default;
};

// One request of an "apply_effects" batch.
struct LivePvpApplyEntry {
    std::string receiver;
    std::string randomKey;
    bool reduceTurn = false;
    friend bool operator==(const LivePvpApplyEntry&, const LivePvpApplyEntry&) = default;
};

// Every signal as one record: the kind says which of the fields it carries (the table's).
struct LivePvpSignal {
    LivePvpSignalKind kind = LivePvpSignalKind::Run;
    // The user the identity field names.
    std::string who;
    std::string randomKey;
    bool isSkip = false;
    std::string jutsuId;
    std::string talentSkillName;
    int susanooId = 0;
    int damage = 0;
    int damageInfo = 0;
    bool isCrit = false;
    // An effect kind's member name.
    std::string effectName;
    std::vector<LivePvpEffectEntry> effects;
    std::vector<LivePvpApplyEntry> applies;
    // "join_room": the room's players; the guest is empty until someone joins.
    std::string host;
    std::string guest;
    // "total_damage_done": the totals the room holds, each side's own once it has written.
    std::optional<int> hostTotalDamageDone;
    std::optional<int> guestTotalDamageDone;

    friend bool operator==(const LivePvpSignal&, const LivePvpSignal&) = default;
};

// Bounds a receiver holds a signal to; the writer never exceeds them.
struct LivePvpSignalLimits {
    static constexpr int kMaxDamage = 100'000'000;
    static constexpr int kMaxTurns = 1'000;
    static constexpr int kMaxConstant = 100'000'000;
    static constexpr double kMaxPercentage = 100'000;
    static constexpr double kMaxChance = 100;
    static constexpr int kMaxSusanooId = 10'000;
    static constexpr std::size_t kMaxBatch = 64;
    static constexpr std::size_t kMaxTextBytes = 128;
};

// What a receiver checks the room against: the two players and the catalogues.
struct LivePvpSignalContext {
    std::string myUserId;
    std::string enemyId;
    const JutsuManager* jutsus = nullptr;
    const TalentManager* talents = nullptr;
};

// The room update that carries the signal, written by the side that `isHost` says.
docdb::Map EncodeLivePvpSignal(const LivePvpSignal& signal, bool isHost);

// The signal the room's "signal" names, read from the snapshot; none (with a log line) when
// the room does not hold a sound one. Unsound entries of a batch are left out.
std::optional<LivePvpSignal> DecodeLivePvpSignal(const docdb::Document& room, const LivePvpSignalContext& context);

// The room's two sides as a join signal, whatever signal the room holds now: a listener's first
// snapshot can already show a later signal than the join. None when the host is not sound; the
// guest is empty while nobody has joined or when it is not sound.
std::optional<LivePvpSignal> DecodeLivePvpSides(const docdb::Document& room);

// The room id for a creator: the name, "'s room " and four random characters; four random
// characters alone when the name would not make a document id.
std::string LivePvpRoomId(std::string_view characterName);
