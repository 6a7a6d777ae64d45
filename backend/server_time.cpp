// Server time from its three sources with retries, and server time written into the user
// document.
#include "backend/server_time.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "backend/backend_config.h"
#include "backend/cloud_functions.h"
#include "backend/firebase_manager.h"
#include "data/date_time_text.h"
#include "data/game_shell.h"
#include "data/logger.h"
#include "data/text_format.h"
#include "engine/main_thread.h"
#include "net/http_client.h"

namespace {

using namespace std::chrono;

// Fetches the current time from the chosen source and tries again on failure. Get picks the
// source, then asks either the cloud function or, through FetchPublicTime, a public service whose
// JSON answer holds the date as text. Success hands the time to the callback and clears the shared
// failure count; failure goes to FailureStep, which counts it and calls Get again until the limit
// is passed. Since builds on Get and inherits its retries.
constexpr milliseconds kPublicTimeTimeout{5'000};
constexpr int kMaxServerTimeFailures = 9;

// The shell's forced source index, -1 when nothing is forced.
int ForcedIndex(const GameShell* shell) { return shell ? shell->ForcedTimeServer() : -1; }

// The host points at the BackendConfig string itself, so a changed setting takes effect at the
// next request.
struct PublicSource {
    const std::string* host;
    const char* path;
    const char* field;
};

// Every index but 1 gives the second service; Get lets just 1 and 2 come this far.
PublicSource PublicSourceOf(int index) {
    if (index == 1) return {&BackendConfig::terraHost, "/api/Time/current/zone?timeZone=Etc/UTC", "dateTime"};
    return {&BackendConfig::willowHost, "/api/timezone/Etc/UTC", "datetime"};
}

std::string HostName(std::string_view url) {
    if (auto scheme = url.find("://"); scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
    // The path goes first, so an "@" or ":" inside it cannot be taken for user info or a port.
    // After the scheme, "u@box:81/x" becomes "u@box:81", then "box:81", then "box".
    url = url.substr(0, url.find_first_of("/?#"));
    if (auto at = url.rfind('@'); at != std::string_view::npos) url.remove_prefix(at + 1);
    // A bracketed IPv6 host contains colons itself, so it is kept up to its "]" instead of being
    // cut at the first colon.
    if (!url.empty() && url.front() == '[') return std::string(url.substr(0, url.find(']') + 1));
    return std::string(url.substr(0, url.find(':')));
}

void FailureStep(int index, const std::string& error, ServerTime::DateTimeCallback onGetDateTime) {
    ++ServerTime::Failures;
    Logger::Write(error);
    // Counting from 0, failures 1 to 9 each start another request; the tenth logs and ends without
    // calling back.
    if (ServerTime::Failures > kMaxServerTimeFailures) {
        Logger::Write("Failed to fetch server time from " + ServerTime::SourceLabel(index) + ".");
        return;
    }
    Logger::Write(TextFormat::Format("Retrying request from firestore server ({0})...", ServerTime::Failures));
    // Get reads the source index afresh, so a retry goes to a newly chosen source if the setting
    // has changed meanwhile.
    ServerTime::Get(std::move(onGetDateTime));
}

void FetchPublicTime(net::HttpClient& client, int index, std::function<void(ServerTime::DateTime)> succeed,
                     std::function<void(const std::string&)> fail) {
    PublicSource source = PublicSourceOf(index);
    net::HttpRequest request;
    request.url = *source.host + source.path;
    request.connectTimeout = kPublicTimeTimeout;
    request.timeout = kPublicTimeTimeout;
    std::string field = source.field;
    // The field name and both callbacks are held by value, as the answer may arrive after this
    // function has returned.
    client.Send(std::move(request), [field, succeed = std::move(succeed),
                                     fail = std::move(fail)](net::HttpResponse response) {
        if (!response) {
            std::string error = std::string("time service request failed: ") + net::ToString(response.status);
            if (response.statusCode) error += " " + std::to_string(response.statusCode);
            if (!response.message.empty()) error += ": " + response.message;
            return fail(error);
        }
        // With exceptions turned off, broken JSON yields a discarded value, which is not an object
        // and so fails in the check below.
        auto json = nlohmann::json::parse(response.body, nullptr, false);
        if (!json.is_object()) return fail("time service answer is not a JSON object");
        auto value = json.find(field);
        if (value == json.end() || !value->is_string()) return fail("time service answer has no \"" + field + "\" text");
        auto parsed = DateTimeText::Parse(value->get<std::string>());
        if (!parsed) return fail("time service date \"" + value->get<std::string>() + "\" is not a date-time");
        succeed(*parsed);
    });
}

}  // namespace

// ---- Sources -------------------------------------------------------------------------

std::string ServerTime::SourceLabel(int index) {
    if (index == 1) return HostName(BackendConfig::terraHost) + " (terra)";
    if (index == 2) return HostName(BackendConfig::willowHost) + " (willow)";
    return "firestore server (firefly)";
}

void ServerTime::Get(DateTimeCallback onGetDateTime) {
    // A forced index is stored, so it remains the source after the shell stops forcing one.
    if (int forced = ForcedIndex(GameShell::Instance()); forced != -1) SourceIndex = forced;
    const int index = SourceIndex;
    if (index < 0 || index > 2) return;

    auto succeed = [onGetDateTime](DateTime when) {
        if (onGetDateTime) onGetDateTime(DateTimeText::WholeSeconds(when));
        Failures = 0;
    };
    // Keeps the index that was asked, so the log names that source even if SourceIndex changes
    // before the answer, and its own copy of the callback for the next attempt.
    auto fail = [index, onGetDateTime](const std::string& error) { FailureStep(index, error, onGetDateTime); };

    CloudFunctions* client = CloudFunctions::Instance;
    if (!client) {
        // Failing later rather than inside the call keeps the retries on the frame loop.
        engine::MainThread::Post([fail = std::move(fail)] { fail("no cloud functions client"); });
        return;
    }
    if (index == 0) return client->GetServerTime(std::move(succeed), std::move(fail));
    FetchPublicTime(client->http(), index, std::move(succeed), std::move(fail));
}

void ServerTime::Since(DateTime lastTime, std::function<void(TimeSpan)> onGetTimeDiff) {
    // For a lastTime of 12:00:00 and a server time of 12:05:00 the callback gets 300,000,000
    // microseconds.
    Get([lastTime, onGetTimeDiff = std::move(onGetTimeDiff)](DateTime now) {
        if (onGetTimeDiff) onGetTimeDiff(now - lastTime);
    });
}

