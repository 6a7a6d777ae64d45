// The rewards of a passed exam and the one command that grants them with the new rank.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/command.h"
#include "data/division_type.h"
#include "data/ninja_rank.h"

class PlayerData;

// What passing the exam of `rank` grants; the outfit follows the worn clothing's cut.
struct ExamReward {
    int tokens = 0;
    std::optional<int> clothing;
    std::optional<std::string> jutsu;
    std::optional<int> weapon;
    // The rank text written; none leaves the rank as it is.
    std::optional<std::string> rank;
    // The chosen division is stored with the promotion.
    bool division = false;

    static ExamReward For(NinjaRank rank, bool female);
    // The save model's side of the grant, as the command wrote it into the user document.
    void ApplyTo(PlayerData& player, std::optional<DivisionType> chosen) const;
};

// In one transaction of "users"/{userId}: refuses on another device, when the exam's stages
// are not all recorded in the stored document (whatever the screen believes), or when the
// exam's promotion is marked claimed already; otherwise writes the mark, the rank, the
// division, the owned clothing, jutsu and weapon, and the tokens (with their activity log
// entry when large enough) in one commit. A second press, process or store handle grants
// nothing more.
class ExamPromotionCommand : public Command {
public:
    // The stored claim marks, one per exam by its rank name.
    static constexpr const char* kClaimsField = "exam_promotions";
    static constexpr const char* kTokenReason = "rank promotion to {0}";
    // The refusals the caller tells apart.
    static constexpr const char* kIncomplete = "the exam's stages are not all recorded";
    static constexpr const char* kClaimed = "the exam's promotion has been claimed already";
    static constexpr const char* kOtherDevice = "the user document is bound to another device";
    // The answer's token balance once written.
    static constexpr const char* kTokenField = "token";

    struct Request {
        std::string userId;
        std::string playerName;
        std::string deviceId;
        NinjaRank exam = NinjaRank::Chunin;
        bool female = false;
        std::optional<DivisionType> division;
    };

    // The stored stage count and the count that completes the exam; none for Genin.
    struct Completion {
        std::string_view field;
        int stages;
    };
    static std::optional<Completion> CompletionOf(NinjaRank exam);

    explicit ExamPromotionCommand(Request request);
    CommandKind Kind() const override { return CommandKind::ExamPromotion; }
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    Request request_;
};
