// A passed exam's promotion, planned from the stored user document.
#include "exams/exam_promotion_command.h"

#include <cstdlib>
#include <limits>
#include <utility>

#include "backend/firebase_manager.h"
#include "data/player_data.h"
#include "data/text_format.h"
#include "data/wallet.h"

namespace {

// The stored list with one more entry; owning an id twice is kept as the save model keeps it.
docdb::List Appended(const docdb::Document& user, const char* field, docdb::Value entry) {
    docdb::List list;
    // A missing field, or one that is not a list, leaves the list empty, so the result then holds
    // just the new entry.
    if (const docdb::List* stored = docdb::FieldOrNull(user, field).if_list()) list = *stored;
    list.push_back(std::move(entry));
    return list;
}

}  // namespace

ExamReward ExamReward::For(NinjaRank rank, bool female) {
    // Fields left unset mean "not granted". ApplyTo and Plan both test them before writing, so a
    // new kind of reward needs a line in each.
    ExamReward reward;
    switch (rank) {
        case NinjaRank::Chunin:
            reward.tokens = 250;
            reward.clothing = female ? 25 : 16;
            reward.jutsu = "genjutsu-437";
            reward.rank = "Chunin";
            break;
        case NinjaRank::Jounin:
            reward.tokens = 400;
            reward.clothing = female ? 26 : 17;
            reward.jutsu = "taijutsu-710";
            reward.rank = "Jounin";
            break;
        case NinjaRank::SpecialJounin:
            reward.clothing = female ? 89 : 88;
            reward.weapon = 1000;
            reward.rank = "SpecialJounin";
            reward.division = true;
            break;
        default:
            break;
    }
    return reward;
}

// Tokens are left out on purpose of this step: their new balance comes back in the command's
// result. The jutsu is appended without a duplicate check, as in the stored list, so apply a
// reward once per successful claim.
void ExamReward::ApplyTo(PlayerData& player, std::optional<DivisionType> chosen) const {
    // The fallback must stay the same as in Plan, or the save and the stored document would name
    // different divisions.
    if (division) player.division = std::string(ToString(chosen.value_or(DivisionType::Intelligence)));
    if (clothing) player.SetOwnedClothing(*clothing, true);
    if (jutsu) player.allJutsus.push_back(*jutsu);
    if (weapon) player.SetOwnedWeapon(*weapon, true);
    if (rank) player.rank = *rank;
}

// Gives the stored document's field and the count that means finished. ExamClaim::IsComplete tests
// the same counts on the local character.
std::optional<ExamPromotionCommand::Completion> ExamPromotionCommand::CompletionOf(NinjaRank exam) {
    switch (exam) {
        case NinjaRank::Chunin: return Completion{"exam_chunin_stage", 5};
        case NinjaRank::Jounin: return Completion{"exam_jounin_stage", 5};
        case NinjaRank::SpecialJounin: return Completion{"exam_special_jounin_stage", 6};
        case NinjaRank::NinjaTutor: return Completion{"exam_ninja_tutor", 6};
        default: return std::nullopt;
    }
}

ExamPromotionCommand::ExamPromotionCommand(Request request) : request_(std::move(request)) {}

std::vector<std::string> ExamPromotionCommand::Reads() const {
    return {FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, request_.userId)};
}

// Works only from the document that was read and the request. The checks run in order (user,
// device, completion, earlier claim), and the first that fails returns its refusal before any
// change is built.
CommandPlan ExamPromotionCommand::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    if (docdb::FieldOrNull(*user, "device_id").ToText() != request_.deviceId) return CommandRefusal{kOtherDevice};
    const std::optional<Completion> completion = CompletionOf(request_.exam);
    // The count must match exactly: for Chunin, 4 is refused and 5 passes. A rank without an exam
    // is refused here too.
    if (!completion || docdb::FieldOrNull(*user, std::string(completion->field)).ToInt64() != completion->stages)
        return CommandRefusal{kIncomplete};
    const std::string examName(ToString(request_.exam));
    // Looks up the mark under the same exam name that is written below. If the two names differed,
    // a second claim would not be noticed.
    if (docdb::FindPath(*user, std::string(kClaimsField) + "." + examName)) return CommandRefusal{kClaimed};

    const ExamReward reward = ExamReward::For(request_.exam, request_.female);
    docdb::Document write;
    // The mark goes out in the same write as the rewards, so the one is not stored without the
    // other.
    write[kClaimsField] = docdb::Map{{examName, docdb::Timestamp::Now()}};
    if (reward.rank) write["rank"] = *reward.rank;
    if (reward.division)
        write["division"] = std::string(ToString(request_.division.value_or(DivisionType::Intelligence)));
    if (reward.clothing) write["all_clothing"] = Appended(*user, "all_clothing", *reward.clothing);
    if (reward.jutsu) write["all_jutsus"] = Appended(*user, "all_jutsus", *reward.jutsu);
    if (reward.weapon) write["all_weapons"] = Appended(*user, "all_weapons", *reward.weapon);
    // Added in 64 bits and then capped, so a huge balance cannot wrap to a negative one:
    // 2147483600 + 250 gives 2147483850, which is stored as 2147483647.
    const std::int64_t sum = docdb::FieldOrNull(*user, "token").ToInt64() + reward.tokens;
    const int balance = static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
    write["token"] = balance;

    // Reads names exactly one document, the user's, so the change is written to the document that
    // was checked.
    const std::string path = Reads().front();
    CommandChange change;
    change.Merge(path, std::move(write));
    if (std::abs(reward.tokens) > CanvasFunds::kLoggedTokenChange) {
        // An exam that grants no rank is logged under the rank the user already holds.
        const std::string rankText = reward.rank ? *reward.rank : docdb::FieldOrNull(*user, "rank").ToText();
        docdb::Map entry{{"event", TextFormat::Format(kTokenReason, rankText)},
                         {"value", reward.tokens},
                         {"balance", balance},
                         {"date", docdb::Timestamp::Now()},
                         {"type", CanvasFunds::kTokenLogType}};
        // Part of the same change as the grant. The array union adds this entry to the logs and
        // keeps the earlier ones.
        change.Merge(FirebaseManager::DocumentPath(FirebaseManager::kUserLogsCollection, request_.userId),
                     {{"user_id", request_.userId},
                      {"name", request_.playerName},
                      {"logs", docdb::ArrayUnion({std::move(entry)})}});
    }
    // ExamClaim::GrantPromotion reads the balance back under this field name to update the token
    // display.
    change.result = {{kTokenField, balance}};
    return change;
}
