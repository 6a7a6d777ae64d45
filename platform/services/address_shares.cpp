// Per-address shares of a host's connections.
#include "services/address_shares.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace services {

// Keeps a count per key in one map, where an entry lasts only while its count is above zero.
// TryTake raises the count or refuses at the share, and Give lowers it. With a share of 2, the
// third take gets FirstRefusal and the fourth Refused; after one Give the next take succeeds.
AddressShares::Take AddressShares::TryTake(const std::string& key) {
    Holding& holding = held_[key];
    if (holding.count >= share_) {
        // Read before the erase below, which leaves holding dangling.
        const bool first = !holding.refused;
        holding.refused = true;
        if (holding.count == 0) held_.erase(key);  // a share of 0 keeps nothing
        return first ? Take::FirstRefusal : Take::Refused;
    }
    ++holding.count;
    return Take::Taken;
}

void AddressShares::Give(const std::string& key) {
    auto it = held_.find(key);
    if (it == held_.end() || it->second.count == 0) return;
    if (--it->second.count == 0) held_.erase(it);
    else it->second.refused = false;
}

std::size_t AddressShares::Held(const std::string& key) const {
    auto it = held_.find(key);
    return it == held_.end() ? 0 : it->second.count;
}

std::string AddressShares::KeyOf(std::string_view address) {
    const std::string text(address);
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) != 1) return text;
    char out[INET6_ADDRSTRLEN] = {};
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        in_addr v4{};
        std::memcpy(&v4, &v6.s6_addr[12], sizeof v4);
        return inet_ntop(AF_INET, &v4, out, sizeof out) ? std::string(out) : text;
    }
    // Zeroing the last 8 of the 16 bytes gives all addresses of one /64 the same key.
    std::memset(&v6.s6_addr[8], 0, 8);
    return inet_ntop(AF_INET6, &v6, out, sizeof out) ? std::string(out) + "/64" : text;
}

}  // namespace services
