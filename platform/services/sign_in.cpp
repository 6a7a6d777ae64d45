// The local sign-in stand-in.
#include "services/sign_in.h"

#include <algorithm>
#include <cctype>

#include "engine/debug_log.h"
#include "engine/device.h"
#include "engine/main_thread.h"
#include "engine/paths.h"

namespace services {

std::string_view SignInStatusName(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success: return "Success";
        case SignInStatus::UiSignInRequired: return "UiSignInRequired";
        case SignInStatus::DeveloperError: return "DeveloperError";
        case SignInStatus::NetworkError: return "NetworkError";
        case SignInStatus::InternalError: return "InternalError";
        case SignInStatus::Canceled: return "Canceled";
        case SignInStatus::AlreadyInProgress: return "AlreadyInProgress";
        case SignInStatus::Failed: return "Failed";
        case SignInStatus::NotAuthenticated: return "NotAuthenticated";
    }
    return "Unknown";
}

// The outcome is settled in the call, so SignedInEmail already answers for it when the
// completion runs; only the completion waits for the frame loop.
void LocalSignIn::Authenticate(StatusCallback done) {
    SignInStatus status = SignInStatus::NotAuthenticated;
    if (scriptedStatus_) {
        status = *scriptedStatus_;
        scriptedStatus_.reset();
    } else {
        if (keptInDataFolder_ && (!accountEmail_ || accountEmail_->empty())) {
            accountEmail_ = LoadOrChooseAccount();
            if (!accountEmail_) status = SignInStatus::Failed;
        }
        if (accountEmail_ && !accountEmail_->empty()) status = SignInStatus::Success;
    }
    if (status == SignInStatus::Success) signedIn_ = accountEmail_;
    if (done) engine::MainThread::Post([done = std::move(done), status] { done(status); });
}

void LocalSignIn::SignOut(std::function<void()> done) {
    signedIn_.reset();
    identityToken_.reset();
    if (done) engine::MainThread::Post(std::move(done));
}

std::optional<std::string> LocalSignIn::SignedInEmail() const { return signedIn_; }

std::optional<std::string> LocalSignIn::IdentityToken() const {
    if (!signedIn_) return std::nullopt;
    return identityToken_;
}

void LocalSignIn::SignInAs(std::string email) {
    accountEmail_ = email;
    signedIn_ = std::move(email);
}

std::unique_ptr<LocalSignIn> LocalSignIn::KeptInDataFolder() {
    auto accounts = std::make_unique<LocalSignIn>();
    accounts->keptInDataFolder_ = true;
    return accounts;
}

std::filesystem::path LocalSignIn::AccountFile() { return engine::Paths::DataDir() / "play_games" / "account"; }

bool LocalSignIn::IsUsableEmail(std::string_view email) {
    if (email.size() > 254) return false;
    std::size_t at = email.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 >= email.size()) return false;
    if (email.find('@', at + 1) != std::string_view::npos) return false;
    return std::all_of(email.begin(), email.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '+' || c == '-' || c == '@';
    }) && email.find("..") == std::string_view::npos;
}

std::optional<std::string> LocalSignIn::LoadOrChooseAccount() {
    std::filesystem::path file = AccountFile();
    if (std::optional<std::string> stored = engine::ReadFile(file)) {
        // An account file from before files were kept private is narrowed to its owner.
        std::error_code ec;
        const auto perms = std::filesystem::status(file, ec).permissions();
        if (!ec && (perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all)) !=
                       std::filesystem::perms::none) {
            std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
        }
        std::string email = *stored;
        while (!email.empty() && (email.back() == '\n' || email.back() == '\r' || email.back() == ' ')) email.pop_back();
        if (IsUsableEmail(email)) return email;
        engine::DebugLog::Error("The account file " + file.string() + " is damaged; it was left unchanged");
        return std::nullopt;
    }
    std::string local;
    for (char c : engine::Device::Identifier()) {
        if (std::isalnum(static_cast<unsigned char>(c))) local += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (local.size() == 12) break;
    }
    if (local.empty()) local = "player";
    std::string email = "ninja." + local + "@players.korvalemish.local";
    engine::FileResult written = engine::CreatePrivateDirectories(file.parent_path());
    if (written) written = engine::WriteFileAtomic(file, email + "\n");
    if (!written) {
        engine::DebugLog::Error("Unable to store the account: " + written.message);
        return std::nullopt;
    }
    engine::DebugLog::Info("A new local account was chosen for this device");
    return email;
}

}  // namespace services
