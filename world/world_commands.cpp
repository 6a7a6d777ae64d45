// The village's typed changes of the own user document and their decoders.
#include "world/world_commands.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <mutex>
#include <tuple>

#include <nlohmann/json.hpp>

#include "data/text_format.h"
#include "world/canvas_daily_challenge.h"
#include "world/offline_hunt.h"

namespace {

std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Both records of the claims together: a mark in either counts.
StarRewardClaims StoredClaims(const docdb::Document& stored) {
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
    std::mutex mutex;
    std::shared_ptr<const WorldCommandTables> tables = std::make_shared<const WorldCommandTables>();
};

Tables& Installed() {
    static Tables tables;
    return tables;
}

std::shared_ptr<const WorldCommandTables> CurrentTables() {
    Tables& t = Installed();
    std::lock_guard lock(t.mutex);
    return t.tables;
}

}  // namespace

// ---- The rematch ----------------------------------------------------------------------------

OfflineHuntRematch::OfflineHuntRematch(std::string userId) : OwnUserCommand(CommandKind::Purchase, std::move(userId)) {}

UserChangeCommand::Decision OfflineHuntRematch::Decide(const docdb::Document&) const {
    UserChangeCommand::Change change;
    change.add = {{"token", -OfflineHunt::kRematchPrice}};
    change.shortMessage = OfflineHunt::kInsufficientTokens;
    return change;
}

// ---- The challenge's mark -------------------------------------------------------------------

DailyChallengeMark::DailyChallengeMark(std::string userId, int id)
    : OwnUserCommand(CommandKind::Purchase, std::move(userId)), id_(id) {}

bool DailyChallengeMark::Claimed(const docdb::Document& user, int id) {
    const docdb::Value* list = docdb::FindPath(user, std::string("metadata.") + ChallengeSlot::kClaimedField);
    const docdb::List* ids = list ? list->if_list() : nullptr;
    if (!ids) return false;
    return std::any_of(ids->begin(), ids->end(), [id](const docdb::Value& v) { return v.is_number() && v.ToInt64() == id; });
}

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

std::pair<std::string, std::string> StarRewardClaim::SplitEntry(const std::string& entry) {
    const auto colon = entry.find(':');
    std::string type = entry.substr(0, colon);
    std::string value = colon == std::string::npos ? std::string() : entry.substr(colon + 1);
    if (const auto next = value.find(':'); next != std::string::npos) value.resize(next);
    return {std::move(type), std::move(value)};
}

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

UserChangeCommand::Decision StarRewardClaim::Decide(const docdb::Document& doc) const {
    const auto kind = MissionStarReward::KindOf(entry_.type);
    const std::optional<int> number = WholeNumber(entry_.value);
    if (!kind || !kind->claimable || (kind->kind != StarRewardKind::Jutsu && !number) || index_ < 0 || index_ > 2) {
        return std::string(MissionStarReward::kRevealedSoon);
    }
    if (entry_.gradeMissions && StoredStars(doc, *entry_.gradeMissions) < entry_.neededStars) {
        return TextFormat::Format(MissionStarReward::kNeedStars, entry_.neededStars);
    }
    StarRewardClaims stored = StoredClaims(doc);
    std::array<bool, 3>& flags = stored[grade_];
    const bool claimed = flags[static_cast<std::size_t>(index_)];
    flags[static_cast<std::size_t>(index_)] = true;
    if (entry_.seen) *entry_.seen = stored;
    if (claimed) return std::string(MissionStarReward::kAlreadyClaimed);
    UserChangeCommand::Change change;
    change.merge[MissionStarReward::kMirrorField] = star_reward_claims::Write(stored);
    change.merge[MissionStarReward::kClaimsField] = docdb::Map{{grade_, star_reward_claims::ToList(flags)}};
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

// ---- On the server --------------------------------------------------------------------------

void InstallWorldCommandTables(WorldCommandTables tables) {
    Tables& t = Installed();
    std::lock_guard lock(t.mutex);
    t.tables = std::make_shared<const WorldCommandTables>(std::move(tables));
}

void RegisterWorldCommands() {
    using own_user_wire::Int;
    using own_user_wire::Text;
    own_user_wire::Register(CommandKind::Purchase, OfflineHuntRematch::kSourceName,
                            [](const docdb::Document&, const CommandCaller& caller) -> CommandWire::Made {
                                return std::make_shared<const OfflineHuntRematch>(caller.userId);
                            });
    own_user_wire::Register(
        CommandKind::Purchase, DailyChallengeMark::kSourceName,
        [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
            const std::optional<int> id = Int(params, DailyChallengeMark::kIdField, 0, std::numeric_limits<int>::max());
            if (!id || !CurrentTables()->challengeIds.count(*id)) return std::string("no such challenge");
            return std::make_shared<const DailyChallengeMark>(caller.userId, *id);
        });
    own_user_wire::Register(
        CommandKind::Purchase, StarRewardClaim::kSourceName,
        [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
            const std::optional<std::string> grade = Text(params, StarRewardClaim::kGradeField);
            const std::optional<int> index = Int(params, StarRewardClaim::kIndexField, 0, 2);
            const std::shared_ptr<const WorldCommandTables> tables = CurrentTables();
            const auto it = grade ? tables->grades.find(*grade) : tables->grades.end();
            if (!index || it == tables->grades.end() || static_cast<std::size_t>(*index) >= it->second.starRewards.size()) {
                return std::string("no such star reward");
            }
            StarRewardClaim::Entry entry;
            std::tie(entry.type, entry.value) = StarRewardClaim::SplitEntry(it->second.starRewards[*index]);
            entry.gradeMissions = it->second.missions;
            entry.neededStars = MissionStarReward::Threshold(*index, 3 * static_cast<int>(it->second.missions.size()));
            return std::make_shared<const StarRewardClaim>(caller.userId, *grade, *index, std::move(entry));
        });
}
