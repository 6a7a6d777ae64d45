// The local sign-in stand-in: outcomes, sign-out, and completions on the frame loop.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/main_thread.h"
#include "engine/paths.h"
#include "services/sign_in.h"
#include "test_world.h"

namespace {

using services::LocalSignIn;
using services::SignInStatus;

// Waits for the answer with a single Drain, so it relies on the completion being queued by the
// time the call returns. An empty result means that it did not run.
std::optional<SignInStatus> Authenticate(LocalSignIn& accounts) {
    std::optional<SignInStatus> out;
    accounts.Authenticate([&](SignInStatus s) { out = s; });
    EXPECT_FALSE(out) << "completion ran inside the call";
    engine::MainThread::Drain();
    return out;
}

TEST(SignInTest, AuthenticateSignsTheNamedAccountIn) {
    engine::MainThread::Clear();
    LocalSignIn accounts;
    // With no address named there is nobody to sign in, and the answer is NotAuthenticated.
    EXPECT_EQ(Authenticate(accounts), SignInStatus::NotAuthenticated);
    EXPECT_FALSE(accounts.SignedInEmail());

    accounts.SetAccountEmail("aki@example.com");
    EXPECT_EQ(Authenticate(accounts), SignInStatus::Success);
    EXPECT_EQ(accounts.SignedInEmail(), "aki@example.com");

    bool signedOut = false;
    accounts.SignOut([&] { signedOut = true; });
    // The sign-out takes effect at once, while its callback waits for the next drain; the two
    // checks around Drain tell these apart.
    EXPECT_FALSE(accounts.SignedInEmail());
    engine::MainThread::Drain();
    EXPECT_TRUE(signedOut);
}

TEST(SignInTest, ScriptedStatusIsReportedOnceAndSignsNobodyIn) {
    engine::MainThread::Clear();
    // An address is named from the start, so the failures below can come only from the script.
    LocalSignIn accounts("aki@example.com");
    for (SignInStatus status : {SignInStatus::Canceled, SignInStatus::NetworkError, SignInStatus::UiSignInRequired}) {
        accounts.FailNextAuthenticate(status);
        EXPECT_EQ(Authenticate(accounts), status);
        EXPECT_FALSE(accounts.SignedInEmail());
    }
    // Nothing is scripted any more, so the named account signs in. A failure that stayed in force
    // would show up here.
    EXPECT_EQ(Authenticate(accounts), SignInStatus::Success);
}

// Pins each status to its number and name, so that reordering the enum or inserting a value in the
// middle fails here.
TEST(SignInTest, StatusNamesAndNumbers) {
    struct Case {
        SignInStatus status;
        int number;
        const char* name;
    } cases[] = {{SignInStatus::Success, 0, "Success"},         {SignInStatus::UiSignInRequired, 1, "UiSignInRequired"},
                 {SignInStatus::DeveloperError, 2, "DeveloperError"}, {SignInStatus::NetworkError, 3, "NetworkError"},
                 {SignInStatus::InternalError, 4, "InternalError"}, {SignInStatus::Canceled, 5, "Canceled"},
                 {SignInStatus::AlreadyInProgress, 6, "AlreadyInProgress"}, {SignInStatus::Failed, 7, "Failed"},
                 {SignInStatus::NotAuthenticated, 8, "NotAuthenticated"}};
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.status), c.number);
        EXPECT_EQ(services::SignInStatusName(c.status), c.name);
    }
}

TEST(SignInTest, TheAccountFileAndItsFoldersAreTheOwnersAlone) {
    namespace fs = std::filesystem;
    engine::MainThread::Clear();
    testing_support::TempDir dir;
    // The data folder doesn't exist yet, so the modes checked below are those given by the code
    // that creates it.
    engine::Paths::SetDataDir(dir.path() / "data");
    auto accounts = LocalSignIn::KeptInDataFolder();
    EXPECT_EQ(Authenticate(*accounts), SignInStatus::Success);
    // Keeps just the nine permission bits, without set-group-ID and the like.
    auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    EXPECT_EQ(mode(LocalSignIn::AccountFile()), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(mode(LocalSignIn::AccountFile().parent_path()), fs::perms::owner_all);
    EXPECT_EQ(mode(dir.path() / "data"), fs::perms::owner_all);

    // A file left readable by an older version is narrowed when it is next read.
    fs::permissions(LocalSignIn::AccountFile(), fs::perms::owner_read | fs::perms::owner_write |
                                                    fs::perms::group_read | fs::perms::others_read);
    // A second object on the same file stands for the next start of the program. Its sign-in must
    // succeed and also bring the file back from 0644 to 0600.
    auto nextStart = LocalSignIn::KeptInDataFolder();
    EXPECT_EQ(Authenticate(*nextStart), SignInStatus::Success);
    EXPECT_EQ(mode(LocalSignIn::AccountFile()), fs::perms::owner_read | fs::perms::owner_write);
    // The data folder is a process-wide setting; left alone, it would point later tests at a
    // temporary folder that is gone.
    engine::Paths::SetDataDir({});
}

}  // namespace
