// What each remote address holds of a service's bounded connections, against its share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace services {

// A host that bounds its connections in total also bounds each address, so that sockets
// from one machine (a trickling or never-upgrading flood) use up only that machine's share
// and everybody else is still served. Addresses are grouped by KeyOf. Not thread-safe: each
// host keeps its shares on its I/O thread.
class AddressShares {
public:
    enum class Take {
        Taken,         // counted for the address
        Refused,       // the address holds its share already
        FirstRefusal,  // as Refused, and the first since the address last held less: worth a log line
    };

    explicit AddressShares(std::size_t share) : share_(share) {}

    Take TryTake(const std::string& key);
    // Gives back one that TryTake counted.
    void Give(const std::string& key);
    std::size_t Held(const std::string& key) const;
    std::size_t share() const { return share_; }
    void Clear() { held_.clear(); }

    // The group an address counts in: an IPv4 address alone (also written IPv4-mapped), an
    // IPv6 address by its /64 network, which one machine usually holds whole; text that is no
    // address stands for itself.
    static std::string KeyOf(std::string_view address);

private:
    struct Holding {
        std::size_t count = 0;
        bool refused = false;  // refused since it last held less than its share
    };
    std::size_t share_;
    std::unordered_map<std::string, Holding> held_;
};

}  // namespace services
