// The local cloud-function host: the documented answer shapes, over real HTTP, on a real store.
#include "services/cloud_functions_host.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/offline_pvp_claim_command.h"
#include "docdb/sqlite_store.h"
#include "loopback_socket.h"
#include "engine/debug_log.h"
#include "net/http_client.h"
#include "net/net_test_support.h"
#include "services/identity_token.h"
#include "services/offline_pvp_claim.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// A raw loopback connection, for what a well-behaved client never sends.
class RawClient {
public:
    // `from`: the loopback address the connection comes from (all of 127/8 is loopback).
    explicit RawClient(std::uint16_t port, const char* from = "127.0.0.1")
        : fd_(testing_support::ConnectFromLoopback(port, from)) {
        timeval wait{5, 0};
        if (fd_ >= 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~RawClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    // False once the host has stopped taking bytes.
    bool Send(std::string_view bytes) { return testing_support::SendAllBytes(fd_, bytes); }
    // True when the host has answered or hung up: something to read, or the end.
    bool Answered() {
        char byte;
        const ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }
    // One answer's status line and headers (or what came before a close or 5 s of silence).
    std::string ReadHead() {
        std::string text;
        char byte;
        while (text.find("\r\n\r\n") == std::string::npos && ::recv(fd_, &byte, 1, 0) == 1) text += byte;
        return text;
    }
    // Everything the host sends until it closes (or 5 s of silence).
    std::string ReadAll() {
        std::string text;
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return text;
            text.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_ = -1;
};

// "HTTP/1.1 413 ..." -> 413; 0 when there is no status line.
int StatusOf(const std::string& answer) {
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
    return std::atoi(answer.substr(9, 3).c_str());
}

// 2024-03-01T23:59:59.987Z
const std::chrono::system_clock::time_point kFixedNow =
    std::chrono::sys_days{std::chrono::year{2024} / 3 / 1} + 23h + 59min + 59s + 987ms;

class CloudFunctionsHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::Clear();
        engine::MainThread::MarkCurrent();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("kv-services-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        docdb::SqliteOptions storeOptions;
        storeOptions.file = dir / "docdb.sqlite";
        auto opened = docdb::SqliteStore::Open(storeOptions);
        ASSERT_TRUE(opened.ok()) << opened.message;
        store = std::move(opened.value);
        host = std::make_unique<services::CloudFunctionsHost>(*store, OfflinePvpClaimer::Shared());
        services::CloudFunctionsHost::Options options;
        options.clock = [] { return kFixedNow; };
        ASSERT_TRUE(host->Start(options));
    }

    void TearDown() override {
        host.reset();
        store.reset();
        std::filesystem::remove_all(dir);
        engine::MainThread::Clear();
    }

    net::HttpResponse Request(const std::string& method, const std::string& path, const std::string& body = "") {
        net::HttpRequest request;
        request.method = method;
        request.url = host->BaseUrl() + path;
        request.body = body;
        request.headers = {{"Content-Type", "application/json"}};
        request.timeout = 5s;
        std::optional<net::HttpResponse> result;
        client.Send(request, [&](net::HttpResponse r) { result = std::move(r); });
        nettest::PumpUntil([&] { return result.has_value(); });
        return result.value_or(net::HttpResponse{});
    }

    // The host again, with these changes to the fixture's options.
    void Restart(const std::function<void(services::CloudFunctionsHost::Options&)>& change) {
        host->Stop();
        services::CloudFunctionsHost::Options options;
        options.clock = [] { return kFixedNow; };
        change(options);
        ASSERT_TRUE(host->Start(options));
    }

    net::HttpResponse Claim(const std::string& authorization) {
        net::HttpRequest request;
        request.method = "POST";
        request.url = host->BaseUrl() + "/claimPvpOfflineSavings";
        request.body = R"({"userId":"user_aaaaaaaaaaaa"})";
        request.headers = {{"Content-Type", "application/json"}};
        if (!authorization.empty()) request.headers.push_back({"Authorization", authorization});
        request.timeout = 5s;
        std::optional<net::HttpResponse> result;
        client.Send(request, [&](net::HttpResponse r) { result = std::move(r); });
        nettest::PumpUntil([&] { return result.has_value(); });
        return result.value_or(net::HttpResponse{});
    }

    int64_t Field(const std::string& path, const std::string& field) {
        auto got = store->Get(path);
        const docdb::Value* v = got.ok() && got.value.exists() ? docdb::FindPath(*got.value.data, field) : nullptr;
        return v ? v->ToInt64(-1) : -1;
    }

    std::filesystem::path dir;
    std::unique_ptr<docdb::SqliteStore> store;
    std::unique_ptr<services::CloudFunctionsHost> host;
    net::HttpClient client;
};

TEST_F(CloudFunctionsHostTest, ServerTimeAnswersUtcIso8601) {
    const net::HttpResponse r = Request("GET", "/server-time");
    ASSERT_EQ(r.status, net::HttpStatus::Ok) << r.message;
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
    EXPECT_EQ(json::parse(r.body), json({{"serverTime", "2024-03-01T23:59:59.987Z"}}));
}

TEST(FormatServerTime, PadsEveryPartAndDropsSubMilliseconds) {
    const auto when = std::chrono::sys_days{std::chrono::year{2007} / 1 / 2} + 3h + 4min + 5s + 6ms + 999us;
    EXPECT_EQ(services::FormatServerTime(when), "2007-01-02T03:04:05.006Z");
}

struct ClaimCase {
    const char* name;
    std::optional<docdb::Document> user;  // "users/user_aaaaaaaaaaaa" before the claim
    std::string body;
    long status;
    json answer;
    int64_t tokenAfter;    // -1: no such field or document
    int64_t savingsAfter;
};

class ClaimTest : public CloudFunctionsHostTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimTest, AnswersInTheDocumentedShape) {
    const ClaimCase& c = GetParam();
    const std::string path = "users/user_aaaaaaaaaaaa";
    if (c.user) {
        ASSERT_TRUE(store->Set(path, *c.user).ok());
    }

