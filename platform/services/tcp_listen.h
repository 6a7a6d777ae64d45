// Opening a host's listening socket: one wording of the failure for every local host.
#pragma once

#include <cstdint>
#include <string>

#include <boost/asio/ip/tcp.hpp>

#include "services/host_result.h"

namespace services {

// Binds and listens on address:port (0: any free port); `what` names the host in the message.
// Only the Beast hosts include this, as Asio is already in their one source file each.
inline HostResult ListenOn(boost::asio::ip::tcp::acceptor& acceptor, const std::string& address, std::uint16_t port,
                           const std::string& what) {
    namespace asio = boost::asio;
    boost::system::error_code ec;
    const auto ip = asio::ip::make_address(address, ec);
    if (ec) return {HostStatus::BindFailed, "bad bind address " + address + ": " + ec.message()};
    const asio::ip::tcp::endpoint endpoint(ip, port);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return {HostStatus::BindFailed, what + " could not listen on " + address + ":" + std::to_string(port) + ": " + ec.message()};
    return {};
}

}  // namespace services
