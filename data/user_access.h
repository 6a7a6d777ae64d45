// What data/ asks of the access layer: the single-device check, the own user document and its
// balances, the save's upload and the account lists. The save store, save manager, wallet and
// resource manager reach the access layer through this, never by including it; the access layer
// registers itself when it wakes. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "docdb/value.h"

struct RawData;

class UserAccess {
public:
    using Action = std::function<void()>;
    using DocumentCallback = std::function<void(std::optional<docdb::Document>)>;
    using BoolCallback = std::function<void(bool)>;
    using IntCallback = std::function<void(int)>;
    using OptionalTextListCallback = std::function<void(std::optional<std::vector<std::string>>)>;

    // The registered access layer, or nothing (a tool or test that runs without one).
    static UserAccess* Instance() { return instance_; }

    // Runs the action only when the own user document is bound to this device.
    virtual void VerifyDeviceId(Action onVerified) = 0;
    virtual void LoadUserDocument(DocumentCallback callback) = 0;
    virtual void CheckUserExists(const std::string& userId, BoolCallback callback) = 0;
    virtual void CreateUserDocument(const RawData& record, Action onSuccess) = 0;
    virtual void UploadPlayerData(const RawData& record, Action onSuccess = {}) = 0;
    // Adds to the own document's integer field in one command and hands over the balance
    // written; a change below 0 writes nothing.
    virtual void AddToUserBalance(const std::string& field, int amount, IntCallback onWritten) = 0;
    virtual void AddUserLog(const std::string& event, const std::string& type, int value, int balance) = 0;
    virtual void GetEmailBlacklist(OptionalTextListCallback callback) = 0;
    virtual void LoadWhitelist(OptionalTextListCallback callback) = 0;

protected:
    ~UserAccess() = default;
    static void Register(UserAccess* access) { instance_ = access; }
    static void Unregister(UserAccess* access) {
        if (instance_ == access) instance_ = nullptr;
    }

private:
    static inline UserAccess* instance_ = nullptr;
};
