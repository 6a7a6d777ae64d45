// The outcome of starting one of the local service hosts.
#pragma once

#include <string>

namespace services {

enum class HostStatus { Ok, AlreadyRunning, BindFailed };

struct HostResult {
    HostStatus status = HostStatus::Ok;
    std::string message;
    explicit operator bool() const { return status == HostStatus::Ok; }
};

}  // namespace services
