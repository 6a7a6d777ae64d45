// The season track's reward texts and the claim's plan.
#include "pvp/pvp_season_reward_claim.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "backend/collection_names.h"
#include "backend/firebase_manager.h"

namespace {

// Turns a "kind:value" reward text into a typed reward and plans the single commit that claims it.
// Parse finds the kind in a fixed table, and the typed readers then accept the value only in the
// form their kind needs. Reads names three documents whose order Plan relies on by index. Plan
// works through its refusals first, then puts the claim mark and the grant into one merge on the
// user document, adding a log merge for larger token rewards. It sends nothing itself: the outcome
// is either a refusal or a change for the command's caller.
struct KindEntry {
    std::string_view text;
    PvpRewardKind kind;
};
constexpr KindEntry kKinds[] = {
    {"gold", PvpRewardKind::Gold},
    {"token", PvpRewardKind::Token},
    {"tp", PvpRewardKind::Tp},
    {"back", PvpRewardKind::Back},
    {"consumable", PvpRewardKind::Consumable},
    {"misc", PvpRewardKind::Misc},
    {"name_color", PvpRewardKind::NameColor},
    {"callout", PvpRewardKind::Callout},
};

// The whole text must be digits with an optional minus: "25" gives 25, while "25x", " 25", "+25"
// and an empty text give none. A number too large for 64 bits also gives none, through the error
// code.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::int64_t StoredNumber(const docdb::Document& doc, std::string_view path) {
    const docdb::Value* value = docdb::FindPath(doc, path);
    return value ? value->ToInt64() : 0;
}

// Adds in 64 bits and caps at the int maximum, so the sum cannot overflow: 2147483600 plus 100
// gives 2147483647. A negative stored balance counts as 0, so -5 plus 10 gives 10.
int CappedSum(std::int64_t stored, std::int64_t amount) {
    const std::int64_t sum = std::clamp<std::int64_t>(stored, 0, std::numeric_limits<int>::max()) + amount;
    return static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
}

// Doubles as the test for a balance kind: Amount() takes a null answer to mean that the reward has
// no amount.
const char* BalanceField(PvpRewardKind kind) {
    switch (kind) {
        case PvpRewardKind::Gold: return "gold";
        case PvpRewardKind::Token: return "token";
        case PvpRewardKind::Tp: return "tp";
        default: return nullptr;
    }
}

}  // namespace

std::optional<PvpReward> PvpReward::Parse(std::string_view text) {
    const std::size_t colon = text.find(':');
    // Without a colon the position is npos, so the whole text is the kind and the value stays
    // empty. "gold" therefore parses as Gold, but its Amount() is none. Only the first colon
    // splits: "misc:a:b" has the value "a:b".
    const std::string_view kind = text.substr(0, colon);
    for (const KindEntry& entry : kKinds) {
        if (entry.text != kind) continue;
        PvpReward reward;
        reward.kind = entry.kind;
        if (colon != std::string_view::npos) reward.value = std::string(text.substr(colon + 1));
        return reward;
    }
    return std::nullopt;
}

std::optional<int> PvpReward::Amount() const {
    if (!BalanceField(kind)) return std::nullopt;
    const std::optional<std::int64_t> amount = WholeNumber(value);
    if (!amount || *amount <= 0 || *amount > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*amount);
}

std::optional<std::string> PvpReward::NameColor() const {
    if (kind != PvpRewardKind::NameColor || value.size() != 7 || value.front() != '#') return std::nullopt;
    std::string colour = "#";
    for (std::size_t i = 1; i < value.size(); ++i) {
        // std::isxdigit is undefined for negative values, which a plain char above 127 can be.
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (!std::isxdigit(c)) return std::nullopt;
        // One spelling per colour, so "#ff8a00" and "#FF8A00" become the same list entry in the
        // user document.
        colour.push_back(static_cast<char>(std::toupper(c)));
    }
    return colour;
}

std::optional<int> PvpReward::CalloutIndex() const {
    return kind == PvpRewardKind::Callout ? Number() : std::nullopt;
}

std::optional<int> PvpReward::Number() const {
    // Unlike Amount(), this accepts 0, since ids and indexes may start there.
    const std::optional<std::int64_t> index = WholeNumber(value);
    if (!index || *index < 0 || *index > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*index);
}

bool PvpReward::LivesInSave() const {
    return kind == PvpRewardKind::Back || kind == PvpRewardKind::Consumable ||
           (kind == PvpRewardKind::Misc && value == "ninja_gan");
}

bool PvpReward::Claimable() const { return kind != PvpRewardKind::Misc || value == "ninja_gan"; }

PvpSeasonRewardClaim::PvpSeasonRewardClaim(Request request) : request_(std::move(request)) {}

std::vector<std::string> PvpSeasonRewardClaim::Reads() const {
    return {FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, request_.userId),
            FirebaseManager::DocumentPath(CollectionNames::Pvp, "seasonal_rewards"),
            FirebaseManager::kSystemConfigPath};
}

