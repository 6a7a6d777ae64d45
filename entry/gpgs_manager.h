// Signs the games platform account in and out for the title screen.
#pragma once

#include <functional>

#include "engine/game_object.h"

namespace services {
class SignIn;
}

// Registered as `Instance` when created (if none is). The platform client is the installed
// services::PlayGames account service, activated on the first Authenticate and kept; later
// calls only sign in again. Callbacks run on the main thread. The statuses that the platform
// reports without an outcome for the game (UiSignInRequired, DeveloperError, InternalError,
// AlreadyInProgress) call neither action, so the caller's loading overlay stays up and its
// time-out ends the wait.
class GpgsManager : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    static inline GpgsManager* Instance = nullptr;

    void Authenticate(Action onSuccess, Action onFailed);
    void SignOut(Action onDone);

    // The activated client; null before the first Authenticate.
    services::SignIn* client() const { return client_; }

    // Builds the manager as a persistent object, unless one is registered already.
    static GpgsManager* Create();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    services::SignIn* client_ = nullptr;
};
