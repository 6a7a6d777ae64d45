// User document, account and ban operations of the access layer, through the real store.
#include <gtest/gtest.h>

#include <ostream>

#include "backend/password_hash.h"
#include "data/account_characters.h"
#include "engine/debug_log.h"
#include "game_world.h"

using namespace testing_support;

namespace save_test {
namespace {

using docdb::Document;
using docdb::Map;

std::string Texts(const std::optional<std::vector<std::string>>& list) {
    // A missing list gives "none" and an empty one "[]", so the two stay distinct; entries a and b
    // give "[a,b]".
    if (!list) return "none";
    std::string out;
    for (const auto& t : *list) out += (out.empty() ? "" : ",") + t;
    return "[" + out + "]";
}

std::string NameOf(const std::optional<Document>& doc) {
    return doc ? docdb::FieldOrNull(*doc, "name").ToText() : "none";
}

// One operation: how to start it (its callback writes a summary into `got`), what a success
// reports, and the failure that makes it show `code` (none: it has no failure check).
struct OpCase {
    const char* name;
    // `got` has to end up non-empty: the success test waits for that as the sign that the callback
    // ran.
    std::function<void(FirebaseManager&, std::string& got)> start;
    const char* success;
    unsigned failOps;
    std::optional<ErrorCode> code;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const OpCase& c, std::ostream* os) { *os << c.name; }

std::vector<OpCase> OpCases() {
    // Captured by value in the lambdas below, since they run after this function has returned.
    const std::string other = "user_Other0000000";
    // A document that is not there is an answer, not a failure: the rows ending in Missing expect
    // "none" or "no" and no error screen. The same rows with an injected failure expect their
    // code, which keeps the two outcomes apart.
    return {
        {"LoadUserDocument", [](FirebaseManager& f, std::string& g) { f.LoadUserDocument([&g](auto d) { g = NameOf(d); }); },
         "Aki-99", docdb::kOpGet, ErrorCode::FBFS_CantGetUser},
        {"LoadUserDocumentById",
         [other](FirebaseManager& f, std::string& g) { f.LoadUserDocumentById(other, [&g](auto d) { g = NameOf(d); }); },
         "Ren", docdb::kOpGet, ErrorCode::FBFS_CantGetUser},
        {"LoadUserDocumentByIdMissing",
         [](FirebaseManager& f, std::string& g) { f.LoadUserDocumentById("user_Nobody", [&g](auto d) { g = NameOf(d); }); },
         "none", docdb::kOpGet, ErrorCode::FBFS_CantGetUser},
        {"CheckUserExists",
         [](FirebaseManager& f, std::string& g) { f.CheckUserExists(kUserId, [&g](bool e) { g = e ? "yes" : "no"; }); },
         "yes", docdb::kOpGet, ErrorCode::FBFS_CantGetUser},
        {"CheckUserExistsMissing",
         [](FirebaseManager& f, std::string& g) { f.CheckUserExists("user_Nobody", [&g](bool e) { g = e ? "yes" : "no"; }); },
         "no", docdb::kOpGet, ErrorCode::FBFS_CantGetUser},
        {"IsNameTaken", [](FirebaseManager& f, std::string& g) { f.IsNameTaken("Ren", [&g](bool t) { g = t ? "taken" : "free"; }); },
         "taken", docdb::kOpQuery, std::nullopt},
        {"IsNameTakenIsExact",
         [](FirebaseManager& f, std::string& g) { f.IsNameTaken("ren", [&g](bool t) { g = t ? "taken" : "free"; }); },
         "free", docdb::kOpQuery, std::nullopt},
        {"UpdateUserDocument",
         [](FirebaseManager& f, std::string& g) { f.UpdateUserDocument({{"callout", 3}}, [&g] { g = "done"; }); }, "done",
         docdb::kOpMerge, ErrorCode::FBFS_CantUpdateUser},
        {"UpdateUserById",
         [other](FirebaseManager& f, std::string& g) { f.UpdateUserById({{"callout", 3}}, other, [&g] { g = "done"; }); },
         "done", docdb::kOpMerge, ErrorCode::FBFS_CantUpdateUser},
        // A character is removed from its own account only, in one transaction with its document.
        {"DeleteUserDocument",
         [](FirebaseManager& f, std::string& g) {
             // Only the id is filled in, as it names the document to delete. A record without an
             // id is refused with the same error code, as WritesLandWhereTheyShould shows.
             PlayerData p;
             p.id = kUserId;
             f.DeleteUserDocument(p, [&g] { g = "done"; });
         },
         "done", docdb::kOpTransaction, ErrorCode::FBFS_CantDeleteUser},
        {"SetAccountUserIds",
         [](FirebaseManager& f, std::string& g) { f.SetAccountUserIds(kEmail, {kUserId, "user_B"}, [&g] { g = "done"; }); },
         "done", docdb::kOpMerge, ErrorCode::FBFS_CantUpdateUserAccount},
        {"LoadUserAccount",
         [](FirebaseManager& f, std::string& g) {
             // The account seeded for these rows has no name field, so its email serves as the
             // summary. In the row for a missing account NameOf is enough, since it gives "none"
             // anyway.
             f.LoadUserAccount(kEmail, [&g](auto d) { g = d ? docdb::FieldOrNull(*d, "email").ToText() : "none"; });
         },
         kEmail, docdb::kOpGet, ErrorCode::FBFS_CantGetUserAccount},
        {"LoadUserAccountMissing",
         [](FirebaseManager& f, std::string& g) { f.LoadUserAccount("ren@example.com", [&g](auto d) { g = NameOf(d); }); },
         "none", docdb::kOpGet, ErrorCode::FBFS_CantGetUserAccount},
        {"GetEmailBlacklist", [](FirebaseManager& f, std::string& g) { f.GetEmailBlacklist([&g](auto l) { g = Texts(l); }); },
         "[spam@example.com,bot@example.com]", docdb::kOpGet, ErrorCode::FBFS_CantGetEmailBlacklist},
        {"LoadWhitelistMissing", [](FirebaseManager& f, std::string& g) { f.LoadWhitelist([&g](auto l) { g = Texts(l); }); },
         "none", docdb::kOpGet, ErrorCode::FBFS_CantGetEmailBlacklist},
        {"CheckDeviceBanned",
         [](FirebaseManager& f, std::string& g) { f.CheckDeviceBanned([&g] { g = "banned"; }, [&g] { g = "clear"; }); },
         "clear", docdb::kOpQuery, std::nullopt},
        {"CheckEmailBanned",
         [](FirebaseManager& f, std::string& g) { f.CheckEmailBanned([&g](bool b) { g = b ? "banned" : "clear"; }); },
         "banned", docdb::kOpQuery, std::nullopt},
    };
}

class UserOperationTest : public GameWorld, public ::testing::WithParamInterface<OpCase> {
protected:
    UserOperationTest() : GameWorld(kServices) {}
    void SetUp() override {
        Play();
        SeedUserDocument();
        ASSERT_TRUE(store->Set("users/user_Other0000000", {{"name", "Ren"}}).ok());
        ASSERT_TRUE(store->Set(std::string("user_accounts/") + kEmail, {{"email", kEmail}, {"user_ids", docdb::List{kUserId}}}).ok());
        // The blacklist is stored but no whitelist, which is what the LoadWhitelistMissing row
        // relies on.
        ASSERT_TRUE(store->Set("blacklist/email", {{"list", docdb::List{"spam@example.com", "bot@example.com"}}}).ok());
        // The entry has the player's email but another device, so from one record the email check
        // answers "banned" and the device check "clear".
        ASSERT_TRUE(store->Set("ban_list/b1", {{"email", kEmail}, {"device_unique_id", "another-device"}}).ok());
    }
};

TEST_P(UserOperationTest, CallsBackOnTheMainThreadAfterTheCall) {
    std::string got;
    GetParam().start(*access, got);
    EXPECT_EQ(got, "") << "never inside the call";
    EXPECT_TRUE(Until([&] { return !got.empty(); }));
    EXPECT_EQ(got, GetParam().success);
    EXPECT_FALSE(ErrorShown());
}

TEST_P(UserOperationTest, FailureShowsItsCodeAndCallsNothing) {
    const OpCase& c = GetParam();
    // Read before the failure is injected, since this read goes through the same store and could
    // use the failure up.
    const Document before = UserDoc();
    store->InjectFailure(FailNext(c.failOps));
    std::string got;
    c.start(*access, got);
    // Rows without a code show no error screen to wait for, so the test settles instead and then
    // checks that the callback left `got` empty.
    Settle();
    EXPECT_EQ(got, "");
    EXPECT_EQ(ShownCode(), c.code ? CodeOf(*c.code) : "");
    EXPECT_EQ(UserDoc(), before);
}

INSTANTIATE_TEST_SUITE_P(Operations, UserOperationTest, ::testing::ValuesIn(OpCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike UserOperationTest, SetUp seeds no user document here, because several tests need it
// missing, altered or created by the operation itself. Tests that want it call SeedUserDocument.
class UserDocumentOpsTest : public GameWorld {
protected:
    UserDocumentOpsTest() : GameWorld(kServices) {}
    void SetUp() override { Play(); }
};

TEST_F(UserDocumentOpsTest, WritesLandWhereTheyShould) {
    SeedUserDocument();
    bool done = false;
    // This write and the next go to one account document without waiting in between. The list from
    // the first must survive the second, so the document ends with three fields.
    access->SetAccountUserIds(kEmail, {kUserId, "user_B"});
    access->SaveUserAccount(kEmail, {{"is_email_verified", true}, {"email", kEmail}});
    access->UpdateUserById({{"friends_max", 5}}, "user_Other0000000");
    // An empty PlayerData has no id, so this call raises the delete error. The update started
    // after it must still go through and report back.
    access->DeleteUserDocument(PlayerData());
    access->UpdateUserDocument({{"callout", 4}}, [&] { done = true; });
    EXPECT_TRUE(Until([&] { return done; }));
    Settle();
    EXPECT_EQ(Doc(std::string("user_accounts/") + kEmail),
              (Document{{"user_ids", docdb::List{kUserId, "user_B"}}, {"is_email_verified", true}, {"email", kEmail}}));
    EXPECT_EQ(Doc("users/user_Other0000000"), (Document{{"friends_max", 5}})) << "merge creates a missing document";
    EXPECT_EQ(UserDoc().at("callout"), docdb::Value(4));
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantDeleteUser)) << "a player without an id names no document";
}

TEST_F(UserDocumentOpsTest, IdsThatAreNotOneSegmentNeverReachTheStore) {
    // The id "a/friends/b" put after "users/" would name this real document, so an id let through
    // unchecked would reach it: the merge row would turn x from 1 into 2.
    ASSERT_TRUE(store->Set("users/a/friends/b", {{"x", 1}}).ok());
    struct Case {
        std::function<void(FirebaseManager&, bool&)> start;
        ErrorCode code;
    } cases[] = {
        {[](FirebaseManager& f, bool& c) { f.LoadUserDocumentById("a/friends/b", [&c](auto) { c = true; }); },
         ErrorCode::FBFS_CantGetUser},
        {[](FirebaseManager& f, bool& c) { f.MergeUserDocumentById({{"x", 2}}, "a/friends/b", [&c] { c = true; }); },
         ErrorCode::FBFS_CantUpdateUser},
        {[](FirebaseManager& f, bool& c) { f.SaveUserAccount("", {{"email", "x"}}, [&c] { c = true; }); },
         ErrorCode::FBFS_CantUpdateUserAccount},
        {[](FirebaseManager& f, bool& c) { f.LoadUserAccount("..", [&c](auto) { c = true; }); },
         ErrorCode::FBFS_CantGetUserAccount},
    };
    for (const Case& c : cases) {
        // Hides the screen left by the previous row; its code could otherwise pass for this row's.
        gameManager->canvasError->gameObject()->SetActive(false);
        bool called = false;
        c.start(*access, called);
        Settle();
        EXPECT_FALSE(called);
        EXPECT_EQ(ShownCode(), CodeOf(c.code));
    }
    EXPECT_EQ(Doc("users/a/friends/b"), (Document{{"x", 1}}));
}

TEST_F(UserDocumentOpsTest, BannedOwnDocumentBansInsteadOfCallingBack) {
    SeedUserDocument();
    ASSERT_TRUE(store->Merge(UserPath(), {{"is_banned", true}}).ok());
    bool called = false;
    // Both operations must stop at the ban flag: neither callback runs, and the error screen
    // stands in for them. The seeded document is bound to this device, so without the flag
    // VerifyDeviceId would have run its action.
    access->LoadUserDocument([&](auto) { called = true; });
    bool verified = false;
    access->VerifyDeviceId([&] { verified = true; });
    Settle();
    EXPECT_FALSE(called);
    EXPECT_FALSE(verified);
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::SYS_PlayerBanned));
    EXPECT_NE(ShownTitle().find(GameUtility::BannedAccountMessage), std::string::npos);
    EXPECT_EQ(UserDoc().at("is_banned"), docdb::Value(true));

