// The error screen and its codes, the maintenance notice, the announcement, and the game
// manager's single persistent instance.
#include <string>
#include <vector>

#include <algorithm>

#include "content/template.h"
#include "data/error_code.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "game_world.h"
#include "ui/rich_text.h"

using namespace testing_support;

namespace {

// Covers the path from an error code to what the player sees. The code's name gives a prefix and
// its value a number, and ShowError on the game manager puts both on the error screen with a
// title, an optional message and one button. The store button replaces the close button for a
// version mismatch, and both of them quit the application. The screen tests share the game manager
// of the GameWorld fixture and read the screen's widgets directly.
TEST(ErrorCodeNames, PrefixAndNumberAsThePlayerReadsThem) {
    struct Case {
        ErrorCode code;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {ErrorCode::SYS_InternalError, "SYS_1001"},
        {ErrorCode::SYS_ConnectionTimedout, "SYS_1005"},
        {ErrorCode::SYS_SINGLE_SESSION_VIOLATION, "SYS_1007"},
        {ErrorCode::FBFS_CantGetSystemConfig, "FBFS_7005"},
        {ErrorCode::FBFS_CantGetEmailBlacklist, "FBFS_11"},
        {ErrorCode::FBFS_CantGetBattleEventData, "FBFS_26"},
        {ErrorCode::SYS_ONLINE_PVP_BATTLE_DISCONNECT, "SYS_33"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(ErrorCodePrefix(c.code)) + "_" + std::to_string(ErrorCodeNumber(c.code)), c.shown);
    }
}

// Walks the full list of codes, so a new code has to raise the count here, take an unused number,
// carry one of the two prefixes and be found again by its name.
TEST(ErrorCodeNames, EveryMemberHasAUniqueNumberAndANameThatReadsBack) {
    auto all = AllErrorCodes();
    EXPECT_EQ(all.size(), 32u);
    std::vector<int> numbers;
    for (ErrorCode code : all) {
        std::string_view name = ErrorCodeName(code);
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(name.starts_with("SYS_") || name.starts_with("FBFS_")) << name;
        EXPECT_EQ(ErrorCodeFromName(name), code) << name;
        numbers.push_back(ErrorCodeNumber(code));
    }
    // Sorting puts equal numbers side by side, which is the only arrangement adjacent_find can
    // detect.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end()) << "numbers are unique";
    EXPECT_EQ(ErrorCodeFromName("SYS_Unknown"), std::nullopt);
    // A cast can produce a value that no member has. Its name is then empty, while the prefix
    // falls back to SYS, so 4242 would still read as SYS_4242.
    EXPECT_EQ(ErrorCodeName(static_cast<ErrorCode>(4242)), "");
    EXPECT_EQ(ErrorCodePrefix(static_cast<ErrorCode>(4242)), "SYS") << "a stray number still shows a code";
}

class ErrorScreenTest : public GameWorld {
protected:
    CanvasError* error() const { return gameManager->canvasError; }
};

// One row of the screen test. shownText is the complete label with its colour markup, and
// storeButton false means the close button is expected instead.
struct ErrorCase {
    const char* name;
    ErrorCode code;
    std::string title;
    std::string message;
    std::string shownText;
    bool messagePanel;
    bool storeButton;
};

class ErrorCases : public ErrorScreenTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorCases, FillsTheScreenWithTheCodeTitleMessageAndOneButton) {
    const ErrorCase& c = GetParam();
    // The screen has to start hidden, otherwise the check after ShowError would prove nothing.
    EXPECT_FALSE(Shown(error()));
    gameManager->ShowError(c.code, c.title, c.message);
    ASSERT_TRUE(Shown(error()));
    EXPECT_EQ(error()->errorCode->text, c.shownText);
    // The message panel depends on the message alone: an empty one hides the panel, whatever the
    // code or title.
    EXPECT_EQ(Shown(error()->spcMsgPanel), c.messagePanel);
    EXPECT_EQ(error()->spcMsg->text, c.message);
    EXPECT_EQ(Shown(error()->btnShowAppInStore), c.storeButton);
    EXPECT_EQ(Shown(error()->btnClose), !c.storeButton);
    // Only the part before the first line break is looked up in the log, for example "Error code:
    // SYS_1003", without the title or its markup.
    EXPECT_TRUE(engine::DebugLog::Contains(c.shownText.substr(0, c.shownText.find('\n')))) << "written to the log";
    // With an empty title the colour tags enclose nothing, so there is no coloured run to compare.
    if (!c.title.empty()) {
        auto runs = ui::ParseRichText(error()->errorCode->text);
        ASSERT_FALSE(runs.empty());
        // The title closes the label, so it is the last run after parsing, with the tags turned
        // into a colour instead of text.
        EXPECT_EQ(runs.back().text, c.title);
        EXPECT_EQ(runs.back().color, ui::Color::FromHex("#88FFFB"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ErrorScreen, ErrorCases,
    ::testing::Values(
        ErrorCase{"Banned", ErrorCode::SYS_PlayerBanned, "Your account is banned", "",
                  "Error code: SYS_1003\n\n<color=#88FFFB>Your account is banned</color>", false, false},
        ErrorCase{"DatabaseFailure", ErrorCode::FBFS_CantGetPvpRoom, "", "",
                  "Error code: FBFS_21\n\n<color=#88FFFB></color>", false, false},
        ErrorCase{"OutdatedBuild", ErrorCode::SYS_GameVersionMismatch, "Please update the app from the play store.", "",
                  "Error code: SYS_1004\n\n<color=#88FFFB>Please update the app from the play store.</color>", false,
                  true},
        ErrorCase{"WithMessage", ErrorCode::SYS_NO_INTERNET, "Unable to connect to the internet", "Check your network.",
                  "Error code: SYS_1009\n\n<color=#88FFFB>Unable to connect to the internet</color>", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErrorScreenTest, BothButtonsStartHiddenAndALaterErrorLeavesExactlyOne) {
    EXPECT_FALSE(error()->btnClose->gameObject()->activeSelf());
    EXPECT_FALSE(error()->btnShowAppInStore->gameObject()->activeSelf());
    gameManager->ShowError(ErrorCode::SYS_GameVersionMismatch, "Please update the app from the play store.", "");
    // The first error turned the store button on. The second must hide it again as well as show
    // the close button, because the same screen object is reused.
    gameManager->ShowError(ErrorCode::SYS_NO_INTERNET, "Unable to connect to the internet", "");
    EXPECT_TRUE(Shown(error()->btnClose));
    EXPECT_FALSE(Shown(error()->btnShowAppInStore));
}

TEST_F(ErrorScreenTest, CloseQuitsTheApplication) {
    gameManager->ShowError(ErrorCode::SYS_InternalError, "Oops", "");
    ASSERT_TRUE(error()->btnClose->Click());
    EXPECT_TRUE(world->engine().quitRequested());
    // Closing only quits; the store page belongs to the other button.
    EXPECT_TRUE(engine::Device::OpenedURLs().empty());
}

TEST_F(ErrorScreenTest, StoreButtonOpensTheStorePageThenQuits) {
    gameManager->ShowError(ErrorCode::SYS_GameVersionMismatch, "Please update the app from the play store.", "");
    ASSERT_TRUE(error()->btnShowAppInStore->Click());
    EXPECT_EQ(engine::Device::OpenedURLs(),
              (std::vector<std::string>{"market://details?id=com.zelmarquintovaryth.korvalemish"}));
    EXPECT_TRUE(world->engine().quitRequested());
}

TEST_F(ErrorScreenTest, TheErrorScreenDrawsAboveTheOtherGlobalScreens) {
    engine::GameObject* root = gameManager->gameObject();
    ASSERT_GT(root->childCount(), 0u);
    // Later siblings are drawn over earlier ones, so being the last child keeps the error on top.
    // The checks below fix the rest of the order: overlay, then loading, then error.
    EXPECT_EQ(root->child(root->childCount() - 1), error()->gameObject());
    EXPECT_LT(gameManager->canvasLoading->gameObject()->siblingIndex(), error()->gameObject()->siblingIndex());
    EXPECT_LT(overlay->gameObject()->siblingIndex(), gameManager->canvasLoading->gameObject()->siblingIndex())
        << "a popup never covers the loading overlay";
}

}  // namespace
