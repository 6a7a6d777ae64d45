// The host's side of the offline PvP savings claim: the id check and the failure text.
#include "services/offline_pvp_claim.h"

#include <algorithm>
#include <string_view>

#include "docdb/store.h"

namespace services {

namespace {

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

bool IsAcceptableUserId(const std::string& id) {
    if (id.empty() || id.size() > 128 || id == "." || id == "..") return false;
    return std::none_of(id.begin(), id.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || u < 0x20 || u == 0x7F;
    });
}

}  // namespace services
