// The games platform sign-in manager.
#include "entry/gpgs_manager.h"

#include <string>

#include "data/logger.h"
#include "services/play_games.h"

// Only the instance that wins the registration is kept across scene loads; a second one is left as
// an ordinary scene object.
void GpgsManager::Awake() {
    if (engine::RegisterInstance(Instance, this)) engine::DontDestroyOnLoad(gameObject());
}

void GpgsManager::OnDestroy() { engine::UnregisterInstance(Instance, this); }

GpgsManager* GpgsManager::Create() {
    if (Instance) return Instance;
    return engine::GameObject::Create("GpgsManager")->AddComponent<GpgsManager>();
}

// The outcome arrives through a callback, and at most one of the two actions runs. If this manager
// is gone by then, neither does.
void GpgsManager::Authenticate(Action onSuccess, Action onFailed) {
    if (!client_) {
        // Saved games and the e-mail address are part of the installed client; activating it
        // is choosing it once for the rest of the run.
        client_ = &services::PlayGames::Accounts();
        Logger::Write("GPGS: Platform activated (saved games, e-mail requested, debug log on)");
    }
    auto self = RefAs(this);
    // The actions are moved into the callback because it can outlive this call. Either may be
    // empty, so each is tested before it is called.
    client_->Authenticate([self, onSuccess = std::move(onSuccess), onFailed = std::move(onFailed)](services::SignInStatus status) {
        if (!self) return;
        std::string name(services::SignInStatusName(status));
        Logger::Write("GPGS: Attempting to authenticate...");
        Logger::Write("GPGS: Status: " + name);
        // There is no default branch, so a compiler that warns about unhandled enumerators will
        // point here when a status is added.
        switch (status) {
            case services::SignInStatus::Success:
                Logger::Write("GPGS: Authentication Succeeded.");
                if (onSuccess) onSuccess();
                return;
            // A cancelled sign-in counts as a failure just like a network error; the caller cannot
            // tell the two apart, only the log can.
            case services::SignInStatus::NetworkError:
            case services::SignInStatus::Canceled:
            case services::SignInStatus::Failed:
            case services::SignInStatus::NotAuthenticated:
                Logger::Write("GPGS: Authentication Failed");
                Logger::Write("GPGS: Result: " + name);
                if (onFailed) onFailed();
                return;
            case services::SignInStatus::UiSignInRequired:
            case services::SignInStatus::DeveloperError:
            case services::SignInStatus::InternalError:
            case services::SignInStatus::AlreadyInProgress:
                Logger::Write("GPGS: Result: " + name);
                return;
        }
    });
}

// Goes to the account service directly and not through the stored client, so it does not depend on
// an earlier Authenticate. The client stays chosen afterwards.
void GpgsManager::SignOut(Action onDone) {
    auto self = RefAs(this);
    services::PlayGames::Accounts().SignOut([self, onDone = std::move(onDone)] {
        if (!self) return;
        Logger::Write("GPGS: Signed out");
        if (onDone) onDone();
    });
}