    bool other = false;
    ASSERT_TRUE(store->Set("users/user_Banned", {{"is_banned", true}}).ok());
    access->LoadUserDocumentById("user_Banned", [&](auto d) { other = d.has_value(); });
    EXPECT_TRUE(Until([&] { return other; })) << "another player's document has no ban test";
}

TEST_F(UserDocumentOpsTest, DeviceCheckRunsTheActionOnlyOnTheBoundDevice) {
    // `rebound` means that the document names this device afterwards. A foreign or absent
    // device_id shows the violation and withholds the action, but this device is also written in,
    // so a later check from here would find it bound.
    struct Case {
        const char* what;
        std::function<void(GameWorld&)> seed;
        bool verified;
        std::string code;
        bool rebound;
    } cases[] = {
        {"bound here", [](GameWorld& w) { w.SeedUserDocument(); }, true, "", false},
        {"bound elsewhere", [](GameWorld& w) { w.SeedUserDocument("another-device"); }, false,
         CodeOf(ErrorCode::SYS_SINGLE_SESSION_VIOLATION), true},
        {"no device_id",
         [](GameWorld& w) {
             w.SeedUserDocument();
             // DeleteField takes the key out of the document, so this row is about an absent
             // device_id and not an empty one.
             ASSERT_TRUE(w.store->Update(w.UserPath(), {{"device_id", docdb::DeleteField()}}).ok());
         },
         false, CodeOf(ErrorCode::SYS_SINGLE_SESSION_VIOLATION), true},
        {"no document", [](GameWorld&) {}, false, CodeOf(ErrorCode::FBFS_CantGetUser), false},
        {"read fails",
         [](GameWorld& w) {
             w.SeedUserDocument("another-device");
             // Injected after the seeding, so that the failure is left for the read that
             // VerifyDeviceId makes.
             w.store->InjectFailure(FailNext(docdb::kOpGet, "users/"));
         },
         false, CodeOf(ErrorCode::FBFS_CantGetUser), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one world. Removing the document and hiding both screens keeps one row's
        // result out of the next, and the "no document" row depends on the removal.
        ASSERT_TRUE(store->Delete(UserPath()).ok());
        gameManager->canvasError->gameObject()->SetActive(false);
        gameManager->HideLoading();
        c.seed(*this);
        bool verified = false;
        access->VerifyDeviceId([&] { verified = true; });
        // The loading screen has to be up when the call returns, before the read has answered.
        EXPECT_TRUE(LoadingShown());
        EXPECT_EQ(gameManager->canvasLoading->desc->text, FirebaseManager::kVerifyingText);
        Settle();
        Settle();  // the takeover is written from the read's continuation
        EXPECT_EQ(verified, c.verified);
        EXPECT_EQ(ShownCode(), c.code);
        if (c.code == CodeOf(ErrorCode::SYS_SINGLE_SESSION_VIOLATION)) {
            EXPECT_NE(ShownTitle().find(FirebaseManager::kDeviceChangedTitle), std::string::npos);
        }
        if (c.verified) {
            EXPECT_TRUE(LoadingShown()) << "the action hides it, not the check";
        }
        auto doc = Doc(UserPath());
        if (c.rebound) {
            EXPECT_EQ(doc->at("device_id"), docdb::Value(engine::Device::Identifier()));
        }
        // A merge would create the missing document with device_id as its sole field, so the
        // takeover must not write when the read found nothing.
        if (std::string(c.what) == "no document") {
            EXPECT_FALSE(doc) << "no document of one field is made";
        }
    }
}

// The document and the account's list are made together; an id whose document exists is
// never made again over it, and a failed commit makes neither.
TEST_F(UserDocumentOpsTest, CreationUsesServerTimeAndNeverReplacesADocument) {
    // A fixed server time lets the whole created document be compared with what NewDocument builds
    // from the same record, device and stamp.
    SetServerTime(Utc(2024, 5, 6, 7, 8));
    store->InjectFailure(FailNext(docdb::kOpTransaction));
    access->CreateUserDocument(FilledRecord(), [] { ADD_FAILURE() << "a failed creation reports none"; });
    EXPECT_TRUE(Until([&] { return ErrorShown(); }));
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantCreateUser));
    EXPECT_FALSE(Doc(UserPath()));
    // Cleared so that the later checks see their own result: the successful creation must leave no
    // error, and the wait after the third creation must not end on this old screen.
    gameManager->canvasError->gameObject()->SetActive(false);

    bool created = false;
    access->CreateUserDocument(FilledRecord(), [&] { created = true; });
    EXPECT_TRUE(Until([&] { return created; }));
    const docdb::Timestamp stamp = docdb::Timestamp::FromDateTime(Utc(2024, 5, 6, 7, 8));
    EXPECT_EQ(UserDoc(), UserDocumentCodec::NewDocument(FilledRecord(), engine::Device::Identifier(), stamp));
    EXPECT_EQ(docdb::FieldOrNull(Doc(std::string("user_accounts/") + kEmail).value_or(Document{}), "user_ids"),
              docdb::Value(docdb::List{kUserId}));
    EXPECT_TRUE(engine::DebugLog::Contains("New firestore user created: Aki-99"));
    EXPECT_FALSE(ErrorShown());

    // The exact comparison at the end would reveal a replacement, which drops "stale", as well as
    // a merge, which adds the new document's fields.
    ASSERT_TRUE(store->Set(UserPath(), {{"gold", 999}, {"stale", true}}).ok());
    bool again = false;
    access->CreateUserDocument(FilledRecord(), [&] { again = true; });
    EXPECT_TRUE(Until([&] { return ErrorShown(); }));
    EXPECT_FALSE(again);
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantCreateUser));
    EXPECT_EQ(UserDoc(), (Document{{"gold", 999}, {"stale", true}}));
}

