// A TCP connection to a loopback port from a chosen loopback address (all of 127/8 is
// loopback), for the tests that speak to a host as no well-behaved client would.
#pragma once

#include <cstdint>
#include <string_view>

namespace testing_support {

// The connected socket, or -1 when it could not be bound or connected.
int ConnectFromLoopback(std::uint16_t port, const char* from);
// Writes every byte; false once the peer has stopped taking them.
bool SendAllBytes(int fd, std::string_view bytes);

}  // namespace testing_support
