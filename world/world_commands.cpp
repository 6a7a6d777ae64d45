// The village's typed changes of the own user document and their decoders.
#include "world/world_commands.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <mutex>
#include <tuple>

#include <nlohmann/json.hpp>

#include "data/text_format.h"
#include "progression/tp_mission_slot.h"
#include "world/canvas_daily_challenge.h"
#include "world/mount_vizodu_screen.h"
#include "world/offline_hunt.h"
#include "world/tavern_recruit_entry.h"

namespace {

// The whole text has to be one number that fits an int. "12" gives 12 and "-3" gives -3, while
// "12a", "", " 12" and an overflowing value give none, so the caller must rule out negatives
// itself where they matter.
std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Both records of the claims together: a mark in either counts.
StarRewardClaims StoredClaims(const docdb::Document& stored) {
    // The text record is read first and the map record is then laid over it with OR, so a claim
    // known to only one of them is kept. {true, false, false} with {false, true, false} gives
    // {true, true, false}.
    StarRewardClaims claims =
        star_reward_claims::Read(docdb::FieldOrNull(stored, MissionStarReward::kMirrorField).ToText());
    for (const auto& [grade, flags] :
         star_reward_claims::FromMap(docdb::FieldOrNull(stored, MissionStarReward::kClaimsField))) {
        auto& merged = claims[grade];
        for (std::size_t i = 0; i < merged.size(); ++i) merged[i] = merged[i] || flags[i];
    }
    return claims;
}

// The list the document holds with the id added (the save's own list when the document has
// none yet).
template <class Id>
docdb::List WithId(const docdb::Document& stored, const char* field, const std::vector<Id>& saved, const Id& id) {
    // The result is the complete list to write back, not just the new id. A held list wins even
    // when it is empty; the saved ids count only when the field is missing or is no list. Held [3,
    // 5] with id 7 gives [3, 5, 7], and with id 5 it stays [3, 5].
    docdb::List list;
    if (const docdb::List* held = docdb::FieldOrNull(stored, field).if_list()) {
        list = *held;
    } else {
        for (const Id& each : saved) list.emplace_back(each);
    }
    const docdb::Value wanted(id);
    if (std::find(list.begin(), list.end(), wanted) == list.end()) list.push_back(wanted);
    return list;
}

// Installed once before the server serves; read-only afterwards.
struct Tables {
    // Guards the pointer alone: the tables behind it are const and are swapped whole, so they are
    // read without the lock.
    std::mutex mutex;
    // Starts as empty tables rather than null, so a decoder that runs before the install finds no
    // entry and refuses instead of dereferencing nothing.
    std::shared_ptr<const WorldCommandTables> tables = std::make_shared<const WorldCommandTables>();
};

Tables& Installed() {
    static Tables tables;
    return tables;
}

// Hands out a counted copy of the pointer. A decoder that keeps it in a local also keeps its
// iterators valid if other tables are installed meanwhile.
std::shared_ptr<const WorldCommandTables> CurrentTables() {
    Tables& t = Installed();
    std::lock_guard lock(t.mutex);
    return t.tables;
}

}  // namespace

// ---- The sales ------------------------------------------------------------------------------

FixedSpend::Sale RematchSale() { return {"token", OfflineHunt::kRematchPrice, OfflineHunt::kInsufficientTokens}; }

FixedSpend::Sale VizoduSearchSale() {
    return {"token", MountVizoduScreen::kTokenPrice, MountVizoduScreen::kShortTokens};
}

VizoduFreeSearch::VizoduFreeSearch(std::string userId, std::chrono::sys_time<std::chrono::microseconds> now)
    : OwnUserCommand(CommandKind::Purchase, std::move(userId)), now_(now) {}

// The stored refresh time alone decides: no energy at `now_` refuses, otherwise the next refresh
// is counted from `now_` and not from the old refresh time, so waiting longer saves up nothing.
UserChangeCommand::Decision VizoduFreeSearch::Decide(const docdb::Document& stored) const {
    if (!MountVizoduScreen::Energy(MountVizoduScreen::StoredRefresh(stored), now_).energy) {
        return std::string(MountVizoduScreen::kNoEnergy);
    }
    // The hours go through a double so that a fraction would survive the conversion: 1.5 hours
    // would become 5,400,000,000 microseconds.
    const auto next = now_ + std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::duration<double, std::ratio<3600>>(MountVizoduScreen::kRefreshHours));
    UserChangeCommand::Change change;
    change.merge["metadata"] =
        docdb::Map{{std::string(GameUtility::MountVizoduHuntField), docdb::Timestamp::FromDateTime(next)}};
    return change;
}

