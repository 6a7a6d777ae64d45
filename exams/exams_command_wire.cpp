// A passed exam's promotion by name: the caller's own, its rewards the exam's own table
// (ExamReward::For), the stages checked against the stored document by the plan.
#include "exams/exams_command_wire.h"

#include <memory>
#include <optional>

#include "backend/command_wire.h"
#include "data/division_type.h"
#include "data/ninja_rank.h"
#include "exams/exam_promotion_command.h"

namespace {

// Carries an exam promotion between its sender and the place that runs it: Params writes the
// request as a document and the registered maker reads the same keys back into a new command. The
// user id is not among the keys; it comes from the caller, so a sender cannot name another
// account.
constexpr std::size_t kMaxPlayerName = 64;
constexpr std::size_t kMaxDeviceId = 128;

}  // namespace

std::optional<docdb::Document> ExamPromotionCommand::Params() const {
    docdb::Document params{{"player_name", request_.playerName},
                           {"device_id", request_.deviceId},
                           {"exam", static_cast<int>(request_.exam)},
                           {"female", request_.female}};
    // Left out when no division was chosen, which the maker tells apart with Has.
    if (request_.division) params["division"] = static_cast<int>(*request_.division);
    return params;
}

void RegisterExamsCommandWire() {
    CommandWire::Register(CommandKind::ExamPromotion, [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
        WireParams p(params);
        ExamPromotionCommand::Request request;
        request.userId = caller.userId;
        request.playerName = p.Text("player_name", kMaxPlayerName);
        request.deviceId = p.Text("device_id", kMaxDeviceId);
        // The cast checks nothing itself, so the accepted range is given to the read. An exam
        // ranked beyond NinjaTutor would need this bound moved.
        request.exam = static_cast<NinjaRank>(
            p.Int("exam", static_cast<int>(NinjaRank::Chunin), static_cast<int>(NinjaRank::NinjaTutor)));
        request.female = p.Bool("female");
        if (p.Has("division")) {
            request.division = static_cast<DivisionType>(
                p.Int("division", static_cast<int>(DivisionType::Intelligence), static_cast<int>(DivisionType::Medical)));
        }
        return p.Make(std::make_shared<const ExamPromotionCommand>(std::move(request)));
    });
}
