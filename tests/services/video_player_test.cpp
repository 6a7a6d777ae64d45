// The clip player's stand-in: its still for the clip's length, then one report of the end.
#include <gtest/gtest.h>

#include <string>

#include "engine/game_object.h"
#include "services/video_player.h"
#include "test_world.h"
#include "ui/widgets.h"

namespace {

// Table-driven check that a playing clip shows its still on the given image and calls its end
// callback one time once the length has passed. Stopping it or deactivating its object drops the
// callback, and playing again swaps in the new one and starts the length over.
TEST(VideoPlayer, TheEndIsReportedOnceAfterTheClipsLengthUnlessItWasCut) {
    struct Case {
        const char* what;
        // Seconds into the clip at which it is cut, none for a clip left to play.
        double cutAt;
        enum { None, Stop, Hide, Replay } cut;
        int ends;
    };
    const Case cases[] = {
        {"played to its end", 0, Case::None, 1},
        {"stopped", 2, Case::Stop, 0},
        {"hidden", 2, Case::Hide, 0},
        {"played again before its end", 2, Case::Replay, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TestWorld world;
        auto* holder = engine::GameObject::Create("Video");
        auto* screen = holder->AddComponent<ui::Image>();
        auto* player = holder->AddComponent<services::VideoPlayer>();
        player->still = "pictures/exams/stage6b_still.png";
        player->seconds = 5;
        player->screen = screen;
        int first = 0, second = 0;
        player->Play([&] { ++first; });
        EXPECT_EQ(screen->sprite, player->still);
        EXPECT_TRUE(player->IsPlaying());
        if (c.cut != Case::None) {
            world.Advance(c.cutAt);
            if (c.cut == Case::Stop) player->Stop();
            if (c.cut == Case::Hide) holder->SetActive(false);
            if (c.cut == Case::Replay) player->Play([&] { ++second; });
        }
        // Brings the time since the first Play to 4.5 seconds in every row, cut or not, just short
        // of the 5 second clip.
        world.Advance(4.5 - c.cutAt);
        EXPECT_EQ(first + second, 0) << "not before the clip's length";
        world.Advance(1);
        // A replay at 2 seconds ends at 7, past the 5.5 reached so far. The extra 5 seconds cover
        // that and would also expose a second report.
        world.Advance(5);
        EXPECT_EQ(first + second, c.ends);
        EXPECT_EQ(first, c.cut == Case::None ? 1 : 0) << "a replaced end is forgotten";
        EXPECT_FALSE(player->IsPlaying());
        engine::Destroy(holder);
        world.Frames(1);
    }
}

}  // namespace
