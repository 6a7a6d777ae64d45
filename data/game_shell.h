// What the layers below the shell need shown or done by the running game: the loading
// overlay, the error screen and notice, a ban, the reload of the user document, the player's
// name colour and the forced server-time source. They reach the game manager through this,
// never by including it; the game manager registers itself when it wakes. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "data/error_code.h"

class GameShell {
public:
    // The registered shell, or nothing (a tool or test that runs without a game manager).
    static GameShell* Instance() { return instance_; }

    virtual void ShowLoading(const std::string& text = "") = 0;
    virtual void HideLoading() = 0;
    virtual void ShowError(ErrorCode code, const std::string& title, const std::string& message) = 0;
    // A notice in the error tone that asks nothing of the player but to close it.
    virtual void ShowErrorNotice(const std::string& message) = 0;
    virtual void BanPlayer(const std::string& reason) = 0;
    // Loads the server's user document into the run-time state, then runs `action`.
    virtual void LoadFirestoreData(std::function<void()> action) = 0;
    virtual std::string NameColor() const = 0;
    // The server-time source the server's settings force, -1 when none is forced.
    virtual int ForcedTimeServer() const = 0;

protected:
    ~GameShell() = default;
    static void Register(GameShell* shell) { instance_ = shell; }
    static void Unregister(GameShell* shell) {
        if (instance_ == shell) instance_ = nullptr;
    }

private:
    static inline GameShell* instance_ = nullptr;
};
