// The client of the game's two HTTP cloud functions: the server's time and the offline PvP claim.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "docdb/value.h"
#include "engine/game_object.h"
#include "net/http_client.h"

// Registered as `Instance` when created (a later object leaves the earlier one registered).
// Requests go through its own HTTP client, polled by the frame loop; every answer is handled
// on the main thread, never inside the call. Destroying the object drops what is in flight.
class CloudFunctions : public engine::Behaviour {
public:
    static constexpr const char* kServerTimePath = "/server-time";
    static constexpr const char* kClaimPath = "/claimPvpOfflineSavings";
    // Shown by the arena when the claim got no readable answer.
    static constexpr const char* kClaimUnreachable = "Unable to reach the server. Please try again later.";

    struct ServerTimeResponse {
        std::string serverTime;
    };

    using ServerTimeSuccess = std::function<void(docdb::Timestamp::DateTime)>;
    // The failure's message, for the log.
    using ServerTimeError = std::function<void(const std::string&)>;
    // (success, answer text, savings paid, token balance after the payment).
    using ClaimCallback = std::function<void(bool, const std::string&, int, int)>;

    static inline CloudFunctions* Instance = nullptr;

    // Builds the client as a persistent object, unless one is registered already.
    static CloudFunctions* Create();

    // GET serverTimeHost + "/server-time"; onSuccess with the answer's "serverTime" in UTC,
    // or onError with why not (no connection, error status, unreadable answer or date).
    void GetServerTime(ServerTimeSuccess onSuccess, ServerTimeError onError);
    // POST claimHost + "/claimPvpOfflineSavings" with {"userId": the current user id}. A claim
    // that gets no readable answer still calls back, with (false, kClaimUnreachable, 0, 0),
    // so the waiting screen can take its overlay down; the server's own text is passed on
    // whenever the answer carries one.
    void ClaimOfflinePvpSavings(ClaimCallback callback);

    // The client's HTTP transport; the server time's public time services go through it too,
    // so destroying this object drops every back-end request in flight.
    net::HttpClient& http() { return http_; }

    // The answer handling, separate from the transport so it can be checked on its own.
    static bool ReadServerTime(const std::string& body, docdb::Timestamp::DateTime& out, std::string& error);
    struct ClaimAnswer {
        bool success = false;
        std::string response;
        int savings = 0;
        int token = 0;
    };
    // Nothing when the body is not a JSON object with a "response".
    static std::optional<ClaimAnswer> ReadClaimAnswer(const std::string& body);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    net::HttpClient http_;
};
