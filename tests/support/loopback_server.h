// Loopback HTTP servers for the back-end tests (shared with the network tests).
#pragma once

#include "loopback_http.h"

namespace backend_test {

using LoopbackServer = testing_support::LoopbackHttpServer;
using testing_support::Gate;

// A loopback port that is bound but not listening: every connect to it is refused.
class RefusedPort : public testing_support::LoopbackSocket {
public:
    RefusedPort() : LoopbackSocket(false) {}
};

}  // namespace backend_test
