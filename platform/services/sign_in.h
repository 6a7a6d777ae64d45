// The games platform account signed in on the device: the interface and its local stand-in.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace services {

// The games platform's sign-in outcomes, numbered as the platform numbers them.
enum class SignInStatus {
    Success = 0,
    UiSignInRequired = 1,
    DeveloperError = 2,
    NetworkError = 3,
    InternalError = 4,
    Canceled = 5,
    AlreadyInProgress = 6,
    Failed = 7,
    NotAuthenticated = 8,
};

std::string_view SignInStatusName(SignInStatus status);

// The account the saved games and the account document belong to. A real games platform
// client replaces the local stand-in behind this interface. Main thread only; completions
// run on the main thread through engine::MainThread, never inside the call.
class SignIn {
public:
    using StatusCallback = std::function<void(SignInStatus)>;

    virtual ~SignIn() = default;

    // Interactive sign-in: the platform may prompt the player.
    virtual void Authenticate(StatusCallback done) = 0;
    virtual void SignOut(std::function<void()> done) = 0;
    // The e-mail address of the signed-in account (the sign-in requests it); none when no
    // account is signed in.
    virtual std::optional<std::string> SignedInEmail() const = 0;
    // A signed identity of the signed-in account for services on other machines
    // (services/identity_token.h); none when no account is signed in or the platform has no
    // way to vouch for it.
    virtual std::optional<std::string> IdentityToken() const { return std::nullopt; }
};

// The device "has" the account its owner names (the caller gives the e-mail); Authenticate
// signs that account in, or reports NotAuthenticated when none is named. A test can make
// the next Authenticate report any other status instead.
//
// KeptInDataFolder makes the desktop's account: when no e-mail is named, the first
// Authenticate reads the account file of the local data folder, and on a device without one
// chooses an address (from the device identifier) and writes it there atomically, so every
// later start signs the same account in. Signing out keeps the file: the next Authenticate
// signs the same account in again. A damaged account file is left as it is and the sign-in
// reports Failed, so a player's account is never silently replaced by a new one.
class LocalSignIn final : public SignIn {
public:
    LocalSignIn() = default;
    explicit LocalSignIn(std::string accountEmail) : accountEmail_(std::move(accountEmail)) {}

    void Authenticate(StatusCallback done) override;
    void SignOut(std::function<void()> done) override;
    std::optional<std::string> SignedInEmail() const override;
    // The one the world's server issued at its sign-in (SetIdentityToken) while the account is
    // signed in; none otherwise. A game machine holds no secret to sign one itself.
    std::optional<std::string> IdentityToken() const override;
    // The world server's token for the signed-in account; dropped at sign-out.
    void SetIdentityToken(std::optional<std::string> token) { identityToken_ = std::move(token); }

    // The account the next Authenticate signs in; none: the device has no account.
    void SetAccountEmail(std::optional<std::string> email) { accountEmail_ = std::move(email); }
    // The desktop account stand-in described above.
    static std::unique_ptr<LocalSignIn> KeptInDataFolder();
    // "play_games/account" in the local data folder.
    static std::filesystem::path AccountFile();
    // An address made only of letters, digits and ".", "_", "+", "-" around one "@", so that it
    // can name a document and a folder.
    static bool IsUsableEmail(std::string_view email);
    // Names the account and signs it in at once, without a completion (start-up, tests).
    void SignInAs(std::string email);
    void FailNextAuthenticate(SignInStatus status) { scriptedStatus_ = status; }

private:
    std::optional<std::string> accountEmail_;
    std::optional<std::string> signedIn_;
    std::optional<SignInStatus> scriptedStatus_;
    std::optional<std::string> identityToken_;
    bool keptInDataFolder_ = false;

    // The stored account, choosing and storing one on a device without any; none (logged)
    // when the file is damaged or cannot be written.
    static std::optional<std::string> LoadOrChooseAccount();
};

}  // namespace services
