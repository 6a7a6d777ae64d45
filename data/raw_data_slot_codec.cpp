// The JSON text of the slots record: its member table and its form upgrades.
#include "data/raw_data_slot_codec.h"

#include <iterator>
#include <limits>

#include "data/json_record.h"

namespace {

using M = JsonRecord::Member<RawDataSlot>;

const std::array kMembers{
    M{"slot0", &RawDataSlot::slot0}, M{"slot1", &RawDataSlot::slot1},
    M{"slot2", &RawDataSlot::slot2}, M{"slot3", &RawDataSlot::slot3},
    M{"slot4", &RawDataSlot::slot4}, M{"slot5", &RawDataSlot::slot5},
    M{"characterSlots", &RawDataSlot::characterSlots},
};

// Each brings a parsed record of one form to the next: kUpgrades[0] from form 1 to 2, and
// so on. A change of the record adds its step here and raises kFormatVersion; a step may
// rewrite the character texts in the slots too. Each returns what is wrong, or nothing.
using Upgrade = std::string (*)(nlohmann::json& record);
constexpr Upgrade kUpgrades[] = {
    // Form 2 only added the version member, which the reader takes off before it reads.
    [](nlohmann::json&) { return std::string(); },
};
static_assert(std::size(kUpgrades) == RawDataSlotCodec::kFormatVersion - 1, "one step per form");

}  // namespace

std::string RawDataSlotCodec::Write(const RawDataSlot& record) {
    std::string text = JsonRecord::Write(record, kMembers);
    // The version goes first, so a reader of any later form finds it before the rest.
    text.insert(1, "\"" + std::string(kFormatVersionMember) + "\":" + std::to_string(kFormatVersion) + ",");
    return text;
}

CodecResult<RawDataSlot> RawDataSlotCodec::Read(std::string_view json) {
    using R = CodecResult<RawDataSlot>;
    nlohmann::json root;
    if (std::string error = JsonRecord::Parse(json, root); !error.empty()) return R::Failure(CodecStatus::Malformed, error);
    int form = 1;
    if (auto found = root.find(kFormatVersionMember); found != root.end()) {
        if (!found->is_number_integer() || found->get<std::int64_t>() < 1 ||
            found->get<std::int64_t>() > std::numeric_limits<int>::max())
            return R::Failure(CodecStatus::WrongType, "member \"formatVersion\" must be a positive integer");
        form = static_cast<int>(found->get<std::int64_t>());
        root.erase(found);
    }
    if (form > kFormatVersion)
        return R::Failure(CodecStatus::NewerForm, "the saved game is of form " + std::to_string(form) +
                                                      ", written by a newer version of the game (this one reads up to " +
                                                      std::to_string(kFormatVersion) + ")");
    for (; form < kFormatVersion; ++form)
        if (std::string error = kUpgrades[form - 1](root); !error.empty())
            return R::Failure(CodecStatus::WrongType, "cannot bring the saved game from form " + std::to_string(form) +
                                                          " to the next: " + error);
    return JsonRecord::ReadParsed(root, kMembers);
}
