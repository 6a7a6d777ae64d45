// Cloud functions client: the requests, and the reading of their answers.
#include "backend/cloud_functions.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "backend/backend_config.h"
#include "backend/firebase_manager.h"
#include "data/date_time_text.h"
#include "engine/debug_log.h"
#include "services/play_games.h"

namespace {

// The answer's number as a 32-bit integer, with the general conversion of document values
// (doubles round half to even, out-of-range values saturate, numeric texts convert).
int ToInt32(const nlohmann::json& value) {
    // Must come before the integer test, which nlohmann also answers with true for unsigned
    // numbers. Read as a signed 64-bit value, 18446744073709551615 would turn into -1; here it
    // becomes 2147483647.
    if (value.is_number_unsigned()) {
        auto amount = value.get<std::uint64_t>();
        return amount > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                                 : static_cast<int>(amount);
    }
    if (value.is_number_integer()) return docdb::Value(value.get<std::int64_t>()).ToInt32();
    if (value.is_number_float()) return docdb::Value(value.get<double>()).ToInt32();
    if (value.is_string()) return docdb::Value(value.get<std::string>()).ToInt32();
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    // Null, arrays and objects count as 0.
    return 0;
}

// "response" as text: a text itself, any other JSON value in its JSON form.
std::string ToText(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// Log text built from the parts that are there: a request that never got an HTTP status has code
// 0, and the number is then left out.
std::string Describe(const net::HttpResponse& response) {
    std::string text = net::ToString(response.status);
    if (response.statusCode != 0) text += " " + std::to_string(response.statusCode);
    if (!response.message.empty()) text += ": " + response.message;
    return text;
}

}  // namespace

void CloudFunctions::Awake() {
    // Only the object that became the registered instance is kept across scene loads; a later
    // duplicate is not.
    if (engine::RegisterInstance(Instance, this)) engine::DontDestroyOnLoad(gameObject());
}

void CloudFunctions::OnDestroy() { engine::UnregisterInstance(Instance, this); }

CloudFunctions* CloudFunctions::Create() {
    if (Instance) return Instance;
    return engine::GameObject::Create("CloudFunctions")->AddComponent<CloudFunctions>();
}

// Writes `out` only on success and `error` only on failure, so a caller may look at just the one
// that matches the result.
bool CloudFunctions::ReadServerTime(const std::string& body, docdb::Timestamp::DateTime& out, std::string& error) {
    // With exceptions turned off, malformed text yields a discarded value, which is no object.
    // Broken JSON and a bare array or number therefore leave through the same check.
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) {
        error = "server time answer is not a JSON object";
        return false;
    }
    auto field = json.find("serverTime");
    if (field == json.end() || !field->is_string()) {
        error = "server time answer has no \"serverTime\" text";
        return false;
    }
    ServerTimeResponse response{field->get<std::string>()};
    auto parsed = DateTimeText::Parse(response.serverTime);
    if (!parsed) {
        error = "server time \"" + response.serverTime + "\" is not a date-time";
        return false;
    }
    out = *parsed;
    return true;
}

// An empty result means there is no text to show the player; ClaimOfflinePvpSavings then puts its
// own in place.
std::optional<CloudFunctions::ClaimAnswer> CloudFunctions::ReadClaimAnswer(const std::string& body) {
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    auto response = json.find("response");
    if (response == json.end() || response->is_null()) return std::nullopt;
    ClaimAnswer answer;
    answer.response = ToText(*response);
    // The exact text "success" is the only sign of success. Any other text, or a response that is
    // an object and was dumped to JSON, is kept as the message of a refusal.
    answer.success = answer.response == "success";
    // The amounts are optional: a refusal without them leaves both at 0.
    if (auto savings = json.find("savings"); savings != json.end()) answer.savings = ToInt32(*savings);
    if (auto token = json.find("token"); token != json.end()) answer.token = ToInt32(*token);
    return answer;
}

void CloudFunctions::GetServerTime(ServerTimeSuccess onSuccess, ServerTimeError onError) {
    // The answer arrives after this call has returned, so both callbacks are moved into the
    // handler, which holds nothing of the caller's by reference.
    http_.Get(BackendConfig::serverTimeHost + kServerTimePath,
              [onSuccess = std::move(onSuccess), onError = std::move(onError)](net::HttpResponse response) {
                  std::string error;
                  docdb::Timestamp::DateTime when{};
                  // A failed request is described by its status and its body is not parsed. Both
                  // kinds of failure fall through to onError with `error` filled, while success
                  // returns early, so at most one callback runs.
                  if (!response) error = "server time request failed: " + Describe(response);
                  else if (ReadServerTime(response.body, when, error)) {
                      if (onSuccess) onSuccess(when);
                      return;
                  }
                  if (onError) onError(error);
              });
}

void CloudFunctions::ClaimOfflinePvpSavings(ClaimCallback callback) {
    net::HttpRequest request;
    request.method = "POST";
    request.url = BackendConfig::claimHost + kClaimPath;
    request.headers.push_back({"Content-Type", "application/json"});
    // A world's server pays only the signed-in account's own characters.
    if (auto identity = services::PlayGames::Accounts().IdentityToken())
        request.headers.push_back({"Authorization", "Bearer " + *identity});
    request.body = nlohmann::json{{"userId", FirebaseManager::OwnUserId()}}.dump();
    http_.Send(std::move(request), [callback = std::move(callback)](net::HttpResponse response) {
        // An error status that still carries the server's text is an answer the player reads.
        auto answer = ReadClaimAnswer(response.body);
        // The body alone does not decide: an error status carrying {"response":"success"} is still
        // reported as a failure, with its text and amounts unchanged.
        if (answer && !response) answer->success = false;
        if (!answer) {
            engine::DebugLog::Error("Offline PvP savings claim failed: " + Describe(response));
            // From here on `answer` always holds a value, which the callback line below relies on.
            // The unreadable case is logged first, because the player's text says nothing of the
            // cause.
            answer = ClaimAnswer{false, kClaimUnreachable, 0, 0};
        }
        if (callback) callback(answer->success, answer->response, answer->savings, answer->token);
    });
}