    const net::HttpResponse r = Request("POST", "/claimPvpOfflineSavings", c.body);
    EXPECT_EQ(r.statusCode, c.status) << r.message;
    EXPECT_EQ(json::parse(r.body, nullptr, false), c.answer);
    EXPECT_EQ(Field(path, "token"), c.tokenAfter);
    EXPECT_EQ(Field(path, "offline_pvp.savings"), c.savingsAfter);
}

const std::string kBody = R"({"userId":"user_aaaaaaaaaaaa"})";
const docdb::Document kUserWithSavings = {{"token", 10}, {"offline_pvp", docdb::Map{{"wins", 7}, {"savings", 5}}}};
docdb::Document ClaimedOn(int day) {
    return {{"token", 10}, {"offline_pvp", docdb::Map{{"wins", 7}, {"savings", 5}, {"claim_day", day}}}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClaimTest,
    ::testing::Values(
        ClaimCase{"PaysTheSavings", kUserWithSavings, kBody, 200,
                  {{"response", "success"}, {"savings", 5}, {"token", 15}}, 15, 0},
        // One claim a day of the host's clock: the day paid is kept beside the savings.
        ClaimCase{"PaidTodayAlready", ClaimedOn(OfflinePvpDay(kFixedNow)), kBody, 200,
                  {{"response", services::kClaimedToday}, {"savings", 0}, {"token", 10}}, 10, 5},
        ClaimCase{"PaidYesterday", ClaimedOn(OfflinePvpDay(kFixedNow) - 1), kBody, 200,
                  {{"response", "success"}, {"savings", 5}, {"token", 15}}, 15, 0},
        ClaimCase{"NoSavingsMap", docdb::Document{{"token", 10}}, kBody, 200,
                  {{"response", services::kClaimNothing}, {"savings", 0}, {"token", 10}}, 10, -1},
        ClaimCase{"ZeroSavings", docdb::Document{{"token", 3}, {"offline_pvp", docdb::Map{{"savings", 0}}}}, kBody,
                  200, {{"response", services::kClaimNothing}, {"savings", 0}, {"token", 3}}, 3, 0},
        ClaimCase{"NegativeSavingsPayNothing",
                  docdb::Document{{"token", 3}, {"offline_pvp", docdb::Map{{"savings", -4}}}}, kBody, 200,
                  {{"response", services::kClaimNothing}, {"savings", 0}, {"token", 3}}, 3, -4},
        ClaimCase{"MissingUser", std::nullopt, kBody, 200, {{"response", services::kClaimNoUser}}, -1, -1},
        ClaimCase{"NotJson", kUserWithSavings, "{userId:", 400, {{"response", services::kClaimBadRequest}}, 10, 5},
        ClaimCase{"NotAnObject", kUserWithSavings, "[1]", 400, {{"response", services::kClaimBadRequest}}, 10, 5},
        ClaimCase{"UserIdNotText", kUserWithSavings, R"({"userId":12})", 400,
                  {{"response", services::kClaimBadRequest}}, 10, 5},
        ClaimCase{"EmptyUserId", kUserWithSavings, R"({"userId":""})", 400,
                  {{"response", services::kClaimBadRequest}}, 10, 5},
        ClaimCase{"UserIdLeavesTheCollection", kUserWithSavings, R"({"userId":"../system/config"})", 400,
                  {{"response", services::kClaimBadRequest}}, 10, 5},
        ClaimCase{"UserIdNamesASubDocument", kUserWithSavings, R"({"userId":"user_aaaaaaaaaaaa/logs/x"})", 400,
                  {{"response", services::kClaimBadRequest}}, 10, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloudFunctionsHostTest, ClaimsRacingOnOneUserPayOnce) {
    ASSERT_TRUE(store->Set("users/u1", kUserWithSavings).ok());
    std::atomic<int> successes{0};
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([&] {
                if (OfflinePvpClaimer::Shared().Claim(*store, "u1", std::chrono::system_clock::now()).response ==
                    services::kClaimSuccess)
                    ++successes;
            });
        }
    }
    EXPECT_EQ(successes.load(), 1);
    EXPECT_EQ(Field("users/u1", "token"), 15);
    EXPECT_EQ(Field("users/u1", "offline_pvp.savings"), 0);
    EXPECT_EQ(Field("users/u1", "offline_pvp.wins"), 7);
}

TEST_F(CloudFunctionsHostTest, AStoreFailureGivesAServerErrorAndWritesNothing) {
    ASSERT_TRUE(store->Set("users/u1", kUserWithSavings).ok());
    docdb::FailureRule rule;
    rule.ops = docdb::kOpTransaction;
    rule.status = docdb::Status::IoError;
    store->InjectFailure(rule);
    const net::HttpResponse r = Request("POST", "/claimPvpOfflineSavings", R"({"userId":"u1"})");
    EXPECT_EQ(r.statusCode, 500);
    EXPECT_EQ(json::parse(r.body, nullptr, false), json({{"response", services::kClaimFailed}}));
    EXPECT_EQ(Field("users/u1", "token"), 10);
}

TEST_F(CloudFunctionsHostTest, StartsOncePerHostAndReportsATakenPort) {
    EXPECT_EQ(host->Start().status, services::HostStatus::AlreadyRunning);
    services::CloudFunctionsHost second(*store, OfflinePvpClaimer::Shared());
    services::CloudFunctionsHost::Options taken;
    taken.port = host->Port();
    EXPECT_EQ(second.Start(taken).status, services::HostStatus::BindFailed);
    EXPECT_FALSE(second.Running());
    host->Stop();
    EXPECT_FALSE(host->Running());
    EXPECT_EQ(host->Port(), 0);
    ASSERT_TRUE(host->Start());
    EXPECT_EQ(Request("GET", "/server-time").status, net::HttpStatus::Ok);
}

// A claim whose body is padded with whitespace stays valid JSON, so a host that read a body
// past the limit would carry it out.
struct BodyLimitCase {
    const char* name;
    bool chunked;
    std::size_t padding;
    int status;
    int64_t tokenAfter;
};

class BodyLimitTest : public CloudFunctionsHostTest, public ::testing::WithParamInterface<BodyLimitCase> {};

TEST_P(BodyLimitTest, EveryBodyIsBoundHoweverItIsSent) {
    const BodyLimitCase& c = GetParam();
    ASSERT_TRUE(store->Set("users/u1", kUserWithSavings).ok());
    const std::string body = R"({"userId":"u1"})" + std::string(c.padding, ' ');
    std::string request = "POST /claimPvpOfflineSavings HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    if (c.chunked) {
        request += "Transfer-Encoding: chunked\r\n\r\n";
        for (std::size_t at = 0; at < body.size(); at += 4096) {
            const std::string piece = body.substr(at, 4096);
            char size[16];
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            request += size + piece + "\r\n";
        }
        request += "0\r\n\r\n";
    } else {
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    RawClient client(host->Port());
    ASSERT_TRUE(client.connected());
    client.Send(request);  // the host may stop reading part-way
    EXPECT_EQ(StatusOf(client.ReadAll()), c.status);
    EXPECT_EQ(Field("users/u1", "token"), c.tokenAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyLimitTest,
    ::testing::Values(BodyLimitCase{"ChunkedWithinTheLimit", true, 60 * 1024, 200, 15},
                      BodyLimitCase{"ChunkedPastTheLimit", true, 256 * 1024, 413, 10},
                      BodyLimitCase{"ChunkedJustPastTheLimit", true, 64 * 1024, 413, 10},
                      BodyLimitCase{"LengthWithinTheLimit", false, 60 * 1024, 200, 15},
                      BodyLimitCase{"LengthPastTheLimit", false, 256 * 1024, 413, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// curl asks before it sends a larger body, and waits for the answer.
TEST_F(CloudFunctionsHostTest, AClientThatAsksToContinueIsToldToAndServed) {
    ASSERT_TRUE(store->Set("users/u1", kUserWithSavings).ok());
    const std::string body = R"({"userId":"u1"})" + std::string(4096, ' ');
    RawClient client(host->Port());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.Send("POST /claimPvpOfflineSavings HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\n"
                            "Content-Type: application/json\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n"));
    EXPECT_EQ(StatusOf(client.ReadHead()), 100);
    ASSERT_TRUE(client.Send(body));
    EXPECT_EQ(StatusOf(client.ReadAll()), 200);
    EXPECT_EQ(Field("users/u1", "token"), 15);
}

TEST_F(CloudFunctionsHostTest, SlowClientsHoldNoWorkerAndAreClosedAtTheirDeadline) {
    host->Stop();
    services::CloudFunctionsHost::Options options;
    options.clock = [] { return kFixedNow; };
    options.requestDeadline = 400ms;
    ASSERT_TRUE(host->Start(options));

    // More trickling clients than the host has workers, each one byte at a time, until
    // the host cuts them off (or they run out of bytes, which fails the test).
    const std::string never = "GET /server-time HTTP/1.1\r\nX-Slow: " + std::string(2000, 'a');
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 16; ++i) {
        slow.push_back(std::make_unique<RawClient>(host->Port()));
        ASSERT_TRUE(slow.back()->connected());
    }
    std::atomic<bool> allCutOff{false};
    {
        std::jthread trickle([&](std::stop_token stop) {
            for (std::size_t sent = 0; sent < never.size() && !stop.stop_requested(); ++sent) {
                bool anyOpen = false;
                for (auto& client : slow) {
                    if (!client->Answered()) {
                        client->Send(never.substr(sent, 1));
                        anyOpen = true;
                    }
                }
                if (!anyOpen) {
                    allCutOff = true;
                    return;
                }
                std::this_thread::sleep_for(20ms);
            }
        });
        std::this_thread::sleep_for(100ms);
        const net::HttpResponse meanwhile = Request("GET", "/server-time");
        EXPECT_EQ(meanwhile.status, net::HttpStatus::Ok) << "a normal request is answered while slow clients trickle: "
                                                         << meanwhile.message;
        for (int i = 0; i < 1000 && !allCutOff; ++i) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(allCutOff) << "every slow client was cut off before sending its " << never.size() << " bytes";
    for (auto& client : slow) EXPECT_EQ(StatusOf(client->ReadAll()), 408);
    EXPECT_EQ(Request("GET", "/server-time").status, net::HttpStatus::Ok);
}

// A host reached from other machines pays only the signed-in caller's own characters.
TEST_F(CloudFunctionsHostTest, WithAnIdentitySecretOnlyTheOwnersClaimPays) {
    const std::string secret = "server-secret-0123456789";
    Restart([&](auto& options) { options.identitySecret = secret; });
    ASSERT_TRUE(store->Set("user_accounts/aki@example.com", {{"user_ids", docdb::List{"user_aaaaaaaaaaaa"}}}).ok());
    ASSERT_TRUE(store->Set("user_accounts/bob@example.com", {{"user_ids", docdb::List{"user_bbbbbbbbbbbb"}}}).ok());
    const auto later = kFixedNow + 1h;
    struct Case {
        const char* name;
        std::string authorization;
        long status;
        const char* response;
    };
    const Case refused[] = {
        {"no identity", "", 401, services::kClaimSignInRequired},
        {"not a bearer token", "Basic abc", 401, services::kClaimSignInRequired},
        {"signed with another secret",
         "Bearer " + services::IssueIdentityToken("another-secret-0123456", "aki@example.com", later), 401,
         services::kClaimSignInRequired},
        {"expired", "Bearer " + services::IssueIdentityToken(secret, "aki@example.com", kFixedNow - 1s), 401,
         services::kClaimSignInRequired},
        {"another account", "Bearer " + services::IssueIdentityToken(secret, "bob@example.com", later), 403,
         services::kClaimNotYours},
        {"an account that does not exist", "Bearer " + services::IssueIdentityToken(secret, "eve@example.com", later),
         403, services::kClaimNotYours},
        {"an account outside the collection", "Bearer " + services::IssueIdentityToken(secret, "../users/x", later),
         403, services::kClaimNotYours},
    };
    ASSERT_TRUE(store->Set("users/user_aaaaaaaaaaaa", kUserWithSavings).ok());
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        net::HttpResponse r = Claim(c.authorization);
        EXPECT_EQ(r.statusCode, c.status);
        EXPECT_EQ(json::parse(r.body, nullptr, false), json({{"response", c.response}}));
        EXPECT_EQ(Field("users/user_aaaaaaaaaaaa", "offline_pvp.savings"), 5) << "nothing paid";
    }
    net::HttpResponse paid = Claim("Bearer " + services::IssueIdentityToken(secret, "aki@example.com", later));
    EXPECT_EQ(paid.statusCode, 200);
    EXPECT_EQ(json::parse(paid.body, nullptr, false), json({{"response", "success"}, {"savings", 5}, {"token", 15}}));
}

// The cause of a server error is in the log for the operator; the caller's identity, the
// secret and a password the store's message may name are not.
TEST_F(CloudFunctionsHostTest, AClaimWhoseAccountCannotBeReadIsLoggedWithItsCause) {
    const std::string secret = "server-secret-0123456789";
    Restart([&](auto& options) { options.identitySecret = secret; });
    ASSERT_TRUE(store->Set("user_accounts/aki@example.com", {{"user_ids", docdb::List{"user_aaaaaaaaaaaa"}}}).ok());
    ASSERT_TRUE(store->Set("users/user_aaaaaaaaaaaa", kUserWithSavings).ok());
    docdb::FailureRule rule;
    rule.ops = docdb::kOpGet;
    rule.path_prefix = "user_accounts/";
    rule.status = docdb::Status::IoError;
    rule.message = "connection to postgresql://kv:hunter2@db.example/world lost";
    store->InjectFailure(rule);
    engine::DebugLog::ClearRecent();
    const std::string token = services::IssueIdentityToken(secret, "aki@example.com", kFixedNow + 1h);

    const net::HttpResponse r = Claim("Bearer " + token);
    EXPECT_EQ(r.statusCode, 500);
    EXPECT_EQ(json::parse(r.body, nullptr, false), json({{"response", services::kClaimFailed}}));
    EXPECT_EQ(Field("users/user_aaaaaaaaaaaa", "offline_pvp.savings"), 5) << "nothing paid";
    EXPECT_TRUE(engine::DebugLog::Contains("user_aaaaaaaaaaaa", engine::LogLevel::Error));
    EXPECT_TRUE(engine::DebugLog::Contains("IoError: connection to postgresql://kv:***@db.example/world lost",
                                           engine::LogLevel::Error));
    for (const auto& line : engine::DebugLog::Recent()) {
        for (const std::string& secretText : {token, secret, std::string("hunter2")})
            EXPECT_EQ(line.message.find(secretText), std::string::npos) << line.message;
    }
}

TEST(StoreFailureText, HidesThePasswordsOfUrlsAndConnectionStrings) {
    struct Case {
        const char* message;
        const char* shown;
    } cases[] = {
        {"plain failure", "IoError: plain failure"},
        {"at postgresql://kv:pw@h:5432/db now", "IoError: at postgresql://kv:***@h:5432/db now"},
        {"at postgresql://kv@h/db", "IoError: at postgresql://kv@h/db"},
        {"a://u:p@h and b://v:q@i", "IoError: a://u:***@h and b://v:***@i"},
        {"host=h password=secret user=kv", "IoError: host=h password=*** user=kv"},
        {"http://h/p?x=a:b@c", "IoError: http://h/p?x=a:b@c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(services::StoreFailureText({docdb::Status::IoError, c.message}), c.shown) << c.message;
    }
}

// Sockets from one machine that never finish their request use up that machine's share of
// the connections only; a normal client elsewhere is served throughout.
TEST_F(CloudFunctionsHostTest, SlowSocketsFromOneAddressHoldOnlyItsShare) {
    Restart([](auto& options) {
        options.maxConnections = 8;
        options.maxConnectionsPerAddress = 2;
        options.requestDeadline = 60s;  // the slow sockets outlive the test
    });
    engine::DebugLog::ClearRecent();
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<RawClient>(host->Port(), "127.0.0.2"));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->Send("GET /server-time HTTP/1.1\r\nX-Slow: a"));
    }
    const auto cutOff = [&] {
        return std::count_if(slow.begin(), slow.end(), [](const auto& client) { return client->Answered(); });
    };
    for (int i = 0; i < 500 && cutOff() < 18; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(cutOff(), 18) << "all but the address's share were closed at once";
    EXPECT_TRUE(engine::DebugLog::Contains("127.0.0.2 holds its share of 2 connections", engine::LogLevel::Warning));

    int answered = 0;
    for (int i = 0; i < 20; ++i) answered += Request("GET", "/server-time").status == net::HttpStatus::Ok;
    EXPECT_EQ(answered, 20) << "normal requests from 127.0.0.1";

    // A slow socket that goes frees its place for the next one from its address.
    slow.erase(std::remove_if(slow.begin(), slow.end(), [](const auto& client) { return client->Answered(); }),
               slow.end());
    ASSERT_EQ(slow.size(), 2u);
    slow.pop_back();
    int status = 0;
    for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(10ms);  // until the host has seen the close
        RawClient next(host->Port(), "127.0.0.2");
        if (next.connected() && next.Send("GET /server-time HTTP/1.1\r\n\r\n")) status = StatusOf(next.ReadHead());
    }
    EXPECT_EQ(status, 200);
}

}  // namespace