// The account's "user_ids" is written from the save selection's list: a created character is
// in it at once (before onSuccess runs), a failed creation adds nothing.
TEST_F(UserDocumentOpsTest, CreationAddsTheCharacterToTheAccountsList) {
    // An older id is put in the list first, to show that creation appends the new one and keeps
    // what was there.
    AccountCharacters::ids = {"user_Older00000001"};
    std::vector<std::string> seen;
    access->CreateUserDocument(FilledRecord(), [&] { seen = AccountCharacters::ids; });
    ASSERT_TRUE(Until([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"user_Older00000001", kUserId}));

    store->InjectFailure(FailNext(docdb::kOpTransaction));
    access->CreateUserDocument(FilledRecord(), nullptr);
    EXPECT_TRUE(Until([&] { return ErrorShown(); }));
    EXPECT_EQ(AccountCharacters::ids, (std::vector<std::string>{"user_Older00000001", kUserId}));
}

TEST_F(UserDocumentOpsTest, PasswordIsStoredAsASaltedSlowHash) {
    bool first = false, second = false;
    // The hash runs on a worker for a good part of a real second; the virtual clock runs ahead.
    constexpr double kHashLimit = 3600;
    access->SetAccountPassword(kEmail, "correct horse", [&] { first = true; });
    ASSERT_TRUE(Until([&] { return first; }, kHashLimit));
    const std::string stored = Doc(std::string("user_accounts/") + kEmail).value_or(Document{})["password"].ToText();
    access->SetAccountPassword(kEmail, "correct horse", [&] { second = true; });
    ASSERT_TRUE(Until([&] { return second; }, kHashLimit));
    const std::string again = Doc(std::string("user_accounts/") + kEmail).value_or(Document{})["password"].ToText();

    // rfind with position 0 can match at the start alone, so this is a prefix test. The text opens
    // with the scheme and the iteration count of 600000, followed by the salt and the hash.
    EXPECT_EQ(stored.rfind("pbkdf2_sha256$600000$", 0), 0u) << stored;
    EXPECT_NE(stored, GameUtility::Md5Hex("correct horse"));
    EXPECT_EQ(stored.find("correct horse"), std::string::npos);
    EXPECT_NE(stored, again) << "a fresh salt each time";
    EXPECT_TRUE(PasswordHash::Verify("correct horse", stored));
    EXPECT_TRUE(PasswordHash::Verify("correct horse", again));
    EXPECT_FALSE(engine::DebugLog::Contains("correct horse"));

    bool loaded = false;
    access->LoadUserAccount(kEmail, [&](auto d) { loaded = d && docdb::FindField(*d, "password"); });
    EXPECT_TRUE(Until([&] { return loaded; })) << "the game only tests whether one is set";
}

