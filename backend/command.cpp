// The command kinds' table and the plan's write helpers.
#include "backend/command.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::array kKinds{
    CommandKindInfo{CommandKind::Purchase, "purchase", ErrorCode::FBFS_CantUpdateUser, true, "Purchase write of"},
    CommandKindInfo{CommandKind::Reward, "reward", ErrorCode::FBFS_CantUpdateUser, true, "Reward write of"},
    CommandKindInfo{CommandKind::RaidSettlement, "raid_settlement", ErrorCode::FBFS_CantUpdateBossRaidData, true,
                    "Raid settlement of", ErrorCode::FBFS_CantGetBossRaidData},
    CommandKindInfo{CommandKind::RaidClaim, "raid_claim", ErrorCode::FBFS_CantUpdateRaidDataLeaderboard, true,
                    "Reward claim of"},
};

docdb::Document At(std::string_view fieldPath, docdb::Value value) {
    docdb::Document data;
    PutPath(data, fieldPath, std::move(value));
    return data;
}

}  // namespace

std::span<const CommandKindInfo> CommandKinds() { return kKinds; }

const CommandKindInfo& Describe(CommandKind kind) {
    const auto it = std::find_if(kKinds.begin(), kKinds.end(), [kind](const auto& row) { return row.kind == kind; });
    return it != kKinds.end() ? *it : kKinds.front();
}

void PutPath(docdb::Document& write, std::string_view fieldPath, docdb::Value value) {
    const std::size_t dot = fieldPath.find('.');
    if (dot == std::string_view::npos) {
        write[std::string(fieldPath)] = std::move(value);
        return;
    }
    docdb::Value& parent = write[std::string(fieldPath.substr(0, dot))];
    if (!parent.if_map()) parent = docdb::Map{};
    PutPath(*parent.if_map(), fieldPath.substr(dot + 1), std::move(value));
}

void CommandChange::Set(std::string path, docdb::Document data) {
    writes.push_back({Write::Op::Set, std::move(path), std::move(data)});
}

void CommandChange::Merge(std::string path, docdb::Document data) {
    writes.push_back({Write::Op::Merge, std::move(path), std::move(data)});
}

void CommandChange::Increment(std::string path, const std::string& fieldPath, std::int64_t amount) {
    Merge(std::move(path), At(fieldPath, docdb::Increment(amount)));
}

void CommandChange::Union(std::string path, const std::string& fieldPath, docdb::List elements) {
    Merge(std::move(path), At(fieldPath, docdb::ArrayUnion(std::move(elements))));
}

void CommandChange::Mark(std::string path, const std::string& fieldPath, docdb::Value mark) {
    Merge(std::move(path), At(fieldPath, std::move(mark)));
}