TavernHire::TavernHire(std::string userId, int gold, int token, int teamSize)
    : OwnUserCommand(CommandKind::Purchase, std::move(userId)), gold_(gold), token_(token), teamSize_(teamSize) {}

// No check is made here: PlanHire gets the stored document with the prices and team size the
// command carries, and its decision is returned unchanged.
UserChangeCommand::Decision TavernHire::Decide(const docdb::Document& stored) const {
    return TavernRecruitEntry::PlanHire(stored, gold_, token_, teamSize_);
}

// ---- The challenge's mark -------------------------------------------------------------------

DailyChallengeMark::DailyChallengeMark(std::string userId, int id)
    : OwnUserCommand(CommandKind::Purchase, std::move(userId)), id_(id) {}

// A missing field or one that is no list counts as unclaimed. Entries that are not numbers are
// passed over before ToInt64 is reached, and the comparison is made in 64 bits, so a large stored
// number is not cut down to a matching id.
bool DailyChallengeMark::Claimed(const docdb::Document& user, int id) {
    const docdb::Value* list = docdb::FindPath(user, std::string("metadata.") + ChallengeSlot::kClaimedField);
    const docdb::List* ids = list ? list->if_list() : nullptr;
    if (!ids) return false;
    return std::any_of(ids->begin(), ids->end(), [id](const docdb::Value& v) { return v.is_number() && v.ToInt64() == id; });
}

// The mark and its check use the same stored document. With [4, 9] stored, id 9 is refused and id
// 7 writes [4, 9, 7]; the old ids are copied first because the list is written whole. A field that
// is no list is replaced by a new list.
UserChangeCommand::Decision DailyChallengeMark::Decide(const docdb::Document& stored) const {
    if (Claimed(stored, id_)) return std::string(ChallengeSlot::kAlreadyDone);
    docdb::List ids;
    if (const docdb::Value* list = docdb::FindPath(stored, std::string("metadata.") + ChallengeSlot::kClaimedField)) {
        if (const docdb::List* held = list->if_list()) ids = *held;
    }
    ids.emplace_back(id_);
    UserChangeCommand::Change change;
    change.merge["metadata"] = docdb::Map{{ChallengeSlot::kClaimedField, std::move(ids)}};
    return change;
}

// ---- The star reward ------------------------------------------------------------------------

StarRewardClaim::StarRewardClaim(std::string userId, std::string grade, int index, Entry entry)
    : OwnUserCommand(CommandKind::Purchase, std::move(userId)),
      grade_(std::move(grade)),
      index_(index),
      entry_(std::move(entry)) {}

// Only the first two parts are kept: "token:50:x" gives "token" and "50". Without a colon the
// whole text is the type and the value is empty, which Decide later refuses for kinds that need a
// number.
std::pair<std::string, std::string> StarRewardClaim::SplitEntry(const std::string& entry) {
    const auto colon = entry.find(':');
    std::string type = entry.substr(0, colon);
    std::string value = colon == std::string::npos ? std::string() : entry.substr(colon + 1);
    if (const auto next = value.find(':'); next != std::string::npos) value.resize(next);
    return {std::move(type), std::move(value)};
}

