// Sign-in: the desktop account stand-in, the sign-in manager's outcomes, and the password form.
#include <gtest/gtest.h>

#include "entry/gpgs_manager.h"
#include "backend/password_hash.h"
#include "entry/setup_password.h"
#include "content/template.h"
#include "engine/debug_log.h"
#include "engine/paths.h"
#include "game_world.h"

using namespace testing_support;

namespace {

using services::SignInStatus;

// Checks sign-in at three levels: the locally kept account, the manager that turns a sign-in
// status into callbacks and log lines, and the form that stores a password. The account tests need
// only a bare world, while the manager and the form run in a game world with services. Answers
// come through callbacks, popups or stored documents after some frames, so the tests start an
// action, let frames pass and then look.
class AccountFileTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;

    // The result stays empty if no answer comes within two frames, so comparing it with a status
    // also proves that the callback ran.
    std::optional<SignInStatus> Authenticate(services::LocalSignIn& accounts) {
        std::optional<SignInStatus> out;
        accounts.Authenticate([&](SignInStatus s) { out = s; });
        world.Frames(2);
        return out;
    }
};

TEST_F(AccountFileTest, FirstStartChoosesAnAccountThatLaterStartsSignInAgain) {
    auto first = services::LocalSignIn::KeptInDataFolder();
    EXPECT_FALSE(first->SignedInEmail());
    ASSERT_EQ(Authenticate(*first), SignInStatus::Success);
    std::string email = first->SignedInEmail().value_or("");
    EXPECT_TRUE(services::LocalSignIn::IsUsableEmail(email)) << email;
    EXPECT_TRUE(std::filesystem::exists(services::LocalSignIn::AccountFile()));

    bool signedOut = false;
    first->SignOut([&] { signedOut = true; });
    world.Frames(1);
    EXPECT_TRUE(signedOut);
    EXPECT_FALSE(first->SignedInEmail());
    // Signing out ends the session but does not drop the chosen address: the next sign-in must
    // bring back the same one instead of choosing anew.
    ASSERT_EQ(Authenticate(*first), SignInStatus::Success);
    EXPECT_EQ(first->SignedInEmail(), email);

    // A second object stands for the next start of the program. It shares no memory with the
    // first, so it can know the address only from the data folder.
    auto nextStart = services::LocalSignIn::KeptInDataFolder();
    ASSERT_EQ(Authenticate(*nextStart), SignInStatus::Success);
    EXPECT_EQ(nextStart->SignedInEmail(), email);
}

TEST_F(AccountFileTest, DamagedAccountFileFailsTheSignInAndIsKept) {
    // No sign-in has run yet, so the folder for the account file may not exist and the write below
    // needs it.
    std::filesystem::create_directories(services::LocalSignIn::AccountFile().parent_path());
    ASSERT_TRUE(engine::WriteFileAtomic(services::LocalSignIn::AccountFile(), "../not an address"));
    auto accounts = services::LocalSignIn::KeptInDataFolder();
    EXPECT_EQ(Authenticate(*accounts), SignInStatus::Failed);
    EXPECT_FALSE(accounts->SignedInEmail());
    EXPECT_EQ(engine::ReadFile(services::LocalSignIn::AccountFile()), "../not an address");
}

TEST(AccountEmailTest, UsableAddresses) {
    // The refused rows cover an empty text, a missing part on either side of the @, a second @, a
    // slash, two dots in a row and a space. The address becomes part of a document path,
    // "user_accounts/" plus the address, where a slash would add a level.
    struct Case {
        const char* email;
        bool usable;
    } cases[] = {{"aki@example.com", true}, {"a.b+c-d_e@x.y", true}, {"", false},           {"@example.com", false},
                 {"aki@", false},           {"a@b@c", false},        {"a/b@example.com", false}, {"a..b@x.y", false},
                 {"aki @x.y", false}};
    for (const Case& c : cases) EXPECT_EQ(services::LocalSignIn::IsUsableEmail(c.email), c.usable) << c.email;
}

class GpgsManagerTest : public GameWorld {
protected:
    GpgsManagerTest() : GameWorld(kServices) {}
    // Base classes are built before members, so the game world already exists when this
    // initializer runs.
    GpgsManager* gpgs = GpgsManager::Create();
};

