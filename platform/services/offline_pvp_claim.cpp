// The offline PvP savings claim over the document store.
#include "services/offline_pvp_claim.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "docdb/store.h"
#include "engine/debug_log.h"

namespace services {

namespace {

bool IsAcceptableUserId(const std::string& id) {
    if (id.empty() || id.size() > 128 || id == "." || id == "..") return false;
    return std::none_of(id.begin(), id.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || u < 0x20 || u == 0x7F;
    });
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? std::numeric_limits<std::int64_t>::max()
                                                         : std::numeric_limits<std::int64_t>::min();
    return sum;
}

// "scheme://user:secret@host" keeps its user and host; "password=secret" its key.
std::string HidePasswords(std::string text) {
    for (std::size_t at = text.find("://"); at != std::string::npos; at = text.find("://", at + 3)) {
        const std::size_t from = at + 3;
        const std::size_t end = text.find_first_of("/ \t\n\"'", from);
        const std::size_t userEnd = text.rfind('@', end == std::string::npos ? text.size() : end);
        if (userEnd == std::string::npos || userEnd < from) continue;
        const std::size_t colon = text.find(':', from);
        if (colon == std::string::npos || colon > userEnd) continue;
        text.replace(colon + 1, userEnd - colon - 1, "***");
    }
    constexpr std::string_view kKey = "password=";
    for (std::size_t at = text.find(kKey); at != std::string::npos; at = text.find(kKey, at + kKey.size())) {
        const std::size_t from = at + kKey.size();
        const std::size_t end = std::min(text.find_first_of(" &\t\n", from), text.size());
        text.replace(from, end - from, "***");
    }
    return text;
}

}  // namespace

std::string StoreFailureText(const docdb::Outcome& outcome) {
    return std::string(docdb::StatusName(outcome.status)) + ": " + HidePasswords(outcome.message);
}

ClaimAnswer ClaimOfflinePvpSavings(docdb::Store& store, const std::string& userId) {
    if (!IsAcceptableUserId(userId)) return {400, kClaimBadRequest, std::nullopt, std::nullopt};

    const std::string path = "users/" + userId;
    ClaimAnswer answer;
    // The body may run more than once on conflict; each run rewrites the whole answer.
    const docdb::Outcome outcome = store.RunTransaction([&](docdb::Transaction& t) -> docdb::Outcome {
        auto got = t.Get(path);
        if (!got.ok()) return got.outcome();
        if (!got.value.exists()) {
            answer = {200, kClaimNoUser, std::nullopt, std::nullopt};
            return {docdb::Status::Aborted, "no such user"};
        }
        const docdb::Document& user = *got.value.data;
        const docdb::Value* stored = docdb::FindPath(user, "offline_pvp.savings");
        const std::int64_t savings = stored ? stored->ToInt64() : 0;
        const std::int64_t token = docdb::FieldOrNull(user, "token").ToInt64();
        if (savings <= 0) {
            answer = {200, kClaimNothing, 0, token};
            return {docdb::Status::Aborted, "nothing to claim"};
        }
        const std::int64_t balance = SaturatingAdd(token, savings);
        t.Update(path, {{"token", balance}, {"offline_pvp.savings", std::int64_t{0}}});
        answer = {200, kClaimSuccess, savings, balance};
        return {};
    });

    if ((outcome.ok() || outcome.status == docdb::Status::Aborted) && !answer.response.empty()) return answer;
    if (outcome.status == docdb::Status::InvalidArgument) return {400, kClaimBadRequest, std::nullopt, std::nullopt};
    engine::DebugLog::Error("offline PvP claim for " + userId + " failed: " + StoreFailureText(outcome));
    return {500, kClaimFailed, std::nullopt, std::nullopt};
}

}  // namespace services