// The record is JSON held as text, parsed without exceptions; unreadable text or anything but an
// object counts as 0 stars. Each listed mission adds 0 to 3, so {"a": 3, "b": 7, "c": -1} gives 3
// + 3 + 0 = 6 for those three. Missing missions and values that are not integers add nothing.
int StarRewardClaim::StoredStars(const docdb::Document& stored, const std::vector<std::string>& missions) {
    const auto json = nlohmann::json::parse(docdb::FieldOrNull(stored, "mission_stars").ToText(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return 0;
    int total = 0;
    for (const std::string& mission : missions) {
        const auto it = json.find(mission);
        if (it != json.end() && it->is_number_integer()) total += std::clamp(it->get<int>(), 0, 3);
    }
    return total;
}

// Checks run from the entry to the stars to the earlier claims, and the first that fails gives the
// message. The mark and the reward leave in one Change, so neither is planned without the other.
UserChangeCommand::Decision StarRewardClaim::Decide(const docdb::Document& doc) const {
    const auto kind = MissionStarReward::KindOf(entry_.type);
    const std::optional<int> number = WholeNumber(entry_.value);
    // A jutsu's id is text, so it alone may lack a number; the other kinds rely on this check
    // before `*number` is read below. The index bounds protect the subscripts into the three
    // flags.
    if (!kind || !kind->claimable || (kind->kind != StarRewardKind::Jutsu && !number) || index_ < 0 || index_ > 2) {
        return std::string(MissionStarReward::kRevealedSoon);
    }
    // Without `gradeMissions` the stars are not checked here, and the caller has to have done it.
    if (entry_.gradeMissions && StoredStars(doc, *entry_.gradeMissions) < entry_.neededStars) {
        return TextFormat::Format(MissionStarReward::kNeedStars, entry_.neededStars);
    }
    StarRewardClaims stored = StoredClaims(doc);
    // A reference into `stored`, so setting the flag below also changes what `seen` receives and
    // what the mirror field is written from.
    std::array<bool, 3>& flags = stored[grade_];
    const bool claimed = flags[static_cast<std::size_t>(index_)];
    flags[static_cast<std::size_t>(index_)] = true;
    // Filled before the refusal for an earlier claim, so the device's save can catch up with the
    // document even when nothing is granted.
    if (entry_.seen) *entry_.seen = stored;
    if (claimed) return std::string(MissionStarReward::kAlreadyClaimed);
    UserChangeCommand::Change change;
    // Both records are written, since StoredClaims reads both. The mirror carries all grades, the
    // map only this one with its merged flags: {true, false, false} claimed at index 2 becomes
    // {true, false, true}.
    change.merge[MissionStarReward::kMirrorField] = star_reward_claims::Write(stored);
    change.merge[MissionStarReward::kClaimsField] = docdb::Map{{grade_, star_reward_claims::ToList(flags)}};
    // Tokens go into `add` as an amount on top of the balance, while owned items go into `merge`
    // as full lists. A surprise is marked as claimed and grants nothing here.
    switch (kind->kind) {
        case StarRewardKind::Token: change.add.emplace_back("token", *number); break;
        case StarRewardKind::Weapon: change.merge["all_weapons"] = WithId(doc, "all_weapons", entry_.savedWeapons, *number); break;
        case StarRewardKind::Hair: change.merge["all_hairs"] = WithId(doc, "all_hairs", entry_.savedHairs, *number); break;
        case StarRewardKind::Jutsu:
            change.merge["all_jutsus"] = WithId(doc, "all_jutsus", entry_.savedJutsus, entry_.value);
            break;
        case StarRewardKind::Surprise: break;
    }
    return change;
}

// ---- The mission result --------------------------------------------------------------------

MissionResultReward::MissionResultReward(std::string userId, Grant grant,
                                         std::function<void(const docdb::Document&, std::vector<std::pair<std::string, int>>&,
                                                            docdb::Document&)> rule,
                                         bool bounded)
    : OwnUserCommand(CommandKind::Reward, std::move(userId)),
      grant_(std::move(grant)),
      rule_(std::move(rule)),
      bounded_(bounded) {}

// GrantOf reads these same names back, so a field renamed or added here must change there too.
// Unset optional values are left out instead of written empty. The rule and the bounded flag do
// not travel; the decoder sets its own.
docdb::Document MissionResultReward::Fields() const {
    docdb::Document fields{{"gold", grant_.gold}, {"tp", grant_.tp},           {"level", grant_.level},
                           {"xp", grant_.xp},     {"statPts", grant_.statPts}, {"difficulty", grant_.difficulty},
                           {"doubled", grant_.doubled}};
    if (grant_.materials) fields["materials"] = *grant_.materials;
    if (grant_.missionStars) fields["mission_stars"] = *grant_.missionStars;
    if (grant_.pets) fields["pets"] = *grant_.pets;
    if (!grant_.mission.empty()) fields["mission"] = grant_.mission;
    if (grant_.tpTraining) {
        fields["training"] = grant_.tpTraining->first;
        fields["day"] = grant_.tpTraining->second;
    }
    return fields;
}

// Returns none as soon as a required field is missing or out of range, so a partly read grant
// never reaches a caller. The level must be 1 to 1000 and the difficulty 1 to 3.
std::optional<MissionResultReward::Grant> MissionResultReward::GrantOf(const docdb::Document& params) {
    using own_user_wire::Int;
    using own_user_wire::Text;
    constexpr int kTop = std::numeric_limits<int>::max();
    // The longest text accepted for each optional field: 1 << 20 is 1,048,576.
    constexpr std::size_t kLongest = 1 << 20;
    Grant grant;
    const auto gold = Int(params, "gold", 0, kTop), tp = Int(params, "tp", 0, kTop), level = Int(params, "level", 1, 1000),
               xp = Int(params, "xp", 0, kTop), statPts = Int(params, "statPts", 0, kTop),
               difficulty = Int(params, "difficulty", 1, 3);
    const bool* doubled = docdb::FieldOrNull(params, "doubled").if_bool();
    if (!gold || !tp || !level || !xp || !statPts || !difficulty || !doubled) return std::nullopt;
    grant.gold = *gold;
    grant.tp = *tp;
    grant.level = *level;
    grant.xp = *xp;
    grant.statPts = *statPts;
    grant.difficulty = *difficulty;
    grant.doubled = *doubled;
    // Tells an absent field from a bad one: absent succeeds and leaves `out` empty, while present
    // but unreadable fails and refuses the whole grant rather than quietly dropping the field.
    auto text = [&params](const char* field, std::optional<std::string>& out) {
        const docdb::Value& value = docdb::FieldOrNull(params, field);
        if (value.is_null()) return true;
        out = Text(params, field, kLongest);
        return out.has_value();
    };
    std::optional<std::string> mission, training, day;
    // A training and its day come together or not at all, because the once-a-day rule needs both.
    if (!text("materials", grant.materials) || !text("mission_stars", grant.missionStars) || !text("pets", grant.pets) ||
        !text("mission", mission) || !text("training", training) || !text("day", day) || training.has_value() != day.has_value()) {
        return std::nullopt;
    }
    grant.mission = mission.value_or("");
    if (training) grant.tpTraining = std::pair{*training, *day};
    return grant;
}

// Gold and TP are amounts to add, but level, xp and stat points are written as absolute values
// over the stored ones.
UserChangeCommand::Decision MissionResultReward::Decide(const docdb::Document& stored) const {
    if (bounded_) {
        const std::int64_t level = UserChangeCommand::StoredBalance(stored, "level");
        // With level 12 stored, only 12 or 13 passes. A lower level would set the character back,
        // as the field is overwritten.
        if (grant_.level < level || grant_.level > level + 1) return std::string("the result does not follow the stored level");
    }
    std::vector<std::pair<std::string, int>> add;
    if (grant_.gold > 0) add.emplace_back("gold", grant_.gold);
    if (grant_.tp > 0) add.emplace_back("tp", grant_.tp);
    docdb::Document set{{"level", grant_.level}, {"xp", grant_.xp}, {"stats", docdb::Map{{"statPts", grant_.statPts}}}};
    if (grant_.materials) set["materials"] = *grant_.materials;
    if (grant_.missionStars) set["mission_stars"] = *grant_.missionStars;
    if (grant_.pets) set["pets"] = *grant_.pets;
    // The rule may alter both `add` and `set`, so it has to run after they are filled and before
    // the Change is built from them. A given rule takes precedence; the training's own limit
    // applies only to a bounded command without one.
    if (rule_) {
        rule_(stored, add, set);
    } else if (bounded_ && grant_.tpTraining) {
        TpMissionSlot::Limited(MissionData{}, grant_.tpTraining->first, grant_.tpTraining->second)
            .OnRewardWrite(stored, add, set);
    }
    UserChangeCommand::Change change;
    change.merge = std::move(set);
    for (const auto& [field, amount] : add) change.add.emplace_back(field, amount);
    return change;
}

// ---- On the server --------------------------------------------------------------------------

void InstallWorldCommandTables(WorldCommandTables tables) {
    Tables& t = Installed();
    std::lock_guard lock(t.mutex);
    // Replaces the tables as a whole. Nothing is merged with the earlier ones, and a decoder
    // already holding those finishes with them.
    t.tables = std::make_shared<const WorldCommandTables>(std::move(tables));
}

// Each decoder returns either a command or a text that says why it refused. The user id is taken
// from the caller and not from the parameters, so a command can only name the caller's own
// document.
void RegisterWorldCommands() {
    using own_user_wire::Int;
    using own_user_wire::Text;
    FixedSpend::RegisterSale(kRematchSale, RematchSale());
    FixedSpend::RegisterSale(kVizoduSearchSale, VizoduSearchSale());
    own_user_wire::Register(CommandKind::Purchase, VizoduFreeSearch::kSourceName,
                            [](const docdb::Document&, const CommandCaller& caller) -> CommandWire::Made {
                                // The parameters are ignored and the time is read here, so the
                                // device cannot move its refresh by sending a time.
                                const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(
                                    std::chrono::system_clock::now());
                                return std::make_shared<const VizoduFreeSearch>(caller.userId, now);
                            });
    // The hire itself is the save's: the server sees the spend, which no price below 0 can
    // turn into a gain.
    own_user_wire::Register(CommandKind::Purchase, TavernHire::kSourceName,
                            [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
                                constexpr int kTop = std::numeric_limits<int>::max();
                                const auto gold = Int(params, "gold", 0, kTop), token = Int(params, "token", 0, kTop),
                                           team = Int(params, "team_size", 0, 100);
                                if (!gold || !token || !team) return std::string("the hire's prices are out of range");
                                return std::make_shared<const TavernHire>(caller.userId, *gold, *token, *team);
                            });
    own_user_wire::Register(
        CommandKind::Purchase, DailyChallengeMark::kSourceName,
        [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
            const std::optional<int> id = Int(params, DailyChallengeMark::kIdField, 0, std::numeric_limits<int>::max());
            if (!id || !CurrentTables()->challengeIds.count(*id)) return std::string("no such challenge");
            return std::make_shared<const DailyChallengeMark>(caller.userId, *id);
        });
    own_user_wire::Register(
        CommandKind::Reward, MissionResultReward::kSourceName,
        [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
            const std::optional<MissionResultReward::Grant> grant = MissionResultReward::GrantOf(params);
            if (!grant) return std::string("the result's parameters are out of range");
            // Held in a local for the whole decoder, because the iterators below point into these
            // tables.
            const std::shared_ptr<const WorldCommandTables> tables = CurrentTables();
            if (!grant->mission.empty()) {
                const auto it = tables->missions.find(grant->mission);
                if (it == tables->missions.end()) return std::string("no such mission");
                // A mission of 100 gold at difficulty 3, doubled, allows 100 * 3 * 2 = 600. The
                // product is taken in 64 bits so that a large catalogue value cannot overflow. TP
                // is not scaled by either factor.
                const std::int64_t most = std::int64_t{it->second.gold} * grant->difficulty * (grant->doubled ? 2 : 1);
                if (grant->gold > most || grant->tp > it->second.tp) return std::string("more than the mission grants");
            } else if (grant->tpTraining) {
                const auto it = tables->tpTrainings.find(grant->tpTraining->first);
                if (it == tables->tpTrainings.end()) return std::string("no such training");
                if (grant->gold > 0 || grant->tp > it->second) return std::string("more than the training grants");
            } else if (grant->gold > 0 || grant->tp > 0) {
                // A result whose grant no table here bounds is not served.
                return std::string("this result's grant is not served");
            }
            // The null rule makes an empty function, so Decide falls through to the training's
            // limit, and `true` turns on its level check.
            return std::make_shared<const MissionResultReward>(caller.userId, *grant, nullptr, true);
        });
    own_user_wire::Register(
        CommandKind::Purchase, StarRewardClaim::kSourceName,
        [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
            const std::optional<std::string> grade = Text(params, StarRewardClaim::kGradeField);
            const std::optional<int> index = Int(params, StarRewardClaim::kIndexField, 0, 2);
            const std::shared_ptr<const WorldCommandTables> tables = CurrentTables();
            // A missing grade becomes end(), so the check below covers a missing and an unknown
            // grade alike. It must also precede the subscript, since a grade may list fewer than
            // three rewards.
            const auto it = grade ? tables->grades.find(*grade) : tables->grades.end();
            if (!index || it == tables->grades.end() || static_cast<std::size_t>(*index) >= it->second.starRewards.size()) {
                return std::string("no such star reward");
            }
            StarRewardClaim::Entry entry;
            // The reward comes from the catalogue, never from the parameters. The saved lists and
            // `seen` stay unset, so a document without a list starts one holding just the new id.
            std::tie(entry.type, entry.value) = StarRewardClaim::SplitEntry(it->second.starRewards[*index]);
            entry.gradeMissions = it->second.missions;
            // The full count is three stars per mission, matching the cap in StoredStars: 10
            // missions give 30, from which Threshold derives this place's need.
            entry.neededStars = MissionStarReward::Threshold(*index, 3 * static_cast<int>(it->second.missions.size()));
            return std::make_shared<const StarRewardClaim>(caller.userId, *grade, *index, std::move(entry));
        });
}
