// The local sign-in stand-in.
#include "services/sign_in.h"

#include "engine/main_thread.h"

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
    } else if (accountEmail_ && !accountEmail_->empty()) {
        status = SignInStatus::Success;
    }
    if (status == SignInStatus::Success) signedIn_ = accountEmail_;
    if (done) engine::MainThread::Post([done = std::move(done), status] { done(status); });
}

void LocalSignIn::SignOut(std::function<void()> done) {
    signedIn_.reset();
    if (done) engine::MainThread::Post(std::move(done));
}

std::optional<std::string> LocalSignIn::SignedInEmail() const { return signedIn_; }

void LocalSignIn::SignInAs(std::string email) {
    accountEmail_ = email;
    signedIn_ = std::move(email);
}

}  // namespace services