TEST_F(GpgsManagerTest, StatusesCallTheirActions) {
    // The statuses fall into three groups: Success calls the first action, the next four call the
    // failure action, and the last four call neither and show only in the log.
    struct Case {
        SignInStatus status;
        int successes, failures;
        const char* line;
    } cases[] = {
        {SignInStatus::Success, 1, 0, "GPGS: Authentication Succeeded."},
        {SignInStatus::NetworkError, 0, 1, "GPGS: Result: NetworkError"},
        {SignInStatus::Canceled, 0, 1, "GPGS: Result: Canceled"},
        {SignInStatus::Failed, 0, 1, "GPGS: Result: Failed"},
        {SignInStatus::NotAuthenticated, 0, 1, "GPGS: Result: NotAuthenticated"},
        {SignInStatus::UiSignInRequired, 0, 0, "GPGS: Result: UiSignInRequired"},
        {SignInStatus::DeveloperError, 0, 0, "GPGS: Result: DeveloperError"},
        {SignInStatus::InternalError, 0, 0, "GPGS: Result: InternalError"},
        {SignInStatus::AlreadyInProgress, 0, 0, "GPGS: Result: AlreadyInProgress"},
    };
    for (const Case& c : cases) {
        // Without this, a line logged for an earlier row could satisfy the checks of a later one.
        engine::DebugLog::ClearRecent();
        // A failure is ordered for one call only, so each failing row sets its own. Success is
        // what the local account answers without an order.
        if (c.status != SignInStatus::Success) services::PlayGames::LocalAccounts()->FailNextAuthenticate(c.status);
        int successes = 0, failures = 0;
        gpgs->Authenticate([&] { ++successes; }, [&] { ++failures; });
        world->Frames(2);
        EXPECT_EQ(successes, c.successes) << c.line;
        EXPECT_EQ(failures, c.failures) << c.line;
        EXPECT_TRUE(engine::DebugLog::Contains("GPGS: Attempting to authenticate...")) << c.line;
        EXPECT_TRUE(engine::DebugLog::Contains(c.line)) << c.line;
    }
}

TEST_F(GpgsManagerTest, SecondAuthenticateReusesTheClientAndSignOutLogs) {
    EXPECT_EQ(gpgs->client(), nullptr);
    gpgs->Authenticate({}, {});
    services::SignIn* activated = gpgs->client();
    ASSERT_NE(activated, nullptr);
    // No frame has passed since the first call, so the client has to exist as soon as Authenticate
    // returns, and the second call has to find it. Both calls also show that empty callbacks are
    // accepted.
    gpgs->Authenticate({}, {});
    EXPECT_EQ(gpgs->client(), activated);
    world->Frames(2);

    bool done = false;
    gpgs->SignOut([&] { done = true; });
    world->Frames(2);
    EXPECT_TRUE(done);
    EXPECT_TRUE(engine::DebugLog::Contains("GPGS: Signed out"));
    EXPECT_EQ(GameUtility::GetPlayerEmail(), "");
}

class SetupPasswordTest : public GameWorld {
protected:
    // The template has to be registered before Open can instantiate it.
    SetupPasswordTest() : GameWorld(kServices) { SetupPassword::RegisterTemplate(); }

    SetupPassword* Open() {
        auto* object = content::Instantiate(SetupPassword::kTemplate, nullptr);
        Settle();
        return object->GetComponent<SetupPassword>();
    }
    std::optional<docdb::Document> Account() { return Doc(std::string("user_accounts/") + kEmail); }
};

TEST_F(SetupPasswordTest, LengthIsCheckedBeforeTheConfirmation) {
    // "seven77" has seven characters and also differs from its confirmation, so its notice shows
    // which check comes first. The second row repeats one four-byte sequence four times and gets
    // past the length check to the mismatch. "eight888" has exactly the eight characters needed,
    // and the last row shows that letter case counts.
    struct Case {
        const char* password;
        const char* confirm;
        const char* notice;
    } cases[] = {
        {"seven77", "different", SetupPassword::kTooShortText},
        {"\xF0\x9F\x94\xA5\xF0\x9F\x94\xA5\xF0\x9F\x94\xA5\xF0\x9F\x94\xA5", "x", SetupPassword::kMismatchText},
        {"eight888", "eight889", SetupPassword::kMismatchText},
        {"eight888", "EIGHT888", SetupPassword::kMismatchText},
    };
    SetupPassword* form = Open();
    for (const Case& c : cases) {
        // Takes the previous row's popup down, so the text read below belongs to this row.
        OverlayManager::Instance->ForceHideAllWindows();
        form->password->SetText(c.password);
        form->confirmPassword->SetText(c.confirm);
        form->Submit();
        world->Frames(1);
        EXPECT_EQ(Popup(), c.notice) << c.password;
    }
    Settle();
    // None of the refused submits may have created the account document.
    EXPECT_FALSE(Account());
}

TEST_F(SetupPasswordTest, EightCharactersAreStoredHashedAndTheFormCloses) {
    SetupPassword* form = Open();
    EXPECT_EQ(Popup(), "") << "an account without a password shows no popup";
    form->password->SetText("eight888");
    form->confirmPassword->SetText("eight888");
    form->Submit();
    ASSERT_TRUE(UntilReal([&] { return Popup() == SetupPassword::kUpdatedText; }));
    EXPECT_FALSE(form->gameObject()->activeSelf());
    EXPECT_FALSE(LoadingShown());
    // A missing account becomes an empty document here, so the test goes on to its checks instead
    // of reading an empty optional.
    std::string stored = Account().value_or(docdb::Document{})["password"].ToText();
    EXPECT_NE(stored, "eight888");
    EXPECT_TRUE(PasswordHash::Verify("eight888", stored));

    OverlayManager::Instance->ForceHideAllWindows();
    // Activating the form makes it look at the account again. A password is stored by now, so the
    // notice appears without a submit.
    form->gameObject()->SetActive(true);
    ASSERT_TRUE(Until([&] { return Popup() == SetupPassword::kAlreadySetText; }));
    EXPECT_FALSE(LoadingShown());
}

}  // namespace
