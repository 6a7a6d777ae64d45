// A local host's listening socket, with one wording of its failure, and its I/O thread.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>

#include "engine/debug_log.h"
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

// Runs `ioc` on a thread of its own. A stop request posts `shutdown` to it, which must end
// all its work so that run() returns; the thread's join is the caller's.
inline std::jthread RunIoThread(boost::asio::io_context& ioc, std::function<void()> shutdown, std::string what) {
    return std::jthread([&ioc, shutdown = std::move(shutdown), what = std::move(what)](std::stop_token stop) {
        std::stop_callback onStop(stop, [&ioc, &shutdown] { boost::asio::post(ioc, shutdown); });
        try {
            ioc.run();
        } catch (const std::exception& e) {
            engine::DebugLog::Error(what + " thread stopped: " + e.what());
        }
    });
}

}  // namespace services