CommandPlan PvpSeasonRewardClaim::Plan(const std::vector<docdb::Snapshot>& read) const {
    // Plan indexes the snapshots in the order of Reads(): user, track, configuration. A change to
    // one must be made in both.
    if (read.size() != 3 || !read[0].exists()) return MissingOwnUser();
    const docdb::Document& user = *read[0].data;
    if (!read[1].exists() || !read[2].exists()) return CommandRefusal{kOutOfSeason};
    const docdb::Document& track = *read[1].data;
    const docdb::Value* season = docdb::FindField(track, "season");
    const docdb::Value* current = docdb::FindField(*read[2].data, "pvp_season");
    if (!season || !current || season->ToInt64() != current->ToInt64()) return CommandRefusal{kOutOfSeason};

    const std::int64_t last = StoredNumber(user, kLastClaimedField);
    const std::int64_t wins = StoredNumber(user, "online_pvp.wins");
    // The mark is a win count, not a list of rewards: with 10 stored, each reward at 10 wins or
    // fewer counts as claimed.
    if (request_.wins <= last) return CommandRefusal{kAlreadyClaimed};
    static const docdb::List kNoRewards;
    const docdb::List* stored = docdb::FieldOrNull(track, "rewards").if_list();
    bool onTrack = false;
    bool earlierWaiting = false;
    // Walks the track in its stored order and stops at the requested reward, so only entries
    // listed before it can hold it back. With rewards at 5, 10 and 15, a mark of 5 and 15 wins, a
    // request for 15 passes 5 as claimed, finds 10 waiting and ends as kNotNext.
    for (const docdb::Value& entry : stored ? *stored : kNoRewards) {
        const docdb::Map* reward = entry.if_map();
        if (!reward) continue;
        const std::int64_t needed = docdb::FieldOrNull(*reward, "wins").ToInt64();
        // Both the wins and the text must match, so a reward whose text changed after the slot was
        // drawn is refused rather than swapped.
        if (needed == request_.wins && docdb::FieldOrNull(*reward, "reward").ToText() == request_.reward) {
            onTrack = true;
            break;
        }
        // Claiming past a waiting reward would mark it claimed without paying it.
        const std::optional<PvpReward> earlier = PvpReward::Parse(docdb::FieldOrNull(*reward, "reward").ToText());
        if (needed > last && needed <= wins && earlier && earlier->Claimable()) earlierWaiting = true;
    }
    if (!onTrack) return CommandRefusal{kNotOnTrack};
    if (request_.wins > wins) return CommandRefusal{kLocked};
    if (earlierWaiting) return CommandRefusal{kNotNext};
    const std::optional<PvpReward> reward = PvpReward::Parse(request_.reward);
    if (!reward || !reward->Claimable()) return CommandRefusal{kFaulty};

    const std::string path = Reads().front();
    // Starts from the caller's mirrored fields; the mark and grant are put in afterwards, so they
    // win where a key is the same.
    docdb::Document write = request_.fields;
    PutPath(write, kLastClaimedField, std::int64_t{request_.wins});
    docdb::Map balances;
    CommandChange change;
    switch (reward->kind) {
        case PvpRewardKind::Gold:
        case PvpRewardKind::Token:
        case PvpRewardKind::Tp: {
            const std::optional<int> amount = reward->Amount();
            if (!amount) return CommandRefusal{kFaulty};
            const char* field = BalanceField(reward->kind);
            const int balance = CappedSum(docdb::FieldOrNull(user, field).ToInt64(), *amount);
            write[field] = balance;
            balances[field] = balance;
            // Strictly above the threshold of 49: a reward of 50 tokens is logged, one of 49 is
            // not.
            if (reward->kind == PvpRewardKind::Token && *amount > kTokenLogThreshold) {
                docdb::Map line{{"event", kTokenReason}, {"value", *amount}, {"balance", balance},
                                {"date", docdb::Timestamp::Now()}, {"type", "token_activity"}};
                change.Merge(FirebaseManager::DocumentPath(FirebaseManager::kUserLogsCollection, request_.userId),
                             {{"user_id", request_.userId},
                              {"name", request_.playerName},
                              {"logs", docdb::ArrayUnion({std::move(line)})}});
            }
            break;
        }
        case PvpRewardKind::NameColor: {
            const std::optional<std::string> colour = reward->NameColor();
            if (!colour) return CommandRefusal{kFaulty};
            write["name_colors"] = docdb::ArrayUnion({*colour});
            break;
        }
        case PvpRewardKind::Callout: {
            const std::optional<int> index = reward->CalloutIndex();
            if (!index) return CommandRefusal{kFaulty};
            write["callouts"] = docdb::ArrayUnion({std::int64_t{*index}});
            break;
        }
        case PvpRewardKind::Back:
        case PvpRewardKind::Consumable:
            // Only the number's form is checked here. The item itself is granted in the save
            // model, and its mirror came in through the request's fields.
            if (!reward->Number()) return CommandRefusal{kFaulty};
            break;
        // Claimable() has already refused the other misc values, so only "ninja_gan" gets here.
        case PvpRewardKind::Misc: break;
    }
    change.Merge(path, std::move(write));
    // The map stays empty for kinds that change no balance.
    change.result = {{kBalances, std::move(balances)}};
    return change;
}
