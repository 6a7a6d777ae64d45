// Loopback servers, dead ports and bounded waits shared by the network tests.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/main_thread.h"
#include "loopback_http.h"

namespace nettest {

using namespace std::chrono_literals;

using LoopbackSocket = testing_support::LoopbackSocket;
using TestHttpServer = testing_support::LoopbackHttpServer;
using testing_support::Gate;

// Runs frames (pollers, then the main-thread queue) until the predicate holds; bounded by
// a frame count so a broken client fails the test instead of hanging it. Returns the frames run.
inline int PumpUntil(const std::function<bool()>& done, int maxFrames = 10'000) {
    int frames = 0;
    while (!done() && frames < maxFrames) {
        engine::MainThread::RunPollers();
        engine::MainThread::Drain();
        ++frames;
        if (!done()) std::this_thread::sleep_for(1ms);
    }
    return frames;
}

inline void PumpFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine::MainThread::RunPollers();
        engine::MainThread::Drain();
        std::this_thread::sleep_for(1ms);
    }
}

}  // namespace nettest
