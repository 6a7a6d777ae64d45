// Server time: which source answers, its retries, and server time written into the own user
// document. Decisions that depend on the date ask Get, never the device clock. The fetches
// return at once and call back on the main thread; after the retries run out (or with no
// valid source) no callback follows, so callers must not wait on one without a time-out.
// Main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "docdb/value.h"

class ServerTime {
public:
    // A UTC date-time; server time values hold whole seconds.
    using DateTime = docdb::Timestamp::DateTime;
    using TimeSpan = std::chrono::microseconds;
    using DateTimeCallback = std::function<void(DateTime)>;

    // The source of server time: 0 the server-time cloud function, 1 the public time service
    // "terra", 2 the public time service "willow". The title screen sets it from the stored
    // setting "time_server"; the shell's forced index overrides it at the next request.
    static inline int SourceIndex = 0;
    // Consecutive failed server-time requests, shared by every request in flight; only a
    // success resets it. Above 9, a failure gives up instead of retrying.
    static inline int Failures = 0;

    static void Get(DateTimeCallback onGetDateTime);
    // Calls back with server time minus lastTime (negative when lastTime is in the future).
    static void Since(DateTime lastTime, std::function<void(TimeSpan)> onGetTimeDiff);
    // The source's name in log lines: "firestore server (firefly)", or a public service's host
    // name followed by " (terra)" or " (willow)".
    static std::string SourceLabel(int index);
};