// The text with the base64 character at `at` replaced by another (the first character of a
// base64 run carries only data bits, never padding bits).
std::string Flipped(std::string text, std::size_t at) {
    // The result must differ from the input: 'A' becomes 'B', and any other character, such as
    // 'Q', becomes 'A'.
    text[at] = text[at] == 'A' ? 'B' : 'A';
    return text;
}

TEST(PasswordHashTest, VerifiesOnlyTheRightPasswordAgainstAWellFormedText) {
    // 1000 iterations keep the many Verify calls quick. The count is read back from the text, so
    // Verify need not be told which one was used.
    const std::string stored = PasswordHash::Create("hunter22", 1000);
    ASSERT_EQ(stored.rfind("pbkdf2_sha256$1000$", 0), 0u) << "the iteration count is in the text";
    // The scheme name is 13 characters long, so the first '$' is at 13, and a find from 14 lands
    // on the one after the count, at 18 for "1000". The salt starts at 19, the hash after the last
    // '$', and substr(13) keeps all but the scheme.
    struct Case {
        const char* what;
        std::string password;
        std::string text;
        bool match;
    } cases[] = {
        {"right", "hunter22", stored, true},
        {"wrong", "hunter23", stored, false},
        {"empty password", "", stored, false},
        {"hash changed", "hunter22", Flipped(stored, stored.rfind('$') + 1), false},
        {"salt changed", "hunter22", Flipped(stored, stored.find('$', 14) + 1), false},
        {"iterations changed", "hunter22", "pbkdf2_sha256$1001" + stored.substr(stored.find('$', 14)), false},
        {"bare MD5", "hunter22", GameUtility::Md5Hex("hunter22"), false},
        {"other scheme", "hunter22", "sha1" + stored.substr(13), false},
        {"no hash", "hunter22", stored.substr(0, stored.rfind('$')), false},
        {"extra part", "hunter22", stored + "$x", false},
        {"huge iterations", "hunter22", "pbkdf2_sha256$999999999$" + stored.substr(stored.find('$', 14) + 1), false},
        {"not base64", "hunter22", "pbkdf2_sha256$1000$!!!!$????", false},
        {"empty", "hunter22", "", false},
    };
    // A malformed text must come back as false, just like a wrong password, and so must a count of
    // 999999999, which would take very long to compute.
    for (const Case& c : cases) EXPECT_EQ(PasswordHash::Verify(c.password, c.text), c.match) << c.what;
    // Zero iterations give an empty text instead of a hash, and the "empty" row above shows that
    // Verify refuses such a text.
    EXPECT_EQ(PasswordHash::Create("x", 0), "");
}

}  // namespace
}  // namespace save_test
