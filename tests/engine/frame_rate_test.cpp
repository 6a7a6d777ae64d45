// The frame rate averaged over seconds: known only where frames cost real time, and not led
// astray by one stall.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/frame_rate.h"

namespace {

// Feeds made-up frame times to FrameRate and checks the average it gives. After switches measuring
// on, records the runs in order and returns the average, or nothing if too little time was drawn.
// The recorder is static, so tests start with a new Engine.
struct Frames {
    double seconds;
    int frames;
};

std::optional<double> After(const std::vector<Frames>& runs) {
    engine::FrameRate::SetMeasuring(true);
    for (const Frames& run : runs) {
        for (int i = 0; i < run.frames; ++i) engine::FrameRate::Record(run.seconds);
    }
    return engine::FrameRate::Average();
}

TEST(FrameRate, AveragesTheLastSecondsOfDrawnFrames) {
    engine::Engine world;
    struct Case {
        const char* what;
        std::vector<Frames> runs;
        std::optional<double> fps;
    };
    // The expected values follow from a span of 3 seconds in which one frame counts for at most
    // 0.25. With the stall, 165 fast frames fill 2.75 seconds and the stall the rest: 166 frames
    // in 3 seconds, about 55. Frames of 0.5 seconds therefore average 4, not 2.
    const Case cases[] = {
        {"nothing drawn yet", {}, std::nullopt},
        {"less than the span drawn", {{1.0 / 60, 120}}, std::nullopt},
        {"steady 60", {{1.0 / 60, 200}}, 60},
        {"steady 20", {{1.0 / 20, 80}}, 20},
        {"a slow second long past", {{1.0 / 10, 10}, {1.0 / 60, 240}}, 60},
        {"slow now after a fast start", {{1.0 / 60, 240}, {1.0 / 10, 40}}, 10},
        {"one stall among fast frames", {{1.0 / 60, 200}, {2.0, 1}, {1.0 / 60, 5}}, 166.0 / 3},
        {"slow in every frame", {{0.5, 20}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<double> fps = After(c.runs);
        ASSERT_EQ(fps.has_value(), c.fps.has_value());
        if (c.fps) {
            EXPECT_NEAR(*fps, *c.fps, 0.6);
        }
    }
}

TEST(FrameRate, IsUnknownWhereNothingMeasures) {
    engine::Engine world;
    EXPECT_FALSE(engine::FrameRate::Measuring()) << "a fresh world measures nothing";
    // That is 60 seconds of frames, so the missing average comes from measuring being off.
    for (int i = 0; i < 600; ++i) engine::FrameRate::Record(0.1);
    EXPECT_FALSE(engine::FrameRate::Average());
    world.Advance(10, 0.2);
    EXPECT_FALSE(engine::FrameRate::Average()) << "the virtual clock's frames are not the device's";

    // Four seconds fill the span, so a value exists before measuring is switched off.
    ASSERT_TRUE(After({{0.1, 40}}));
    engine::FrameRate::SetMeasuring(false);
    EXPECT_FALSE(engine::FrameRate::Average());
    engine::FrameRate::SetMeasuring(true);
    EXPECT_FALSE(engine::FrameRate::Average()) << "measuring again starts afresh";
}

}  // namespace
